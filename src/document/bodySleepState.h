#ifndef BODYSLEEPSTATE_H
#define BODYSLEEPSTATE_H

#include <box2d/b2_math.h>

#include <QString>

#include <vector>

class b2Body;
class EditorDocument;
class MetaBody;
class MetaJoint;

// What a scene file keeps of a body's motion besides its place: whether it is
// awake and its two velocities. The engine changes them as a side effect of
// other edits: it wakes a body whose type, velocity or permission to sleep
// changes, whose fixture becomes a sensor or stops being one, and both bodies
// of a joint it destroys (every joint edit makes the joint again); making a
// body static, fixing its rotation and putting it to sleep zero velocities.
struct BodySleepState
{
    bool awake = false;
    b2Vec2 linearVelocity = b2Vec2(0, 0);
    float angularVelocity = 0;
};

BodySleepState sleepStateOf(const b2Body* body);
// Bit for bit, so that a -0 the engine wrote as 0 counts as a change.
bool sameSleepState(const BodySleepState& a, const BodySleepState& b);

// Gives a body that is not static the state exactly. A sleeping body keeps
// its velocities, as one read asleep from a scene file holds them until
// something wakes it; the engine's own setters cannot leave it so.
void setSleepState(b2Body* body, const BodySleepState& state);

// The parts of the state that an edit's own undo text sets back.
enum SleepStatePart {
    SSP_NONE = 0,
    SSP_AWAKE = 1,
    SSP_LINEAR = 2,
    SSP_ANGULAR = 4,
};

// The state of the bodies an edit can change it on, taken before the edit.
// After the edit, text gives the statements that bring it back, to end the
// edit's undo text: they run after the edit's own undo, which may wake the
// bodies again (undoing a joint edit makes the joint again). Only what differs
// is written, so an edit that leaves a body as it was adds nothing.
class SleepStateUndo
{
public:
    SleepStateUndo() = default;
    explicit SleepStateUndo(MetaBody* body) { add(body); }

    // Null and a body already held are ignored.
    void add(MetaBody* body);

    // ownParts: the SleepStatePart bits that the edit's own undo sets back.
    // undoMayWake: the edit's own undo may wake a body even where the edit
    // left it as it was (undoing a permission to sleep takes it away).
    QString text(EditorDocument* doc, int ownParts, bool undoMayWake) const;

private:
    struct Before
    {
        MetaBody* body;
        BodySleepState state;
        bool isStatic;
    };
    std::vector<Before> m_before;
};

// The state of the bodies that making the joint again wakes: its own two and
// those of the gear joints on it.
SleepStateUndo sleepOfJointBodies(EditorDocument* doc, MetaJoint* joint);

// The arguments of the body method that puts it to sleep with its
// velocities, "vx,vy,w" as the undo texts write numbers.
QString sleepWithVelocitiesArguments(b2Vec2 linearVelocity, float angularVelocity);

#endif
