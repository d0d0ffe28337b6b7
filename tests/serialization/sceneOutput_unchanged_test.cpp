// The editor-format file and the raw info export of a scene with every item
// kind, custom values of every type, both number forms and both layouts, byte
// for byte as stored in tests/data/scene_output. The stored files were
// written by the command line (-r and -e) from the scenes beside them; a
// change to the readers or writers that moves a single byte fails here.
// Each body has one fixture item and the scene one object: the order of
// several fixture items on a body, and of instance worlds, follows where
// the items happen to be in memory.

#include "editorFormatScene.h"
#include "support/testPaths.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

namespace {

QByteArray dataFile(const QString& name)
{
    QFile file(testDataDir() + QStringLiteral("/scene_output/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line that differs, for a readable failure.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = actual.split('\n');
    for (int i = 0; i < std::max(a.size(), b.size()); i++) {
        const QByteArray left = i < a.size() ? a[i] : QByteArray("<end>");
        const QByteArray right = i < b.size() ? b[i] : QByteArray("<end>");
        if (left != right)
            return "line " + std::to_string(i + 1) + ": expected\n" + left.toStdString() + "\nwritten\n"
                   + right.toStdString();
    }
    return "same lines";
}

struct Case {
    const char* input; // in tests/data/scene_output, copied under the name opened
    const char* openedAs;
    const char* expectedScene;
    const char* expectedExport;
};

const Case s_cases[] = {
    {"scene_readable.kelp", "scene.kelp", "expected_readable.kelp", "expected_readable.json"},
    {"scene_hex.kelp", "scene.kelp", "expected_hex.kelp", "expected_hex.json"},
    // The readable export with one fixture a body, read back as raw info.
    {"scene_raw.json", "scene.json", "expected_raw.kelp", "expected_raw.json"},
};

class SceneOutputUnchanged : public testing::TestWithParam<Case>
{
};

TEST_P(SceneOutputUnchanged, SavedAndExportedTextIsAsStored)
{
    const Case& c = GetParam();
    // As the command line runs: no questions, images and objects loaded
    // before anything is written.
    ScopedValue<bool> commandLine(g_nonInteractive, true);
    SceneFolder folder;
    for (const char* name : {"sub.kelp", "tile.png"})
        folder.write(QString::fromLatin1(name), dataFile(QString::fromLatin1(name)));
    const QByteArray input = dataFile(QString::fromLatin1(c.input));
    ASSERT_FALSE(input.isEmpty()) << c.input;
    folder.write(QString::fromLatin1(c.openedAs), input);

    auto doc = folder.open(QString::fromLatin1(c.openedAs));
    ASSERT_TRUE(doc->isValid());
    for (int i = 0; i < doc->getImageCount(); i++) {
        doc->getImageN(i)->updateAfterLoad(true);
        doc->getImageN(i)->updateVerts();
    }
    ASSERT_TRUE(MetaObject::loadObjects(doc.get()));

    ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("out.kelp")));
    ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));

    const QByteArray scene = folder.read("out.kelp");
    const QByteArray exported = folder.read("out.json");
    const QByteArray expectedScene = dataFile(QString::fromLatin1(c.expectedScene));
    const QByteArray expectedExport = dataFile(QString::fromLatin1(c.expectedExport));
    ASSERT_FALSE(expectedScene.isEmpty());
    ASSERT_FALSE(expectedExport.isEmpty());
    EXPECT_TRUE(scene == expectedScene) << c.expectedScene << ", " << firstDifference(expectedScene, scene);
    EXPECT_TRUE(exported == expectedExport) << c.expectedExport << ", " << firstDifference(expectedExport, exported);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneOutputUnchanged, testing::ValuesIn(s_cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             const std::string name = info.param.expectedScene;
                             return name.substr(9, name.find('.') - 9);
                         });

} // namespace
