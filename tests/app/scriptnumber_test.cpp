/*
 * Checks that floats turned into text come back unchanged when a script is compiled from that
 * text, and that the text for messages stays readable. The script tests build a small AngelScript
 * program out of the texts, run it in a fresh engine and compare the floats its calls deliver.
 * Those floats pass through a global vector that is cleared before each run, so the helper can't
 * be used from several threads at once.
 */
#include "app/scriptnumber.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <QLocale>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace AngelScript;

namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The script calls receive as a plain C function with no object to carry results, so they are
// collected in a global.
std::vector<float> g_received;

void receive(float f)
{
    g_received.push_back(f);
}

// The errors argument is the string given to SetMessageCallback. Warnings and information are left
// out, so the string holds just what stopped a build.
void messageCallback(const asSMessageInfo* message, void* errors)
{
    if (message->type == asMSGTYPE_ERROR)
        static_cast<std::string*>(errors)->append(message->message).append("\n");
}

// Compiles and runs "put(<text>);" for each text, the way generated undo texts
// hand numbers to the script functions; returns what arrived, or nothing on a
// compile error.
std::vector<float> runThroughScript(const std::vector<QString>& texts, std::string& errors)
{
    g_received.clear();
    asIScriptEngine* engine = asCreateScriptEngine();
    engine->SetMessageCallback(asFUNCTION(messageCallback), &errors, asCALL_CDECL);
    engine->RegisterGlobalFunction("void put(float)", asFUNCTION(receive), asCALL_CDECL);
    QString source = QStringLiteral("void main() {\n");
    for (const QString& text : texts)
        source += QStringLiteral("put(%1);\n").arg(text);
    source += QStringLiteral("}\n");
    const QByteArray code = source.toUtf8();

    asIScriptModule* module = engine->GetModule("numbers", asGM_ALWAYS_CREATE);
    module->AddScriptSection("numbers", code.constData(), size_t(code.size()));
    // Build returns a negative value on a compile error. Nothing runs then, g_received stays
    // empty, and the caller's size check fails with the collected errors.
    if (module->Build() >= 0) {
        asIScriptContext* context = engine->CreateContext();
        context->Prepare(module->GetFunctionByDecl("void main()"));
        context->Execute();
        context->Release();
    }
    engine->ShutDownAndRelease();
    return g_received;
}

// Covers both zeros, the ends of the range, subnormals such as 3.3e-42, 3e9 beyond a signed 32-bit
// integer, and 16777217, which a float can only hold as 16777216.
const float s_finiteValues[] = {
    123.4567f, 0.1f, 1e-38f, -0.0f, 0.0f, 1.0f, -2.5f, FLT_MAX, -FLT_MAX, FLT_MIN,
    std::numeric_limits<float>::denorm_min(), 3.3e-42f, 16777217.0f, 123456792.0f, 3e9f, 1.17549421e-38f,
};

// Each text is read back twice, by strtof and by the script compiler, since the two parse numbers
// independently.
TEST(FloatToScriptString, FiniteValuesRoundTripExactly)
{
    std::vector<QString> texts;
    for (float v : s_finiteValues) {
        const QString text = floatToScriptString(v);
        texts.push_back(text);
        const QByteArray latin = text.toLatin1();
        EXPECT_EQ(bitsOf(v), bitsOf(std::strtof(latin.constData(), nullptr))) << latin.constData();
    }
    // The float nearest to 123.4567 is about 123.4567032, so nine significant digits give
    // 123.456703.
    EXPECT_EQ(QStringLiteral("123.456703"), floatToScriptString(123.4567f));

    std::string errors;
    const std::vector<float> received = runThroughScript(texts, errors);
    ASSERT_EQ(std::size(s_finiteValues), received.size()) << errors;
    for (size_t i = 0; i < received.size(); i++)
        EXPECT_EQ(bitsOf(s_finiteValues[i]), bitsOf(received[i])) << texts[i].toStdString();
}

TEST(FloatToScriptString, IgnoresTheLocale)
{
    const QLocale old;
    // German writes a decimal comma, and "put(0,5)" would be a call with two arguments. The
    // default is restored before the check.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString text = floatToScriptString(0.5f);
    QLocale::setDefault(old);
    EXPECT_EQ(QStringLiteral("0.5"), text);
}

TEST(FloatToScriptString, NonFiniteValuesGiveCompilingExpressions)
{
    // The last text puts "2-" before negative infinity. A bare leading minus would form "--",
    // which is another operator, so the text must hold together as an operand: 2 - (-inf) = inf.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<QString> texts = {
        floatToScriptString(inf), floatToScriptString(-inf), floatToScriptString(std::numeric_limits<float>::quiet_NaN()),
        QStringLiteral("2-") + floatToScriptString(-inf),
    };
    std::string errors;
    const std::vector<float> received = runThroughScript(texts, errors);
    ASSERT_EQ(4u, received.size()) << errors;
    EXPECT_EQ(inf, received[0]);
    EXPECT_EQ(-inf, received[1]);
    EXPECT_TRUE(std::isnan(received[2]));
    EXPECT_EQ(inf, received[3]);
}

// A message names a value as a person writes it; finite values as in a script.
TEST(FloatToMessageText, NonFiniteValuesArePlainWords)
{
    // The sign of a NaN is dropped while that of an infinity is kept.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(QStringLiteral("nan"), floatToMessageText(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(QStringLiteral("nan"), floatToMessageText(-std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(QStringLiteral("inf"), floatToMessageText(inf));
    EXPECT_EQ(QStringLiteral("-inf"), floatToMessageText(-inf));
    for (const float f : {0.1f, -0.0f, 3.40282347e38f, 1.4e-45f})
        EXPECT_EQ(floatToScriptString(f), floatToMessageText(f));
}

} // namespace
