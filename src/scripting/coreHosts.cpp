/*
 * Gives undo replay, the exporter and the sub-scene reader their way into EditorDocument. The
 * export filter object keeps no state: each overload passes its question on to the document it is
 * handed, so a single instance can serve several documents. installCoreHosts registers that object
 * together with two replay runners and a function that opens a scene file as a document. Calls
 * after the first change nothing.
 */
#include "scripting/coreHosts.h"

#include "document/EditorDocument.h"
#include "document/ScriptReplay.h"
#include "items/ObjectManager.h"
#include "serialization/exportFilter.h"

namespace {

// The document's own script questions, which the scene script answers.
class DocumentExportFilterScript final : public ExportFilterScript
{
public:
    bool itemPasses(EditorDocument* doc, b2Body* body) override { return doc->scriptSaysItemShouldBeExported(body); }
    bool itemPasses(EditorDocument* doc, b2Fixture* fixture) override
    {
        return doc->scriptSaysItemShouldBeExported(fixture);
    }
    bool itemPasses(EditorDocument* doc, b2Joint* joint) override { return doc->scriptSaysItemShouldBeExported(joint); }
    bool itemPasses(EditorDocument* doc, SceneCodecImage* image) override
    {
        return doc->scriptSaysItemShouldBeExported(image);
    }
    bool itemPasses(EditorDocument* doc, SceneCodecObject* object) override
    {
        return doc->scriptSaysItemShouldBeExported(object);
    }
    bool propertyPasses(EditorDocument* doc, b2World* world, const std::string& identifier) override
    {
        return doc->scriptSaysPropertyShouldBeExported(world, identifier);
    }
    bool propertyPasses(EditorDocument* doc, b2Body* body, const std::string& identifier) override
    {
        return doc->scriptSaysPropertyShouldBeExported(body, identifier);
    }
    bool propertyPasses(EditorDocument* doc, b2Fixture* fixture, const std::string& identifier) override
    {
        return doc->scriptSaysPropertyShouldBeExported(fixture, identifier);
    }
    bool propertyPasses(EditorDocument* doc, b2Joint* joint, const std::string& identifier) override
    {
        return doc->scriptSaysPropertyShouldBeExported(joint, identifier);
    }
    bool propertyPasses(EditorDocument* doc, SceneCodecImage* image, const std::string& identifier) override
    {
        return doc->scriptSaysPropertyShouldBeExported(image, identifier);
    }
    bool propertyPasses(EditorDocument* doc, SceneCodecObject* object, const std::string& identifier) override
    {
        return doc->scriptSaysPropertyShouldBeExported(object, identifier);
    }
};

} // namespace

// The work sits in the initialiser of a function-local static, which C++ runs once even when
// threads arrive together. The others block until it ends, so no caller returns with just some of
// the hooks set.
void installCoreHosts()
{
    // Documents may be built on more than one thread.
    static const bool installed = [] {
        setScriptReplayHost([](EditorDocument* doc, const QString& text, const QString& progressText) {
            return EditorDocument::runScript_oneOffContext(doc, text, QString(), progressText, true);
        });
        // The hook passes a third string, which this runner has no use for and leaves unnamed.
        setScriptInPlaceReplayHost([](EditorDocument* doc, const QString& text, const QString&) {
            return EditorDocument::runScript_oneOffContext_Impl(doc, text, QString(), true);
        });
        // Only the address is handed over, so the object has static storage and outlives the call.
        static DocumentExportFilterScript exportFilterScript;
        setExportFilterScript(&exportFilterScript);
        // The caller gets the new document as a raw pointer; nothing here keeps or deletes it.
        setSubSceneReader([](const QString& file, EditorDocument* owner) { return new EditorDocument(file, owner); });
        return true;
    }();
    (void)installed;
}
