#ifndef EDITORDOCUMENT_H
#define EDITORDOCUMENT_H

#include <QString>

namespace AngelScript {
class asIScriptEngine;
}

// One open scene. For now only the script API registration exists.
class EditorDocument
{
public:
    // Registers the script API on the engine and rebuilds the three name
    // patterns below from what the engine then holds.
    static void setupScripting(AngelScript::asIScriptEngine* engine);

    // Alternatives "\bname\b|..." of the registered global functions, object
    // types and object methods, for the script editor's highlighting.
    static QString s_globalFunctionNamesRegExp;
    static QString s_objectTypeNamesRegExp;
    static QString s_objectFunctionNamesRegExp;
};

#endif
