// The value makers, text-to-number conversions, random numbers and the
// window's values as scripts see them.

#include "scriptHostScene.h"

#include "app/util.h"
#include "items/MetaBody.h"
#include "scripting/scriptRun.h"
#include "scripting/script_values.h"
#include "scripting/script_view.h"
#include "support/LogCapture.h"
#include "support/TestUserInterface.h"

#include <QLocale>

#include <cmath>

namespace {

// Sets the default locale for one test and restores it.
class LocaleForTest
{
public:
    // The member m_old is initialized before this body runs, and a default-constructed QLocale
    // takes the default locale of that moment. So the previous locale is already saved when the
    // new one is set.
    explicit LocaleForTest(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    // Runs on each way out of the scope, also when a fatal assertion returns early, so the changed
    // locale does not leak into later tests.
    ~LocaleForTest() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Puts each text through both forms of the conversion under two locales. Blanks around the number
// and a leading sign are accepted; a fraction, an exponent, a hex prefix or trailing letters make
// the whole text fail with 0.
TEST(ScriptConversions, IntvalReadsDecimalIntegersOnly)
{
    // The range is that of a 32-bit int: 2147483647 is read, while 2147483648, one more, gives 0
    // and is not clamped. The lowest value is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int before the minus is applied.
    const struct {
        const char* text;
        int value;
        bool ok;
    } cases[] = {
        {"42", 42, true},         {" 42 ", 42, true},     {"\t-17\n", -17, true},  {"+7", 7, true},
        {"2147483647", 2147483647, true}, {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 0, false}, {"4000000000", 0, false}, {"42abc", 0, false}, {"abc", 0, false},
        {"1e3", 0, false},        {"1.5", 0, false},      {"0x10", 0, false},      {"", 0, false},
        {" ", 0, false},          {"4 2", 0, false},
    };
    for (const QLocale::Language language : {QLocale::English, QLocale::German}) {
        // Created anew in each round and destroyed at its end, so the German round saves the
        // original locale and not the English one.
        LocaleForTest locale(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            // Starts as the opposite of the expected flag, so a conversion that never writes it
            // fails.
            bool ok = !c.ok;
            EXPECT_EQ(c.value, redezozuvi_intval2(c.text, ok));
            EXPECT_EQ(c.ok, ok);
            // The short form has no flag, so its 0 for unreadable text looks the same as a real
            // zero.
            EXPECT_EQ(c.value, redezozuvi_intval1(c.text));
        }
    }
}

// No locale is set here. The row "1,5" expects failure, so the table relies on a default locale
// whose decimal sign is not a comma.
TEST(ScriptConversions, FloatvalReadsThePlainNotationUnderEveryLocale)
{
    // 3.4e38 still fits a float, while 1e39 lies beyond its largest value and counts as failed
    // with 0 instead of becoming infinity. The words inf and nan are refused as well.
    const struct {
        const char* text;
        float value;
        bool ok;
    } cases[] = {
        {"1.5", 1.5f, true},   {" 1.5e3 ", 1500, true}, {"-0.25", -0.25f, true}, {"1E-3", 0.001f, true},
        {"3", 3, true},        {"3.4e38", 3.4e38f, true},
        {"1e39", 0, false},    {"-1e39", 0, false},     {"abc", 0, false},       {"1.5abc", 0, false},
        {"inf", 0, false},     {"nan", 0, false},       {"", 0, false},          {"1.000", 1, true},
        {"1,5", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        EXPECT_FLOAT_EQ(c.value, redezozuvi_floatval2(c.text, ok));
        EXPECT_EQ(c.ok, ok);
    }
}

// The locale's own notation is tried first, then the plain one; digit
// grouping is never read, so a plain text means the same everywhere.
TEST(ScriptConversions, UnderGermanTheDecimalCommaReadsToo)
{
    LocaleForTest german(QLocale::German);
    // "1.5" is no German number without grouping, so the plain reading gives 1.5, and "1.000"
    // becomes 1 in the same way, not a thousand. "1.234,5" fails both readings: the first refuses
    // the grouping point, the second the comma.
    const struct {
        const char* text;
        float value;
        bool ok;
    } cases[] = {
        {"1,5", 1.5f, true}, {"1.5", 1.5f, true},   {"-0,25", -0.25f, true}, {"1,5e3", 1500, true},
        {"1.000", 1, true},  {"1.234,5", 0, false}, {"1,5abc", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        EXPECT_FLOAT_EQ(c.value, redezozuvi_floatval2(c.text, ok));
        EXPECT_EQ(c.ok, ok);
    }
}

TEST(ScriptValueMakers, HexTextAsColorsSetHexReadsIt)
{
    // Digits are read in pairs from the left, and a missing pair counts as 0, so "FF80" gives 1,
    // 128/255, 0. Leading blanks are skipped and digits after the sixth are ignored, but a leading
    // # makes all three components 0.
    const struct {
        const char* text;
        float r, g, b;
    } cases[] = {
        {"FF8000", 1, 128 / 255.0f, 0}, {"ff8000", 1, 128 / 255.0f, 0}, {"FF", 1, 0, 0},
        {"FF80", 1, 128 / 255.0f, 0},   {"#FF8000", 0, 0, 0},           {"", 0, 0, 0},
        {"zz", 0, 0, 0},                {"  FF8000", 1, 128 / 255.0f, 0}, {"FF8000AA", 1, 128 / 255.0f, 0},
        {"0a0b0c", 10 / 255.0f, 11 / 255.0f, 12 / 255.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const redezozuvi_color color = make_colorStr(c.text);
        EXPECT_FLOAT_EQ(c.r, color.r);
        EXPECT_FLOAT_EQ(c.g, color.g);
        EXPECT_FLOAT_EQ(c.b, color.b);
        // Alpha is 1 in all rows, also for unreadable text and for the row with eight digits.
        EXPECT_FLOAT_EQ(1, color.a);
    }
}

TEST(ScriptValueMakers, ComponentsClampAndBoxesStayAsGiven)
{
    const redezozuvi_color a = make_color255(255, 128, 0, 255);
    EXPECT_FLOAT_EQ(128 / 255.0f, a.g);
    // 300 is cut to 255 and so gives exactly 1, and -5 gives 0, which allows exact comparison
    // here.
    const redezozuvi_color b = make_color255(300, -5, 0, 255);
    EXPECT_EQ(1, b.r);
    EXPECT_EQ(0, b.g);
    const redezozuvi_color c = make_color1(2, -1, 0.5f, 1);
    EXPECT_EQ(1, c.r);
    EXPECT_EQ(0, c.g);
    EXPECT_EQ(0.5f, c.b);
    // The arguments come in the order lx, ux, ly, uy. The box has lx 5 above ux 1 on purpose, to
    // show that the two are not swapped.
    const redezozuvi_aabb box = make_aabb(5, 1, 0, 3);
    EXPECT_EQ(5, box.lx);
    EXPECT_EQ(1, box.ux);
    EXPECT_EQ(0, box.ly);
    EXPECT_EQ(3, box.uy);
    const redezozuvi_vec2 v = make_vec2(1.5f, -2);
    EXPECT_EQ(1.5f, v.x);
    EXPECT_EQ(-2, v.y);
}

TEST_F(ScriptHostScene, ConversionsReportSuccessToTheScript)
{
    // The left side of && runs first, so ok is already written when it is read. One variable
    // serves four calls and has to go true, false, true, false.
    EXPECT_TRUE(run("bool ok; expect(intval('42', ok) == 42 && ok, 'intval 42');"
                    "expect(intval('42abc', ok) == 0 && !ok, 'intval 42abc');"
                    "expect(floatval(' 1.5e3 ', ok) == 1500 && ok, 'floatval');"
                    "expect(floatval('abc', ok) == 0 && !ok, 'floatval abc');"
                    "expect(intval('7') == 7 && floatval('0.5') == 0.5, 'short forms');"));
    // A condition that fails in the script is recorded there and read here, so this check is
    // needed besides the result of run().
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
}

TEST_F(ScriptHostScene, SeededRandomNumbersRepeat)
{
    const char* script = "srand(7); string s; for (int i = 0; i < 5; i++) s += rnd() + ' '; note(s);";
    ASSERT_TRUE(run(script));
    // Draws one more number without seeding, so the third run can only repeat the first if srand
    // resets the sequence.
    ASSERT_TRUE(run("note('' + rnd());"));
    ASSERT_TRUE(run(script));
    const QStringList notes = scripthost::notes();
    // Fatal, because the comparisons below index into the list.
    ASSERT_EQ(3, notes.size());
    EXPECT_EQ(notes[0], notes[2]);
    EXPECT_NE(notes[0], QString());
}

TEST_F(ScriptHostScene, SelectionCentreByEditMethod)
{
    body(1, R"({"type":"dynamic","position":{"x":2,"y":4}})");
    body(2, R"({"type":"dynamic","position":{"x":4,"y":0}})");
    // The centre of (2, 4) and (4, 0) is (3, 2); for two points the mean and the middle of their
    // bounds are the same. Only bodies are selected, so methods 1 to 9 give the zero vector, as
    // does the negative one.
    ASSERT_TRUE(run("select(getAllBodies());"
                    "vec2 c = getSelectionCenter(0); expect(c.x == 3 && c.y == 2, 'bodies');"
                    "for (int m = 1; m < 10; m++) { vec2 o = getSelectionCenter(m);"
                    "  expect(o.x == 0 && o.y == 0, 'method ' + m); }"
                    "vec2 n = getSelectionCenter(-1); expect(n.x == 0 && n.y == 0, 'negative');"));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
}

TEST_F(ScriptHostScene, CollisionBitplaneNames)
{
    LogCapture log;
    // Bitplanes count from 0 to 31 but default names from 1, hence 'bitplane6' for 5. The doubled
    // backslash leaves the escape to the script's own parser.
    ASSERT_TRUE(run("expect(getCollisionBitplaneName(5) == 'bitplane6', 'default');"
                    "expect(getCollisionBitplaneName(32) == '', 'past the last');"
                    "expect(getCollisionBitplaneName(-1) == '', 'negative');"
                    "setCollisionBitplaneName(31, 'W\\u00e4nde');"
                    "expect(getCollisionBitplaneName(31) == 'W\\u00e4nde', 'UTF-8 both ways');"
                    "setCollisionBitplaneName(32, 'x');"));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
    EXPECT_EQ(QStringLiteral("W\u00e4nde"), doc.getCollisionBitplaneName(31));
    // One message for each call out of range: reading 32, reading -1 and setting 32.
    EXPECT_EQ(3, log.text().count(QStringLiteral("Invalid collision bitplane")));
}

TEST_F(ScriptHostScene, WithoutAViewScriptsSeeTheRestingView)
{
    // The setters run first, so the values read afterwards also show that setting has no effect
    // without a view.
    ASSERT_TRUE(run("setViewCenter(5, 6); setViewCenter(mv(1, 1)); setViewHeight(50);"
                    "vec2 c = getViewCenter(); expect(c.x == 0 && c.y == 0, 'centre');"
                    "expect(getViewHeight() == 1 && getViewPixelHeight() == 1, 'heights');"
                    "vec2 m = getMousePos(); expect(m.x == 0 && m.y == 0, 'mouse');"
                    "expect(getCurrentActionMenuFolder() == '', 'folder');"
                    "expect(getCurrentEditMode() == '', 'edit mode');"));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
}

TEST_F(ScriptHostScene, TheWindowsViewThroughTheUserInterface)
{
    // The window is not passed to run(), yet the script's calls reach it, so it has to exist
    // before the script starts.
    TestUserInterface window;
    window.hasView = true;
    window.viewCenter = b2Vec2(3, 4);
    window.viewHeight = 20;
    window.viewPixelHeight = 480;
    window.mousePosition = b2Vec2(-1.5f, 2);
    window.actionMenuFolder = QStringLiteral("config/actionMenu/\u5f62");
    window.editMode = QStringLiteral("FIXTURE");
    // The centre and the heights are read before the setters run, so these checks see the values
    // given above. What the setters passed on is checked afterwards through the window's records.
    ASSERT_TRUE(run("vec2 c = getViewCenter(); expect(c.x == 3 && c.y == 4, 'centre');"
                    "expect(getViewHeight() == 20 && getViewPixelHeight() == 480, 'heights');"
                    "setViewCenter(5, 6); setViewCenter(mv(-1, 1)); setViewHeight(50);"
                    "vec2 m = getMousePos(); expect(m.x == -1.5 && m.y == 2, 'mouse');"
                    "expect(getCurrentActionMenuFolder() == 'config/actionMenu/\\u5f62', 'folder in UTF-8');"
                    "expect(getCurrentEditMode() == 'FIXTURE', 'edit mode');"));
    EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("; ").toStdString();
    // Two entries, one for each overload of setViewCenter, in the order of the calls. The size
    // check is fatal because the next lines index into the vector.
    ASSERT_EQ(2u, window.viewCentersSet.size());
    EXPECT_EQ(b2Vec2(5, 6), window.viewCentersSet[0]);
    EXPECT_EQ(b2Vec2(-1, 1), window.viewCentersSet[1]);
    EXPECT_EQ(std::vector<float>{50}, window.viewHeightsSet);
}

TEST_F(ScriptHostScene, TheImageFilterListsTheReadableFormats)
{
    // The function is called directly from C++ and takes no document, so the scope for doc is
    // opened first.
    ScriptDocumentScope scope(&doc);
    const std::string filter = getSupportedImageFormatsStdString();
    EXPECT_EQ(getReadableImageFormatsString().toStdString(), filter);
    // Position 0 means that the filter starts with this entry; the ;; looked for below is what
    // separates entries in a Qt file dialog filter.
    EXPECT_EQ(0u, filter.find("Readable images (*."));
    EXPECT_NE(std::string::npos, filter.find(";;PNG files (*.png)"));
}

} // namespace
