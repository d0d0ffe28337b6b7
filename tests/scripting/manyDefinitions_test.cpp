// Scenes of many custom property definitions: each is found by its class and
// short name, and the accessors of the ones a script names are there when it
// is compiled.
#include "scriptHostScene.h"

#include "app/ScopedValue.h"
#include "document/CustomProperty.h"
#include "items/MetaBody.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const s_classes[] = {"world", "body", "fixture", "joint", "image", "sampler", "object"};
const char* const s_types[] = {"int", "float", "string", "vec2", "bool", "color"};

// Definition i is "p<i>" of class i % 7 and type i % 6; every hundredth
// entry of the file is also one whose name is refused.
QByteArray sceneOfDefinitions(int count)
{
    QByteArray definitions;
    for (int i = 0; i < count; i++) {
        definitions += (i ? "," : "") + QByteArray(R"({"class":")") + s_classes[i % 7] + R"(","name":"p)"
                       + QByteArray::number(i) + R"(","displayName":"P )" + QByteArray::number(i)
                       + R"(","type":")" + s_types[i % 6] + R"("})";
        if (i % 100 == 0)
            definitions += R"(,{"class":"body","name":")" + QByteArray::number(i) + R"(bad","type":"int"})";
    }
    return R"({"customPropertyDefs":[)" + definitions
           + R"(],"metaworld":{"metabody":[{"id":1,"type":"dynamic"}]}})";
}

struct SceneFile {
    SceneFile(const QByteArray& text)
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    QString path() const { return dir.filePath("scene.kelp"); }
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
};

bool runOneOff(EditorDocument& doc, const QString& text)
{
    return EditorDocument::runScript_oneOffContext_Impl(&doc, text, QString());
}

// Twenty thousand definitions open whole; the refused ones are reported ten
// at a time, then counted; scripts reach the last ones by name.
TEST(ManyDefinitions, TwentyThousandOpenAndAnswerScripts)
{
    const int count = 20000;
    SceneFile scene(sceneOfDefinitions(count));
    LogCapture log;
    EditorDocument doc(scene.path(), nullptr);
    ASSERT_TRUE(doc.isValid());
    EXPECT_EQ(count, doc.getCustomPropertyCount());
    const QStringList refusals = log.lines().filter("Could not add property");
    EXPECT_EQ(g_logRepeatsShown, refusals.size()) << log.text().toStdString();
    EXPECT_TRUE(refusals.first().startsWith("[* ERROR  ]: Could not add property '0bad' to class 'body'"));
    EXPECT_EQ(1, log.lines().count(QStringLiteral("[* ERROR  ]: ") + QStringLiteral("... and %L1 more definitions refused")
                                                                           .arg(count / 100 - g_logRepeatsShown)))
        << log.text().toStdString();
    for (int i : {0, 1, 6999, 13334, count - 1}) {
        const CustomProperty* found = doc.getCustomProperty(s_classes[i % 7], QStringLiteral("p%1").arg(i));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(QStringLiteral("P %1").arg(i), found->getDisplayName());
        EXPECT_FALSE(doc.getCustomProperty(s_classes[(i + 1) % 7], QStringLiteral("p%1").arg(i))) << i;
    }

    scripthost::registerNatives(doc);
    scripthost::failures().clear();
    // p19993 is a float of the bodies, p19999 a float of the world, p19994 a
    // vec2 of the fixtures (none here).
    ASSERT_TRUE(runOneOff(doc, "body b = getBody(1); b.p19993 = 2.5; getWorld().set_p19999(1.5);"
                               "expect(b.p19993 == 2.5 && getWorld().get_p19999() == 1.5, 'read back');"));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join('\n').toStdString();
    EXPECT_EQ(2.5f, doc.getCustomPropertyValue_float(doc.getBodyByID(1), "p19993", 0));
    EXPECT_EQ(1.5f, doc.getCustomPropertyValue_float(nullptr, "p19999", 0));
    // A name of another class is no property of the bodies.
    EXPECT_FALSE(runOneOff(doc, "getBody(1).p19999 = 1;"));
}

// The scene script and what it includes are compiled with the accessors of
// the definitions they name.
TEST(ManyDefinitions, IncludedFilesReachTheirAccessors)
{
    SceneFile scene(sceneOfDefinitions(50));
    QFile include(scene.dir.filePath("speeds.ks"));
    ASSERT_TRUE(include.open(QIODevice::WriteOnly));
    include.write("void setSpeeds() { getBody(1).p36 = 4; getBody(1).p43 = 8; }\n");
    include.close();
    EditorDocument doc(scene.path(), nullptr);
    ASSERT_TRUE(doc.isValid());
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    doc.setScriptText("#include \"speeds.ks\"\nvoid main() { setSpeeds(); }\n");
    ASSERT_TRUE(doc.compileScript_Impl(true));
    ASSERT_TRUE(doc.runScript_Impl());
    EXPECT_EQ(4, doc.getCustomPropertyValue_int(doc.getBodyByID(1), "p36", 0));
    EXPECT_EQ(8.0f, doc.getCustomPropertyValue_float(doc.getBodyByID(1), "p43", 0));
}

// The lookup by class and short name follows every change of the names, and
// its undo.
TEST(ManyDefinitions, LookupsFollowRenamesRemovalsAndUndo)
{
    ScriptHost host;
    EditorDocument& doc = host.doc;
    auto found = [&doc](const char* cls, const char* name) { return doc.getCustomProperty(cls, name) != nullptr; };
    ScopedValue<bool> recording(g_enableCommandRecording, true);
    ASSERT_TRUE(host.define("body", "speed", CPT_FLOAT));
    ASSERT_TRUE(host.define("joint", "speed", CPT_INT));
    ASSERT_TRUE(doc.changeCustomPropertyNames("body", "speed", "velocity", "Velocity"));
    EXPECT_FALSE(found("body", "speed"));
    EXPECT_TRUE(found("body", "velocity"));
    EXPECT_TRUE(found("joint", "speed"));
    EXPECT_TRUE(host.define("body", "speed", CPT_BOOL)) << "the old name is free again";
    ASSERT_TRUE(doc.removeCustomProperty("body", "speed"));

    ASSERT_TRUE(doc.undo()); // the removal
    EXPECT_TRUE(found("body", "speed"));
    ASSERT_TRUE(doc.undo()); // the second add
    EXPECT_FALSE(found("body", "speed"));
    ASSERT_TRUE(doc.undo()); // the rename
    EXPECT_TRUE(found("body", "speed"));
    EXPECT_FALSE(found("body", "velocity"));
    ASSERT_TRUE(doc.redo());
    EXPECT_FALSE(found("body", "speed"));
    EXPECT_TRUE(found("body", "velocity"));

    doc.clearCustomProperties();
    EXPECT_FALSE(found("body", "velocity"));
    EXPECT_FALSE(found("joint", "speed"));
    EXPECT_TRUE(host.define("joint", "speed", CPT_INT)) << "nothing left behind to refuse it";
}

} // namespace
