#ifndef EXPORTFILTER_H
#define EXPORTFILTER_H

// What the world JSON writer asks before it writes an array, an item or a key.
// The answers come from the document being exported: its list of excluded
// identifiers and its export filter script. With no document set every
// answer is yes, so building a world for the player sees the whole scene.
//
// Identifiers are "/world/..." paths of JSON keys ("/world/body/name",
// "/world/body/fixture/circle/radius"); a custom value is asked about by its
// short name alone.

#include "app/kelpmath.h"

#include <box2d/box2d.h>

#include <string>

class EditorDocument;
class SceneCodecImage;
class SceneCodecObject;

// Set only for the length of one export write (ExportedJsonScope).
extern EditorDocument* g_documentForExportedJson;
// Whether the exclusion list applies; only with a document set.
extern bool g_shouldExcludeSpecifiedProperties;

// The exclusion list alone.
bool shouldExport_general(const std::string& identifier);
bool shouldExport_general(const char* identifier);

// The exclusion list, then the script's property function of the item's kind.
bool shouldExportProperty_world(b2World* world, const std::string& identifier);
bool shouldExportProperty_body(b2Body* body, const std::string& identifier);
bool shouldExportProperty_fixture(b2Fixture* fixture, const std::string& identifier);
bool shouldExportProperty_joint(b2Joint* joint, const std::string& identifier);
bool shouldExportProperty_image(SceneCodecImage* image, const std::string& identifier);
bool shouldExportProperty_object(SceneCodecObject* object, const std::string& identifier);

// The script's item function of the item's kind alone; whole arrays are
// switched off by their identifier through shouldExport_general.
bool shouldExportItem(b2Body* body);
bool shouldExportItem(b2Fixture* fixture);
bool shouldExportItem(b2Joint* joint);
bool shouldExportItem(SceneCodecImage* image);
bool shouldExportItem(SceneCodecObject* object);

// What the raw export writes of body for a loader making its fixtures one by
// one (fixturesInOrderToBuild): the fixtures the filter leaves in, with the
// densities written, and its type and fixed rotation, each key left out read
// as the raw reader's default (static, not fixed, no density).
BodyAsWritten bodyAsExported(b2Body* body);
// The density the raw export writes for fixture: 0 (not written) when the
// filter leaves it out.
float exportedDensity(b2Fixture* fixture);

// The export filter script's answers for one document's items, which only
// the script host can give; it installs itself (setExportFilterScript).
// Without one every item and property passes, as with a script that has no
// filter functions.
class ExportFilterScript
{
public:
    virtual bool itemPasses(EditorDocument* doc, b2Body* body) = 0;
    virtual bool itemPasses(EditorDocument* doc, b2Fixture* fixture) = 0;
    virtual bool itemPasses(EditorDocument* doc, b2Joint* joint) = 0;
    virtual bool itemPasses(EditorDocument* doc, SceneCodecImage* image) = 0;
    virtual bool itemPasses(EditorDocument* doc, SceneCodecObject* object) = 0;
    virtual bool propertyPasses(EditorDocument* doc, b2World* world, const std::string& identifier) = 0;
    virtual bool propertyPasses(EditorDocument* doc, b2Body* body, const std::string& identifier) = 0;
    virtual bool propertyPasses(EditorDocument* doc, b2Fixture* fixture, const std::string& identifier) = 0;
    virtual bool propertyPasses(EditorDocument* doc, b2Joint* joint, const std::string& identifier) = 0;
    virtual bool propertyPasses(EditorDocument* doc, SceneCodecImage* image, const std::string& identifier) = 0;
    virtual bool propertyPasses(EditorDocument* doc, SceneCodecObject* object, const std::string& identifier) = 0;

protected:
    ~ExportFilterScript() = default;
};

void setExportFilterScript(ExportFilterScript* script);

// Images are written in ascending render order.
bool compareSceneCodecImagesByRenderOrder_ascending(const SceneCodecImage* a, const SceneCodecImage* b);

// Makes doc the exported document, with its exclusion list in force, until
// the scope ends, however it ends; the globals are then cleared.
class ExportedJsonScope
{
public:
    explicit ExportedJsonScope(EditorDocument* doc);
    ~ExportedJsonScope();
    ExportedJsonScope(const ExportedJsonScope&) = delete;
    ExportedJsonScope& operator=(const ExportedJsonScope&) = delete;
};

#endif
