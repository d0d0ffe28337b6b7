#include "setterScene.h"

#include "app/kelpmath.h"
#include "app/scriptnumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

struct FixtureCase
{
    const char* stepText;
    std::function<bool(EditorDocument&, ItemSet<MetaItem>&)> set;
    const char* redo;
    const char* undo;
    std::function<bool(MetaFixture*)> applied;
};

TEST(FixtureSetters, EachPropertyRecordsOneStepWithExactTexts)
{
    const FixtureCase cases[] = {
        {"set friction of 1 fixture", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFrictionOfFixtures(s, 0.7f); },
         "getFixture(1).setFriction(0.699999988);", "getFixture(1).setFriction(0.200000003);",
         [](MetaFixture* f) { return f->getSourceFixture() == nullptr || f->getFriction() == 0.7f; }},
        {"set restitution of 1 fixture", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setRestitutionOfFixtures(s, 0.5f); },
         "getFixture(1).setRestitution(0.5);", "getFixture(1).setRestitution(0);",
         [](MetaFixture* f) { return f->getRestitution() == 0.5f; }},
        {"set density of 1 fixture", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setDensityOfFixtures(s, 2); },
         "getFixture(1).setDensity(2);", "getFixture(1).setDensity(1);",
         // The body's mass follows at once.
         [](MetaFixture* f) { return f->getDensity() == 2 && f->getBody()->getB2Body()->GetMass() == 2; }},
        {"set is sensor of 1 fixture", [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setSensorOfFixtures(s, 1); },
         "getFixture(1).setSensor(1);", "getFixture(1).setSensor(0);",
         [](MetaFixture* f) { return f->isSensor(); }},
        {"set filter category bits of 1 fixture",
         [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFilterCategoryBitsOfFixtures(s, 0xFFFFFFFFu); },
         "getFixture(1).setFilterCategoryBits(4294967295);", "getFixture(1).setFilterCategoryBits(1);",
         [](MetaFixture* f) { return f->getFilterData().categoryBits == 0xFFFFFFFFu; }},
        {"set filter mask bits of 1 fixture",
         [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFilterMaskBitsOfFixtures(s, 0x80000000u); },
         "getFixture(1).setFilterMaskBits(2147483648);", "getFixture(1).setFilterMaskBits(65535);",
         [](MetaFixture* f) { return f->getFilterData().maskBits == 0x80000000u; }},
        {"set filter group index of 1 fixture",
         [](EditorDocument& d, ItemSet<MetaItem>& s) { return d.setFilterGroupIndexOfFixtures(s, -3); },
         "getFixture(1).setFilterGroupIndex(-3);", "getFixture(1).setFilterGroupIndex(0);",
         [](MetaFixture* f) { return f->getFilterData().groupIndex == -3; }},
    };
    for (const FixtureCase& c : cases) {
        SetterScene scene;
        MetaFixture* fixture = scene.fixture(scene.body(1));
        ItemSet<MetaItem> items{fixture};
        ASSERT_TRUE(c.set(scene.doc, items)) << c.stepText;
        ASSERT_EQ(1, scene.steps());
        EXPECT_EQ(QString(c.stepText), scene.stepText(0));
        EXPECT_EQ(QString(c.redo), scene.redo(0));
        EXPECT_EQ(QString(c.undo), scene.undo(0));
        EXPECT_TRUE(c.applied(fixture)) << c.stepText;
        // The same value again: no step.
        ASSERT_TRUE(c.set(scene.doc, items));
        EXPECT_EQ(1, scene.steps()) << c.stepText;
    }
}

TEST(FixtureSetters, DensityAndMassRefuseNegativeAndNonFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* a = scene.fixture(body);
    MetaFixture* b = scene.fixture(body);
    ItemSet<MetaItem> fixtures{a, b};
    ItemSet<MetaItem> bodies{body};
    LogCapture log;
    EXPECT_FALSE(scene.doc.setDensityOfFixtures(fixtures, -1));
    EXPECT_EQ(1, log.text().count("Ignoring negative value for fixture::setDensity: -1"));
    EXPECT_FALSE(scene.doc.setDensityOfFixtures(fixtures, nan));
    EXPECT_FALSE(scene.doc.fixture_setDensity(a, inf));
    EXPECT_TRUE(log.has("Ignoring invalid value for fixture::setDensity: nan"));
    EXPECT_TRUE(log.has("Ignoring invalid value for fixture::setDensity: inf"));
    EXPECT_FALSE(scene.doc.setFrictionOfFixtures(fixtures, -0.1f));
    for (const auto& [mass, text] : {std::pair(-1.0f, "-1"), std::pair(nan, "nan"), std::pair(inf, "inf"),
                                     std::pair(-inf, "-inf")}) {
        EXPECT_FALSE(scene.doc.setMassOfBodies(bodies, mass));
        EXPECT_TRUE(log.text().contains(QStringLiteral("The property could not be set with this input:\n\n%1\n\n")
                                            .arg(QLatin1String(text))))
            << log.text().toStdString();
    }
    EXPECT_EQ(0, scene.steps());
    EXPECT_EQ(0, g_enableCommandMacro);
    EXPECT_EQ(1, a->getDensity());
    EXPECT_EQ(2, body->getB2Body()->GetMass());
}

TEST(FixtureSetters, MassScalesTheDensitiesOfSolidFixtures)
{
    SetterScene scene;
    SetterReplay replay;
    MetaBody* body = scene.body(1);
    MetaFixture* solid = scene.fixture(body, 1);
    MetaFixture* empty = scene.fixture(body, 0);
    MetaBody* massless = scene.body(2);
    ItemSet<MetaItem> items{body, massless, solid};
    LogCapture log;
    EXPECT_TRUE(scene.doc.setMassOfBodies(items, 2));
    EXPECT_EQ(2, solid->getDensity());
    EXPECT_EQ(0, empty->getDensity());
    EXPECT_EQ(2, body->getB2Body()->GetMass());
    EXPECT_TRUE(log.has("body::setMass cannot adjust mass of bodies with no solid fixtures"));
    EXPECT_TRUE(log.has("Tried to set mass of non-body meta item"));
    ASSERT_EQ(1, scene.steps());
    // Named for the one body it changed.
    EXPECT_EQ(QString("set mass of 1 body"), scene.stepText(0));
    EXPECT_EQ(QString("getFixture(%1).setDensity(2);").arg(scene.doc.getIDOfFixture(solid)), scene.redo(0));
    ASSERT_TRUE(scene.doc.undo());
    EXPECT_EQ(1, solid->getDensity());
    EXPECT_EQ(1, body->getB2Body()->GetMass());
}

TEST(FixtureSetters, BitToggleChangesOnlyFixturesThatNeedIt)
{
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* a = scene.fixture(body);
    MetaFixture* b = scene.fixture(body);
    ItemSet<MetaItem> both{a, b};
    scene.doc.selectItems(both, ST_REPLACE, MetaItem::MIT_FIXTURE);
    const int selectionSteps = scene.steps();
    ItemSet<MetaItem> onlyA{a};
    {
        Recording off(false);
        scene.doc.setFilterCategoryBitsOfFixtures(onlyA, 1u | 8u);
    }
    scene.doc.setBitForSelectedFixtures(3, true, 5);
    ASSERT_EQ(selectionSteps + 1, scene.steps());
    EXPECT_EQ(QString("set category bit of 2 fixtures"), scene.stepText(selectionSteps));
    EXPECT_EQ(QString("getFixture(%1).setFilterCategoryBits(9);").arg(scene.doc.getIDOfFixture(b)),
              scene.redo(selectionSteps));
    // Bit 31 is shifted unsigned: the top bit of the mask, nothing else.
    const int beforeClear = scene.steps();
    scene.doc.setBitForSelectedFixtures(31, false, 6);
    EXPECT_EQ(0xFFFFu, a->getFilterData().maskBits);
    EXPECT_EQ(beforeClear, scene.steps()); // no fixture had it: no step
    scene.doc.setBitForSelectedFixtures(31, true, 6);
    EXPECT_EQ(0x8000FFFFu, a->getFilterData().maskBits);
    EXPECT_EQ(0x8000FFFFu, b->getFilterData().maskBits);
    const int before = scene.steps();
    scene.doc.setBitForSelectedFixtures(3, true, 7);
    scene.doc.setBitForSelectedFixtures(32, true, 5);
    EXPECT_EQ(before, scene.steps());
    EXPECT_EQ(0x8000FFFFu, a->getFilterData().maskBits);
}

TEST(FixtureSetters, ShapeSettersCompareRefuseAndRecord)
{
    SetterScene scene;
    MetaFixture* fixture = scene.fixture(scene.body(1));
    const unsigned long id = scene.doc.getIDOfFixture(fixture);
    LogCapture log;
    EXPECT_FALSE(scene.doc.shape_setRadius(fixture, 0, -1));
    EXPECT_TRUE(log.has("Ignoring attempt to set negative radius for shape"));
    EXPECT_FALSE(scene.doc.shape_setRadius(fixture, 0, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(log.has("Ignoring attempt to set invalid radius for shape: nan"));
    for (int type : {4, -1}) {
        EXPECT_FALSE(scene.doc.shape_setType(fixture, 0, type));
        EXPECT_TRUE(log.text().contains(QString("Ignoring attempt to set invalid shape type: %1").arg(type)));
    }
    EXPECT_TRUE(scene.doc.shape_setType(fixture, 0, MFST_POLYGON));
    EXPECT_EQ(0, scene.steps());

    EXPECT_TRUE(scene.doc.shape_setRadius(fixture, 0, 0.25f));
    EXPECT_TRUE(scene.doc.shape_setType(fixture, 0, MFST_LOOP));
    ASSERT_EQ(2, scene.steps());
    EXPECT_EQ(QString("set radius of shape"), scene.stepText(0));
    EXPECT_EQ(QString("getShape(%1,0).setRadius(0.25);").arg(id), scene.redo(0));
    EXPECT_EQ(QString("getShape(%1,0).setRadius(0);").arg(id), scene.undo(0));
    EXPECT_EQ(QString("set type of shape"), scene.stepText(1));
    EXPECT_EQ(QString("getShape(%1,0).setType(3);").arg(id), scene.redo(1));
    EXPECT_EQ(QString("getShape(%1,0).setType(1);").arg(id), scene.undo(1));
    // Built again as the step ended.
    EXPECT_EQ(0u, scene.doc.getFixturesToReconstruct().count(fixture));
}

TEST(FixtureSetters, VertexSettersAndWinding)
{
    SetterScene scene;
    MetaFixture* fixture = scene.fixture(scene.body(1, b2Vec2(10, 0)));
    const unsigned long id = scene.doc.getIDOfFixture(fixture);

    LogCapture log;
    EXPECT_FALSE(scene.doc.fixture_setVertex(fixture, 4, b2Vec2(0, 0)));
    EXPECT_TRUE(log.text().contains(QString("Invalid vertex index: %1:4").arg(scene.doc.getNameOfFixture(fixture))));

    // A world point already at the vertex records nothing; another point is brought into the body's frame.
    std::set<MetaVertex> v0{MetaVertex(fixture, 0)};
    EXPECT_TRUE(scene.doc.setWorldPositionOfVertices(v0, b2Vec2(9.5f, -0.5f)));
    EXPECT_EQ(0, scene.steps());
    EXPECT_TRUE(scene.doc.setWorldPositionOfVertices(v0, b2Vec2(9, -1)));
    EXPECT_EQ(QString("set position of 1 vertex"), scene.stepText(0));
    EXPECT_EQ(QString("getVertex(%1,0).setPos(-1, -1);").arg(id), scene.redo(0));
    EXPECT_EQ(QString("getVertex(%1,0).setPos(-0.5, -0.5);").arg(id), scene.undo(0));

    // Reversing renumbers the selected vertices so the same points stay selected.
    std::set<MetaVertex> selected{MetaVertex(fixture, 0), MetaVertex(fixture, 1)};
    scene.doc.selectVertices(selected, ST_REPLACE);
    const b2Vec2 p0 = fixture->getVertexLocalPosition(0);
    EXPECT_TRUE(scene.doc.fixture_reverseWinding(fixture));
    EXPECT_EQ(p0, fixture->getVertexLocalPosition(3));
    EXPECT_EQ((std::set<MetaVertex>{MetaVertex(fixture, 2), MetaVertex(fixture, 3)}),
              scene.doc.getSelectedVertices());
    EXPECT_EQ(QString("getFixture(%1).reverseWinding();").arg(id), scene.lastRedo());
    EXPECT_EQ(scene.lastRedo(), scene.lastUndo());
}

TEST(FixtureSetters, ShrinkingTheOutlineRecordsTheForcedShapeChange)
{
    SetterScene scene;
    MetaFixture* fixture = scene.fixture(scene.body(1));
    const unsigned long id = scene.doc.getIDOfFixture(fixture);
    std::set<MetaVertex> last{MetaVertex(fixture, 3)};
    scene.doc.selectVertices(last, ST_REPLACE);
    std::vector<b2Vec2> two{b2Vec2(0, 0), b2Vec2(1, 0)};
    beginNestedMacro(scene.stack(), "edit outline");
    EXPECT_TRUE(scene.doc.fixture_setVertices(fixture, two));
    endNestedMacro(scene.stack());
    EXPECT_EQ(2, fixture->getNumVertices());
    EXPECT_EQ(MFST_LINE, fixture->getShape(0)->getType());
    EXPECT_TRUE(scene.doc.getSelectedVertices().empty());
    EXPECT_TRUE(scene.lastRedo().contains(QString("getShape(%1,0).setType(2);").arg(id))) << scene.lastRedo().toStdString();
    EXPECT_TRUE(scene.lastUndo().contains(QString("getShape(%1,0).setType(1);").arg(id)));

    std::vector<b2Vec2> bad{b2Vec2(0, std::numeric_limits<float>::infinity())};
    EXPECT_FALSE(scene.doc.fixture_setVertices(fixture, bad));
    EXPECT_EQ(2, fixture->getNumVertices());
}

TEST(FixtureSetters, TransformsRecordEveryFixtureAndChangedVerticesOnly)
{
    SetterScene scene;
    MetaBody* body = scene.body(1);
    MetaFixture* fixture = scene.fixture(body);
    const unsigned long id = scene.doc.getIDOfFixture(fixture);
    ItemSet<MetaItem> items{fixture, body};
    LogCapture log;
    // The identity still records a command; the kind word is always plural.
    EXPECT_TRUE(scene.doc.alterTransformOfFixtures(items, g_identityMat, "rotation", false));
    EXPECT_EQ(QString("rotation of 2 fixtures"), scene.stepText(0));
    EXPECT_TRUE(log.has("Tried to alter transform of non-fixture meta item"));
    EXPECT_TRUE(scene.redo(0).startsWith(QString("{\n\tfixture _kelp_redoFixture = getFixture(%1);").arg(id)));

    b2Mat33 shift = g_identityMat;
    setMat33Translation(shift, b2Vec2(1, 0));
    std::set<MetaVertex> vertices{MetaVertex(fixture, 0), MetaVertex(fixture, 1)};
    EXPECT_TRUE(scene.doc.alterTransformOfVertices(vertices, shift, "translation", false));
    EXPECT_EQ(QString("translation of 2 vertices"), scene.stepText(1));
    EXPECT_EQ(b2Vec2(0.5f, -0.5f), fixture->getVertexLocalPosition(0));
    EXPECT_EQ(b2Vec2(1.5f, -0.5f), fixture->getVertexLocalPosition(1));
    EXPECT_EQ(QString("getVertex(%1,0).setPos(0.5, -0.5);\ngetVertex(%1,1).setPos(1.5, -0.5);").arg(id),
              scene.redo(1));
    ItemSet<MetaItem> none;
    std::set<MetaVertex> noVertices;
    EXPECT_FALSE(scene.doc.alterTransformOfFixtures(none, shift, "translation", false));
    EXPECT_FALSE(scene.doc.alterTransformOfVertices(noVertices, shift, "translation", false));
    EXPECT_EQ(2, scene.steps());
}

} // namespace
