#include "documentTestSupport.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A scene saved as <tmp>/scenes/level.kelp, with the folder <tmp>/scenes/images
// and <tmp>/export standing for the last raw info export's folder.
struct PathScene : ::testing::Test
{
    PathScene() : oldExportFolder(g_lastUsedSaveRawInfoDirectory)
    {
        QDir(dir.path()).mkpath("scenes/images");
        QDir(dir.path()).mkpath("export");
        root = QDir(dir.path()).canonicalPath();
        scenes = root + "/scenes";
        doc.setFilename(scenes + "/level.kelp");
        g_lastUsedSaveRawInfoDirectory.clear();
    }
    ~PathScene() override { g_lastUsedSaveRawInfoDirectory = oldExportFolder; }

    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    QString oldExportFolder;
    QString root;
    QString scenes;
    EditorDocument doc;
};

} // namespace

TEST_F(PathScene, SettingsPathsResolveAgainstTheSceneFolder)
{
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {"labels.ks", scenes + "/labels.ks"},
        {"../common/./filter.ks", root + "/common/filter.ks"},
        {"/opt/x/../y.ks", "/opt/x/../y.ks"}, // absolute paths are not cleaned
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, doc.getRelativePathAbsolute(c.path)) << c.path.toStdString();

    // A scene never saved lies in the working folder: "." is cleaned away.
    EditorDocument untitled;
    EXPECT_EQ(QString("labels.ks"), untitled.getRelativePathAbsolute("labels.ks"));
}

TEST_F(PathScene, ExtraImageAndObjectPathsResolveToFolders)
{
    EXPECT_EQ(scenes, doc.getRelativeImageBasePath("anything")) << "no extra path stored";
    EXPECT_EQ(scenes, doc.getRelativeObjectBasePath("/elsewhere")) << "no extra path stored";

    doc.setOptionText("extraImagePathRelative", "images");
    doc.setOptionText("extraObjectPathRelative", "images");
    doc.setSaveImagePathsRelativeToKELPFile(true);
    doc.setSaveObjectPathsRelativeToKELPFile(true);
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {"images", scenes + "/images"},
        {"images/hero.png", scenes + "/images"}, // a file: its folder
        {"", scenes},
        {root + "/art/new", root + "/art"}, // no such folder: cut to the folder part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, doc.getRelativeImageBasePath(c.path)) << c.path.toStdString();
        EXPECT_EQ(c.expected, doc.getRelativeObjectBasePath(c.path)) << c.path.toStdString();
    }
}

TEST_F(PathScene, RelativeToTheExportStartsAtTheSceneUntilAnExportWasMade)
{
    doc.setOptionText("extraImagePathRelative", "images");
    doc.setOptionText("extraObjectPathRelative", "images");
    doc.setSaveImagePathsRelativeToKELPFile(false);
    doc.setSaveObjectPathsRelativeToKELPFile(false);

    // No export yet: the scene's folder, never the file system root.
    EXPECT_EQ(scenes + "/images", doc.getRelativeImageBasePath("images"));
    EXPECT_EQ(scenes + "/images", doc.getRelativeObjectBasePath("images"));
    EXPECT_EQ(scenes, doc.getRelativeImageBasePath(""));

    g_lastUsedSaveRawInfoDirectory = root + "/export";
    EXPECT_EQ(root + "/export", doc.getRelativeImageBasePath("images")) << "no such folder beside the export";
    EXPECT_EQ(root + "/export", doc.getRelativeImageBasePath(""));
    // Each kind follows its own flag.
    doc.setSaveObjectPathsRelativeToKELPFile(true);
    EXPECT_EQ(scenes + "/images", doc.getRelativeObjectBasePath("images"));
}
