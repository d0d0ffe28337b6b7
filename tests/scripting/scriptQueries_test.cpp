// The questions scripts put to the user, as the user interface receives
// them, and what the script gets back.

#include "scriptHostScene.h"

#include "support/LogCapture.h"
#include "support/TestUserInterface.h"

namespace {

// Runs scripts made of expect() calls and turns what they report into test failures. A test that
// wants the questions answered makes a TestUserInterface first.
struct ScriptQueries : ScriptHostScene
{
    // The result tells only whether the script built and ran to its end. A false expect() does not
    // stop the script; it is reported here, with all the texts joined into one message.
    bool expectations(const char* script)
    {
        const bool ran = run(QString::fromUtf8(script));
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
        // The list is shared by the whole process, so it is emptied to keep these failures out of
        // the next call.
        scripthost::failures().clear();
        return ran;
    }
};

// The reply of a user who agreed. Each kind of question uses its own fields: text for files and
// strings, number for numbers, x and y for vectors, while a yes needs accepted alone.
ScriptAnswer accepted(QString text = QString(), float number = 0, float x = 0, float y = 0)
{
    ScriptAnswer answer;
    answer.accepted = true;
    answer.text = text;
    answer.number = number;
    answer.x = x;
    answer.y = y;
    return answer;
}

TEST_F(ScriptQueries, TheQuestionsAsTheWindowReceivesThem)
{
    TestUserInterface ui;
    // Answers are used up in the order of the questions, so this list has to follow the calls in
    // the script. The fourth, with x 1 and y -2, belongs to the first queryVectorValue and arrives
    // there as v.
    ui.answers = {accepted("/a/b/c.png"), accepted(QString(), 2.5f), accepted(QString(), 7),
                  accepted(QString(), 0, 1, -2), accepted(QString(), 0, 3, 4), accepted(QStringLiteral("\u00e9t\u00e9")),
                  accepted("typed"), accepted()};
    ASSERT_TRUE(expectations("expect(queryOpenFile('Images (*.png)') == '/a/b/c.png', 'file');"
                             "expect(queryNumericValue('How far?') == 2.5, 'number');"
                             "expect(queryNumericValue('Again?', 0.1) == 7, 'number with a start');"
                             "vec2 v = queryVectorValue('Where?'); expect(v.x == 1 && v.y == -2, 'vector');"
                             "vec2 w = queryVectorValue('There?', 1.5, -2); expect(w.x == 3 && w.y == 4, 'vector 2');"
                             "expect(queryStringValue('Name \\u5f62?') == '\\u00e9t\\u00e9', 'text in UTF-8');"
                             "expect(queryStringValue('Name?', 'old') == 'typed', 'text with a start');"
                             "expect(queryYesNo('Sure?'), 'yes');"));
    // An ASSERT, because the checks below index the questions up to 7.
    ASSERT_EQ(8u, ui.questions.size());
    const struct {
        ScriptQuestion::Kind kind;
        QString explanation;
        // Kept apart from the value, since a start value of 0 could not be told from none
        // otherwise.
        bool hasInitialValue;
    } expected[] = {
        {ScriptQuestion::OpenFile, "Images (*.png)", false}, {ScriptQuestion::Number, "How far?", false},
        {ScriptQuestion::Number, "Again?", true},            {ScriptQuestion::Vector, "Where?", false},
        {ScriptQuestion::Vector, "There?", true},            {ScriptQuestion::Text, QStringLiteral("Name \u5f62?"), false},
        {ScriptQuestion::Text, "Name?", true},               {ScriptQuestion::YesNo, "Sure?", false},
    };
    for (size_t i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].kind, ui.questions[i].kind);
        EXPECT_EQ(expected[i].explanation, ui.questions[i].explanation);
        EXPECT_EQ(expected[i].hasInitialValue, ui.questions[i].hasInitialValue);
    }
    // 0.1 has no exact binary form and is compared with a tolerance; 1.5 and -2 are exact.
    EXPECT_FLOAT_EQ(0.1f, ui.questions[2].initialNumber);
    EXPECT_EQ(1.5f, ui.questions[4].initialX);
    EXPECT_EQ(-2, ui.questions[4].initialY);
    EXPECT_EQ(QStringLiteral("old"), ui.questions[6].initialText);
}

// A cancel's answer carries values of its own; the script sees none of them.
TEST_F(ScriptQueries, ACancelGivesTheCancelValue)
{
    TestUserInterface ui;
    ScriptAnswer cancel = accepted("ignored", 5, 6, 7);
    cancel.accepted = false;
    ui.answers = std::vector<ScriptAnswer>(8, cancel);
    // The start values 3, (1, 1) and 'x' are no fallback: a cancel gives 0, a zero vector or an
    // empty text even where one was passed.
    ASSERT_TRUE(expectations("expect(queryOpenFile('*') == '', 'file');"
                             "expect(queryNumericValue('?') == 0 && queryNumericValue('?', 3) == 0, 'numbers');"
                             "vec2 v = queryVectorValue('?'); expect(v.x == 0 && v.y == 0, 'vector');"
                             "vec2 w = queryVectorValue('?', 1, 1); expect(w.x == 0 && w.y == 0, 'vector 2');"
                             "expect(queryStringValue('?') == '' && queryStringValue('?', 'x') == '', 'texts');"
                             "expect(!queryYesNo('?'), 'no');"));
    // In the script && skips its right side when the left is false, so a wrong first value would
    // also leave fewer than eight questions here.
    EXPECT_EQ(8u, ui.questions.size());
}

// The command line has no one to ask: the cancel value, and an ERROR naming the question.
TEST_F(ScriptQueries, WithNoOneToAskTheScriptGoesOnAsCancelled)
{
    // No TestUserInterface is made in this test, which is what leaves the questions without a
    // receiver.
    LogCapture log;
    ASSERT_TRUE(expectations("expect(queryOpenFile('*') == '', 'file');"
                             "expect(queryNumericValue('?', 3) == 0, 'number');"
                             "vec2 v = queryVectorValue('?', 1, 1); expect(v.x == 0 && v.y == 0, 'vector');"
                             "expect(queryStringValue('?', 'x') == '', 'text');"
                             "expect(!queryYesNo('?'), 'no');"));
    // Each message carries the name of the script function that asked, and the script still ran to
    // its end, as the ASSERT above requires.
    for (const char* function : {"queryOpenFile", "queryNumericValue", "queryVectorValue", "queryStringValue", "queryYesNo"}) {
        SCOPED_TRACE(function);
        EXPECT_TRUE(log.text().contains(QStringLiteral("* ERROR  ]: %1: there is no one to answer").arg(function)));
    }
}

} // namespace
