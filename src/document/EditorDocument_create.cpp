/*
 * Adds joints, images, samplers, objects and fixture vertices to the document, and records each
 * addition as an undo command while g_enableCommandRecording is set. An item arrives as JSON text,
 * as a parsed value (the form pasting uses), or as a position from which a value is built. The
 * text and position forms ask scriptMayAct() first; the parsed-value forms do not. For images,
 * samplers and objects, a reader makes the item and recordAddedItem() then enters it into the
 * scene and pushes the command, while joints go from their reader straight to the push.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/Settings.h"
#include "app/unattendedScripts.h"
#include "document/CreateCommands.h"
#include "document/jsonText.h"
#include "document/setterPattern.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

#include <cassert>

namespace {
// Item JSON text from a script or the clipboard; a parse failure is logged.
bool parseItemJson(const QString& json, const char* kind, Json::Value& value)
{
    QString errors;
    if (parseJsonText(json, value, errors))
        return true;
    g_log.log(LL_ERROR, QStringLiteral("Failed to parse %1 JSON:\n%2").arg(QLatin1String(kind), errors));
    return false;
}

// Enters an item its reader has just made into the scene and records the
// step: the JSON text as given, or else the value as the reader left it. The
// step opens only once the reader has made the item (the readers record
// nothing), so refused JSON leaves no empty step behind.
template <typename Command, typename Item>
Item* recordAddedItem(EditorDocument* doc, Item* item, void (EditorDocument::*addToScene)(Item*),
                      const char* macroName, const QString* givenText, const Json::Value& value)
{
    if (!item)
        return nullptr;
    (doc->*addToScene)(item);
    // With recording off the item has still entered the scene; only the undo step is left out.
    if (g_enableCommandRecording) {
        NestedMacro macro(doc->getUndoStack(), QObject::tr(macroName));
        // The ID is asked of the document rather than taken from the caller, since pastes and the
        // position overloads request -1.
        doc->pushCommand(new Command(doc, (int)doc->getIDOfItem(item), givenText ? *givenText : compactJsonText(value)));
    }
    return item;
}
} // namespace

QString EditorDocument::getSceneFolder() const
{
    // An untitled document has no folder of its own, so relative files then resolve against the
    // process's current directory.
    return m_filename.isEmpty() ? QDir::currentPath() : QFileInfo(m_filename).absolutePath();
}

MetaJoint* EditorDocument::addJoint(int id, QString json)
{
    if (!scriptMayAct("addJoint"))
        return nullptr;
    MetaJoint* joint = MetaJoint::addJoint(this, id, json);
    // The command keeps the caller's text unchanged, paired with the ID the joint ended up with.
    if (joint && g_enableCommandRecording)
        pushCommand(new AddJointCommand(this, (int)getIDOfJoint(joint), json));
    return joint;
}

MetaJoint* EditorDocument::addJoint(int id, Json::Value& value, Json::Value* clipboard,
                                    std::vector<MetaBody*>* pastedBodies)
{
    MetaJoint* joint = MetaJoint::addJoint(this, id, value, clipboard, pastedBodies);
    // The value is turned into text after the reader has run, so whatever the reader changed in it
    // is part of the recorded step.
    if (joint && g_enableCommandRecording)
        pushCommand(new AddJointCommand(this, (int)getIDOfJoint(joint), compactJsonText(value)));
    return joint;
}

// The text overloads parse here rather than in the readers, so a relative
// file resolves against the scene's folder; the text is recorded as given.
MetaImage* EditorDocument::addImage(int id, QString json)
{
    // Asked before parsing, so a refused call does no work on the text.
    if (!scriptMayAct("addImage"))
        return nullptr;
    Json::Value value;
    if (!parseItemJson(json, "image", value))
        return nullptr;
    MetaImage* image = MetaImage::addImage(this, id, value, getSceneFolder(), false, nullptr, nullptr);
    return recordAddedItem<AddImageCommand>(this, image, &EditorDocument::addImageToScene,
                                            QT_TR_NOOP("add image"), &json, value);
}

MetaImage* EditorDocument::addImage(int id, Json::Value& value, Json::Value* clipboard,
                                    std::vector<MetaBody*>* pastedBodies)
{
    // When bodies are pasted, pastedBodies lets an element name its body by index. Entries can be
    // null, because a body that was skipped still keeps its place. Both pointers are null for
    // every other kind of addition.
    MetaImage* image = MetaImage::addImage(this, id, value, getSceneFolder(), false, clipboard, pastedBodies);
    return recordAddedItem<AddImageCommand>(this, image, &EditorDocument::addImageToScene,
                                            QT_TR_NOOP("add image"), nullptr, value);
}

MetaSampler* EditorDocument::addSampler(int id, QString json)
{
    if (!scriptMayAct("addSampler"))
        return nullptr;
    Json::Value value;
    if (!parseItemJson(json, "sampler", value))
        return nullptr;
    MetaSampler* sampler = MetaSampler::addSampler(this, id, value, getSceneFolder(), false, nullptr, nullptr);
    return recordAddedItem<AddSamplerCommand>(this, sampler, &EditorDocument::addSamplerToScene,
                                              QT_TR_NOOP("add sampler"), &json, value);
}

MetaSampler* EditorDocument::addSampler(int id, Json::Value& value, Json::Value* clipboard,
                                        std::vector<MetaBody*>* pastedBodies)
{
    MetaSampler* sampler =
        MetaSampler::addSampler(this, id, value, getSceneFolder(), false, clipboard, pastedBodies);
    return recordAddedItem<AddSamplerCommand>(this, sampler, &EditorDocument::addSamplerToScene,
                                              QT_TR_NOOP("add sampler"), nullptr, value);
}

MetaObject* EditorDocument::addObject(int id, QString json)
{
    if (!scriptMayAct("addObject"))
        return nullptr;
    Json::Value value;
    if (!parseItemJson(json, "object", value))
        return nullptr;
    MetaObject* object = MetaObject::addObject(this, id, value, getSceneFolder(), false);
    return recordAddedItem<AddObjectCommand>(this, object, &EditorDocument::addObjectToScene,
                                             QT_TR_NOOP("add object"), &json, value);
}

// Objects refer to no body, so the paste context is not passed on.
MetaObject* EditorDocument::addObject(int id, Json::Value& value, Json::Value*, std::vector<MetaBody*>*)
{
    MetaObject* object = MetaObject::addObject(this, id, value, getSceneFolder(), false);
    return recordAddedItem<AddObjectCommand>(this, object, &EditorDocument::addObjectToScene,
                                             QT_TR_NOOP("add object"), nullptr, value);
}

// Builds the JSON that describes the object and hands it to the parsed-value overload, so scene
// entry and recording stay in one place. An empty file name leaves the "file" member out instead
// of writing an empty string.
MetaObject* EditorDocument::addObject(QString file, b2Vec2 position)
{
    if (!scriptMayAct("addObject"))
        return nullptr;
    Json::Value value(Json::objectValue);
    if (!file.isEmpty())
        value["file"] = file.toStdString();
    value["scale"] = 1;
    value["flip"] = false;
    vecToJson(false, "position", position, value, -1);
    return addObject(-1, value, nullptr, nullptr);
}

MetaImage* EditorDocument::addImage(QString file, b2Vec2 center)
{
    if (!scriptMayAct("addImage"))
        return nullptr;
    Json::Value value(Json::objectValue);
    if (!file.isEmpty())
        value["file"] = file.toStdString();
    value["scale"] = 1;
    // The preference is copied into the value, so the item's JSON carries the opacity in force at
    // creation instead of referring to the setting.
    value["opacity"] = g_defaultImageAlpha;
    value["filter"] = 1;
    vecToJson(false, "center", center, value, -1);
    return addImage(-1, value, nullptr, nullptr);
}

MetaSampler* EditorDocument::addSampler(b2Vec2 center)
{
    if (!scriptMayAct("addSampler"))
        return nullptr;
    Json::Value value(Json::objectValue);
    value["scale"] = 1;
    value["opacity"] = 1;
    value["filter"] = 1;
    value["alphaEdgeThreshold"] = MetaSampler::s_newAlphaEdgeThreshold;
    vecToJson(false, "center", center, value, -1);
    return addSampler(-1, value, nullptr, nullptr);
}

// Inserts a vertex, keeps the selection on the vertices it was on, and queues the fixture for
// rebuilding. Returns false, with nothing changed, when the script may not act, the fixture is
// null or the position is not accepted.
bool EditorDocument::fixture_addVertex(MetaFixture* fixture, int index, b2Vec2 position)
{
    if (!scriptMayAct("addVertex"))
        return false;
    if (!fixture)
        return false;
    const unsigned long fixtureId = getIDOfFixture(fixture);
    assert(fixtureId && "fixtureId");
    if (!acceptSetterValue(SVR_COORDINATE, "fixture", "addVertex", position))
        return false;
    // From here on the selection and the command go by the index addVertex() returns, not by the
    // one requested.
    const int used = fixture->addVertex(index, position, false);

    // The selection follows the vertices: those at or after the insertion
    // leave it and join it again one index higher.
    std::set<MetaVertex> shifted;
    // The affected vertices are gathered into a separate set first, because toggling them inside
    // this loop would change the set being iterated.
    for (const MetaVertex& v : m_selection.vertices) {
        if (v.fixture == fixture && v.index >= used)
            shifted.insert(v);
    }
    // All of these are selected, so the toggle removes exactly them and leaves the rest of the
    // selection alone. It must come before the second toggle: inserting at 2 with 2 and 3 selected
    // takes out {2, 3} and then puts in {3, 4}. The other way round, 3 would still be selected and
    // would be dropped instead of added.
    selectVertices(shifted, ST_TOGGLE);
    if (g_enableCommandRecording)
        pushCommand(new AddVertexCommand(this, fixtureId, used, position));
    std::set<MetaVertex> moved;
    for (const MetaVertex& v : shifted)
        moved.insert(MetaVertex(fixture, v.index + 1));
    // None of these indexes is selected any more, as every selected one from the insertion point
    // up was just removed, so this toggle can only add.
    selectVertices(moved, ST_TOGGLE);

    queueFixtureForReconstruction(fixture);
    return true;
}
