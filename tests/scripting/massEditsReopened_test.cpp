// An edit that changes a body's mass leaves the body as saving and reopening
// the scene builds it: the same pieces, the same mass data to the bit, and a
// resave of the reopened scene writes the same bytes. The engine's mass of a
// dynamic body is judged as a whole, pieces left out in the order made only
// where the whole cannot be held; an edit that lets the body hold a piece
// again brings it back. Undo and redo give the states before and after.

#include "savedScene.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"
#include "support/fileBytes.h"

#include <QUndoStack>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::string bits(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", double(v));
    return text;
}

// By name: each body's type, mass data and the density of each piece in
// the engine's list; each fixture's density as the item holds it.
std::string held(EditorDocument& doc)
{
    doc.reconstructB2Fixtures();
    std::map<std::string, std::string> items;
    for (MetaBody* body : doc.getMetaBodies()) {
        const b2Body* b = body->getB2Body();
        std::string pieces;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            pieces += " " + bits(f->GetDensity());
        items["body " + doc.getNameOfBody(body).toStdString()] =
            "type " + std::to_string(b->GetType()) + ", mass " + bits(b->GetMass()) + ", centre ("
            + bits(b->GetLocalCenter().x) + ", " + bits(b->GetLocalCenter().y) + "), inertia "
            + bits(b->GetInertia()) + ", pieces" + pieces;
    }
    for (MetaFixture* fixture : doc.getMetaFixtures()) {
        std::vector<b2Fixture*> pieces;
        fixture->getB2Fixtures(pieces);
        items["fixture " + doc.getNameOfFixture(fixture).toStdString()] =
            "density " + bits(fixture->getDensity()) + ", pieces " + std::to_string(pieces.size());
    }
    std::string text;
    for (const auto& [name, values] : items)
        text += name + ": " + values + "\n";
    return text;
}

// dyn, a dynamic body at the origin: big, a 2 x 2 box on its origin, and
// far, a 0.2 x 0.2 box 1,000 units off; far alone is more than the engine
// holds, the two together it holds. heavy, a dynamic body: plate, a 20 x 20
// box of density 5, and ring4 and ring5, two rounded loops (radius 1)
// 100,000 units off on either axis, of density 4, whose pieces the engine
// holds only beside a plate that outweighs them.
struct MassEditsReopened : SavedScene
{
    MassEditsReopened()
    {
        ScriptHost host;
        Recording off(false);
        MetaBody* dyn = host.doc.addBody(1, QStringLiteral(R"({"name":"dyn","type":"dynamic"})"));
        host.doc.body_addFixture(dyn, 1, QStringLiteral(R"({"name":"big","density":1,)"
                                                        R"("vertices":{"x":[-1,1,1,-1],"y":[-1,-1,1,1]},)"
                                                        R"("shapes":[{"type":"polygon"}]})"));
        host.doc.body_addFixture(dyn, 2, QStringLiteral(R"({"name":"far","density":1,)"
                                                        R"("vertices":{"x":[999.9,1000.1,1000.1,999.9],)"
                                                        R"("y":[-0.1,-0.1,0.1,0.1]},)"
                                                        R"("shapes":[{"type":"polygon"}]})"));
        MetaBody* heavy = host.doc.addBody(2, QStringLiteral(R"({"name":"heavy","type":"dynamic",)"
                                                             R"("position":{"x":0,"y":-50}})"));
        host.doc.body_addFixture(heavy, 3, QStringLiteral(R"({"name":"plate","density":5,)"
                                                          R"("vertices":{"x":[-10,10,10,-10],"y":[-10,-10,10,10]},)"
                                                          R"("shapes":[{"type":"polygon"}]})"));
        for (int id : {4, 5})
            host.doc.body_addFixture(heavy, id,
                                     QStringLiteral(R"({"name":"ring%1","density":4,)"
                                                    R"("vertices":{"x":[-100000,-99999,-100000],"y":[100000,100000,100001]},)"
                                                    R"("shapes":[{"type":"loop","radius":1}]})")
                                         .arg(id));
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(MassEditsReopened, TheSceneHoldsEveryPieceAsRead)
{
    std::unique_ptr<ScriptHost> host = openedScene(scene);
    const std::string state = held(host->doc);
    for (const char* name : {"big", "far", "plate", "ring4", "ring5"}) {
        std::vector<b2Fixture*> pieces;
        host->doc.getFixtureByName(QString::fromLatin1(name))->getB2Fixtures(pieces);
        EXPECT_FALSE(pieces.empty()) << name << "\n" << state;
    }
}

struct MassEdit
{
    const char* script;
    // Whether it ends where it started: every piece back, the mass as read.
    bool andBack;
};

// Each edit is one step, on a scene opened afresh.
const MassEdit s_edits[] = {
    // Density down and back: far is left out while big weighs nothing, and
    // comes back with big's density.
    {R"(getFixture("big").setDensity(0);)", false},
    {R"(getFixture("big").setDensity(0); getFixture("big").setDensity(1);)", true},
    {R"(getFixture("far").setDensity(0);)", false},
    {R"(getFixture("far").setDensity(0); getFixture("far").setDensity(1);)", true},
    {R"(getFixture("far").setDensity(2);)", false},
    {R"(getFixture("plate").setDensity(1e-30);)", false},
    {R"(getFixture("plate").setDensity(1e-30); getFixture("plate").setDensity(5);)", true},
    {R"(getFixture("ring4").setDensity(0);)", false},
    // Type and fixed rotation.
    {R"(getBody("dyn").setType(0); getFixture("big").setDensity(0);)", false},
    {R"(getBody("dyn").setType(0); getFixture("big").setDensity(0); getBody("dyn").setType(2);)", false},
    {R"(getFixture("big").setDensity(0); getBody("dyn").setType(1); getBody("dyn").setType(2);)", false},
    {R"(getBody("dyn").setFixedRotation(1); getFixture("big").setDensity(0);)", false},
    {R"(getBody("dyn").setFixedRotation(1); getFixture("big").setDensity(0); getBody("dyn").setFixedRotation(0);)",
     false},
    // setMass scales every density.
    {R"(getBody("dyn").setMass(1e-20);)", false},
    {R"(getBody("heavy").setMass(1e-25);)", false},
    {R"(getFixture("big").setDensity(0); getBody("dyn").setMass(3);)", false},
    // Delete and add.
    {R"(getFixture("big").delete();)", false},
    {R"(getFixture("plate").delete();)", false},
    {R"(getFixture("big").setDensity(0); getBody("dyn").addFixture(-1, '{"name":"weight","density":1,)"
     R"("vertices":{"x":[-2,2,2,-2],"y":[-2,-2,2,2]},"shapes":[{"type":"polygon"}]}');)",
     false},
    // Another property of a fixture leaves the mass as the density left it.
    {R"(getFixture("big").setDensity(0); getFixture("far").setFriction(0.7);)", false},
};

TEST_F(MassEditsReopened, AMassEditLeavesTheBodyAsReopeningBuildsIt)
{
    for (const MassEdit& edit : s_edits) {
        SCOPED_TRACE(edit.script);
        std::unique_ptr<ScriptHost> host = openedScene(scene);
        EditorDocument& doc = host->doc;
        const std::string before = held(doc);
        const int steps = doc.getUndoStack()->count();
        {
            Recording recording(true);
            ASSERT_TRUE(host->run(QString::fromUtf8(edit.script)));
        }
        const std::string after = held(doc);
        if (edit.andBack)
            EXPECT_EQ(before, after);
        else
            EXPECT_NE(before, after);
        EXPECT_EQ(steps + 1, doc.getUndoStack()->count());

        ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("edited.kelp")));
        std::unique_ptr<ScriptHost> reopened = openedScene(path("edited.kelp"));
        EXPECT_EQ(after, held(reopened->doc));
        ASSERT_TRUE(saveSceneInEditorFormat(&reopened->doc, path("resaved.kelp")));
        EXPECT_EQ(fileBytes(path("edited.kelp")).toStdString(), fileBytes(path("resaved.kelp")).toStdString());

        ASSERT_TRUE(doc.setUndoIndex(steps));
        EXPECT_EQ(before, held(doc));
        ASSERT_TRUE(doc.setUndoIndex(steps + 1));
        EXPECT_EQ(after, held(doc));
    }
}

// many, a dynamic body of 22 fixtures: plate, a 20 x 20 box of density 5 on
// its origin; twelve small boxes beside it; one box of density 0, which no
// mass edit touches; four rounded loops 100,000 units off and four small
// boxes 1,000 units off, which the engine holds only beside the plate.
struct ManyFixtures : SavedScene
{
    ManyFixtures()
    {
        ScriptHost host;
        Recording off(false);
        MetaBody* many = host.doc.addBody(1, QStringLiteral(R"({"name":"many","type":"dynamic"})"));
        auto box = [&](int id, const char* name, float x, float y, float half, float density) {
            host.doc.body_addFixture(many, id,
                                     QStringLiteral(R"({"name":"%1","density":%2,"shapes":[{"type":"polygon"}],)"
                                                    R"("vertices":{"x":[%3,%4,%4,%3],"y":[%5,%5,%6,%6]}})")
                                         .arg(QLatin1String(name))
                                         .arg(double(density))
                                         .arg(double(x - half))
                                         .arg(double(x + half))
                                         .arg(double(y - half))
                                         .arg(double(y + half)));
        };
        box(1, "plate", 0, 0, 10, 5);
        for (int i = 0; i < 12; i++)
            box(2 + i, qPrintable(QStringLiteral("small%1").arg(i)), float(i - 6), 12, 0.25f, 1 + 0.25f * float(i));
        box(14, "light", 0, -12, 1, 0);
        for (int i = 0; i < 4; i++)
            host.doc.body_addFixture(many, 15 + i,
                                     QStringLiteral(R"({"name":"ring%1","density":4,"shapes":[{"type":"loop",)"
                                                    R"("radius":1}],"vertices":{"x":[%2,%3,%2],"y":[%4,%4,%5]}})")
                                         .arg(i)
                                         .arg(i % 2 ? 100000 : -100000)
                                         .arg(i % 2 ? 100001 : -99999)
                                         .arg(i < 2 ? 100000 : -100000)
                                         .arg(i < 2 ? 100001 : -99999));
        for (int i = 0; i < 4; i++)
            box(19 + i, qPrintable(QStringLiteral("far%1").arg(i)), 1000 + float(i), float(i), 0.1f, 1);
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("many.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

// setMass, the Mass cell and a density typed for every fixture of the body
// set all densities, then judge the body once: they leave what the same
// densities set one fixture at a time, each judged on its own, leave. The
// scene saved after each reopens as it is; undo and redo give the states
// before and after.
TEST_F(ManyFixtures, AMassEditOfManyFixturesLeavesWhatEditsOneByOneLeave)
{
    enum Path { MassCell, ScriptSetMass, DensityOfAll };
    const struct {
        const char* what;
        Path path;
        float value;
    } edits[] = {
        {"the Mass cell, too light to hold the far pieces", MassCell, 1e-25f},
        {"the Mass cell, heavier", MassCell, 3e4f},
        {"the Mass cell, too heavy to hold the far pieces", MassCell, 1e32f},
        {"setMass, too light to hold the far pieces", ScriptSetMass, 1e-25f},
        {"setMass, heavier", ScriptSetMass, 3e4f},
        {"a density for every fixture, too light", DensityOfAll, 1e-30f},
        {"a density for every fixture", DensityOfAll, 2},
        {"a density for every fixture, too heavy to hold the far pieces", DensityOfAll, 1e28f},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Each fixture's density set on its own, from the values the edit sets.
        std::unique_ptr<ScriptHost> reference = openedScene(scene);
        {
            EditorDocument& doc = reference->doc;
            MetaBody* body = doc.getBodyByName(QStringLiteral("many"));
            // In double, as setMass scales them.
            const double factor = double(edit.value) / double(body->getB2Body()->GetMass());
            ItemSet<MetaFixture> fixtures;
            doc.getMetaFixturesForBody(body, fixtures);
            Recording recording(true);
            NestedMacro step(doc.getUndoStack(), QStringLiteral("one by one"));
            for (MetaFixture* fixture : fixtures) {
                if (edit.path == DensityOfAll)
                    doc.fixture_setDensity(fixture, edit.value);
                else if (fixture->getDensity() != 0)
                    doc.fixture_setDensity(fixture, float(double(fixture->getDensity()) * factor));
            }
        }
        const std::string expected = held(reference->doc);

        std::unique_ptr<ScriptHost> host = openedScene(scene);
        EditorDocument& doc = host->doc;
        const std::string before = held(doc);
        ASSERT_NE(before, expected);
        const int steps = doc.getUndoStack()->count();
        {
            Recording recording(true);
            MetaBody* body = doc.getBodyByName(QStringLiteral("many"));
            ItemSet<MetaItem> items;
            switch (edit.path) {
            case MassCell:
                items.insert(body);
                ASSERT_TRUE(doc.setMassOfBodies(items, edit.value));
                break;
            case ScriptSetMass:
                ASSERT_TRUE(host->run(QStringLiteral("getBody(\"many\").setMass(%1);").arg(double(edit.value), 0, 'g', 9)));
                break;
            case DensityOfAll:
                for (MetaFixture* fixture : doc.getMetaFixtures())
                    items.insert(fixture);
                ASSERT_TRUE(doc.setDensityOfFixtures(items, edit.value));
                break;
            }
        }
        const std::string after = held(doc);
        EXPECT_EQ(expected, after);
        EXPECT_EQ(steps + 1, doc.getUndoStack()->count());

        ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("edited.kelp")));
        std::unique_ptr<ScriptHost> reopened = openedScene(path("edited.kelp"));
        EXPECT_EQ(after, held(reopened->doc));

        ASSERT_TRUE(doc.setUndoIndex(steps));
        EXPECT_EQ(before, held(doc));
        ASSERT_TRUE(doc.setUndoIndex(steps + 1));
        EXPECT_EQ(after, held(doc));
    }
}

// Mass edits at their edges: a mass is set, or refused once naming the
// setter, and a setter refuses what would leave a body's save with mass data
// the readers do not take back. What is taken is one step that undo takes
// back; what is refused leaves the scene and its history as they were; the
// save of either reopens with no word and resaves the same bytes.

// Each body's mass data and gravity scale, and the world's gravity.
std::string heldUnderGravity(EditorDocument& doc)
{
    doc.reconstructB2Fixtures();
    std::string text = "gravity " + bits(doc.getWorld()->GetGravity().x) + " " + bits(doc.getWorld()->GetGravity().y)
                       + "\n";
    for (MetaBody* body : inItemOrder(doc.getMetaBodies())) {
        const b2Body* b = body->getB2Body();
        text += doc.getNameOfBody(body).toStdString() + ": mass " + bits(b->GetMass()) + ", centre "
                + bits(b->GetLocalCenter().x) + " " + bits(b->GetLocalCenter().y) + ", inertia "
                + bits(b->GetInertia()) + ", gravity scale " + bits(b->GetGravityScale()) + "\n";
    }
    return text;
}

// trio, three circles of density 1; hollow, a circle of density 0 under a
// stored mass of 1; weight, the same under a stored mass of 1e30.
struct MassEditEdges : SavedScene
{
    MassEditEdges()
    {
        ScriptHost host;
        Recording off(false);
        auto circle = [](const char* density, int x) {
            return QStringLiteral(R"({"density":%1,"shapes":[{"type":"circle","radius":0.5}],)"
                                  R"("vertices":{"x":[%2],"y":[0]}})")
                .arg(QLatin1String(density))
                .arg(x);
        };
        MetaBody* trio = host.doc.addBody(1, QStringLiteral(R"({"name":"trio","type":"dynamic"})"));
        for (int i = 0; i < 3; i++)
            host.doc.body_addFixture(trio, i + 1, circle("1", i));
        for (const char* body : {R"({"name":"hollow","type":"dynamic","massData-mass":1})",
                                 R"({"name":"weight","type":"dynamic","massData-mass":1e30})"})
            host.doc.body_addFixture(host.doc.addBody(-1, QString::fromLatin1(body)), -1, circle("0", 0));
        host.doc.reconstructB2Fixtures();
        scene = folder.filePath(QStringLiteral("scene.kelp"));
        EXPECT_TRUE(saveSceneInEditorFormat(&host.doc, scene));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(MassEditEdges, EachEditIsTakenOrRefusedOnce)
{
    const struct {
        const char* script;
        const char* warning; // the one WARNING of a refusal; null: taken
        float trioMass;      // trio's mass once taken (relative to it); 0: not looked at
    } edits[] = {
        // The ratio 1e40 overflows a float; the densities it gives do not.
        {R"(getBody("trio").setMass(1e-30); getBody("trio").setMass(1e10);)", nullptr, 1e10f},
        {R"(getBody("trio").setMass(1e-30);)", nullptr, 1e-30f},
        // Densities below the smallest float, and a mass whose pull overflows.
        {R"(getBody("trio").setMass(1e-45);)", "Ignoring invalid value for body::setMass: 1.40129846e-45 (trio)", 0},
        {R"(getBody("trio").setMass(3.4e38);)", "Ignoring invalid value for body::setMass: 3.39999995e+38 (trio)", 0},
        {R"(getBody("trio").setMass(-1);)", "Ignoring invalid value for body::setMass: -1 (trio)", 0},
        {R"(getBody("hollow").setMass(2);)",
         "body::setMass cannot adjust mass of bodies with no solid fixtures (hollow)", 0},
        // The pull of the gravity on the stored mass overflows.
        {R"(getBody("hollow").setGravityScale(3e38);)",
         "Ignoring invalid value for body::setGravityScale: 3.00000001e+38 (the engine cannot hold the body's mass data with "
         "it)",
         0},
        {R"(getBody("hollow").setGravityScale(3e30);)", nullptr, 0},
        {R"(setGravity(0, -1e12);)",
         "Ignoring invalid value for world::setGravity: 0,-9.99999996e+11 (the engine cannot hold the mass data of body "
         "'weight' with it)",
         0},
        {R"(setGravity(0, -1e6);)", nullptr, 0},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.script);
        std::unique_ptr<ScriptHost> host = openedScene(scene);
        EditorDocument& doc = host->doc;
        const std::string before = heldUnderGravity(doc);
        const int steps = doc.getUndoStack()->count();
        {
            LogCapture log(LL_WARNING);
            Recording recording(true);
            ASSERT_TRUE(host->run(QString::fromUtf8(edit.script)));
            const QStringList warnings = log.lines().filter(QStringLiteral("WARNING"));
            if (edit.warning) {
                ASSERT_EQ(1, warnings.size()) << log.text().toStdString();
                EXPECT_TRUE(warnings[0].endsWith(QString::fromUtf8(edit.warning))) << warnings[0].toStdString();
            } else {
                EXPECT_TRUE(warnings.isEmpty()) << log.text().toStdString();
            }
        }
        const std::string after = heldUnderGravity(doc);
        if (edit.warning) {
            EXPECT_EQ(before, after);
            EXPECT_EQ(steps, doc.getUndoStack()->count());
        } else {
            EXPECT_NE(before, after);
            EXPECT_EQ(steps + 1, doc.getUndoStack()->count());
        }
        if (edit.trioMass != 0)
            EXPECT_NEAR(1, doc.getBodyByName(QStringLiteral("trio"))->getB2Body()->GetMass() / edit.trioMass, 1e-5);

        {
            LogCapture log(LL_WARNING);
            ASSERT_TRUE(saveSceneInEditorFormat(&doc, path("edited.kelp")));
            std::unique_ptr<ScriptHost> reopened = openedScene(path("edited.kelp"));
            EXPECT_FALSE(log.has("WARNING")) << log.text().toStdString();
            EXPECT_EQ(after, heldUnderGravity(reopened->doc));
            ASSERT_TRUE(saveSceneInEditorFormat(&reopened->doc, path("resaved.kelp")));
            EXPECT_EQ(fileBytes(path("edited.kelp")).toStdString(), fileBytes(path("resaved.kelp")).toStdString());
        }

        ASSERT_TRUE(doc.setUndoIndex(steps));
        EXPECT_EQ(before, heldUnderGravity(doc));
    }
}

} // namespace
