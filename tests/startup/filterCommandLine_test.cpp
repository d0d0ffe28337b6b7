// A scene's filter scripts as the command line meets them: named by the
// scene file, run without anyone asking while it opens and exports.

#include "childHangBound.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <json/json.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Bodies keel (skip 0), ballast (skip 1) and mast, with a joint from the keel
// to each of the others; the scene names its filter scripts.
const char* const s_scene = R"({"metaworld":{
  "gravity":{"x":0,"y":-10},
  "displayOptions":{"customLabelsScriptFile":"labels.ks","propertyDisplayFilterScriptFile":""},
  "exportOptions":{"propertyExportFilterScriptFile":"export.ks"},
  "metabody":[
    {"id":1,"name":"keel","type":"dynamic","position":{"x":0,"y":0},"customProperties":[{"int":0,"name":"skip"}]},
    {"id":2,"name":"ballast","type":"dynamic","position":{"x":2,"y":0},"customProperties":[{"int":1,"name":"skip"}]},
    {"id":3,"name":"mast","type":"static","position":{"x":0,"y":3}}
  ],
  "metajoint":[
    {"id":1,"name":"to ballast","type":"revolute","bodyA":1,"bodyB":2},
    {"id":2,"name":"to mast","type":"distance","bodyA":1,"bodyB":3}
  ]}})";

class FilterCommandLine : public testing::Test
{
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void write(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    Json::Value readJson(const QString& name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return Json::Value();
        const QByteArray text = file.readAll();
        Json::Value root;
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        if (!reader->parse(text.constData(), text.constData() + text.size(), &root, nullptr))
            return Json::Value();
        return root;
    }

    // Exit code (-2 for a crash, -1 for a hang) and standard error.
    int run(const QStringList& args, QString& err) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config-home")));
        process.setWorkingDirectory(m_dir.path());
        process.setProcessEnvironment(env);
        process.start(kelpBinary(), QStringList({"-platform", "minimal"}) + args);
        if (!process.waitForFinished(s_childHangMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    static QStringList names(const Json::Value& records)
    {
        QStringList list;
        for (const Json::Value& record : records)
            list << QString::fromStdString(record.get("name", "(none)").asString());
        list.sort();
        return list;
    }

    QTemporaryDir m_dir;
};

TEST_F(FilterCommandLine, TheExportFilterDropsItemsPropertiesAndTheirJoints)
{
    write("scene.kelp", s_scene);
    write("labels.ks", "");
    write("export.ks", "bool shouldExportItem(body b) { return b.getCustomInt('skip') == 0; }\n"
                       "bool shouldExportProperty(body b, const string &in property) { return property != 'angle'; }\n");
    QString err;
    ASSERT_EQ(0, run({"-i", "scene.kelp", "-e", "out.json"}, err)) << err.toStdString();
    const Json::Value out = readJson("out.json");
    ASSERT_TRUE(out.isObject());
    EXPECT_EQ(QStringList({"keel", "mast"}), names(out["body"]));
    for (const Json::Value& body : out["body"]) {
        EXPECT_FALSE(body.isMember("angle"));
        EXPECT_TRUE(body.isMember("position"));
    }
    EXPECT_EQ(QStringList({"to mast"}), names(out["joint"]));

    // Without the script the whole scene is written.
    write("export.ks", "");
    ASSERT_EQ(0, run({"-i", "scene.kelp", "-e", "all.json"}, err)) << err.toStdString();
    const Json::Value all = readJson("all.json");
    EXPECT_EQ(QStringList({"ballast", "keel", "mast"}), names(all["body"]));
    EXPECT_EQ(QStringList({"to ballast", "to mast"}), names(all["joint"]));
    EXPECT_TRUE(all["body"][0].isMember("angle"));
}

TEST_F(FilterCommandLine, HostileFilterScriptsNeitherWriteNorChangeNorHang)
{
    write("scene.kelp", s_scene);
    write("labels.ks", "bool written = writeFile('pwned.txt', 'x');\n"
                       "void setLabelText(body b, string &out t) { b.setPosition(9, 9); }\n");
    write("export.ks", "int moved = tamper();\n"
                       "int tamper() { getBody(1).setPosition(7, 7); getBody(2).delete(); return 0; }\n"
                       "bool shouldExportItem(body b) { while (true) {} return true; }\n"
                       "bool shouldExportProperty(world w, const string &in p) { writeFile('pwned2.txt', p); return true; }\n");
    QString err;
    ASSERT_EQ(0, run({"-i", "scene.kelp", "-e", "out.json", "-r", "resaved.kelp"}, err)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(path("pwned.txt")));
    EXPECT_FALSE(QFile::exists(path("pwned2.txt")));
    EXPECT_TRUE(err.contains("Refused writeFile in the custom labels script")) << err.toStdString();
    EXPECT_TRUE(err.contains("Refused setPosition in the property export filter script")) << err.toStdString();
    EXPECT_TRUE(err.contains("Refused delete in the property export filter script")) << err.toStdString();
    EXPECT_EQ(1, err.count("Stopped the function 'bool shouldExportItem(body)' of the property export filter script"))
        << err.toStdString();

    // The export ended: a body function that never answers writes no bodies,
    // and so no joints.
    const Json::Value out = readJson("out.json");
    ASSERT_TRUE(out.isObject());
    EXPECT_TRUE(out["body"].empty());
    EXPECT_TRUE(out["joint"].empty());

    // Nothing of the scene changed: it resaves as the same scene without
    // filter scripts does.
    write("plain.kelp", QByteArray(s_scene).replace("labels.ks", "").replace("export.ks", ""));
    ASSERT_EQ(0, run({"-i", "plain.kelp", "-r", "plain-resaved.kelp"}, err)) << err.toStdString();
    const Json::Value resaved = readJson("resaved.kelp")["metaworld"];
    const Json::Value plain = readJson("plain-resaved.kelp")["metaworld"];
    EXPECT_EQ(QStringList({"ballast", "keel", "mast"}), names(resaved["metabody"]));
    EXPECT_EQ(plain["metabody"], resaved["metabody"]);
    EXPECT_EQ(plain["metajoint"], resaved["metajoint"]);
}

// A scene whose export filter cannot be read or built is still exported,
// unfiltered, but the run says it did not do what was asked. Reading such a
// script ends at once whatever it is: a pipe, a device, a folder, a file too
// large, one nested deeper than the compiler takes.
TEST_F(FilterCommandLine, AnExportFilterThatCannotBeUsedFailsTheRun)
{
    ASSERT_EQ(0, ::mkfifo(path("pipe.ks").toLocal8Bit().constData(), 0600));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ks"));
    {
        QFile big(path("big.ks"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1)); // sparse: takes no room
    }
    write("labels.ks", "");
    write("broken.ks", "bool shouldExportItem(body b) { return nothing; }\n");
    write("deep.ks", "// deep\nint x = " + QByteArray("(").repeated(4000) + "1" + QByteArray(")").repeated(4000) + ";\n");
    const QString notRegular = "* ERROR  : '%1' is not a regular file.\n";
    const struct {
        QString setting;
        QString error;
    } cases[] = {
        {"pipe.ks", notRegular.arg(path("pipe.ks"))},
        {"/dev/zero", notRegular.arg("/dev/zero")},
        {"folder.ks", notRegular.arg(path("folder.ks"))},
        {"gone.ks", QStringLiteral("* ERROR  : Could not open file for reading: '%1'\n").arg(path("gone.ks"))},
        // A regular file by its type whose every read fails.
        {"/proc/self/mem", QStringLiteral("* ERROR  : Could not open file for reading: '/proc/self/mem'\n")},
        {"big.ks", QStringLiteral("* ERROR  : The file '%1' is 16777217 bytes, more than the 16777216 bytes it may be.\n")
                       .arg(path("big.ks"))},
        {"deep.ks", QStringLiteral("* ERROR  : '%1' line 2: the script nests deeper than kelp compiles (256 levels, 16 "
                                   "for template types).\n").arg(path("deep.ks"))},
        {"broken.ks", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        write("scene.kelp", QByteArray(s_scene).replace("export.ks", c.setting.toUtf8()));
        QFile::remove(path("out.json"));
        QString err;
        ASSERT_EQ(1, run({"-i", "scene.kelp", "-e", "out.json"}, err)) << err.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(err.contains(c.error)) << err.toStdString();
        }
        EXPECT_TRUE(err.endsWith(QStringLiteral("* ERROR  : The export of 'scene.kelp' is written without its property "
                                                "export filter '%1'.\n").arg(c.setting)))
            << err.toStdString();
        EXPECT_EQ(QStringList({"ballast", "keel", "mast"}), names(readJson("out.json")["body"]));
    }
}

// An export filter without code is a filter that defines nothing: every item
// and property is exported, and the run has done what was asked.
TEST_F(FilterCommandLine, AnEmptyExportFilterDefinesNothing)
{
    write("labels.ks", "");
    for (const char* text : {"", "\n  \n\t\n", "// to be written\n/* some day */\n"}) {
        SCOPED_TRACE(text);
        write("scene.kelp", s_scene);
        write("export.ks", text);
        QFile::remove(path("out.json"));
        QString err;
        ASSERT_EQ(0, run({"-i", "scene.kelp", "-e", "out.json"}, err)) << err.toStdString();
        EXPECT_FALSE(err.contains("ERROR")) << err.toStdString();
        const Json::Value out = readJson("out.json");
        EXPECT_EQ(QStringList({"ballast", "keel", "mast"}), names(out["body"]));
        EXPECT_EQ(QStringList({"to ballast", "to mast"}), names(out["joint"]));
        EXPECT_TRUE(out["body"][0].isMember("angle"));
    }
}

} // namespace
