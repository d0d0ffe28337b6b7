/*
 * Converts an image to its JSON record and builds an image in a document from such a record.
 * Writer and reader share their defaults: most keys are left out at the value the reader would
 * assume, so the two must be changed together. The reader first finds the body and takes all plain
 * values, then creates the image, settles its ID and name, resolves its file and links the body,
 * and loads the custom properties last. A body that cannot be found costs the image only its link,
 * not its existence.
 */
#include "items/MetaImage.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/valueRange.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/itemPlace.h"
#include "document/jsonText.h"
#include "document/referencedBody.h"
#include "items/MetaBody.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"

#include <QDir>

#include <cfloat>

namespace {
const JsonReadRule s_rule = itemJsonRule("image");

} // namespace

Json::Value MetaImage::writeToInternalJsonValues(EditorDocument* doc, QString folder, bool fullPath)
{
    const bool readable = doc->useHumanReadableFloats();
    Json::Value value(Json::objectValue);
    if (m_body)
        value["body"] = jsonId(doc->getIDOfBody(m_body));
    // Written when empty too: an image may have no name (raw info gives none),
    // and only a missing "name" asks the reader for a generated one.
    value["name"] = convertQStringToUTF8String(doc->getNameOfImage(this));
    // Without a folder there is nothing to be relative to: the path goes as stored.
    const QString file = doc->saveFullPathForImages() || fullPath || folder.isEmpty()
                             ? m_file
                             : QDir(folder).relativeFilePath(m_file);
    // Without the key the reader leaves the image's file unset.
    if (!file.isEmpty())
        value["file"] = convertQStringToUTF8String(file);
    vecToJson(readable, "center", m_center, value, -1);
    // Each key is left out only at the reader's default (NaN is never equal, so it is written).
    if (!(m_angle == 0))
        floatToJson(readable, "angle", m_angle, value);
    // The default is 0, not 1, to match the reader: a scale of 1 is written, and a record without
    // the key reads as scale 0. The same goes for opacity below, whereas aspectScale defaults to
    // 1.
    if (!(m_scale == 0))
        floatToJson(readable, "scale", m_scale, value);
    if (!(m_aspectScale == 1))
        floatToJson(readable, "aspectScale", m_aspectScale, value);
    if (!(m_opacity == 0))
        floatToJson(readable, "opacity", m_opacity, value);
    if (m_colorTint != QColor(255, 255, 255, 255))
        value["colorTint"] = colorToJson(m_colorTint);
    // Flip and filter are written even at the reader's defaults.
    value["flip"] = m_flip;
    value["filter"] = m_filter;
    if (!(m_renderOrder == 0))
        floatToJson(readable, "renderOrder", m_renderOrder, value);
    const Json::Value custom = getCustomPropertyValueJson(this, readable);
    if (!custom.isNull())
        value["customProperties"] = custom;
    return value;
}

// The full path is asked for, so the copied record does not depend on the folder of the document
// it came from.
Json::Value MetaImage::writeToClipboardJsonValues(EditorDocument* doc)
{
    return writeToInternalJsonValues(doc, QString(), true);
}

// Changes the caller's value as well as reading it: a null becomes an object, "body-copy" is
// removed and "body" is set to the body found. Null is returned only for a value that is neither
// null nor an object, before any image is created.
MetaImage* MetaImage::addImage(EditorDocument* doc, int id, Json::Value& value, QString folder, bool,
                               Json::Value* clipboardRoot, std::vector<MetaBody*>* pastedBodies)
{
    // A null record counts as an empty one and gives an image with all defaults, unlike the
    // fixture reader, which refuses it.
    if (value.isNull())
        value = Json::Value(Json::objectValue);
    if (!value.isObject()) {
        g_log.log(LL_ERROR, "Parsed image JSON but value is not object type.");
        return nullptr;
    }

    // Everything is read and checked first, so no half-read image is left behind.
    int bodyId = 0;
    // The ID that was asked for comes back in bodyId, so that a body sought but not found can be
    // told below from an image that names none.
    MetaBody* body = findReferencedBody(doc, value, "body", clipboardRoot, pastedBodies, "image", &bodyId);
    value.removeMember("body-copy");
    // The body found may have another ID than the one written, so the record is brought in line
    // with the link that is really made.
    if (body)
        value["body"] = jsonId(doc->getIDOfBody(body));
    // Keeps a name written as "" apart from none at all: the first stays empty, while a missing or
    // non-string name that reads as empty gets a generated one.
    const bool named = value.isMember("name") && value["name"].isString();
    const QString requestedName = readJsonString(value, "name", QString(), s_rule);
    const QString file = readJsonString(value, "file", QString(), s_rule);
    const b2Vec2 center = readJsonVec(value, "center", b2Vec2(0, 0), s_rule, s_maxSceneCoordinate);
    const float angle = readJsonFloat(value, "angle", 0, s_rule);
    const float scale = readJsonFloat(value, "scale", 0, s_rule);
    const float aspectScale = readJsonFloat(value, "aspectScale", 1, s_rule);
    const float opacity = readJsonFloat(value, "opacity", 0, s_rule, s_fractionRange);
    const bool flip = readJsonBool(value, "flip", false, s_rule);
    const int filter = readJsonInt(value, "filter", 1, s_rule);
    const float renderOrder = readJsonFloat(value, "renderOrder", 0, s_rule);
    const QColor tint = readJsonColor(value, "colorTint", QColor(255, 255, 255, 255), s_rule);
    const Json::Value& customProperties = jsonMember(value, "customProperties");

    MetaImage* image = new MetaImage(doc, QString());
    doc->addImageToScene(image);

    // 0 stands for no ID yet. An id below 1 starts there and gets a generated one. A taken ID is
    // replaced with a warning, and the image already holding it keeps it.
    unsigned long imageId = id < 1 ? 0 : (unsigned long)id;
    if (imageId && doc->getImageByID(imageId)) {
        const unsigned long newId = doc->generateUniqueImageID(true, true);
        g_log.log(LL_WARNING, QObject::tr("Image id %1 is already in use, using id %2").arg(imageId).arg(newId));
        imageId = newId;
    }
    if (!imageId)
        imageId = doc->generateUniqueImageID(true, true);
    doc->setIDOfImage(image, imageId);
    doc->setNameOfImage(image, requestedName.isEmpty() && !named ? doc->generateUniqueImageName(QString())
                                                                 : requestedName);

    // With folder "a/b" the file "../c.png" becomes "a/c.png"; an absolute path is only tidied and
    // the folder is ignored.
    if (!file.isEmpty()) {
        // With no folder given, a relative file belongs to the document's folder.
        if (folder.isEmpty())
            image->setFile(resolvedFilename(doc->getFilename(), convertQStringToUTF8String(file)));
        else
            image->setFile(QDir::cleanPath(QDir::isRelativePath(file) ? folder + QLatin1Char('/') + file : file));
    }
    if (body) {
        image->setBody(body);
    } else if (bodyId > 0) {
        // Kept, as an image without a body is whole; the scene lacks only the link.
        const QString place = imagePlace(doc, image);
        // Logged and also noted in the document as a record read in part. The image has its ID and
        // name by now, so both texts can say which one it is.
        g_log.log(LL_ERROR, QObject::tr("Could not find body for %1 (body id %2): the image is kept without a body.")
                                .arg(place)
                                .arg(bodyId));
        doc->noteRecordReadInPart(QObject::tr("%1 without its body %2").arg(place).arg(bodyId));
    }

    // Stored as read; the corners follow at the next update.
    image->m_center = center;
    image->m_angle = angle;
    image->m_scale = scale;
    image->m_aspectScale = aspectScale;
    image->m_opacity = opacity;
    image->m_flip = flip;
    image->m_filter = filter;
    image->m_renderOrder = renderOrder;
    image->m_colorTint = tint;
    image->m_cornersDirty = true;

    // setBody above gave the image its body; this enters the pair with the document, once the
    // image's own values are in place.
    if (body)
        doc->addMetaImageToBody(image, body);
    image->m_textureDirty = true;
    loadCustomPropertyValuesFromJson(image, customProperties);
    return image;
}

// Passes no folder, so a relative file is resolved against the document's, and no clipboard data,
// so the body is looked up without any pasted bodies to choose from.
MetaImage* MetaImage::addImage(EditorDocument* doc, int id, QString& text, bool unused)
{
    Json::Value value;
    QString errors;
    if (!parseJsonText(text, value, errors)) {
        g_log.log(LL_ERROR, QStringLiteral("Failed to parse image JSON:\n%1").arg(errors));
        return nullptr;
    }
    return addImage(doc, id, value, QString(), unused, nullptr, nullptr);
}
