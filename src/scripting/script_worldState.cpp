/*
 * Connects the script functions for cursor, gravity, simulation settings, bitplane names and
 * selection centre to the running script's document. Getters read the document directly. Each
 * setter first passes its script-side name to scriptMayAct and changes nothing when that refuses.
 * The vector overloads forward to the float ones, so the checks stand in one place.
 */
#include "scripting/script_worldState.h"

#include "app/Log.h"
#include "app/scriptnumber.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "scripting/script_item.h"

#include <QObject>

#include <cmath>

redezozuvi_vec2 redezozuvi_getCursor()
{
    return redezozuvi_vec2(scriptDocument()->getCursorPosition());
}

void redezozuvi_setCursor_floatfloat(float x, float y)
{
    EditorDocument* doc = scriptDocument();
    // Asked before the numbers are tested, so a call that may not act logs no warning about its
    // values.
    if (!scriptMayAct("setCursor"))
        return;
    // Tools turn and scale about the cursor: it stays a point.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid value for setCursor: %1, %2")
                                  .arg(floatToMessageText(x), floatToMessageText(y)));
        return;
    }
    doc->setCursorPosition(b2Vec2(x, y));
}

void redezozuvi_setCursor_vec2(redezozuvi_vec2 position)
{
    redezozuvi_setCursor_floatfloat(position.x, position.y);
}

redezozuvi_vec2 redezozuvi_getGravity()
{
    return redezozuvi_vec2(scriptDocument()->getWorld()->GetGravity());
}

void redezozuvi_setGravity_floatfloat(float x, float y)
{
    EditorDocument* doc = scriptDocument();
    if (scriptMayAct("setGravity"))
        doc->setGravityOfWorld(b2Vec2(x, y));
}

void redezozuvi_setGravity_vec2(redezozuvi_vec2 gravity)
{
    redezozuvi_setGravity_floatfloat(gravity.x, gravity.y);
}

void redezozuvi_setSimulationFPS(float stepsPerSecond)
{
    EditorDocument* doc = scriptDocument();
    if (scriptMayAct("setSimulationStepsPerSecond"))
        doc->setFPSOfWorld(stepsPerSecond);
}

void redezozuvi_setPositionIterations(int iterations)
{
    EditorDocument* doc = scriptDocument();
    if (scriptMayAct("setSimulationPositionIterations"))
        doc->setPositionIterationsOfWorld(iterations);
}

void redezozuvi_setVelocityIterations(int iterations)
{
    EditorDocument* doc = scriptDocument();
    if (scriptMayAct("setSimulationVelocityIterations"))
        doc->setVelocityIterationsOfWorld(iterations);
}

void set_collision_bitplane_name(int index, const std::string& name)
{
    EditorDocument* doc = scriptDocument();
    // The index goes on as given; its range is left to the document. Only the text is converted
    // here.
    if (scriptMayAct("setCollisionBitplaneName"))
        doc->setCollisionBitplaneName(index, fromScriptString(name));
}

std::string get_collision_bitplane_name(int index)
{
    return toScriptString(scriptDocument()->getCollisionBitplaneName(index));
}

redezozuvi_vec2 getSelectionCenter_script(int editMethod)
{
    EditorDocument* doc = scriptDocument();
    // The world is no selection.
    if (editMethod < EM_BODY || editMethod > EM_OBJECT || editMethod == EM_WORLD)
        return redezozuvi_vec2(0, 0);
    // The script's number is a plain int, so it is tested before the cast to the enum. 2 gets here
    // and asks for the vertices, while -1, 4 (the world) and 8 have already returned (0, 0).
    return redezozuvi_vec2(doc->getSelectionCenter(_editMethod(editMethod)));
}
