#ifndef SCRIPT_HOOKDATA_H
#define SCRIPT_HOOKDATA_H

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/MetaVertex.h"

#include <QString>

#include <string>
#include <vector>

namespace AngelScript {
class CScriptArray;
}

// An item of a hook's list and the serial it had when listed: a later item
// at the same address is not taken for it.
template <typename Item>
struct HookItem
{
    HookItem(Item* listed) : item(listed), serial(listed ? listed->getSerial() : 0) {}
    Item* item;
    quint32 serial;
};

// A vertex of a hook's list and its fixture's serial when listed.
struct HookVertex
{
    HookVertex(const MetaVertex& listed);
    MetaVertex vertex;
    quint32 serial;
};

// What the scripts of a hook learn about the event that runs them. The code
// that fires an event fills it on the GUI thread just before the event's
// scripts run and puts it back at rest just after; at rest every text is
// empty, both flags are false and every list is empty. The lists hold item
// pointers they do not own, with their serials: scripts see an item deleted
// meanwhile as an invalid handle.
struct ScriptHookData
{
    QString eventName;        // the event's internal name ("KEY_3")
    QString manipulationType; // "TRANSLATE", "ROTATE" or "SCALE" while a gesture's hook runs
    bool ctrlKeyDown = false;
    bool altKeyDown = false;
    std::vector<HookItem<MetaImage>> droppedImages;
    std::vector<HookItem<MetaBody>> manipulatedBodies;
    // For vertices: the owner of each manipulated vertex, once per vertex.
    std::vector<HookItem<MetaFixture>> manipulatedFixtures;
    std::vector<HookItem<MetaJoint>> manipulatedJoints;
    std::vector<HookVertex> manipulatedVertices;
    std::vector<HookItem<MetaImage>> manipulatedImages;
    std::vector<HookItem<MetaSampler>> manipulatedSamplers;
    std::vector<HookItem<MetaObject>> manipulatedObjects;
};

extern ScriptHookData g_scriptHookData;

// The edit mode of the window's active editor view ("BODY", ...); "" without one.
std::string redezozuvi_getCurrentEditMode();
std::string redezozuvi_getHookEventName();
bool redezozuvi_isCtrlKeyDown();
bool redezozuvi_isAltKeyDown();
AngelScript::CScriptArray* redezozuvi_getDroppedImages();
std::string redezozuvi_getCurrentManipulationType();
AngelScript::CScriptArray* redezozuvi_getManipulatedBodies();
AngelScript::CScriptArray* redezozuvi_getManipulatedFixtures();
AngelScript::CScriptArray* redezozuvi_getManipulatedJoints();
AngelScript::CScriptArray* redezozuvi_getManipulatedVertices();
AngelScript::CScriptArray* redezozuvi_getManipulatedImages();
AngelScript::CScriptArray* redezozuvi_getManipulatedSamplers();
AngelScript::CScriptArray* redezozuvi_getManipulatedObjects();

#endif
