// What a translation commits for each kind: movements in the frames the
// items keep, the joint branches, and what the hooks are told.
#include "views/editorScene.h"

#include "document/RecordingOff.h"
#include "document/jointProperties.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"

#include <QUndoStack>

#include <cmath>

namespace {

bool near(b2Vec2 a, b2Vec2 b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f;
}

QString bodyJson(b2Vec2 p, float angle)
{
    return QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},"angle":%3,"fixture":[%4]})")
        .arg(double(p.x))
        .arg(double(p.y))
        .arg(double(angle))
        .arg(EditorScene::box(0, 0, 0.5f));
}

} // namespace

class TstTranslateCommits : public QObject
{
    Q_OBJECT

private:
    EditorScene m_scene;
    TestViewHost* m_host = nullptr;
    std::unique_ptr<EditorView> m_view;
    int m_steps = 0;

    EditorDocument* doc() { return m_scene.doc.get(); }
    MetaBody* body(b2Vec2 p, float angle = 0)
    {
        RecordingOff off;
        MetaBody* made = doc()->addBody(-1, bodyJson(p, angle));
        doc()->reconstructB2Fixtures();
        return made;
    }
    MetaJoint* joint(const char* type, MetaBody* a, MetaBody* b, const char* more = "")
    {
        RecordingOff off;
        return doc()->addJoint(-1, QStringLiteral(R"({"type":"%1","bodyA":%2,"bodyB":%3,"anchorA":0,"anchorB":0%4})")
                                       .arg(QLatin1String(type))
                                       .arg(m_scene.id(a))
                                       .arg(m_scene.id(b))
                                       .arg(QLatin1String(more)));
    }
    MetaFixture* fixtureOf(MetaBody* b)
    {
        ItemSet<MetaItem> fixtures;
        doc()->getMetaFixturesForBody(b, fixtures);
        return qobject_cast<MetaFixture*>(*fixtures.begin());
    }
    void select(ItemSet<MetaItem> items, MetaItem::type type)
    {
        RecordingOff off;
        m_scene.select(items, type);
    }
    // Translates the selection of the method by d as one gesture.
    bool translate(_editMethod method, b2Vec2 d, uint32_t bits = 0)
    {
        m_view->setEditMethod(method);
        ControlState& state = m_view->getOwnControlState();
        state.word = CS_TRANSLATE | bits;
        state.startPoint = b2Vec2(0, 0);
        state.currentPoint = d;
        m_steps = doc()->getUndoStack()->count();
        return m_view->accept(true);
    }
    QString lastStep() { return doc()->getUndoStack()->text(doc()->getUndoStack()->count() - 1); }

private slots:
    void init()
    {
        m_scene.doc.reset(new EditorDocument);
        m_host = new TestViewHost;
        m_view.reset(new EditorView);
        m_view->setDocument(doc());
        g_enableCommandRecording = true;
    }
    void cleanup()
    {
        m_view->setDocument(nullptr);
        m_view.reset();
        delete m_host;
    }

    // A fixture of a body turned a quarter, moved by (1, 0) in the world,
    // moves by (0, -1) in its body.
    void fixturesMoveInTheirBodysFrame()
    {
        MetaBody* turned = body(b2Vec2(1, 1), b2_pi / 2);
        MetaFixture* box = fixtureOf(turned);
        const b2Vec2 before = box->getVertexLocalPosition(0);
        select({box}, MetaItem::MIT_FIXTURE);
        QVERIFY(translate(EM_FIXTURE, b2Vec2(1, 0)));
        QVERIFY(near(box->getVertexLocalPosition(0), before + b2Vec2(0, -1)));
        QCOMPARE(lastStep(), QStringLiteral("translation of 1 fixture"));
        QCOMPARE(doc()->getUndoStack()->count(), m_steps + 1);
    }

    // An image on a body turned half way moves by minus the delta in the
    // body's frame; one without a body by the delta itself.
    void imagesMoveInTheirFrames()
    {
        MetaBody* upsideDown = body(b2Vec2(0, 0), b2_pi);
        MetaImage *onBody = nullptr, *alone = nullptr;
        {
            RecordingOff off;
            onBody = doc()->addImage(QString(), b2Vec2(1, 1));
            ItemSet<MetaItem> one{onBody};
            doc()->setBodyOfImages(one, upsideDown);
            alone = doc()->addImage(QString(), b2Vec2(-2, 0));
        }
        const b2Vec2 localBefore = onBody->getCenter(), worldBefore = alone->getCenter();
        select({onBody, alone}, MetaItem::MIT_IMAGE);
        QVERIFY(translate(EM_IMAGE, b2Vec2(0.5f, 0.25f)));
        QVERIFY(near(onBody->getCenter(), localBefore - b2Vec2(0.5f, 0.25f)));
        QVERIFY(near(alone->getCenter(), worldBefore + b2Vec2(0.5f, 0.25f)));
        QCOMPARE(lastStep(), QStringLiteral("translation of 2 images"));
    }

    // Anchors B: a motor joint's stays, a revolute joint's moves; the hook
    // lists both joints.
    void anchorsBLeaveMotorJoints()
    {
        MetaBody* a = body(b2Vec2(0, 0));
        MetaBody* b = body(b2Vec2(3, 0));
        MetaJoint* motor = joint("motor", a, b);
        MetaJoint* hinge = joint("revolute", a, b);
        select({motor, hinge}, MetaItem::MIT_JOINT);
        const b2Vec2 motorB = motor->getB2Joint()->GetAnchorB(), hingeB = hinge->getB2Joint()->GetAnchorB();
        QVERIFY(translate(EM_JOINT, b2Vec2(0, 1), CS_JOINT_ANCHOR_B));
        QVERIFY(near(motor->getB2Joint()->GetAnchorB(), motorB));
        QVERIFY(near(hinge->getB2Joint()->GetAnchorB(), hingeB + b2Vec2(0, 1)));
        QCOMPARE(lastStep(), QStringLiteral("translation of 2 joint anchors"));
        QCOMPARE(int(m_host->manipulationHooks.size()), 1);
        QCOMPARE(m_host->manipulationHooks[0].event, JOINTS_MANIPULATED);
        QCOMPARE(int(m_host->manipulationHooks[0].data.joints.size()), 2);
    }

    // A length drag puts end B at the joint's length along its direction and
    // moves it by d; anchors too close together keep their length.
    void jointLengths()
    {
        MetaBody* a = body(b2Vec2(0, 0));
        MetaBody* b = body(b2Vec2(2, 0));
        MetaBody* c = body(b2Vec2(0.004f, 5));
        MetaBody* d = body(b2Vec2(0, 5));
        MetaJoint* rope = joint("distance", a, b, ",\"length\":3");
        MetaJoint* tight = joint("distance", d, c, ",\"length\":1");
        select({rope, tight}, MetaItem::MIT_JOINT);
        QVERIFY(translate(EM_JOINT, b2Vec2(0, 4), CS_JOINT_LENGTH));
        QCOMPARE(getJointProperty_float(rope, JPI_LENGTH), 5.0f);
        QCOMPARE(getJointProperty_float(tight, JPI_LENGTH), 1.0f);
        QCOMPARE(lastStep(), QStringLiteral("set 2 joint lengths"));
    }

    // The vertex hook lists each vertex's fixture once per vertex; no
    // movement commits nothing and runs no hook.
    void vertexHookAndNoMovement()
    {
        MetaBody* a = body(b2Vec2(0, 0));
        MetaFixture* box = fixtureOf(a);
        {
            RecordingOff off;
            std::set<MetaVertex> corners{MetaVertex(box, 0), MetaVertex(box, 2)};
            doc()->selectVertices(corners, ST_REPLACE);
        }
        QVERIFY(translate(EM_VERTEX, b2Vec2(0, 0)));
        QCOMPARE(doc()->getUndoStack()->count(), m_steps);
        QVERIFY(m_host->manipulationHooks.empty());
        QVERIFY(translate(EM_VERTEX, b2Vec2(0.25f, 0)));
        QCOMPARE(lastStep(), QStringLiteral("translation of 2 vertices"));
        QCOMPARE(int(m_host->manipulationHooks.size()), 1);
        const ManipulationHookData& data = m_host->manipulationHooks[0].data;
        QCOMPARE(data.type, MH_TRANSLATE);
        QCOMPARE(int(data.vertices.size()), 2);
        QCOMPARE(data.fixtures, (std::vector<MetaFixture*>{box, box}));
    }

    // Without scripts on the event the hook data is not even gathered, and
    // the world method translates nothing.
    void noHookWithoutScriptsAndNothingInTheWorld()
    {
        MetaBody* a = body(b2Vec2(0, 0));
        select({a}, MetaItem::MIT_BODY);
        m_host->hooksAttached = false;
        QVERIFY(translate(EM_BODY, b2Vec2(1, 0)));
        QVERIFY(m_host->manipulationHooks.empty());
        QVERIFY(!translate(EM_WORLD, b2Vec2(1, 0)));
        QCOMPARE(doc()->getUndoStack()->count(), m_steps);
    }
};

QTEST_MAIN(TstTranslateCommits)
#include "tst_translate_commits.moc"
