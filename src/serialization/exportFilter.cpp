/*
 * Decides what an export contains, from two sources: the document's switches for property paths,
 * and an optional script that is also given the item. Both depend on file-level state that
 * ExportedJsonScope sets and clears; outside a scope no document is set, and everything passes.
 * The typed functions only forward to two templates, so the rules stand in one place for all kinds
 * of item.
 */
#include "serialization/exportFilter.h"

#include "document/EditorDocument.h"
#include "serialization/SceneCodecImage.h"

EditorDocument* g_documentForExportedJson = nullptr;
bool g_shouldExcludeSpecifiedProperties = false;

namespace {
ExportFilterScript* g_exportFilterScript = nullptr;
} // namespace

// Only the pointer is kept, so the script must live until another or null is set. Null leaves the
// document's switches as the only filter.
void setExportFilterScript(ExportFilterScript* script)
{
    g_exportFilterScript = script;
}

namespace {
// Most documents switch nothing off: then no identifier need be looked up.
bool excludesNothing()
{
    // The document is tested before it is used, and the callers rely on this too: they touch the
    // document only when this returns false.
    return !g_shouldExcludeSpecifiedProperties || !g_documentForExportedJson
           || g_documentForExportedJson->getExportedPropertyStatuses().empty();
}
} // namespace

bool shouldExport_general(const std::string& identifier)
{
    return excludesNothing() || g_documentForExportedJson->getExportedPropertyStatus(identifier, true);
}

bool shouldExport_general(const char* identifier)
{
    return excludesNothing() || g_documentForExportedJson->getExportedPropertyStatus(identifier, true);
}

namespace {
template <class Item> bool propertyPasses(Item* item, const std::string& identifier)
{
    // The switch comes first, so the script can hold back more but cannot bring back a path the
    // document has switched off.
    if (!shouldExport_general(identifier))
        return false;
    if (!g_documentForExportedJson || !g_exportFilterScript)
        return true;
    return g_exportFilterScript->propertyPasses(g_documentForExportedJson, item, identifier);
}

template <class Item> bool itemPasses(Item* item)
{
    // Whole items are a matter for the script alone; the document's switches are not asked.
    return !g_documentForExportedJson || !g_exportFilterScript
           || g_exportFilterScript->itemPasses(g_documentForExportedJson, item);
}
} // namespace

bool shouldExportProperty_world(b2World* world, const std::string& identifier)
{
    return propertyPasses(world, identifier);
}

bool shouldExportProperty_body(b2Body* body, const std::string& identifier)
{
    return propertyPasses(body, identifier);
}

bool shouldExportProperty_fixture(b2Fixture* fixture, const std::string& identifier)
{
    return propertyPasses(fixture, identifier);
}

bool shouldExportProperty_joint(b2Joint* joint, const std::string& identifier)
{
    return propertyPasses(joint, identifier);
}

bool shouldExportProperty_image(SceneCodecImage* image, const std::string& identifier)
{
    return propertyPasses(image, identifier);
}

bool shouldExportProperty_object(SceneCodecObject* object, const std::string& identifier)
{
    return propertyPasses(object, identifier);
}

bool shouldExportItem(b2Body* body)
{
    return itemPasses(body);
}

bool shouldExportItem(b2Fixture* fixture)
{
    return itemPasses(fixture);
}

bool shouldExportItem(b2Joint* joint)
{
    return itemPasses(joint);
}

bool shouldExportItem(SceneCodecImage* image)
{
    return itemPasses(image);
}

bool shouldExportItem(SceneCodecObject* object)
{
    return itemPasses(object);
}

float exportedDensity(b2Fixture* fixture)
{
    const float density = fixture->GetDensity();
    // A density kept out of the export counts as 0, the same as one that is 0: 2.5 gives 2.5 when
    // it passes and 0 when it does not.
    return density != 0 && shouldExportProperty_fixture(fixture, "/world/body/fixture/density") ? density : 0.0f;
}

// Describes the body as a loader would see it: with its type left out it counts as static, and
// with the flag left out as free to rotate. The returned function asks the filter about each
// fixture when called, so it must be used while the same scope and script hold. No value means the
// fixture is not written, which differs from a density of 0.
BodyAsWritten bodyAsExported(b2Body* body)
{
    const b2BodyType type = shouldExportProperty_body(body, "/world/body/type") ? body->GetType() : b2_staticBody;
    const bool fixedRotation = body->IsFixedRotation() && shouldExportProperty_body(body, "/world/body/fixedRotation");
    const bool fixtures = shouldExport_general("/world/body/fixture");
    return {type, fixedRotation, [fixtures](const b2Fixture* f) -> std::optional<float> {
                // The filter's questions take the engine's own pointers.
                b2Fixture* fixture = const_cast<b2Fixture*>(f);
                if (!fixtures || !shouldExportItem(fixture))
                    return std::nullopt;
                return exportedDensity(fixture);
            }};
}

bool compareSceneCodecImagesByRenderOrder_ascending(const SceneCodecImage* a, const SceneCodecImage* b)
{
    return a->renderOrder < b->renderOrder;
}

// The document must outlive the scope, as only its pointer is kept.
ExportedJsonScope::ExportedJsonScope(EditorDocument* doc)
{
    g_documentForExportedJson = doc;
    g_shouldExcludeSpecifiedProperties = true;
}

ExportedJsonScope::~ExportedJsonScope()
{
    // Clears the state and does not restore an earlier one, so only one scope may be held at a
    // time.
    g_documentForExportedJson = nullptr;
    g_shouldExcludeSpecifiedProperties = false;
}
