// Asking the filter scripts: labels, export and display answers, their
// defaults, and filter code that misbehaves.

#include "filterScene.h"

#include "app/ScopedValue.h"
#include "app/process.h"
#include "document/EngineItemHints.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "scripting/scriptGenericCall.h"
#include "scripting/scriptRun.h"
#include "support/TestUserInterface.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using FilterQueries = FilterScene;

// QColor compares its stored channels exactly, so the expected values are built from fractions
// too. An alpha of 0.25 given as 64 of 255 would be about 0.251 and would compare unequal.
QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(r, g, b, a);
}

// Fixes the answers that hold when no filter script is loaded, which the other tests use as their
// baseline: the item's name in white on black at a quarter opacity, and yes to every export and
// display question asked here.
TEST_F(FilterQueries, WithoutAScriptLabelsShowTheNameWhiteOnAQuarterBlack)
{
    // An item with an empty name gets an empty label text; no id or kind is put in its place.
    MetaBody* unnamed = body(2);
    doc.setNameOfBody(unnamed, QString());
    const ItemLabel named = itemLabel(&doc, keel);
    EXPECT_EQ(QStringLiteral("keel"), named.text);
    EXPECT_EQ(rgba(0, 0, 0, 0.25), named.background);
    EXPECT_EQ(rgba(1, 1, 1, 1), named.foreground);
    EXPECT_TRUE(itemLabel(&doc, unnamed).text.isEmpty());
    EXPECT_TRUE(doc.shouldExportItem_item(keel));
    EXPECT_TRUE(doc.shouldExportProperty_item(keel, "name"));
    EXPECT_TRUE(doc.shouldDisplayProperty_item(keel, "name"));
}

// Runs one labels script per case against the same body and compares text and both colours.
// Whatever a script leaves unassigned must come out as the default, so the expected columns mix
// the script's values with the presets.
TEST_F(FilterQueries, LabelFunctionsSetWhatTheyAssign)
{
    // The colour parameters start at the presets even though they are declared as outputs. In the
    // out of range case the script sets just red and green: 3 becomes 1, -1 becomes 0, blue stays
    // 0 and alpha stays 0.25, which gives (1, 0, 0, 0.25).
    const struct {
        const char* script;
        QString text;
        QColor background;
        QColor foreground;
    } cases[] = {
        {"void setLabelText(body b, string &out t) { t = 'hull ' + b.getName(); }", "hull keel", rgba(0, 0, 0, 0.25),
         rgba(1, 1, 1, 1)},
        // A text function that assigns nothing hides the label.
        {"void setLabelText(body b, string &out t) { }", "", rgba(0, 0, 0, 0.25), rgba(1, 1, 1, 1)},
        // Half-transparent red behind the default text colour.
        {"void setLabelColors(body b, color &out bg, color &out fg) { bg.r = 1; bg.a = 0.5; }", "keel",
         rgba(1, 0, 0, 0.5), rgba(1, 1, 1, 1)},
        // What was assigned before the exception stands; nothing is logged.
        {"void setLabelColors(body b, color &out bg, color &out fg) { bg.set1(0, 0, 1, 1); fail('x'); fg.set1(0, 0, 0, 1); }",
         "keel", rgba(0, 0, 1, 1), rgba(1, 1, 1, 1)},
        {"void setLabelText(body b, string &out t) { t = 'half'; fail('x'); t = 'whole'; }", "half", rgba(0, 0, 0, 0.25),
         rgba(1, 1, 1, 1)},
        // Channels out of range end at the range's ends.
        {"void setLabelColors(body b, color &out bg, color &out fg) { bg.r = 3; bg.g = -1; }", "keel",
         rgba(1, 0, 0, 0.25), rgba(1, 1, 1, 1)},
        // Functions of another kind are not asked about a body.
        {"void setLabelText(fixture f, string &out t) { t = 'no'; }"
         "void setLabelColors(joint j, color &out bg, color &out fg) { bg.set1(1, 1, 1, 1); }",
         "keel", rgba(0, 0, 0, 0.25), rgba(1, 1, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        useScript(FSK_CUSTOM_LABELS, QString::fromUtf8(c.script));
        LogCapture log;
        QString text;
        // Green is neither a preset nor the answer of any case, so a query that returned true
        // without writing a colour would be noticed.
        QColor background = Qt::green, foreground = Qt::green;
        // Both calls must return true even where the script has no matching function. True means
        // that the body's kind can be labelled and that the output was written, if only with the
        // default.
        ASSERT_TRUE(doc.setLabelText_item(keel, text));
        ASSERT_TRUE(doc.setLabelColors_item(keel, background, foreground));
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(c.background, background);
        EXPECT_EQ(c.foreground, foreground);
        // Covers the two cases that call fail as well: an exception in a label function must not
        // fill the log, since labels may be asked for very often.
        EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();
    }
}

// An exception counts as a refusal, which differs from a missing function, where the answer is
// yes.
TEST_F(FilterQueries, ExportAndDisplayFunctionsThatRaiseSayNo)
{
    // Both functions would return true after the failing call, so a false answer can come only
    // from the exception.
    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(body b) { fail('x'); return true; }"
                                                  "bool shouldExportProperty(body b, const string &in p) { fail('x'); return true; }"));
    // One function gives three outcomes: 'angle' raises, 'name' is refused by the return value and
    // 'position' is accepted.
    useScript(FSK_PROPERTY_DISPLAY, QStringLiteral("bool shouldDisplayProperty(body b, const string &in p) {"
                                                   "  if (p == 'angle') fail('x'); return p != 'name'; }"));
    EXPECT_FALSE(doc.shouldExportItem_item(keel));
    EXPECT_FALSE(doc.shouldExportProperty_item(keel, "name"));
    EXPECT_FALSE(doc.shouldDisplayProperty_item(keel, "angle"));
    // Asked after 'angle' has raised. The refusal of 'name' shows that the function still runs,
    // because the default for a body would be yes; an exception does not switch a function off as
    // running past the time budget does.
    EXPECT_FALSE(doc.shouldDisplayProperty_item(keel, "name"));
    EXPECT_TRUE(doc.shouldDisplayProperty_item(keel, "position"));
}

// Separates a kind that has no such question from a kind whose script function is missing. The
// first gets false and its output variables stay as they were; the second gets the default answer.
TEST_F(FilterQueries, KindsWithoutAQuestionAnswerNoAndLeaveTheValues)
{
    // A sampler can be labelled although it cannot be asked about for export, so the same item
    // serves for both sides of the test.
    useScript(FSK_CUSTOM_LABELS, QStringLiteral("void setLabelText(sampler s, string &out t) { t = 's'; }"));
    Recording off(false);
    MetaSampler* sampler = doc.addSampler(1, QStringLiteral(R"({"body":1,"name":"scan"})"));
    ASSERT_TRUE(sampler);
    MetaItem* world = doc.getWorldForScript();
    QString text = QStringLiteral("untouched");
    QColor background = Qt::green, foreground = Qt::green;
    // No export script is loaded here, and a body would get yes in that state. The no for the
    // sampler therefore comes from its kind.
    EXPECT_FALSE(doc.shouldExportItem_item(sampler));
    EXPECT_FALSE(doc.shouldExportProperty_item(sampler, "name"));
    // The world is asked about its properties but not about itself as an item, and it has no
    // label.
    EXPECT_FALSE(doc.shouldExportItem_item(world));
    EXPECT_FALSE(doc.setLabelText_item(world, text));
    EXPECT_FALSE(doc.setLabelColors_item(world, background, foreground));
    // A null item is accepted and treated like a kind without a label: false, with the text left
    // alone.
    EXPECT_FALSE(doc.setLabelText_item(nullptr, text));
    EXPECT_EQ(QStringLiteral("untouched"), text);
    EXPECT_EQ(QColor(Qt::green), background);
    // The same variable that kept its value through the refused calls is now overwritten, so the
    // earlier result was not caused by a script that failed to load.
    EXPECT_TRUE(doc.setLabelText_item(sampler, text));
    EXPECT_EQ(QStringLiteral("s"), text);
}

// The counter lives in a global variable of the script. It must keep its value from one query to
// the next and be shared by the overloads, so the script is built once and not anew for each
// question.
TEST_F(FilterQueries, FunctionsKeepTheirGlobalsAndSeeTheItem)
{
    useScript(FSK_PROPERTY_DISPLAY, QStringLiteral("int asked = 0;"
                                                   "bool shouldDisplayProperty(world w, const string &in p) {"
                                                   "  note(p + ' ' + (++asked)); return true; }"
                                                   "bool shouldDisplayProperty(body b, const string &in p) {"
                                                   "  note(p + ' ' + (++asked) + ' ' + b.id + ' ' + b.getName()); return true; }"));
    // The order of these two queries fixes the expected notes. The world's call raises the counter
    // from 0 to 1 and writes 'gravity 1'; the body's call raises it to 2 and adds the id 1 and the
    // name, giving 'name 2 1 keel'.
    EXPECT_TRUE(doc.shouldDisplayProperty_item(doc.getWorldForScript(), "gravity"));
    EXPECT_TRUE(doc.shouldDisplayProperty_item(keel, "name"));
    EXPECT_EQ(QStringList({"gravity 1", "name 2 1 keel"}), scripthost::notes());
}

// Two bodies, one with skip set, a joint between them and one to a third.
struct ExportedScene : FilterScene
{
    // The keel is in both joints, so refusing one of the other two bodies affects one joint and
    // leaves the other as a control.
    ExportedScene()
    {
        Recording off(false);
        ballast = body(2, R"({"type":"dynamic","name":"ballast"})");
        mast = body(3, R"({"type":"static","name":"mast"})");
        // The mark has no effect by itself; a script has to read it with getCustomInt. Bodies
        // without the value read as 0, which is why the keel and the mast pass the test for 0.
        doc.setCustomPropertyValue_int(ballast, QStringLiteral("skip"), 1);
        toBallast = doc.addJoint(1, QStringLiteral(R"({"type":"revolute","name":"to ballast","bodyA":1,"bodyB":2})"));
        toMast = doc.addJoint(2, QStringLiteral(R"({"type":"distance","name":"to mast","bodyA":1,"bodyB":3})"));
    }

    // Runs a full export to a file in the scene's folder and parses the text that comes back.
    // ASSERT cannot be used in a function that returns a value, so bad JSON is reported along with
    // the text and the test carries on with what was parsed.
    Json::Value exported()
    {
        const std::string text = rawInfoText(&doc, path(QStringLiteral("out.json")));
        Json::Value root;
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) << text;
        return root;
    }

    // Sorted: the order of the engine's lists is not the question here.
    QStringList names(const Json::Value& records)
    {
        QStringList list;
        for (const Json::Value& record : records)
            list << QString::fromStdString(record["name"].asString());
        list.sort();
        return list;
    }

    MetaBody* ballast;
    MetaBody* mast;
    MetaJoint* toBallast;
    MetaJoint* toMast;
};

// A joint in the output refers to its two bodies, so it may be written only if both of them are.
// The reverse does not hold: refusing a joint leaves its bodies in.
TEST_F(ExportedScene, JointsAreWrittenOnlyWithBothTheirBodies)
{
    // The joints are made in the fixture's constructor, where ASSERT cannot be used, so they are
    // checked here before the results are read.
    ASSERT_TRUE(toBallast && toMast);
    {
        SCOPED_TRACE("only a body function");
        // The script says nothing about joints, yet 'to ballast' must disappear, because its body
        // B has skip set to 1 and is refused.
        useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(body b) { return b.getCustomInt('skip') == 0; }"));
        const Json::Value root = exported();
        EXPECT_EQ(QStringList({"keel", "mast"}), names(root["body"]));
        EXPECT_EQ(QStringList({"to mast"}), names(root["joint"]));
    }
    {
        SCOPED_TRACE("a joint function that refuses one joint");
        // Replaces the previous script, so the ballast is exported again and both joints have
        // their bodies. What is missing now is missing because of the joint function alone.
        useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(joint j) { note(j.getName()); return j.getName() != 'to mast'; }"));
        const Json::Value root = exported();
        EXPECT_EQ(QStringList({"ballast", "keel", "mast"}), names(root["body"]));
        EXPECT_EQ(QStringList({"to ballast"}), names(root["joint"]));
    }
}

TEST_F(ExportedScene, JointsWithoutAnItemAreNotWrittenNorTheirBodiesAsked)
{
    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(joint j) { return true; }"
                                                  "bool shouldExportItem(body b) { note(b.getName()); return true; }"));
    // The joint is made directly in the physics world, so the document holds no item that could be
    // handed to a script. It connects two bodies the script accepts, which leaves the missing item
    // as the reason for the refusal.
    b2RevoluteJointDef def;
    def.Initialize(keel->getB2Body(), mast->getB2Body(), b2Vec2(0, 0));
    b2Joint* bare = doc.getWorld()->CreateJoint(&def);
    EXPECT_FALSE(doc.scriptSaysItemShouldBeExported(bare));
    // The body function notes each call, so an empty list proves that the missing item was found
    // first and the bodies were not asked about.
    EXPECT_TRUE(scripthost::notes().isEmpty());
    EXPECT_TRUE(doc.scriptSaysItemShouldBeExported(toMast->getB2Joint()));
    // For a joint with an item, and once the joint function has agreed, the bodies are asked in
    // the order A, then B.
    EXPECT_EQ(QStringList({"keel", "mast"}), scripthost::notes());
    // The test created this joint behind the document's back, so it also has to take it out of the
    // engine's world.
    doc.getWorld()->DestroyJoint(bare);
}

// The exporter may name a property by a path. The script gets the part after the last slash, so
// '/world/gravity' arrives as 'gravity' while 'allowSleep', which has no slash, arrives unchanged.
TEST_F(ExportedScene, PropertiesReachTheScriptByTheirLastName)
{
    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportProperty(fixture f, const string &in p) { note(p); return false; }"
                                                  "bool shouldExportProperty(world w, const string &in p) { note(p); return p != 'gravity'; }"
                                                  "bool shouldExportProperty(body b, const string &in p) { return p != 'name'; }"));
    EXPECT_TRUE(doc.scriptSaysPropertyShouldBeExported(doc.getWorld(), "allowSleep"));
    EXPECT_FALSE(doc.scriptSaysPropertyShouldBeExported(doc.getWorld(), "/world/gravity"));
    // Read before the export below, which puts its own questions to the world function and would
    // lengthen the list.
    EXPECT_EQ(QStringList({"allowSleep", "gravity"}), scripthost::notes());
    const Json::Value root = exported();
    EXPECT_FALSE(root.isMember("gravity"));
    EXPECT_TRUE(root.isMember("allowSleep"));
    // The count comes first, because the loop would pass without checking anything if the export
    // had written no bodies.
    ASSERT_EQ(3u, root["body"].size());
    for (const Json::Value& record : root["body"]) {
        EXPECT_FALSE(record.isMember("name"));
        EXPECT_TRUE(record.isMember("position"));
    }
}

// The export finds the items of engine bodies and joints from hints, not
// by walking the items for every question: the items looked at grow with
// the scene, not with its square.
TEST_F(FilterQueries, ExportLooksAtABoundedNumberOfItemsPerQuestion)
{
    Recording off(false);
    // Ties each new body to the one before it, and gives the joint the body's id. The first id
    // must therefore be at least 2 and follow on from the existing bodies: 50 bodies have 49
    // joints, 200 have 199.
    const auto addChain = [this](int from, int to) {
        for (int id = from; id <= to; id++) {
            body(id);
            doc.addJoint(id, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})").arg(id - 1).arg(id));
        }
    };
    const auto visitsOfExport = [this] {
        // The counter runs on through the whole program, so the visits of one export are the
        // difference between two readings.
        const std::size_t before = g_engineLookupVisits;
        EXPECT_FALSE(rawInfoText(&doc, path(QStringLiteral("out.json"))).empty());
        return g_engineLookupVisits - before;
    };
    addChain(2, 50);
    EXPECT_EQ(0u, visitsOfExport()) << "without a filter function nothing is looked up";

    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(body b) { return true; }"
                                                  "bool shouldExportItem(joint j) { return true; }"
                                                  "bool shouldExportProperty(body b, const string &in p) { return true; }"
                                                  "bool shouldExportProperty(joint j, const string &in p) { return true; }"));
    const std::size_t small = visitsOfExport();
    // Extends the same chain from body 50 while the filter script stays loaded, so the two
    // measurements differ in scene size only.
    addChain(51, 200);
    const std::size_t large = visitsOfExport();
    // The lower bound of 200 visits shows that the counter is really at work; without it, a count
    // stuck at zero would satisfy the limit below.
    EXPECT_GT(small, 50u * 4) << "every body and joint is asked about, with its properties";
    // Four times the items: linear is four times the visits, quadratic sixteen.
    EXPECT_LE(large, small * 5) << small << " items looked at for 50 bodies, " << large << " for 200";
}

// ---- filter code that misbehaves

TEST_F(FilterQueries, FilterFunctionsMayReadButNotAct)
{
    Recording recording(true);
    TestUserInterface ui;
    // One answer is supplied for the case that calls queryYesNo. What counts is the list of
    // questions, which must still be empty when the loop is done.
    ui.answers = {ScriptAnswer()};
    const struct {
        const char* call;
        const char* function;
    } cases[] = {
        {"b.setPosition(5, 5)", "setPosition"},
        {"b.setName('x')", "setName"},
        {"b.select()", "select"},
        {"b.delete()", "delete"},
        {"b.setCustomInt('n', 1)", "setCustomInt"},
        {"addBody(0, '{}')", "addBody"},
        {"setGravity(1, 1)", "setGravity"},
        {"writeFile('out.txt', 'x')", "writeFile"},
        {"queryYesNo('Delete everything?')", "queryYesNo"},
    };
    // Taken once and compared after every case, so a change that got through is reported under the
    // call that made it.
    const std::string before = sceneState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The forbidden call stands before the assignment. A refusal must let the function go on,
        // so the text still becomes 'read keel'; if it raised an exception, the assignment would
        // not be reached.
        useScript(FSK_CUSTOM_LABELS,
                  QStringLiteral("void setLabelText(body b, string &out t) { %1; t = 'read ' + b.getName(); }").arg(c.call));
        LogCapture log;
        QString text;
        ASSERT_TRUE(doc.setLabelText_item(keel, text));
        EXPECT_EQ(QStringLiteral("read keel"), text);
        // Compares the complete list of warnings, so one refused call has to give one line, with
        // the name of the function and the kind of script in it.
        EXPECT_EQ(QStringList(QStringLiteral("Refused %1 in the custom labels script: code that runs without being "
                                             "asked may not change the scene, open a dialog or write a file")
                                  .arg(c.function)),
                  logLines(log, "WARNING"))
            << log.text().toStdString();
        EXPECT_EQ(before, sceneState());
        EXPECT_EQ(0, doc.getUndoStack()->count());
        // Selecting is not editing, so it gets a check of its own for the case that calls select.
        EXPECT_FALSE(doc.isItemSelected(keel));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.txt"))));
    EXPECT_TRUE(ui.questions.empty());
}

// Every kind of item, for calls that would change one.
struct EveryKindScene : FilterScene
{
    // The scripts below address these items by number: joint, fixture, image, sampler and object
    // 1, and body 2 as the other end of the joint and the target for setBody.
    EveryKindScene()
    {
        Recording off(false);
        body(2, R"({"type":"static","name":"ground"})");
        doc.body_addFixture(keel, 1, QStringLiteral(R"({"density":1,"name":"deck","vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})"));
        doc.addJoint(1, QStringLiteral(R"({"type":"revolute","name":"pin","bodyA":1,"bodyB":2})"));
        doc.addImage(QString(), b2Vec2(1, 1));
        doc.addSampler(b2Vec2(2, 2));
        doc.addObject(QString(), b2Vec2(3, 3));
    }
};

TEST_F(EveryKindScene, FilterFunctionsChangeNoKindOfItem)
{
    Recording recording(true);
    // The second column is the name as the warning gives it, which need not be the name the script
    // used: setBodyA on a joint is reported as setBody.
    const struct {
        const char* call;
        const char* function;
    } cases[] = {
        {"getJoint(1).setBodyA(getBody(2))", "setBody"},
        {"getJoint(1).setLocalAnchorA(1, 1)", "setLocalAnchorA"},
        {"getJoint(1).setCollideConnected(1)", "setCollideConnected"},
        {"getJoint(1).select()", "select"},
        {"getJoint(1).setName('x')", "setName"},
        {"getJoint(1).delete()", "delete"},
        {"addJoint(9, '{\"type\":\"revolute\",\"bodyA\":1,\"bodyB\":2}')", "addJoint"},
        {"getFixture(1).reverseWinding()", "reverseWinding"},
        {"getFixture(1).select()", "select"},
        {"getImage(1).setBody(getBody(2))", "setBody"},
        {"getImage(1).delete()", "delete"},
        {"getSampler(1).delete()", "delete"},
        {"getSampler(1).writeToFile('scan.png')", "writeToFile"},
        {"getObject(1).delete()", "delete"},
    };
    const std::string before = sceneState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        useScript(FSK_PROPERTY_DISPLAY,
                  QStringLiteral("bool shouldDisplayProperty(body b, const string &in p) { %1; return true; }").arg(c.call));
        LogCapture log;
        // The answer is still the function's own true, so a refused call does not turn into a
        // refusal of the property.
        EXPECT_TRUE(doc.shouldDisplayProperty_item(keel, "name"));
        // Keeps just the lines with 'Refused', so other warnings that a call may cause do not
        // disturb the comparison.
        EXPECT_EQ(QStringList(QStringLiteral("Refused %1 in the property display filter script: code that runs without "
                                             "being asked may not change the scene, open a dialog or write a file")
                                  .arg(c.function)),
                  logLines(log, "WARNING").filter(QStringLiteral("Refused")))
            << log.text().toStdString();
        EXPECT_EQ(before, sceneState());
        EXPECT_EQ(0, doc.getUndoStack()->count());
        // The body is what the query is about, but the select call here goes to the joint, so the
        // joints are looked at.
        EXPECT_TRUE(doc.getSelectedItems(MetaItem::MIT_JOINT).empty());
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("scan.png"))));
}

// A function that runs too long is stopped and then left out of later queries; otherwise every
// further question would cost the full budget again.
TEST_F(FilterQueries, AFunctionPastTheBudgetIsStoppedOnceAndThenNotAsked)
{
    // The note before the endless loop counts how often the function was really entered.
    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(body b) { note('asked'); while (true) {} return true; }"
                                                  "bool shouldExportProperty(body b, const string &in p) { return p == 'name'; }"));
    useScript(FSK_CUSTOM_LABELS, QStringLiteral("void setLabelColors(body b, color &out bg, color &out fg) {"
                                                "  bg.set1(1, 0, 0, 1); for (;;) {} }"));
    LogCapture log;
    // The first call runs into the budget. The next two get the same no without entering the
    // function, hence a single 'asked'.
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(doc.shouldExportItem_item(keel));
    EXPECT_EQ(QStringList({"asked"}), scripthost::notes());
    QColor background, foreground;
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(doc.setLabelColors_item(keel, background, foreground));
        // Assigned before the abort; afterwards the presets.
        EXPECT_EQ(i == 0 ? rgba(1, 0, 0, 1) : rgba(0, 0, 0, 0.25), background);
        EXPECT_EQ(rgba(1, 1, 1, 1), foreground);
    }
    const QString text = QStringLiteral("Stopped the function '%1' of the %2 script '%3': it ran longer than %4 ms. It is "
                                        "not run again until the script is loaded again.");
    // The warnings come in the order of the stops, export before labels. Declarations are printed
    // without parameter names, and the file numbers follow from useScript, which names a file
    // after its kind.
    EXPECT_EQ(QStringList({text.arg("bool shouldExportItem(body)", "property export filter", path("filter1.ks"))
                               .arg(g_filterScriptBudgetMs),
                           text.arg("void setLabelColors(body, color&out, color&out)", "custom labels", path("filter0.ks"))
                               .arg(g_filterScriptBudgetMs)}),
              logLines(log, "WARNING"));
    EXPECT_TRUE(logLines(log, "ERROR").isEmpty());

    // The other functions go on answering; a reload asks again.
    EXPECT_TRUE(doc.shouldExportProperty_item(keel, "name"));
    EXPECT_FALSE(doc.shouldExportProperty_item(keel, "angle"));
    // Discarding and loading forgets the stop although the file has not changed. The next question
    // enters the endless loop once more, so this test spends the budget three times in all.
    doc.discardPropertyExportFilterScriptFunctions();
    EXPECT_TRUE(doc.loadPropertyExportFilterScriptFunctions());
    EXPECT_FALSE(doc.shouldExportItem_item(keel));
    EXPECT_EQ(QStringList({"asked", "asked"}), scripthost::notes());
}

// A body native that asks a label in the middle of a script of the same
// thread, as a view repainting under a modal dialog would.
MetaBody* s_labelled = nullptr;
// Takes the document from the running script's context. That pointer is null outside a run, as the
// test below checks, so this may be called only from a script, and s_labelled has to be set
// before.
std::string labelNow()
{
    QString text;
    EditorDocument::s_currentScriptContextDocument->setLabelText_item(s_labelled, text);
    return text.toStdString();
}

// A query nested in a run must put back the run's context and its right to change the scene; the
// filter's own ban on changes must not outlast the query.
TEST_F(FilterQueries, AQueryInsideAScriptRunLeavesTheRunAsItWas)
{
    using namespace AngelScript;
    s_labelled = keel;
    // The native has to be known to the engine before the script that calls it is compiled.
    // AngelScript reports a failed registration with a negative number.
    ASSERT_GE(doc.getScriptEngine()->RegisterGlobalFunction("string labelNow()", GENERIC_FUNCTION(labelNow), asCALL_GENERIC), 0);
    useScript(FSK_CUSTOM_LABELS, QStringLiteral("void setLabelText(body b, string &out t) { t = '<' + b.getName() + '>'; }"));
    // The query comes in the middle of a run on the same thread, so that thread must be able to
    // take the mutex a second time. A plain mutex would not allow this.
    QMutex mutex(QMutex::Recursive);
    ScopedValue<QMutex*> withMutex(g_currentScriptContextDocumentMutex, &mutex);
    Recording recording(true);
    // The calls alternate on purpose. setName and setGravity each follow a query, so they would be
    // refused if the read-only state had leaked out, and the second label has to show the new name
    // at once.
    ASSERT_TRUE(run(QStringLiteral("note(labelNow()); getBody(1).setName('hull'); note(labelNow());"
                                   "setGravity(0, -3);")));
    EXPECT_EQ(QStringList({"<keel>", "<hull>"}), scripthost::notes());
    EXPECT_EQ(b2Vec2(0, -3), gravity());
    // After the run both pointers are null again, so the nested query left nothing of its own
    // behind.
    EXPECT_EQ(nullptr, EditorDocument::s_currentScriptContextDocument);
    EXPECT_EQ(nullptr, EditorDocument::s_currentlyRunningScriptContext);
}

// A repaint must not freeze while a script holds the mutex on another thread, so the query falls
// back to the defaults instead of waiting.
TEST_F(FilterQueries, OnTheGuiThreadAQueryDoesNotWaitForAScriptElsewhere)
{
    useScript(FSK_CUSTOM_LABELS, QStringLiteral("void setLabelText(body b, string &out t) { t = 'scripted'; }"));
    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool shouldExportItem(body b) { return false; }"));
    QMutex mutex(QMutex::Recursive);
    ScopedValue<QMutex*> withMutex(g_currentScriptContextDocumentMutex, &mutex);
    std::atomic<bool> held{false}, release{false};
    QThread* worker = QThread::create([&] {
        QMutexLocker lock(&mutex);
        held = true;
        while (!release)
            QThread::msleep(1);
    });
    worker->start();
    // Without this wait the query could come before the worker has the mutex, and the scripted
    // answers would be returned.
    while (!held)
        QThread::msleep(1);
    QString text;
    // The scripts would say 'scripted' and false. Getting 'keel' and true shows that they were not
    // asked, and the return value stays true because the default was written.
    ASSERT_TRUE(doc.setLabelText_item(keel, text));
    EXPECT_EQ(QStringLiteral("keel"), text);
    EXPECT_TRUE(doc.shouldExportItem_item(keel));
    // The worker loops until it sees this flag, so it must be set before wait, which would
    // otherwise not return.
    release = true;
    worker->wait();
    delete worker;
    // With the mutex free the same queries reach the scripts, so the fallback was for the moment
    // and did not switch the functions off.
    ASSERT_TRUE(doc.setLabelText_item(keel, text));
    EXPECT_EQ(QStringLiteral("scripted"), text);
    EXPECT_FALSE(doc.shouldExportItem_item(keel));
}

} // namespace
