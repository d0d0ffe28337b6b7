#ifndef SCRIPT_GLOBALS_H
#define SCRIPT_GLOBALS_H

namespace AngelScript {
class asIScriptEngine;
}

// The global functions that the engine set-up registers itself, from one
// table in their order. They come in four runs, each in its place among the
// other registrations.
enum ScriptGlobalsRun {
    // The cursor, gravity and simulation settings: after the value types,
    // before the item types.
    SGR_WORLD_STATE,
    // print to getSelectionCenter: after every item kind's own registrations.
    SGR_AFTER_ITEM_KINDS,
    // Sorting and filtering: after the function types they take.
    SGR_SORT_AND_FILTER,
    // The collision bitplane names to the script hooks: after the custom
    // property definition functions.
    SGR_LAST,
};

void registerScriptGlobals(AngelScript::asIScriptEngine* engine, ScriptGlobalsRun run);

#endif
