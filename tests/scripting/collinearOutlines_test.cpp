// Polygon outlines whose points lie on one line, or within 1e-7 of it, reach
// the piece builder from a scene file, the vertex setters and item JSON:
// each builds no piece and says so as other outlines of no area do, and the
// rest of the scene (the outline itself, the body's other fixture, its mass)
// is as it would be without it.

#include "savedScene.h"

#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;

struct Row
{
    const char* name;
    Outline outline;
};

const Row s_rows[] = {
    {"horizontal", {{0, 0}, {1, 0}, {2, 0}}},
    {"vertical", {{0, 0}, {0, 1}, {0, 2}}},
    {"diagonal", {{0, 0}, {1, 1}, {2, 2}}},
    {"middle point last", {{0, 0}, {2, 0}, {1, 0}}},
    {"middle point first", {{1, -1}, {0, 0}, {2, -2}}},
    {"four points, one repeated", {{0, 0}, {1, 0}, {2, 0}, {1, 0}}},
    {"far out on a slope", {{1000, -500}, {1003, -499}, {1009, -497}}},
    {"within 1e-7 of a line, clockwise", {{0, 0}, {1, 1e-7f}, {2, 0}}},
    {"within 1e-7 of a line, counter-clockwise", {{0, 0}, {2, 0}, {1, 1e-7f}}},
    {"within 1e-7 of a diagonal", {{0, 0}, {1, 1.0000001f}, {2, 2}}},
};

// Where a good outline's last point sits: lifted off the line.
const b2Vec2 s_lift(0.25f, 3);

QString number(float v)
{
    return QString::number(double(v), 'g', 9);
}

QString verticesJson(const Outline& outline)
{
    QStringList xs, ys;
    for (b2Vec2 v : outline) {
        xs << number(v.x);
        ys << number(v.y);
    }
    return QStringLiteral(R"({"x":[%1],"y":[%2]})").arg(xs.join(','), ys.join(','));
}

QString polygonJson(const Outline& outline)
{
    return QStringLiteral(R"({"name":"c","density":1,"vertices":%1,"shapes":[{"type":"polygon"}]})")
        .arg(verticesJson(outline));
}

QString scriptPoints(const Outline& outline)
{
    QStringList points;
    for (b2Vec2 v : outline)
        points << QStringLiteral("p.set(%1, %2)").arg(number(v.x), number(v.y));
    return QStringLiteral("vec2 p; vec2[] points = {%1};\n").arg(points.join(", "));
}

struct CollinearOutlines : SavedScene
{
    // Body 1 at the origin carries deck (fixture 1, a 2 x 1 box of density 1)
    // and, when given, c (fixture 2, the outline).
    QString sceneWith(const Outline* outline)
    {
        QString fixtures = QStringLiteral(R"({"id":1,"name":"deck","density":1,)"
                                          R"("vertices":{"x":[-4,-2,-2,-4],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})");
        if (outline)
            fixtures += QStringLiteral(R"(,{"id":2,)") + polygonJson(*outline).mid(1);
        const QString path = folder.filePath(QStringLiteral("scene.kelp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"name":"b","type":"dynamic","fixture":[%1]}]}})")
                       .arg(fixtures)
                       .toUtf8());
        return path;
    }

    // The outline is c's, unbuilt and told; deck is built and alone makes the mass.
    static void expectUnbuilt(ScriptHost& host, const Outline& outline, const LogCapture& log)
    {
        MetaFixture* c = host.doc.getFixtureByName(QStringLiteral("c"));
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(outline, c->getVertices());
        ASSERT_EQ(1, c->getNumShapes());
        EXPECT_EQ(0, c->getShape(0)->getNumPieces());
        EXPECT_TRUE(log.has("ERROR  ]: Triangle was not created because the area is too small (body coords): ("))
            << log.text().toStdString();
        MetaFixture* deck = host.doc.getFixtureByID(1);
        ASSERT_NE(nullptr, deck);
        EXPECT_EQ(1, deck->getShape(0)->getNumPieces());
        b2Body* body = host.doc.getBodyByID(1)->getB2Body();
        EXPECT_FLOAT_EQ(2, body->GetMass());
        int onBody = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            onBody++;
        EXPECT_EQ(1, onBody);
    }

    // Runs the script as one recorded step, rebuilt as the editor rebuilds after a script.
    static void runStep(ScriptHost& host, const QString& script)
    {
        const int steps = host.doc.getUndoStack()->count();
        {
            Recording recording(true);
            ASSERT_TRUE(host.run(script));
        }
        host.doc.reconstructB2Fixtures();
        EXPECT_EQ(steps + 1, host.doc.getUndoStack()->count());
    }

    // Opens the scene with c's good outline and runs the script: c takes
    // the outline on the line and builds nothing; undo builds it again.
    void editOntoTheLine(const Outline& good, const Outline& line, const QString& script)
    {
        std::unique_ptr<ScriptHost> host = openedScene(sceneWith(&good));
        LogCapture log;
        runStep(*host, script);
        expectUnbuilt(*host, line, log);

        host->doc.getUndoStack()->undo();
        host->doc.reconstructB2Fixtures();
        MetaFixture* c = host->doc.getFixtureByName(QStringLiteral("c"));
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(good, c->getVertices());
        EXPECT_GT(c->getShape(0)->getNumPieces(), 0);
    }
};

TEST_F(CollinearOutlines, SceneFileOpensWithTheOutlineUnbuilt)
{
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.name);
        const QString path = sceneWith(&row.outline);
        LogCapture log;
        std::unique_ptr<ScriptHost> host = openedScene(path);
        ASSERT_TRUE(host->doc.isValid());
        expectUnbuilt(*host, row.outline, log);
        // The default method tries the division first, and says why it falls back.
        EXPECT_TRUE(log.has("WARNING]: Bayazit decomposition attempt failed, falling back to poly2tri for fixture: c"))
            << log.text().toStdString();
    }
}

TEST_F(CollinearOutlines, SetVerticesTakesTheOutlineAndBuildsNoPiece)
{
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.name);
        Outline good = row.outline;
        good.back() += s_lift;
        editOntoTheLine(good, row.outline, scriptPoints(row.outline) + "getFixture(2).setVertices(points);");
    }
}

TEST_F(CollinearOutlines, SetVertexOntoTheLineBuildsNoPiece)
{
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.name);
        Outline good = row.outline;
        good.back() += s_lift;
        const b2Vec2 last = row.outline.back();
        editOntoTheLine(good, row.outline,
                        QStringLiteral("getFixture(2).setVertex(%1, %2, %3);")
                            .arg(row.outline.size() - 1)
                            .arg(number(last.x), number(last.y)));
    }
}

TEST_F(CollinearOutlines, DeletingTheVertexOffTheLineBuildsNoPiece)
{
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.name);
        // The fourth point lifts the longest side, so that the outline
        // neither crosses nor touches itself.
        const Outline& line = row.outline;
        const auto length = [&](size_t i) { return b2Distance(line[i], line[(i + 1) % line.size()]); };
        size_t longest = 0;
        for (size_t i = 0; i < line.size(); i++)
            if (length(i) > length(longest))
                longest = i;
        Outline good = line;
        good.insert(good.begin() + std::ptrdiff_t(longest) + 1,
                    0.5f * (line[longest] + line[(longest + 1) % line.size()]) + s_lift);
        editOntoTheLine(good, line, QStringLiteral("getFixture(2).deleteVertex(%1);").arg(longest + 1));
    }
}

TEST_F(CollinearOutlines, AddFixtureFromJsonBuildsNoPiece)
{
    for (const Row& row : s_rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ScriptHost> host = openedScene(sceneWith(nullptr));
        LogCapture log;
        runStep(*host, QStringLiteral("getBody(1).addFixture(0, '%1');").arg(polygonJson(row.outline)));
        expectUnbuilt(*host, row.outline, log);
        host->doc.getUndoStack()->undo();
        host->doc.reconstructB2Fixtures();
        EXPECT_EQ(nullptr, host->doc.getFixtureByName(QStringLiteral("c")));
    }
}

} // namespace
