// step: the listed bodies move in the editing world while the rest is held.
#include "scripting/script_itemOperations.h"

#include "app/unattendedScripts.h"
#include "document/stepBodies.h"
#include "scripting/script_itemOperations_handles.h"
#include "scripting/scriptRun.h"

using namespace AngelScript;

void step_bodies(const CScriptArray& bodies, int steps)
{
    EditorDocument* doc = scriptDocument();
    if (bodies.GetSize() == 0 || !scriptMayAct("step"))
        return;
    const std::vector<redezozuvi_body*> handles = handlesOf<redezozuvi_body>(bodies);
    ItemSet<MetaBody> listed;
    for (MetaItem* item : liveItemsOf(handles))
        listed.insert(itemOfKind<MetaBody>(item));
    if (!listed.empty())
        stepBodies(doc, listed, steps, scriptStopAsked);
    refreshHandles(handles);
    // Cancel stopped the call part way: the script ends there, as it would
    // at its next line, even when no line follows.
    asIScriptContext* context = asGetActiveContext();
    if (context && scriptStopAsked())
        context->Abort();
}
