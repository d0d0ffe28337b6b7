/*
 * Turns placed objects into JSON and back, for scene files and the clipboard. The writer makes the
 * file path relative to the scene's folder unless a full path is wanted, and the reader joins it
 * to the given folder or to the document's own. The text form of addObject parses and then hands
 * over to the form that takes a JSON value, which adds the object to the document and settles its
 * id and name. No sub-scene is loaded here: the object is left marked for reload, for
 * updateAfterLoad to act on.
 */
#include "items/MetaObject.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/keptItemName.h"
#include "document/jsonText.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"

#include <QDir>

#include <cfloat>

namespace {
const JsonReadRule s_rule = itemJsonRule("object");
} // namespace

// With folder /s/a, the file /s/b/x.json is written as ../b/x.json. Name, file and custom
// properties are left out when empty.
Json::Value MetaObject::writeToInternalJsonValues(EditorDocument* doc, QString folder, bool fullPath)
{
    const bool readable = doc->useHumanReadableFloats();
    Json::Value value(Json::objectValue);
    const QString name = doc->getNameOfObject(this);
    if (!name.isEmpty())
        value["name"] = convertQStringToUTF8String(name);
    // Without a folder there is nothing to be relative to: the path goes as stored.
    const QString file = doc->saveFullPathForObjects() || fullPath || folder.isEmpty() || m_file.isEmpty()
                             ? m_file
                             : QDir(folder).relativeFilePath(m_file);
    if (!file.isEmpty())
        value["file"] = convertQStringToUTF8String(file);
    vecToJson(readable, "position", m_position, value, -1);
    floatToJson(readable, "angle", m_angle, value);
    floatToJson(readable, "scale", m_scale, value);
    value["flip"] = m_flip;
    const Json::Value custom = getCustomPropertyValueJson(this, readable);
    if (!custom.isNull())
        value["customProperties"] = custom;
    return value;
}

// The full path keeps the file reachable when the object is pasted into a document in another
// folder.
Json::Value MetaObject::writeToClipboardJsonValues(EditorDocument* doc)
{
    return writeToInternalJsonValues(doc, QString(), true);
}

// A null value is replaced in the caller's variable by an empty object and gives an object with
// default values. Other values that are not objects return null and leave the document unchanged.
MetaObject* MetaObject::addObject(EditorDocument* doc, int id, Json::Value& value, QString folder, bool)
{
    if (value.isNull())
        value = Json::Value(Json::objectValue);
    if (!value.isObject()) {
        g_log.log(LL_ERROR, QObject::tr("Parsed object JSON but value is not object type."));
        return nullptr;
    }
    // Everything is read and checked first, so no half-read object is left behind.
    const QString requestedName = readJsonString(value, "name", QString(), s_rule);
    const QString file = readJsonString(value, "file", QString(), s_rule);
    const b2Vec2 position = readJsonVec(value, "position", b2Vec2(0, 0), s_rule, s_maxSceneCoordinate);
    const float angle = readJsonFloat(value, "angle", 0, s_rule);
    const float scale = readJsonFloat(value, "scale", 0, s_rule);
    const bool flip = readJsonBool(value, "flip", false, s_rule);
    const Json::Value& customProperties = jsonMember(value, "customProperties");

    MetaObject* object = new MetaObject(doc, QString());
    doc->addObjectToScene(object);

    // An id below 1 means none was asked for, and a new one is generated. A requested id that is
    // taken is replaced too, so an existing object keeps its id.
    unsigned long objectId = id < 1 ? 0 : (unsigned long)id;
    if (objectId && doc->getObjectByID(objectId)) {
        const unsigned long newId = doc->generateUniqueObjectID(true, true);
        g_log.log(LL_WARNING, QObject::tr("Object id %1 is already in use, using id %2").arg(objectId).arg(newId));
        objectId = newId;
    }
    if (!objectId)
        objectId = doc->generateUniqueObjectID(true, true);
    doc->setIDOfObject(object, objectId);
    doc->setNameOfObject(object, isKeptItemName(MIT_OBJECT, requestedName)
                                     ? requestedName
                                     : doc->generateUniqueObjectName(QString()));

    // Reverses the writer's path: folder /s/a and ../b/x.json give /s/b/x.json. An absolute path
    // is just tidied, and an empty one leaves the object without a file.
    if (!file.isEmpty()) {
        // With no folder given, a relative file belongs to the document's
        // folder, never to the file system's root.
        if (folder.isEmpty())
            object->setFile(resolvedFilename(doc->getFilename(), convertQStringToUTF8String(file)));
        else
            object->setFile(QDir::cleanPath(QDir::isRelativePath(file) ? folder + QLatin1Char('/') + file : file));
    }
    // Set directly, not through the setters, so the corners must be marked stale by hand.
    object->m_position = position;
    object->m_angle = angle;
    object->m_scale = scale;
    object->m_flip = flip;
    object->m_cornersDirty = true;
    loadCustomPropertyValuesFromJson(object, customProperties);
    object->m_needsReload = true;
    return object;
}

// Stricter than the value form: a text holding just null is refused here, where the value form
// would take it as an empty object.
MetaObject* MetaObject::addObject(EditorDocument* doc, int id, QString& text, QString folder, bool unused)
{
    Json::Value value;
    QString errors;
    if (!parseJsonText(text, value, errors)) {
        g_log.log(LL_ERROR, QObject::tr("Failed to parse object JSON:\n%1").arg(errors));
        return nullptr;
    }
    if (!value.isObject()) {
        g_log.log(LL_ERROR, QObject::tr("Parsed object JSON but value is not object type."));
        return nullptr;
    }
    return addObject(doc, id, value, folder, unused);
}
