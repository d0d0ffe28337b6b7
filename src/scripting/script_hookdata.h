#ifndef SCRIPT_HOOKDATA_H
#define SCRIPT_HOOKDATA_H

#include "items/MetaVertex.h"

#include <QString>

#include <string>
#include <vector>

namespace AngelScript {
class CScriptArray;
}
class MetaBody;
class MetaFixture;
class MetaImage;
class MetaJoint;
class MetaObject;
class MetaSampler;

// What the scripts of a hook learn about the event that runs them. The code
// that fires an event fills it on the GUI thread just before the event's
// scripts run and puts it back at rest just after; at rest every text is
// empty, both flags are false and every list is empty. The lists hold item
// pointers they do not own: scripts see an item deleted meanwhile as an
// invalid handle.
struct ScriptHookData
{
    QString eventName;        // the event's internal name ("KEY_3")
    QString manipulationType; // "TRANSLATE", "ROTATE" or "SCALE" while a gesture's hook runs
    bool ctrlKeyDown = false;
    bool altKeyDown = false;
    std::vector<MetaImage*> droppedImages;
    std::vector<MetaBody*> manipulatedBodies;
    // For vertices: the owner of each manipulated vertex, once per vertex.
    std::vector<MetaFixture*> manipulatedFixtures;
    std::vector<MetaJoint*> manipulatedJoints;
    std::vector<MetaVertex> manipulatedVertices;
    std::vector<MetaImage*> manipulatedImages;
    std::vector<MetaSampler*> manipulatedSamplers;
    std::vector<MetaObject*> manipulatedObjects;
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
