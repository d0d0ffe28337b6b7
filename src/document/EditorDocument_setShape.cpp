/*
 * Sets the radius and the type of one shape of a fixture. Both setters check the value, the shape
 * index and the fixture's ID, return true at once when nothing would change, and let the fixture
 * make the change. They then queue the fixture for reconstruction and, if recording is on, push
 * one undo command that names the fixture by ID and the shape by index.
 */
#include "document/setterKinds.h"

#include "items/MetaFixture.h"

#include <QUndoStack>

namespace {
// Checks shared by the two shape setters; false when the call must stop.
bool validShapeCall(EditorDocument* doc, MetaFixture* fixture, int index)
{
    if (!fixture)
        return false;
    // The asserts stop a debug build at the faulty call. With NDEBUG they vanish, so the same
    // conditions are tested again below to end the call with false.
    assert(index > -1 && "index > -1");
    if (index < 0 || index >= fixture->getNumShapes())
        return false;
    assert(doc->getIDOfFixture(fixture) != 0 && "fixtureId");
    return doc->getIDOfFixture(fixture) != 0;
}
} // namespace

bool EditorDocument::shape_setRadius(MetaFixture* fixture, int index, float radius)
{
    if (!scriptMayAct("setRadius"))
        return false;
    if (!fixture)
        return false;
    // NaN is not below 0 and goes on to the finite test, while negative infinity is reported here
    // as negative. Both branches raise the count of refused values as well as logging.
    if (radius < 0) {
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set negative radius for shape"));
        return false;
    }
    if (!std::isfinite(radius)) {
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set invalid radius for shape: %1")
                                  .arg(floatToMessageText(radius)));
        return false;
    }
    // A radius reaches as far from its vertex as a coordinate from the origin.
    if (!acceptSetterValue(SVR_COORDINATE, "shape", "setRadius", radius))
        return false;
    if (!validShapeCall(this, fixture, index))
        return false;
    // The shape is read by index, which is valid from here on because validShapeCall has passed.
    const float old = fixture->getShapeRadius(index);
    if (old == radius)
        return true;
    // A refusal by the fixture ends the call before anything is queued or recorded.
    if (!fixture->setShapeRadius(index, radius))
        return false;
    // Queued before the recording test, so the fixture is rebuilt even when no undo step is
    // wanted.
    queueFixtureForReconstruction(fixture);
    if (!g_enableCommandRecording)
        return true;
    NestedMacro macro(m_undo.stack(), QObject::tr("set radius of shape"));
    pushCommand(new SetShapeRadiusCommand(this, getIDOfFixture(fixture), index, old, radius));
    return true;
}

bool EditorDocument::shape_setType(MetaFixture* fixture, int index, int type)
{
    if (!scriptMayAct("setType"))
        return false;
    if (!fixture)
        return false;
    // This range check must come before the cast to _metaFixtureShapeType further down.
    if (type < MFST_CIRCLE || type > MFST_LOOP) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to set invalid shape type: %1").arg(type));
        return false;
    }
    if (!validShapeCall(this, fixture, index))
        return false;
    const int old = (int)fixture->getShape(index)->getType();
    if (old == type)
        return true;
    // The readers drop a line of fewer vertices (the shape itself refuses
    // polygons and loops of fewer than 3).
    if (type == MFST_LINE && fixture->getNumVertices() < 2) {
        // With 1 vertex a line is refused here; with 2 it passes, and a polygon or loop is left to
        // setShapeType.
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring attempt to make shape %1 of fixture %2 a line: a line needs at "
                                          "least 2 vertices and the fixture has %3")
                                  .arg(index)
                                  .arg(getNameOfFixture(fixture))
                                  .arg(fixture->getNumVertices()));
        return false;
    }
    // The old type was read before this call, because the command needs it and the shape no longer
    // has it.
    if (!fixture->setShapeType(index, (_metaFixtureShapeType)type))
        return false;
    queueFixtureForReconstruction(fixture);
    if (!g_enableCommandRecording)
        return true;
    NestedMacro macro(m_undo.stack(), QObject::tr("set type of shape"));
    pushCommand(new SetShapeTypeCommand(this, getIDOfFixture(fixture), index, old, type));
    return true;
}
