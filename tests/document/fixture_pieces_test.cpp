// Every engine fixture that the document makes of a varied set of outlines,
// bit for bit: through its queued rebuild (twice, so that old pieces are
// destroyed too), with either decomposition method, and when it opens a raw
// scene. The reference (fixture_pieces.reference beside this file) was
// written by the construction as it was before it was made faster; set
// KELP_WRITE_FIXTURE_REFERENCE=1 to write it anew from the build at hand.

#include "documentTestSupport.h"
#include "support/testPaths.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

using Outline = std::vector<b2Vec2>;

// The bits of a float, so that every difference shows.
QString hex(float v)
{
    // Copying the bytes is the defined way to read a float's bits. 1.0 gives 3f800000, and 0.0 and
    // -0.0 give 00000000 and 80000000, although comparing them as floats would call them equal.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return QStringLiteral("%1").arg(bits, 8, 16, QLatin1Char('0'));
}

QString hex(b2Vec2 v)
{
    return QStringLiteral("(%1 %2)").arg(hex(v.x), hex(v.y));
}

// Joins the points without a separator, since each stands in its own brackets. A count of 0 gives
// empty text.
QString points(const b2Vec2* p, int count)
{
    QString text;
    for (int i = 0; i < count; i++)
        text += hex(p[i]);
    return text;
}

// Writes one shape as a line of text. The casts are valid because GetType names the concrete
// class, and the fields differ by type, so a shape that changes its kind always shows.
QString shapeText(const b2Shape* shape)
{
    const QString radius = hex(shape->m_radius);
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const b2CircleShape* c = static_cast<const b2CircleShape*>(shape);
        return QStringLiteral("circle r=%1 p=%2").arg(radius, hex(c->m_p));
    }
    case b2Shape::e_edge: {
        const b2EdgeShape* e = static_cast<const b2EdgeShape*>(shape);
        // The text after "ghosts=" is the vertex before the edge and the one after it, then three
        // digits: one-sided, has a vertex before, has a vertex after.
        return QStringLiteral("edge r=%1 %2%3 ghosts=%4%5 %6%7%8")
            .arg(radius, hex(e->m_vertex1), hex(e->m_vertex2), hex(e->m_vertex0), hex(e->m_vertex3))
            .arg(int(e->m_oneSided))
            .arg(int(e->m_hasVertex0))
            .arg(int(e->m_hasVertex3));
    }
    case b2Shape::e_polygon: {
        const b2PolygonShape* p = static_cast<const b2PolygonShape*>(shape);
        // The normals follow from the vertices.
        return QStringLiteral("polygon r=%1 c=%2 v=%3").arg(radius, hex(p->m_centroid), points(p->m_vertices, p->m_count));
    }
    case b2Shape::e_chain: {
        const b2ChainShape* c = static_cast<const b2ChainShape*>(shape);
        // The neighbouring vertices are written even when their flags are 0, each flag directly
        // before its vertex.
        return QStringLiteral("chain r=%1 v=%2 prev=%3%4 next=%5%6")
            .arg(radius, points(c->m_vertices, c->m_count))
            .arg(int(c->m_hasPrevVertex))
            .arg(hex(c->m_prevVertex))
            .arg(int(c->m_hasNextVertex))
            .arg(hex(c->m_nextVertex));
    }
    // A type not handled above still leaves a line with its number, so it cannot vanish from the
    // comparison unseen.
    default:
        return QStringLiteral("shape of type %1").arg(int(shape->GetType()));
    }
}

// The world's bodies and their engine fixtures. A pass rebuilds fixture
// items in the order they were created: each item's pieces are given in list
// order, the items of a body by name, and their order in the body's list is
// checked here (a contiguous run per item, the item rebuilt last first). The mass of a body of several items depends on
// that order in its last bits, so it is given for bodies of one item only.
QStringList describe(EditorDocument& doc)
{
    QStringList lines;
    int bodyIndex = 0;
    // Box2D puts a new body at the head of this list, so body 0 in the text is the one made last.
    for (b2Body* body = doc.getWorld()->GetBodyList(); body; body = body->GetNext(), bodyIndex++) {
        // Gets one entry for each unbroken run of pieces with the same owner, in list order.
        std::vector<MetaFixture*> runs;
        // A map keyed by name gives the items in the same order on every run, which pointers as
        // keys would not.
        std::map<QString, QStringList> piecesByItem;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            MetaFixture* owner = doc.getMetaFixtureForb2Fixture(f);
            // Owners A, A, B make two runs for two names. Owners A, B, A make three runs for two
            // names, and the size check below fails.
            if (runs.empty() || runs.back() != owner)
                runs.push_back(owner);
            const b2Filter filter = f->GetFilterData();
            // A piece that no item claims is filed under a name of its own, so that a leftover
            // engine fixture shows up in the text.
            piecesByItem[owner ? doc.getNameOfFixture(owner) : QStringLiteral("(no item)")]
                << QStringLiteral("  d=%1 f=%2 e=%3 sensor=%4 filter=%5/%6/%7 %8")
                       .arg(hex(f->GetDensity()), hex(f->GetFriction()), hex(f->GetRestitution()))
                       .arg(int(f->IsSensor()))
                       .arg(filter.categoryBits)
                       .arg(filter.maskBits)
                       .arg(filter.groupIndex)
                       .arg(shapeText(f->GetShape()));
        }
        EXPECT_EQ(runs.size(), piecesByItem.size()) << "body " << bodyIndex << ": an item's pieces are apart";
        // Serials have to fall along the list: 9, 5, 2 passes and 5, 9 does not. Box2D puts new
        // fixtures at the head, so the item rebuilt last comes first. A missing owner compares as
        // unordered and is not reported here.
        EXPECT_TRUE(std::is_sorted(runs.begin(), runs.end(), [](MetaFixture* a, MetaFixture* b) {
            return a && b && a->getSerial() > b->getSerial();
        }))
            << "body " << bodyIndex << ": items not in the order of the pass";
        QString mass;
        // A body without any fixture has no runs and gets its mass written too.
        if (runs.size() <= 1) {
            b2MassData m;
            body->GetMassData(&m);
            mass = QStringLiteral(" mass=%1 I=%2 centre=%3 world centre=%4 v=%5 w=%6")
                       .arg(hex(m.mass), hex(m.I), hex(m.center), hex(body->GetWorldCenter()),
                            hex(body->GetLinearVelocity()), hex(body->GetAngularVelocity()));
        }
        lines << QStringLiteral("body %1 type=%2 awake=%3%4")
                     .arg(bodyIndex)
                     .arg(int(body->GetType()))
                     .arg(int(body->IsAwake()))
                     .arg(mass);
        // Writes a heading for each item and then its pieces in list order.
        for (const auto& item : piecesByItem)
            lines << QStringLiteral(" item %1").arg(item.first) << item.second;
    }
    // Lists every item once more, including those without any piece, which the bodies above cannot
    // show. Names have to be unique within a scene, as two items of the same name would share one
    // entry.
    std::map<QString, MetaFixture*> byName;
    for (MetaFixture* f : doc.getMetaFixtures())
        byName[doc.getNameOfFixture(f)] = f;
    for (const auto& item : byName) {
        QString crossing;
        for (int s : item.second->getSelfIntersectingSegments())
            crossing += QStringLiteral(" %1").arg(s);
        // The vector is filled only because the call needs it; the text uses the returned number
        // of pieces.
        std::vector<b2Fixture*> pieces;
        lines << QStringLiteral("item %1 invalid=%2 pieces=%3 crossing:%4")
                     .arg(item.first)
                     .arg(int(doc.isInvalidFixture(item.second)))
                     .arg(item.second->getB2Fixtures(pieces))
                     .arg(crossing);
    }
    return lines;
}

// ---- outlines

Outline star(b2Vec2 centre, int spikes, float inner, float outer, float phase = 0)
{
    // Makes two vertices for each spike, even ones on the outer radius and odd ones on the inner.
    // Ten spikes give 20 vertices, 18 degrees apart, counterclockwise.
    Outline o;
    for (int i = 0; i < 2 * spikes; i++) {
        const float a = phase + float(i) * b2_pi / float(spikes);
        const float r = (i % 2) ? inner : outer;
        o.push_back(centre + b2Vec2(r * std::cos(a), r * std::sin(a)));
    }
    return o;
}

Outline regular(b2Vec2 centre, int n, float r)
{
    // Makes a convex outline, counterclockwise from the rightmost point. Four corners with radius
    // 1 lie at (1,0), (0,1), (-1,0) and (0,-1), up to rounding.
    Outline o;
    for (int i = 0; i < n; i++) {
        const float a = 2 * b2_pi * float(i) / float(n);
        o.push_back(centre + b2Vec2(r * std::cos(a), r * std::sin(a)));
    }
    return o;
}

Outline comb(b2Vec2 origin, int teeth)
{
    // Starts with the flat base and then goes back from right to left over the teeth, which keeps
    // the outline counterclockwise. Two teeth from (0,0) give (0,0), (4,0), (3.5,3), (3,1),
    // (2.5,3), (2,1), (1.5,3), (1,1) and (0.5,3).
    Outline o = {origin, origin + b2Vec2(float(2 * teeth), 0)};
    for (int t = teeth - 1; t >= 0; t--) {
        o.push_back(origin + b2Vec2(float(2 * t + 1.5f), 3));
        o.push_back(origin + b2Vec2(float(2 * t + 1), 1));
        o.push_back(origin + b2Vec2(float(2 * t + 0.5f), 3));
        o.push_back(origin + b2Vec2(float(2 * t), 1));
    }
    // Drops the valley point the last round put above the origin, so that the outline closes
    // straight from the leftmost tip. That leaves 4 * teeth + 1 vertices, 37 for nine teeth.
    o.pop_back();
    return o;
}

Outline reversed(Outline o)
{
    // Works on its own copy of the outline, so the order is turned round without touching the
    // caller's.
    std::reverse(o.begin(), o.end());
    return o;
}

// One shape to add to an item. A radius of 0 is not set at all: the shape then keeps what it has
// when added.
struct ShapeSpec
{
    _metaFixtureShapeType type;
    float radius;
};

// What an item gets unless a scene says otherwise. The density of 1 gives dynamic bodies mass, and
// the mask has all 16 bits set, so no category is filtered out.
struct Properties
{
    float density = 1;
    float friction = 0.2f;
    float restitution = 0;
    bool sensor = false;
    uint16 category = 1;
    uint16 mask = 0xFFFF;
    int16 group = 0;
};

// A document filled directly with items, without a file. It keeps every fixture it made, in order,
// so that all can be queued again; none of them may be deleted while rebuilds are still to come.
struct Scene
{
    MetaBody* body(b2BodyType type, b2Vec2 position, float angle = 0, bool fixedRotation = false)
    {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        def.angle = angle;
        def.fixedRotation = fixedRotation;
        // The item wraps an engine body that already exists in the document's world. The counter
        // gives the body both its ID and its name, starting with 1.
        MetaBody* b = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(b);
        doc.setIDOfBody(b, ++bodies);
        doc.setNameOfBody(b, QStringLiteral("body%1").arg(bodies));
        return b;
    }

    MetaFixture* fixture(MetaBody* b, const Outline& outline, std::initializer_list<ShapeSpec> shapes,
                         const Properties& p = Properties())
    {
        MetaFixture* f = new MetaFixture(b);
        doc.handleNewMetafixture(b, f, nullptr);
        doc.setIDOfFixture(f, doc.generateUniqueFixtureID(true, true));
        // The number is padded to three digits because the description sorts items by name: "f002"
        // comes before "f010", whereas "f2" would come after "f10".
        doc.setNameOfFixture(f, QStringLiteral("f%1").arg(++fixtures, 3, 10, QLatin1Char('0')));
        for (b2Vec2 v : outline)
            f->addVertex(v);
        for (const ShapeSpec& s : shapes) {
            // Shapes are appended, so the one just added has the last index.
            f->addShape(s.type, nullptr);
            if (s.radius != 0)
                f->setShapeRadius(f->getNumShapes() - 1, s.radius);
        }
        f->setDensity(p.density);
        f->setFriction(p.friction);
        f->setRestitution(p.restitution);
        f->setSensor(p.sensor);
        f->setFilterCategoryBits(p.category);
        f->setFilterMaskBits(p.mask);
        f->setFilterGroupIndex(p.group);
        // Remembered for rebuildAll, in the order of creation.
        all.push_back(f);
        return f;
    }

    // Queues every item first and then runs one pass over the whole queue. Called a second time,
    // it starts from the pieces of the first pass.
    void rebuildAll()
    {
        for (MetaFixture* f : all)
            doc.queueFixtureForReconstruction(f);
        doc.reconstructB2Fixtures();
    }

    EditorDocument doc;
    std::vector<MetaFixture*> all;
    int bodies = 0;
    int fixtures = 0;
};

// Names and serials follow the order of these calls. A fixture put in the middle renames all later
// ones, and the reference then has to be written anew; one added at the end of a body's list still
// shifts those of the bodies after it.
void fillScene(Scene& s)
{
    const ShapeSpec polygon{MFST_POLYGON, 0};
    // Many kinds of outline on one body: its list order interleaves them all.
    MetaBody* mixed = s.body(b2_dynamicBody, b2Vec2(1, 2), 0.3f);
    // Concave, so one engine polygon cannot hold it and the outline has to be decomposed. The
    // square on the next line is the opposite case and fits into one.
    s.fixture(mixed, star(b2Vec2(0, 0), 10, 1, 2.5f), {polygon});
    s.fixture(mixed, regular(b2Vec2(5, 0), 4, 1), {polygon});
    // Convex, but with 12 corners, and 30 on the next line: more than the eight a Box2D polygon
    // holds by default.
    s.fixture(mixed, regular(b2Vec2(10, 0), 12, 2), {polygon});
    s.fixture(mixed, regular(b2Vec2(15, 0), 30, 2), {polygon});
    s.fixture(mixed, star(b2Vec2(0, 8), 6, 0.8f, 2, 0.2f), {{MFST_POLYGON, 0.2f}});
    s.fixture(mixed, star(b2Vec2(6, 8), 5, 0.7f, 1.6f), {{MFST_LOOP, 0}});
    s.fixture(mixed, star(b2Vec2(12, 8), 5, 0.7f, 1.6f), {{MFST_LOOP, 0.3f}});
    s.fixture(mixed, {{0, 14}, {2, 15}, {4, 14}, {6, 16}}, {{MFST_LINE, 0}});
    s.fixture(mixed, {{8, 14}, {10, 15}, {12, 14}, {14, 16}}, {{MFST_LINE, 0.25f}});
    s.fixture(mixed, {{0, 20}, {1, 21}, {2, 20}}, {{MFST_CIRCLE, 0.4f}});
    // The first segment, (5,20) to (6,21), and the third, (6,20) to (5,21), meet at (5.5,20.5).
    s.fixture(mixed, {{5, 20}, {6, 21}, {6, 20}, {5, 21}}, {polygon});                 // crosses itself
    // Vertices 1 and 3 are both (9,20), so the outline runs out to (9,21) and back over the same
    // line.
    s.fixture(mixed, {{8, 20}, {9, 20}, {9, 21}, {9, 20}, {8, 21}}, {polygon});        // coincident
    s.fixture(mixed, comb(b2Vec2(0, 25), 9), {polygon});
    s.fixture(mixed, reversed(star(b2Vec2(20, 8), 7, 1, 2)), {polygon});               // clockwise
    // Two vertices lie exactly on the bottom side between its ends, and one lies 0.0001 above the
    // top side: a corner that is straight and one that is only nearly so.
    s.fixture(mixed, {{0, 30}, {1, 30}, {2, 30}, {3, 30}, {3, 31}, {2, 31.0001f}, {0, 31}}, {polygon});
    s.fixture(mixed, {{6, 30}, {6.0001f, 30}, {6, 30.0001f}}, {polygon});               // too small
    // Two shapes on one item, so pieces of both kinds have to stay together in one run of the
    // body's list.
    s.fixture(mixed, star(b2Vec2(12, 30), 4, 0.6f, 1.5f), {polygon, {MFST_CIRCLE, 0.3f}});
    s.fixture(mixed, regular(b2Vec2(18, 30), 9, 1), {{MFST_LOOP, 0}, {MFST_LINE, 0.1f}});
    // The largest outline here, with 80 vertices.
    s.fixture(mixed, star(b2Vec2(0, 40), 40, 3, 4), {polygon});

    // Differs from the defaults in every value, so that a property which does not reach the pieces
    // shows. The group is negative, which checks that the sign survives.
    Properties other;
    other.density = 0;
    other.friction = 0.7f;
    other.restitution = 0.4f;
    other.sensor = true;
    other.category = 4;
    other.mask = 0x00F0;
    other.group = -3;
    MetaBody* still = s.body(b2_staticBody, b2Vec2(-30, 0));
    s.fixture(still, star(b2Vec2(0, 0), 8, 1, 3), {polygon}, other);
    s.fixture(still, regular(b2Vec2(6, 0), 5, 1), {{MFST_LOOP, 0}}, other);

    MetaBody* moving = s.body(b2_kinematicBody, b2Vec2(0, -30), 1.2f);
    s.fixture(moving, comb(b2Vec2(-8, 0), 5), {polygon});

    Properties heavy;
    heavy.density = 5;
    MetaBody* fixedRotation = s.body(b2_dynamicBody, b2Vec2(30, 0), 0, true);
    s.fixture(fixedRotation, star(b2Vec2(0, 0), 9, 1, 2), {polygon}, heavy);
    // The same outline in the same place as the item before it, but without density and as a
    // sensor, so only the properties can tell their pieces apart.
    s.fixture(fixedRotation, star(b2Vec2(0, 0), 9, 1, 2), {polygon}, other);

    // Small outlines far from their body's origin: the engine cannot hold the
    // mass of some of their pieces, alone or with the others. One item to a
    // body, so that what is refused does not hang on the order of the pass.
    int k = 0;
    // Seven distances with five bodies each. A float near 20000 moves in steps of about 0.002, so
    // the small star, with an inner radius of 0.05, has only some 25 steps from its centre to an
    // inner corner.
    for (float distance : {30.0f, 300.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 20000.0f}) {
        // Each call makes a new body. It reads k when called, so the five bodies of one round
        // share a position and an angle.
        auto far = [&] { return s.body(b2_dynamicBody, b2Vec2(60, 10.0f * float(k)), 0.1f * float(k)); };
        const b2Vec2 at(distance, 0.5f * distance);
        s.fixture(far(), star(at, 8, 0.4f, 1, 0.1f * float(k)), {polygon});
        s.fixture(far(), star(at + b2Vec2(3, 0), 6, 0.05f, 0.12f), {polygon, {MFST_CIRCLE, 0.02f}});
        s.fixture(far(), regular(at + b2Vec2(0, 3), 7, 0.3f), {{MFST_LOOP, 0.01f}});
        s.fixture(far(), comb(at + b2Vec2(-20, 0), 6), {polygon});
        s.fixture(far(), star(at + b2Vec2(0, -5), 12, 1, 1.5f), {{MFST_POLYGON, 0.05f}});
        k++;
    }
}

// The messages of a pass come in the order of its items: that of their addresses.
QStringList sorted(QStringList lines)
{
    // The list is passed by value, so the caller's order stays as it was.
    lines.sort();
    return lines;
}

// The lines of after that differ from before, by index, and the count.
QStringList changes(const QStringList& before, const QStringList& after)
{
    // The count always comes first. Equal lists give that one line and nothing else, and lines
    // missing at the end show only in the count.
    QStringList out = {QStringLiteral("lines %1").arg(after.size())};
    for (int i = 0; i < after.size(); i++)
        if (i >= before.size() || before[i] != after[i])
            out << QStringLiteral("%1: %2").arg(i).arg(after[i]);
    return out;
}

QString referencePath()
{
    // The reference lies in the source tree beside the tests, so a run that writes it changes the
    // file the next run compares with.
    return QDir::cleanPath(testDataDir() + QStringLiteral("/../document/fixture_pieces.reference"));
}

// The reference's sections by name: lines up to the next "== " line.
std::map<QString, QStringList> readReference()
{
    // A file that cannot be opened gives an empty map; the comparison then fails for each section
    // and names the path it looked at.
    std::map<QString, QStringList> sections;
    QFile file(referencePath());
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith(QLatin1String("== "))) {
            current = line.mid(3);
            // Makes the entry even when no line follows. A pass without warnings is recorded as a
            // section without lines, and it must be found, not reported as missing.
            sections[current];
        }
        else if (!line.isEmpty())
            sections[current] << line;
    }
    return sections;
}

bool writingReference()
{
    // Asks only whether the variable is set, so a value of 0 also writes the reference.
    return qEnvironmentVariableIsSet("KELP_WRITE_FIXTURE_REFERENCE");
}

void record(const QString& section, const QStringList& lines)
{
    QFile file(referencePath());
    // Appends, since each section is written by a call of its own; the file has to be removed
    // before the first one.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(("== " + section + "\n" + lines.join('\n') + "\n").toUtf8());
}

// Compares line by line, so that a failure names the first piece that differs.
void expectAsReference(const QString& section, const QStringList& lines)
{
    // When writing, nothing is compared, so such a run passes whatever the construction makes.
    if (writingReference()) {
        record(section, lines);
        return;
    }
    // Read at the first comparison and kept for the rest of the process.
    static const std::map<QString, QStringList> reference = readReference();
    const auto it = reference.find(section);
    ASSERT_NE(reference.end(), it) << "no section " << section.toStdString() << " in " << referencePath().toStdString();
    const QStringList& expected = it->second;
    // Stops at the first differing line, as one changed piece often shifts all that follow. The
    // lengths are compared only when the common part is equal, which then catches lines added or
    // lost at the end.
    for (int i = 0; i < std::min(expected.size(), lines.size()); i++)
        ASSERT_EQ(expected[i].toStdString(), lines[i].toStdString()) << section.toStdString() << " line " << i;
    EXPECT_EQ(expected.size(), lines.size()) << section.toStdString();
}

// Saves the two global settings that the tests change and puts them back afterwards, also when a
// test has stopped at a failed assertion.
class FixturePieces : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test of the suite, so that appended sections start from an
        // empty file and none of a former run remains.
        if (writingReference())
            QFile::remove(referencePath());
    }
    void SetUp() override
    {
        m_method = g_polygonDecompositionMethod;
        m_mainThread = g_doFixtureReconstructionInMainThread;
    }
    void TearDown() override
    {
        g_polygonDecompositionMethod = m_method;
        g_doFixtureReconstructionInMainThread = m_mainThread;
    }

private:
    int m_method = 0;
    bool m_mainThread = false;
};

TEST_F(FixturePieces, RebuiltOutlinesMakeTheReferencePieces)
{
    // Each method gets a new scene and sections of its own, as the two may cut the same outline
    // into different pieces.
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        g_polygonDecompositionMethod = method;
        Scene scene;
        fillScene(scene);
        // Starts after the scene is filled, so it holds the warnings of the rebuild and not those
        // of making the items.
        LogCapture log(LL_WARNING);
        g_doFixtureReconstructionInMainThread = true;
        scene.rebuildAll();
        const QString name = QStringLiteral("rebuild, method %1").arg(method);
        const QStringList built = describe(scene.doc);
        // Sorted because the order of the messages is not fixed from run to run, while their texts
        // are.
        const QStringList warned = sorted(log.lines());
        expectAsReference(name, built);
        expectAsReference(name + ", warnings", warned);

        // Again, from built pieces, on the worker thread: the same pieces.
        g_doFixtureReconstructionInMainThread = false;
        LogCapture logAgain(LL_WARNING);
        scene.rebuildAll();
        // Compares with the first pass and not with the full text, so the recorded section stays
        // short: only the line count when the second pass makes the same pieces.
        expectAsReference(name + ", again", changes(built, describe(scene.doc)));
        expectAsReference(name + ", again, warnings", changes(warned, sorted(logAgain.lines())));
    }
}

// Raw info: bodies of one and of several engine fixtures of every kind, a
// sleeping body that turns, given mass data, and shapes the construction
// makes otherwise (an edge, a circle below its smallest radius).
const char* const s_rawScene = R"({"metaworld":null,"gravity":{"x":0,"y":-10},"body":[
 {"name":"spinner","type":2,"position":{"x":3,"y":1},"angle":0.5,"angularVelocity":2,
  "linearVelocity":{"x":1,"y":-1},"awake":false,"fixture":[
  {"name":"offset box","density":2,"friction":0.3,
   "polygon":{"vertices":{"x":[1,3,3,1],"y":[1,1,2,2]}}}]},
 {"name":"many","type":2,"position":{"x":-5,"y":0},"awake":true,"angularVelocity":0.5,"fixture":[
  {"name":"ball","density":1,"restitution":0.5,"circle":{"center":{"x":0.5,"y":0},"radius":0.7}},
  {"name":"octagon","density":3,"sensor":true,"filter-categoryBits":2,"filter-maskBits":5,"filter-groupIndex":-2,
   "polygon":{"vertices":{"x":[1,0.7,0,-0.7,-1,-0.7,0,0.7],"y":[0,0.7,1,0.7,0,-0.7,-1,-0.7]}}},
  {"name":"edge","density":1,"edge":{"vertex1":{"x":0,"y":0},"vertex2":{"x":2,"y":1}}},
  {"name":"open","density":0,"chain":{"vertices":{"x":[0,1,2,3],"y":[0,1,0,1]},
   "hasPrevVertex":true,"prevVertex":{"x":-1,"y":0},"hasNextVertex":true,"nextVertex":{"x":4,"y":0}}},
  {"name":"loop","density":1,"loop":{"vertices":{"x":[0,4,4,0],"y":[0,0,3,3]}}},
  {"name":"pair","density":1,"polygon":{"vertices":{"x":[5,6],"y":[5,5]}}},
  {"name":"triangle","density":1.5,"polygon":{"vertices":{"x":[0,1,0],"y":[0,0,1]}}}]},
 {"name":"tiny ball","type":2,"fixture":[
  {"name":"dot","density":1,"circle":{"center":{"x":0,"y":0},"radius":0.001}}]},
 {"name":"given mass","type":2,"position":{"x":9,"y":9},"massData-mass":7,"massData-I":3,
  "massData-center":{"x":0.25,"y":0},"fixture":[
  {"name":"square","density":1,"polygon":{"vertices":{"x":[-1,1,1,-1],"y":[-1,-1,1,1]}}}]},
 {"name":"ground","type":0,"fixture":[
  {"name":"floor","friction":0.9,"chain":{"vertices":{"x":[-20,0,20],"y":[0,-1,0]}}},
  {"name":"slab","polygon":{"vertices":{"x":[-20,20,20,-20],"y":[-3,-3,-2,-2]}}}]},
 {"name":"lift","type":1,"position":{"x":0,"y":5},"linearVelocity":{"x":0,"y":1},"fixture":[
  {"name":"platform","density":1,"polygon":{"vertices":{"x":[-2,2,2,-2],"y":[0,0,0.2,0.2]}}},
  {"name":"post","density":1,"polygon":{"vertices":{"x":[-0.1,0.1,0.1,-0.1],"y":[0,0,2,2]}}}]},
 {"name":"sleeper","type":2,"position":{"x":4,"y":-4},"awake":false,"fixture":[
  {"name":"plate","density":1,"polygon":{"vertices":{"x":[0,2,2,0],"y":[0,0,1,1]}}},
  {"name":"knob","density":1,"circle":{"center":{"x":1,"y":2},"radius":0.5}}]}
]})";

TEST_F(FixturePieces, OpenedRawSceneMakesTheReferencePiecesAndItems)
{
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("raw.json"));
    {
        // The inner block closes the file, so all of the text is on disk before the document opens
        // it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(s_rawScene);
    }
    // Both rounds are held against the same sections, so the thread that does the work must make
    // no difference.
    for (bool mainThread : {true, false}) {
        SCOPED_TRACE(mainThread);
        g_doFixtureReconstructionInMainThread = mainThread;
        // Created before the document, because opening is what gives the warnings here.
        LogCapture log(LL_WARNING);
        EditorDocument doc(file, nullptr);
        ASSERT_TRUE(doc.isValid());
        QStringList lines = describe(doc);
        Json::StreamWriterBuilder writer;
        // An empty indentation makes the writer put the whole document on one line, which suits a
        // reference compared line by line.
        writer["indentation"] = "";
        // The document is written back as well, so the comparison covers the items and not just
        // the engine fixtures.
        lines << QString::fromStdString(Json::writeString(writer, doc.writeMetaworld(dir.path())));
        expectAsReference(QStringLiteral("raw scene"), lines);
        // The temporary folder has another name in each run, so it is replaced by a fixed text
        // before the comparison.
        expectAsReference(QStringLiteral("raw scene, warnings"),
                          sorted(log.lines()).replaceInStrings(dir.path(), QStringLiteral("<folder>")));
        // A second round would append the same sections again, and the reader would join them
        // under one name, doubling every list.
        if (writingReference())
            break;
    }
}

} // namespace

namespace {

// Bodies most of which the codec makes as their fixture items' construction
// would (opening keeps those): of one engine fixture, and of several, among
// them bodies with a fixture the construction makes otherwise (an edge, a
// concave outline, a rounding), which are built again whole. A rebuild of
// every item afterwards changes nothing.
const char* const s_keptScene = R"({"metaworld":null,"body":[
 {"type":2,"position":{"x":1,"y":2},"angle":0.7,"fixture":[{"name":"box","density":1,"friction":0.4,
  "polygon":{"vertices":{"x":[-1,1,1.5,1,-1],"y":[-1,-1,0,1,1]}}}]},
 {"type":2,"awake":false,"linearVelocity":{"x":2,"y":-1},"fixture":[{"name":"octagon","density":3,
  "restitution":0.25,"sensor":true,"filter-categoryBits":4,"filter-maskBits":9,"filter-groupIndex":3,
  "polygon":{"vertices":{"x":[2,1.4,0,-1.4,-2,-1.4,0,1.4],"y":[0,1.4,2,1.4,0,-1.4,-2,-1.4]}}}]},
 {"type":2,"fixedRotation":true,"position":{"x":-3,"y":0},"fixture":[{"name":"ball","density":2,
  "circle":{"center":{"x":0.5,"y":3},"radius":0.75}}]},
 {"type":2,"fixture":[{"name":"weightless","density":0,"polygon":{"vertices":{"x":[0,1,0],"y":[0,0,1]}}}]},
 {"type":0,"angle":1,"fixture":[{"name":"ground","friction":0.9,
  "polygon":{"vertices":{"x":[-10,10,10,-10],"y":[-1,-1,0,0]}}}]},
 {"type":1,"angularVelocity":1.5,"fixture":[{"name":"rotor","density":1,
  "circle":{"center":{"x":1,"y":0},"radius":0.3}}]},
 {"type":2,"position":{"x":5,"y":5},"massData-mass":9,"massData-I":2,"fixture":[{"name":"given","density":1,
  "polygon":{"vertices":{"x":[0,2,2,0],"y":[0,0,1,1]}}}]},
 {"type":2,"position":{"x":20000,"y":0},"fixture":[{"name":"far","density":1,
  "polygon":{"vertices":{"x":[30,30.5,30.5,30],"y":[0,0,0.5,0.5]}}}]},
 {"type":2,"angularVelocity":1,"fixture":[{"name":"spinning","density":1,
  "polygon":{"vertices":{"x":[1,2,2,1],"y":[1,1,2,2]}}}]},
 {"type":2,"position":{"x":-7,"y":3},"linearVelocity":{"x":0.5,"y":0},"fixture":[
  {"name":"hull","density":1,"friction":0.3,"polygon":{"vertices":{"x":[-1,1,1.5,1,-1],"y":[-1,-1,0,1,1]}}},
  {"name":"lamp","density":2,"circle":{"center":{"x":0,"y":2},"radius":0.5}},
  {"name":"fin","density":0.5,"polygon":{"vertices":{"x":[-1.3,-1,-1],"y":[0,-0.5,0.5]}}}]},
 {"type":0,"position":{"x":0,"y":-20},"fixture":[
  {"name":"left","polygon":{"vertices":{"x":[-9,-8,-8,-9],"y":[0,0,4,4]}}},
  {"name":"right","polygon":{"vertices":{"x":[8,9,9,8],"y":[0,0,4,4]}}}]},
 {"type":2,"position":{"x":12,"y":0},"fixture":[
  {"name":"plate","density":1,"polygon":{"vertices":{"x":[0,2,2,0],"y":[0,0,1,1]}}},
  {"name":"rail","density":1,"edge":{"vertex1":{"x":0,"y":1},"vertex2":{"x":2,"y":1}}}]},
 {"type":2,"position":{"x":16,"y":0},"fixture":[
  {"name":"knob","density":1,"circle":{"center":{"x":1,"y":2},"radius":0.5}},
  {"name":"hook","density":1,"polygon":{"vertices":{"x":[0,3,3,2,2,0],"y":[0,0,2,2,1,1]}}}]},
 {"type":2,"position":{"x":20,"y":0},"angularVelocity":0.5,"fixture":[
  {"name":"left arm","density":1,"polygon":{"vertices":{"x":[-2,-1,-1,-2],"y":[0,0,1,1]}}},
  {"name":"right arm","density":1,"polygon":{"vertices":{"x":[1,2,2,1],"y":[0,0,1,1]}}}]}
]})";

// Bodies of several engine fixtures, each as the construction makes it, as
// the raw open benchmark's are: opening keeps every one.
const char* const s_allKeptScene = R"({"metaworld":null,"body":[
 {"type":2,"position":{"x":0,"y":0},"fixture":[
  {"name":"box","density":1,"friction":0.3,"polygon":{"vertices":{"x":[-1,1,1.5,1,-1],"y":[-1,-1,0,1,1]}}},
  {"name":"ball","density":2,"circle":{"center":{"x":0,"y":2},"radius":0.5}}]},
 {"type":2,"position":{"x":10,"y":0},"awake":false,"fixture":[
  {"name":"plate","density":1,"polygon":{"vertices":{"x":[0,2,2,0],"y":[0,0,1,1]}}},
  {"name":"weight","density":5,"circle":{"center":{"x":1,"y":-1},"radius":0.25}},
  {"name":"light","density":0,"polygon":{"vertices":{"x":[0,1,0],"y":[1,1,2]}}}]},
 {"type":0,"position":{"x":0,"y":-10},"fixture":[
  {"name":"floor","polygon":{"vertices":{"x":[-20,20,20,-20],"y":[-1,-1,0,0]}}},
  {"name":"bump","circle":{"center":{"x":3,"y":0},"radius":1}}]}
]})";

QString writeScene(const QTemporaryDir& dir, const char* name, const char* text)
{
    // The file is closed when the function returns, before the caller can open it. A name used
    // before is simply overwritten.
    const QString file = dir.filePath(QString::fromLatin1(name));
    QFile out(file);
    // A function that returns a value cannot use ASSERT_TRUE, so a failure is noted here and the
    // document's own validity check stops the test.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    return file;
}

// Every body's mass data, centre and velocities, bit for bit (describe gives
// them for bodies of one item only).
QStringList masses(EditorDocument& doc)
{
    QStringList lines;
    // Covers bodies of several items too. Their sums depend on the order of the fixtures in the
    // last bits, so equal texts before and after a rebuild also mean an equal order.
    for (b2Body* body = doc.getWorld()->GetBodyList(); body; body = body->GetNext()) {
        b2MassData m;
        body->GetMassData(&m);
        lines << QStringLiteral("mass=%1 I=%2 centre=%3 world centre=%4 v=%5 w=%6 awake=%7")
                     .arg(hex(m.mass), hex(m.I), hex(m.center), hex(body->GetWorldCenter()),
                          hex(body->GetLinearVelocity()), hex(body->GetAngularVelocity()))
                     .arg(int(body->IsAwake()));
    }
    return lines;
}

void rebuildEveryFixture(EditorDocument& doc)
{
    // Only queues inside the loop; the rebuild runs afterwards, when the set of items is no longer
    // being walked.
    for (MetaFixture* f : doc.getMetaFixtures())
        doc.queueFixtureForReconstruction(f);
    doc.reconstructB2Fixtures();
}

} // namespace

TEST_F(FixturePieces, FixturesKeptFromARawSceneAreThoseARebuildMakes)
{
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    g_doFixtureReconstructionInMainThread = true;
    // The first scene mixes bodies that are kept with bodies that are built again, and in the
    // second all are kept. The result has to be the same for both.
    for (const char* scene : {s_keptScene, s_allKeptScene}) {
        SCOPED_TRACE(scene == s_keptScene ? "some kept" : "all kept");
        EditorDocument doc(writeScene(dir, "kept.json", scene), nullptr);
        ASSERT_TRUE(doc.isValid());
        // Taken before the rebuild, so it describes the fixtures as opening left them.
        const QStringList opened = describe(doc) + masses(doc);

        rebuildEveryFixture(doc);
        EXPECT_EQ(opened, describe(doc) + masses(doc));
    }
}

TEST_F(FixturePieces, OpeningARawSceneBuildsTheFixturesItKeepsOnce)
{
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    g_doFixtureReconstructionInMainThread = true;
    EditorDocument doc(writeScene(dir, "kept.json", s_allKeptScene), nullptr);
    ASSERT_TRUE(doc.isValid());
    // Each proxy made once, by the codec, and none destroyed.
    uint64_t proxies = 0;
    // Box2D makes one proxy for each child of a shape, and circles and polygons have one child
    // each. The three bodies hold 2, 3 and 2 fixtures, which gives 7.
    for (b2Body* body = doc.getWorld()->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            proxies += uint64_t(f->GetShape()->GetChildCount());
    EXPECT_EQ(7u, proxies);
    // Building even one fixture a second time would add changes to the count without adding
    // fixtures, so the two numbers would part.
    EXPECT_EQ(proxies, doc.getWorld()->GetContactManager().m_broadPhase.GetChangeCount());
}
