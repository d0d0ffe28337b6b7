// Scripts that nest without end are stopped, and what they leave behind is
// freed whole.

#include "scriptHostScene.h"

#include "scripting/scriptRegistration.h"
#include "support/LogCapture.h"

#include <memory>

namespace {

struct RunawayScripts : ScriptHostScene
{
};

TEST_F(RunawayScripts, RecursionEndsWithAStackOverflowAtTheDepthLimit)
{
    const QString deep = QStringLiteral("int down(int n) { return n == 0 ? 0 : 1 + down(n - 1); }"
                                        "void main() { expect(down(%1) == %1, 'deep enough'); }");
    {
        SCOPED_TRACE("just within the limit");
        LogCapture log;
        EXPECT_TRUE(run(deep.arg(g_maxScriptCallDepth - 2))) << log.text().toStdString();
        EXPECT_TRUE(scripthost::failures().isEmpty());
    }
    for (const char* script : {"int down(int n) { return n == 0 ? 0 : 1 + down(n - 1); }"
                               "void main() { down(100000000); note('returned'); }",
                               "void forever() { forever(); } void main() { forever(); }"}) {
        SCOPED_TRACE(script);
        LogCapture log;
        EXPECT_FALSE(run(QString::fromUtf8(script)));
        EXPECT_TRUE(log.has("ERROR  ]: Stack overflow")) << log.text().toStdString();
        EXPECT_TRUE(scripthost::notes().isEmpty());
    }
    EXPECT_TRUE(run(deep.arg(100))) << "the engine runs on after an overflow";
}

// A nest of dictionaries far deeper than anything jsonEncode writes: the
// encoder stops at its depth and the document's engine frees the nest in one
// pass of its collector when it is released (a pass per level otherwise).
TEST(RunawayNesting, DeeplyNestedDictionariesAreFreedWithTheEngine)
{
    auto host = std::make_unique<ScriptHost>();
    LogCapture log;
    ASSERT_TRUE(host->run(QStringLiteral("dictionary@ d = dictionary();"
                                         "for (int i = 0; i < 100000; i++) {"
                                         "    dictionary@ outer = dictionary(); outer.set('in', @d); @d = outer; }"
                                         "string text = jsonEncode(d);"
                                         "expect(text.length() > 0, 'written down to the limit');")));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("\n").toStdString();
    EXPECT_TRUE(log.has("jsonEncode")) << log.text().toStdString();
    host.reset();
}

} // namespace
