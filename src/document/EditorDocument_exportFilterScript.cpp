#include "document/EditorDocument.h"

#include <cassert>

namespace AngelScript {
class asIScriptFunction;
}

// One function of the scene's export filter script per question, null when
// the script does not define it. The script host loads them with the script
// and calls them; nothing loads them yet, so every question finds no function.
struct EditorDocument::ExportFilterScript::Functions {
    AngelScript::asIScriptFunction* bodyItem = nullptr;
    AngelScript::asIScriptFunction* fixtureItem = nullptr;
    AngelScript::asIScriptFunction* jointItem = nullptr;
    AngelScript::asIScriptFunction* imageItem = nullptr;
    AngelScript::asIScriptFunction* objectItem = nullptr;
    AngelScript::asIScriptFunction* worldProperty = nullptr;
    AngelScript::asIScriptFunction* bodyProperty = nullptr;
    AngelScript::asIScriptFunction* fixtureProperty = nullptr;
    AngelScript::asIScriptFunction* jointProperty = nullptr;
    AngelScript::asIScriptFunction* imageProperty = nullptr;
    AngelScript::asIScriptFunction* objectProperty = nullptr;
};

EditorDocument::ExportFilterScript::ExportFilterScript() : functions(new Functions) {}

EditorDocument::ExportFilterScript::~ExportFilterScript()
{
    delete functions;
}

namespace {
// Yes when the script has no function for the question. A function can only
// be there once the script host loads it, and the host then asks it itself.
bool noFunction(const AngelScript::asIScriptFunction* function)
{
    assert(!function && "export filter functions are called by the script host");
    return function == nullptr;
}
} // namespace

bool EditorDocument::scriptSaysItemShouldBeExported(b2Body*)
{
    return noFunction(m_exportFilterScript.functions->bodyItem);
}

bool EditorDocument::scriptSaysItemShouldBeExported(b2Fixture*)
{
    return noFunction(m_exportFilterScript.functions->fixtureItem);
}

// A joint also needs both its bodies accepted by the body function.
bool EditorDocument::scriptSaysItemShouldBeExported(b2Joint*)
{
    return noFunction(m_exportFilterScript.functions->jointItem)
           && noFunction(m_exportFilterScript.functions->bodyItem);
}

bool EditorDocument::scriptSaysItemShouldBeExported(SceneCodecImage*)
{
    return noFunction(m_exportFilterScript.functions->imageItem);
}

bool EditorDocument::scriptSaysItemShouldBeExported(SceneCodecObject*)
{
    return noFunction(m_exportFilterScript.functions->objectItem);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2World*, std::string)
{
    return noFunction(m_exportFilterScript.functions->worldProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Body*, std::string)
{
    return noFunction(m_exportFilterScript.functions->bodyProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Fixture*, std::string)
{
    return noFunction(m_exportFilterScript.functions->fixtureProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Joint*, std::string)
{
    return noFunction(m_exportFilterScript.functions->jointProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(SceneCodecImage*, std::string)
{
    return noFunction(m_exportFilterScript.functions->imageProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(SceneCodecObject*, std::string)
{
    return noFunction(m_exportFilterScript.functions->objectProperty);
}
