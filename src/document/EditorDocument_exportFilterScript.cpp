#include "document/EditorDocument.h"

#include <cassert>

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
    return noFunction(m_exportFilterScript.bodyItem);
}

bool EditorDocument::scriptSaysItemShouldBeExported(b2Fixture*)
{
    return noFunction(m_exportFilterScript.fixtureItem);
}

// A joint also needs both its bodies accepted by the body function.
bool EditorDocument::scriptSaysItemShouldBeExported(b2Joint*)
{
    return noFunction(m_exportFilterScript.jointItem)
           && noFunction(m_exportFilterScript.bodyItem);
}

bool EditorDocument::scriptSaysItemShouldBeExported(SceneCodecImage*)
{
    return noFunction(m_exportFilterScript.imageItem);
}

bool EditorDocument::scriptSaysItemShouldBeExported(SceneCodecObject*)
{
    return noFunction(m_exportFilterScript.objectItem);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2World*, const std::string&)
{
    return noFunction(m_exportFilterScript.worldProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Body*, const std::string&)
{
    return noFunction(m_exportFilterScript.bodyProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Fixture*, const std::string&)
{
    return noFunction(m_exportFilterScript.fixtureProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(b2Joint*, const std::string&)
{
    return noFunction(m_exportFilterScript.jointProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(SceneCodecImage*, const std::string&)
{
    return noFunction(m_exportFilterScript.imageProperty);
}

bool EditorDocument::scriptSaysPropertyShouldBeExported(SceneCodecObject*, const std::string&)
{
    return noFunction(m_exportFilterScript.objectProperty);
}
