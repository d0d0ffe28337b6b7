// The numbers of a scene file and a raw info export are JSON whatever their
// magnitude: a reader that takes nothing but JSON (Python's) reads both
// files, and kelp reads back the very floats. Sixteen-digit numbers (1e15 up
// to 1e16) once ended in a bare point, which kelp still reads.
#include "editorFormatScene.h"

#include "app/ScopedValue.h"
#include "app/jsonparse.h"
#include "app/process.h"
#include "items/MetaBody.h"
#include "items/MetaWorld.h"
#include "serialization/sceneFiles.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every range the writer has a form for: sixteen integer digits, the
// exponent forms both ways, the float limits, the short forms, signs. (A
// zero is written as the integer 0.)
const std::vector<float> s_values = {1e15f,
                                     1.5e15f,
                                     -7e15f,
                                     9.99e15f,
                                     9.9999999e15f,
                                     1e16f,
                                     123456789012345.f,
                                     1e20f,
                                     std::numeric_limits<float>::max(),
                                     -std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     1e-5f,
                                     0.0001f,
                                     0.3f,
                                     -2.5f,
                                     10.01f,
                                     123456.7f};

// The float as a text that reads back as it (9 digits would do; this is any).
QByteArray exactText(float f)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", double(f));
    return text;
}

QByteArray sceneText(bool compact)
{
    QByteArray properties;
    for (size_t i = 0; i < s_values.size(); i++)
        properties += (i ? "," : "") + QByteArray(R"({"name":"v)") + QByteArray::number(int(i)) + R"(","float":)"
                      + exactText(s_values[i]) + "}";
    // The mass in the form written before: a bare point after sixteen digits.
    return R"({"metaworld":{"exportOptions":{"useHumanReadableFloats":true,"compactCommonFloats":)"
           + QByteArray(compact ? "true" : "false") + R"(},"customProperties":[)" + properties
           + R"(],"metabody":[{"id":1,"name":"heavy","type":"dynamic","massData-mass":3999999947964416.,)"
             R"("massData-I":9999999827968.}]}})";
}

// Python's reader, NaN and infinity refused, on texts given one after the
// other with a NUL byte between: true when it read every text whole; then
// the values of each as Python writes them, one line each. (One process for
// all: starting one from the checkers' build takes seconds.)
bool readByPython(const std::vector<QByteArray>& texts, QList<QByteArray>& readBack, std::string& errors)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "def refuse(word):\n"
                                 "    raise ValueError('not JSON: ' + word)\n"
                                 "for text in sys.stdin.buffer.read().split(b'\\0'):\n"
                                 "    d = json.loads(text.decode('utf-8'), parse_constant=refuse)\n"
                                 "    sys.stdout.write(json.dumps(d, allow_nan=False) + '\\n')\n")});
    if (!python.waitForStarted())
        return false;
    for (size_t i = 0; i < texts.size(); i++)
        python.write((i ? QByteArray(1, '\0') : QByteArray()) + texts[i]);
    python.closeWriteChannel();
    python.waitForFinished();
    errors = python.readAllStandardError().toStdString();
    readBack = python.readAllStandardOutput().split('\n');
    readBack.removeLast();
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

void expectTheValues(EditorDocument* doc)
{
    MetaWorld* world = doc->getMetaWorld();
    for (size_t i = 0; i < s_values.size(); i++) {
        const float read = world->getCustomProperty_float(QStringLiteral("v%1").arg(int(i)), 42);
        EXPECT_EQ(exactText(s_values[i]), exactText(read)) << i;
    }
    MetaBody* heavy = doc->getBodyByName(QStringLiteral("heavy"));
    ASSERT_TRUE(heavy);
    EXPECT_EQ(4e15f, heavy->getB2Body()->GetMass());
    EXPECT_EQ(1e13f, heavy->getB2Body()->GetInertia());
}

TEST(JsonNumbersInFiles, StrictReadersReadBothFilesAndKelpReadsTheSameFloats)
{
    ScopedValue<bool> commandLine(g_nonInteractive, true);
    std::vector<QByteArray> texts;
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "short forms" : "long forms");
        SceneFolder folder;
        folder.write("in.kelp", sceneText(compact));
        auto doc = folder.open("in.kelp");
        ASSERT_TRUE(doc->isValid());
        expectTheValues(doc.get());
        ASSERT_TRUE(saveSceneInEditorFormat(doc.get(), folder.path("out.kelp")));
        ASSERT_TRUE(exportRawInfo(doc.get(), folder.path("out.json")));
        for (const char* name : {"out.kelp", "out.json"}) {
            SCOPED_TRACE(name);
            texts.push_back(folder.read(QLatin1String(name)));
            EXPECT_TRUE(texts.back().contains("3999999947964416.0")) << texts.back().toStdString();
            auto again = folder.open(QLatin1String(name));
            ASSERT_TRUE(again->isValid());
            expectTheValues(again.get());
        }
    }
    QList<QByteArray> readBack;
    std::string errors;
    ASSERT_TRUE(readByPython(texts, readBack, errors)) << errors;
    ASSERT_EQ(texts.size(), size_t(readBack.size()));
    // Python read the very numbers each file holds.
    for (size_t i = 0; i < texts.size(); i++) {
        Json::Value ours, python;
        std::string parseErrors;
        ASSERT_TRUE(parseJson(texts[i].toStdString(), ours, parseErrors)) << parseErrors;
        ASSERT_TRUE(parseJson(readBack[int(i)].toStdString(), python, parseErrors)) << parseErrors;
        EXPECT_EQ(ours, python) << i;
    }
}

} // namespace
