/*
 * Exercises how the document creates bodies, images, joints, samplers and vertices from JSON or
 * from a point, and which script texts and undo steps this leaves behind. The log and the stack
 * grow throughout a test, so tests note their sizes first and compare only what was added, or look
 * at the last text. Set-up that should stay out of those results runs inside a scope where
 * recording is off.
 */
#include "createDeleteSupport.h"
#include "scriptVocabulary.h"

#include "document/EditorDocument.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUndoStack>

namespace {

// googletest builds a new one for each test, so ids and the undo stack start afresh. Member order
// matters: the backup folder and the recording switch are in place before the document is
// constructed and outlast it, and the stack pointer is taken from the document, so it has to come
// after it.
struct CreateScene : ::testing::Test
{
    BackupsInTemporaryFolder backups;
    Recording recording{true};
    EditorDocument doc;
    QUndoStack* stack = doc.getUndoStack();
};

TEST_F(CreateScene, BodyWithTwoFixturesRecordsTheBodyWithoutFixturesThenEachFixture)
{
    Json::Value value;
    QString errors;
    ASSERT_TRUE(parseJsonText(QString(R"({"name":"crate","fixture":[)") + polygonJson({{0, 0}, {1, 0}, {0, 1}}) + ","
                                  + polygonJson({{0, 0}, {2, 0}, {0, 2}}) + "]}",
                              value, errors));
    const int before = recordedTexts(doc).size();
    MetaBody* body = doc.addBody(-1, value);
    ASSERT_TRUE(body);
    EXPECT_FALSE(value.isMember("fixture")); // the caller's value loses it

    const QStringList texts = recordedSince(doc, before);
    ASSERT_EQ(3, texts.size());
    // An id of -1 asks for a free one, which is 1 in an empty document; bodies and fixtures are
    // numbered separately, so the first fixture is 1 as well.
    EXPECT_EQ(QString(R"(addBody(1, '{"name":"crate"}');)"), texts[0]);
    EXPECT_TRUE(texts[1].startsWith("getBody(1).addFixture(1, '{")) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith("getBody(1).addFixture(2, '{")) << texts[2].toStdString();
    // Built as the step closed.
    EXPECT_TRUE(doc.getFixturesToReconstruct().empty());
    ItemSet<MetaItem> fixtures;
    EXPECT_EQ(2, doc.getMetaFixturesForBody(body, fixtures));
}

TEST_F(CreateScene, AnIdInUseIsReplacedAndTheCommandNamesTheNewOne)
{
    // Takes id 7 so that the next request for it collides.
    ASSERT_TRUE(doc.addImage(7, QString("{}")));
    LogCapture log;
    const int steps = stack->count();
    MetaImage* second = doc.addImage(7, QString(R"({"name":"it's"})"));
    ASSERT_TRUE(second);
    const unsigned long id = doc.getIDOfImage(second);
    EXPECT_NE(7ul, id);
    EXPECT_TRUE(log.text().contains(QString("Image id 7 is already in use, using id %1").arg(id)));
    ASSERT_EQ(steps + 1, stack->count()); // one step of its own
    EXPECT_EQ(QString("add image"), stack->text(steps));
    // The text has to carry the id really used: replaying it with 7 would collide again, and later
    // texts refer to the new id.
    EXPECT_EQ(QString(R"(addImage(%1, '{"name":"it\'s"}');)").arg(id), recordedTexts(doc).last());

    MetaJoint* joint = nullptr;
    {
        // The joint refers to bodies 3 and 4, so both must exist before it is added.
        Recording off(false);
        doc.addBody(3, QString("{}"));
        doc.addBody(4, QString("{}"));
    }
    // Id 2 is free among the joints and is kept as requested.
    joint = doc.addJoint(2, QString(R"({"type":"weld","bodyA":3,"bodyB":4})"));
    ASSERT_TRUE(joint);
    EXPECT_EQ(QString(R"(addJoint(2, '{"type":"weld","bodyA":3,"bodyB":4}');)"), recordedTexts(doc).last());
}

// Item JSON is external input: a refused or broken value records nothing and
// leaves the macro depth where it was; wrong member types are ignored.
TEST_F(CreateScene, RefusedJsonRecordsNothingAndWrongTypesNeverThrow)
{
    const int depth = g_enableCommandMacro;
    const int steps = stack->count();
    const int texts = recordedTexts(doc).size();
    // jsoncpp throws when a member is looked up by name in an array, so the kind of value has to
    // be checked before any member is read.
    Json::Value array(Json::arrayValue);
    array.append(1);
    EXPECT_EQ(nullptr, doc.addSampler(-1, array, nullptr, nullptr));
    EXPECT_EQ(nullptr, doc.addSampler(-1, QString("{not json")));
    EXPECT_EQ(nullptr, doc.addImage(-1, QString("[1,2]")));
    // Well-formed JSON, refused because no body has id 99.
    EXPECT_EQ(nullptr, doc.addJoint(-1, QString(R"({"type":"revolute","bodyA":99,"bodyB":99})")));
    EXPECT_EQ(nullptr, doc.addObject(-1, QString("[1]")));
    // A refusal that left a macro open would raise the depth, and every later command would then
    // disappear into that unfinished step.
    EXPECT_EQ(depth, g_enableCommandMacro);
    EXPECT_EQ(steps, stack->count());
    EXPECT_EQ(texts, recordedTexts(doc).size());

    const char* const wrongTypes[] = {
        R"({"file":5,"scale":"x","center":[1],"opacity":{},"body":"a","customProperties":7})",
        R"({"name":[],"center":{"x":"1","y":null},"colorTint":"red","flip":"yes"})",
    };
    for (const char* json : wrongTypes) {
        // The image must still be created: a member of the wrong type counts as absent and does
        // not spoil the rest.
        EXPECT_NO_THROW(EXPECT_TRUE(doc.addImage(-1, QString(json)))) << json;
        EXPECT_NO_THROW(EXPECT_TRUE(doc.addSampler(-1, QString(json)))) << json;
    }
    EXPECT_EQ(depth, g_enableCommandMacro);
}

TEST_F(CreateScene, RelativeFilesResolveAgainstTheScenesFolder)
{
    // Untitled: the working folder.
    MetaImage* untitled = doc.addImage(-1, QString(R"({"file":"pics/a.png"})"));
    ASSERT_TRUE(untitled);
    EXPECT_EQ(QDir::currentPath() + "/pics/a.png", untitled->getFile());

    doc.setFilename("/scenes/level1/scene.kelp");
    Json::Value value;
    value["file"] = "../shared/b.png";
    // "../shared/b.png" seen from /scenes/level1 becomes /scenes/shared/b.png, with the ".."
    // folded away. This overload takes parsed JSON, the others text or a point, and all of them
    // must resolve paths alike.
    MetaImage* titled = doc.addImage(-1, value, nullptr, nullptr);
    ASSERT_TRUE(titled);
    EXPECT_EQ(QString("/scenes/shared/b.png"), titled->getFile());
    MetaSampler* sampler = doc.addSampler(-1, QString(R"({"file":"out.png"})"));
    ASSERT_TRUE(sampler);
    EXPECT_EQ(QString("/scenes/level1/out.png"), sampler->getFile());
    MetaImage* atPoint = doc.addImage("c.png", b2Vec2(1, 2));
    ASSERT_TRUE(atPoint);
    EXPECT_EQ(QString("/scenes/level1/c.png"), atPoint->getFile());
    MetaImage* absolute = doc.addImage(-1, QString(R"({"file":"/abs/d.png"})"));
    EXPECT_EQ(QString("/abs/d.png"), absolute->getFile());
}

TEST_F(CreateScene, CreationAtAPointBuildsItsJson)
{
    // With an empty file name the JSON must have no "file" member at all, rather than an empty
    // one.
    MetaImage* image = doc.addImage(QString(), b2Vec2(1.5f, 0));
    ASSERT_TRUE(image);
    const QString text = recordedTexts(doc).last();
    EXPECT_FALSE(text.contains("\"file\"")) << text.toStdString();
    // A coordinate may be written as a decimal or as the hex bits of the float; 3FC00000 is 1.5f.
    EXPECT_TRUE(text.contains(R"("center":{"x":1.5,"y":0})") || text.contains(R"("center":{"x":"3FC00000","y":0})"))
        << text.toStdString();
    EXPECT_EQ(nullptr, image->getBody());

    MetaSampler* sampler = doc.addSampler(b2Vec2(0, 0));
    ASSERT_TRUE(sampler);
    // A vector of two zeros is shortened to a plain 0, whereas (1.5, 0) above keeps its object
    // form.
    EXPECT_TRUE(recordedTexts(doc).last().contains(R"("center":0)")) << recordedTexts(doc).last().toStdString();
    ScriptVocabulary vocabulary;
    // The recorded texts are compiled together; an empty result means the script vocabulary knows
    // every call in them.
    EXPECT_EQ("", vocabulary.compileErrors(recordedTexts(doc).join("\n")));
}

// One insertion into a four-vertex fixture: the index asked for, the index where the vertex lands,
// and the selection before and after. In the expected records %1 stands for the fixture id, which
// is known only at run time.
struct VertexCase {
    int index;
    std::set<int> selectedBefore;
    int usedIndex;
    std::set<int> selectedAfter;
    QStringList records;
};

TEST_F(CreateScene, InsertingAVertexShiftsTheSelectionWithIt)
{
    // Inserting at 1 moves the old vertices 1 and 3 to 2 and 4, so they are deselected under their
    // old indices before the insertion and selected under the new ones after it. Both -1 and 9 lie
    // outside the outline and append at 4, where no selected index moves and nothing about the
    // selection is recorded.
    const VertexCase cases[] = {
        {1, {1, 3}, 1, {2, 4},
         {"getVertex(%1,1).deselect();", "getVertex(%1,3).deselect();", "getFixture(%1).addVertex(1, 0.5, -1);",
          "getVertex(%1,2).select();", "getVertex(%1,4).select();"}},
        {-1, {0, 1, 2, 3}, 4, {0, 1, 2, 3}, {"getFixture(%1).addVertex(4, 0.5, -1);"}},
        {9, {}, 4, {}, {"getFixture(%1).addVertex(4, 0.5, -1);"}},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.index);
        MetaFixture* fixture;
        {
            Recording off(false);
            MetaBody* body = doc.addBody(-1, QString("{}"));
            fixture = doc.body_addFixture(body, -1, polygonJson({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
            std::set<MetaVertex> selected;
            for (int i : c.selectedBefore)
                selected.insert(MetaVertex(fixture, i));
            doc.selectVertices(selected, ST_REPLACE);
        }
        const QString id = QString::number(doc.getIDOfFixture(fixture));
        const int before = recordedTexts(doc).size();
        const int steps = stack->count();
        {
            // The enclosing macro gathers the selection changes and the insertion into one step.
            // Its scope must end before the checks below, since closing the step is what rebuilds
            // the fixture.
            NestedMacro script(stack, "script execution");
            ASSERT_TRUE(doc.fixture_addVertex(fixture, c.index, b2Vec2(0.5f, -1)));
        }
        EXPECT_EQ(steps + 1, stack->count());
        EXPECT_EQ(5, fixture->getNumVertices());
        EXPECT_EQ(b2Vec2(0.5f, -1), fixture->getVertexLocalPosition(c.usedIndex));
        std::set<MetaVertex> expected;
        for (int i : c.selectedAfter)
            expected.insert(MetaVertex(fixture, i));
        EXPECT_EQ(expected, doc.getSelectedVertices());
        QStringList records;
        for (const QString& r : c.records)
            records << r.arg(id);
        EXPECT_EQ(records, recordedSince(doc, before));
        // Built again as the step ended.
        EXPECT_FALSE(doc.getFixturesToReconstruct().count(fixture));
    }
    EXPECT_FALSE(doc.fixture_addVertex(nullptr, 0, b2Vec2(0, 0)));
}

} // namespace
