// Clipboard values between documents: body IDs are per document, so a stored
// ID is resolved only in the document that copied it. And the shape check
// that refuses clipboard text before anything is changed.
#include "clipboardSupport.h"
#include "support/LogCapture.h"

#include "items/MetaImage.h"
#include "items/MetaJoint.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUndoCommand>

#include <memory>
#include <set>
#include <vector>

namespace {

struct TwoDocuments : ::testing::Test
{
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument source;
    EditorDocument target;
    // In the source: a joined pair, and a third body the joint "lone" leads to.
    MetaBody* a = triangleBody(source, "a", 0);
    MetaBody* b = triangleBody(source, "b", 3);
    MetaBody* outside = triangleBody(source, "outside", 6);
    MetaJoint* pair = source.addJoint(
        -1, QStringLiteral(R"({"type":"weld","name":"pair","bodyA":%1,"bodyB":%2})").arg(source.getIDOfBody(a)).arg(source.getIDOfBody(b)));
    MetaJoint* lone = source.addJoint(-1, QStringLiteral(R"({"type":"revolute","name":"lone","bodyA":%1,"bodyB":%2})")
                                              .arg(source.getIDOfBody(b))
                                              .arg(source.getIDOfBody(outside)));
    // The target has bodies with the very IDs the source's bodies have.
    MetaBody* t1 = triangleBody(target, "t1", 0, int(source.getIDOfBody(a)));
    MetaBody* t2 = triangleBody(target, "t2", 0, int(source.getIDOfBody(b)));
    MetaBody* t3 = triangleBody(target, "t3", 0, int(source.getIDOfBody(outside)));

    Json::Value copyOf(ItemSet<MetaItem> bodies)
    {
        Json::Value value;
        source.createClipboardValueForCopy_Bodies(bodies, value);
        return throughClipboardText(value);
    }
    int jointsOf(EditorDocument& doc, MetaBody* body)
    {
        ItemSet<MetaItem> joints;
        return doc.getMetaJointsForBody(body, joints);
    }
};

// Copied together, a pair stays a pair wherever it goes; a joint to a body
// left behind follows it only within its own document.
TEST_F(TwoDocuments, JointRulesWithinAndAcrossDocuments)
{
    ASSERT_TRUE(pair && lone);
    const struct {
        const char* name;
        bool intoSource;
        ItemSet<MetaItem> bodies;
        int joints;           // joints made by the paste
        bool warnsOfLone;     // a WARNING names the joint left out
    } cases[] = {
        {"pair, same document", true, {a, b}, 2, false},
        {"pair, other document", false, {a, b}, 1, true},
        {"one body, same document", true, {b}, 2, false},
        {"one body, other document", false, {b}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDocument& into = c.intoSource ? source : target;
        Json::Value value = copyOf(c.bodies);
        const int jointsBefore = into.getJointCount();
        const int strangerJoints = jointsOf(target, t3);
        LogCapture log(LL_WARNING);
        ItemSet<MetaItem> result = pasteAsOneStep(into, [&](ItemSet<MetaItem>& r) {
            into.applyClipboardValueForCopy_Bodies(value, r, true);
        });
        EXPECT_EQ(c.bodies.size(), result.size());
        EXPECT_EQ(jointsBefore + c.joints, into.getJointCount());
        EXPECT_EQ(c.warnsOfLone, log.text().contains(QStringLiteral("\"lone\""))) << log.text().toStdString();
        // No joint ever reaches the target's bodies that merely share IDs.
        EXPECT_EQ(strangerJoints, jointsOf(target, t3));
        EXPECT_EQ(0, jointsOf(target, t1) + jointsOf(target, t2));
    }
    // Within the source, the lone copy leads to the very body left behind.
    EXPECT_EQ(3, jointsOf(source, outside));
}

// Duplicating joints within their document keeps their bodies; the same
// value in another document is refused with a WARNING and adds nothing.
TEST_F(TwoDocuments, JointValuesResolveOnlyAtHome)
{
    Json::Value value;
    source.createClipboardValueForCopy_Joints({pair}, value);
    value = throughClipboardText(value);
    Json::Value second = value;
    ItemSet<MetaItem> copies;
    source.applyClipboardValueForCopy_Joints(value, copies, false);
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(a, qobject_cast<MetaJoint*>(*copies.begin())->getBodyA());

    LogCapture log(LL_WARNING);
    ItemSet<MetaItem> none;
    target.applyClipboardValueForCopy_Joints(second, none, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(0, target.getJointCount());
    EXPECT_TRUE(log.text().contains(QStringLiteral("\"pair\"")));
}

// Every copy names its document, and two documents are never named alike.
TEST_F(TwoDocuments, CopiesCarryTheirDocument)
{
    EXPECT_NE(source.getClipboardIdentity(), target.getClipboardIdentity());
    Json::Value value = copyOf({a});
    EXPECT_EQ(source.getClipboardIdentity().toStdString(), value["source-document"].asString());
    // A forged identity is simply another document.
    value["source-document"] = 5;
    ItemSet<MetaItem> result;
    source.applyClipboardValueForCopy_Bodies(value, result, false);
    EXPECT_EQ(1u, result.size());
    EXPECT_EQ(0, jointsOf(source, qobject_cast<MetaBody*>(*result.begin())));
}

TEST(ClipboardShape, RefusesWhatTheReadersWouldSkip)
{
    const struct {
        const char* text;
        bool ok;
        const char* problem;
    } cases[] = {
        {R"({"metabody":[{"fixture":[{}]}],"metajoint":[{}],"metaimage":[]})", true, ""},
        {R"({"metabody":null,"other":5})", true, ""},
        {R"({})", true, ""},
        {R"({"metabody":{"a":1}})", false, "\"metabody\" is not a list"},
        {R"({"metafixture":5})", false, "\"metafixture\" is not a list"},
        {R"({"metabody":[{},3]})", false, "element 1 of \"metabody\""},
        {R"({"metabody":[{}],"metajoint":{"0":{}}})", false, "\"metajoint\" is not a list"},
        {R"({"metabody":[{"fixture":{"x":1}}]})", false, "\"fixture\" is not a list"},
        {R"({"metabody":[{"fixture":[[]]}]})", false, "element 0 of \"fixture\""},
        {R"({"metaobject":["file"]})", false, "element 0 of \"metaobject\""},
        {R"([{"metabody":[]}])", false, "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json::Value value;
        QString errors;
        ASSERT_TRUE(parseJsonText(c.text, value, errors));
        QString problem;
        EXPECT_EQ(c.ok, EditorDocument::checkClipboardValue(value, &problem));
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
        int count = -1;
        if (!c.ok)
            EXPECT_EQ(MetaItem::MIT_NONE, EditorDocument::getClipboardValueKind(value, count));
    }
}

// The statements of a step as its redo runs them, each ending in ';'.
void stepStatements(QUndoCommand* command, QStringList& statements)
{
    if (auto* script = dynamic_cast<ScriptCommand*>(command)) {
        for (const QString& part : script->getRedoScript().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                statements << part.trimmed() + QLatin1Char(';');
        return;
    }
    for (int k = 0; k < command->childCount(); k++)
        stepStatements(const_cast<QUndoCommand*>(command->child(k)), statements);
}

QStringList lastStepStatements(EditorDocument& doc, const QString& containing)
{
    QStringList statements;
    stepStatements(const_cast<QUndoCommand*>(doc.getUndoStack()->command(doc.getUndoStack()->count() - 1)),
                   statements);
    return statements.filter(containing);
}

// Nine joined bodies copied from one scene and pasted into another, then
// renamed and given a property all at once, as are their joints: the steps
// take the pasted items in the order they were made (their ids ascending),
// on every run, whatever addresses they get.
TEST(ClipboardSteps, APasteAndARenameRecordTheBodiesInItemOrder)
{
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    // Every run's documents stay open and blocks of changing sizes are taken
    // between runs, so no run's bodies can take an earlier run's addresses.
    std::vector<std::unique_ptr<EditorDocument>> kept;
    std::vector<std::unique_ptr<char[]>> ballast;
    std::vector<QStringList> runs;
    for (int run = 0; run < 4; run++) {
        for (int k = 0; k < 40; k++)
            ballast.emplace_back(new char[size_t(32 + 72 * ((run * 5 + k) % 9))]);
        auto source = std::make_unique<EditorDocument>();
        auto target = std::make_unique<EditorDocument>();
        ItemSet<MetaItem> copied;
        MetaBody* previous = nullptr;
        for (int i = 0; i < 9; i++) {
            MetaBody* body = triangleBody(*source, QStringLiteral("s%1").arg(i), 2.0f * float(i));
            copied.insert(body);
            if (previous)
                source->addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                                         .arg(source->getIDOfBody(previous))
                                         .arg(source->getIDOfBody(body)));
            previous = body;
        }
        for (int i = 1; i <= 3; i++)
            triangleBody(*target, QStringLiteral("t%1").arg(i));
        Json::Value value;
        source->createClipboardValueForCopy_Bodies(copied, value);
        value = throughClipboardText(value);
        const ItemSet<MetaItem> pasted = pasteAsOneStep(*target, [&](ItemSet<MetaItem>& r) {
            target->applyClipboardValueForCopy_Bodies(value, r, true);
        });
        EXPECT_EQ(8, target->getJointCount());
        QStringList lines = lastStepStatements(*target, QStringLiteral(".select()"));
        target->setNameOfItems(pasted, QStringLiteral("piece"));
        lines << lastStepStatements(*target, QStringLiteral(".setName("));
        ItemSet<MetaItem> bodies = pasted;
        target->setAngularDampingOfBodies(bodies, 0.5f);
        lines << lastStepStatements(*target, QStringLiteral(".setAngularDamping("));
        ItemSet<MetaItem> joints(target->getMetaJoints().begin(), target->getMetaJoints().end());
        target->setEnableMotorOfJoints(joints, 1);
        for (const QString& line : lastStepStatements(*target, QStringLiteral(".setEnableMotor(")))
            lines << line.section(QLatin1Char('.'), 0, 0);
        runs.push_back(lines);
        kept.push_back(std::move(source));
        kept.push_back(std::move(target));
    }
    QStringList expected;
    for (int id = 4; id <= 12; id++)
        expected << QStringLiteral("getBody(%1).select();").arg(id);
    for (int id = 4; id <= 12; id++)
        expected << QStringLiteral("getBody(%1).setName('piece');").arg(id);
    for (int id = 4; id <= 12; id++)
        expected << QStringLiteral("getBody(%1).setAngularDamping(0.5);").arg(id);
    for (int id = 1; id <= 8; id++)
        expected << QStringLiteral("getJoint(%1)").arg(id);
    for (size_t run = 0; run < runs.size(); run++)
        EXPECT_EQ(expected.join('\n').toStdString(), runs[run].join('\n').toStdString()) << "run " << run;
}

} // namespace
