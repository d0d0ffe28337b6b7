/*
 * Turns image and object records into JSON and back. On writing, the export filter is asked about
 * each member by its path, and several members are also left out when they hold the value the
 * reader assumes for an absent one. Images name their body by position: writing takes it from the
 * numbering made while the bodies were written, reading from the bodies already read, so bodies
 * must come before images both ways. The readers return new records, which the caller registers
 * and gives their custom properties.
 */
#include "serialization/SceneCodec.h"

#include "app/valueRange.h"
#include "serialization/exportFilter.h"

// Image and object records: the elements of "image" and "object".

Json::Value SceneCodec::b2j(SceneCodecImage* image)
{
    // Stays null when nothing passes the filter; the caller then writes {} in its place.
    Json::Value record;
    auto passes = [&](const char* key) { return shouldExportProperty_image(image, identifier("/world/image/", key)); };

    // An image whose body was not written keeps its place as a free image.
    b2Body* body = image->body;
    // A body without an index was not written, so its number cannot be named and -1 is written
    // instead.
    const bool bodyWritten = body && lookupBodyIndex(body) >= 0;
    // For a written body this is the identity, and center and corners stay relative to the body.
    // For an unwritten one they are carried into world coordinates: with the body at (10, 0) and
    // not rotated, a center of (1, 2) is written as (11, 2).
    const b2Transform toWorld = body && !bodyWritten ? body->GetTransform() : b2Transform(b2Vec2(0, 0), b2Rot(0));
    const float extraAngle = body && !bodyWritten ? body->GetAngle() : 0;

    if (passes("body"))
        record["body"] = bodyWritten ? lookupBodyIndex(body) : -1;
    if (!image->name.empty() && passes("name"))
        record["name"] = image->name;
    if (!image->file.empty() && passes("file"))
        record["file"] = image->file;
    if (passes("center"))
        vecToJson("center", b2Mul(toWorld, image->center), record, -1);
    // The sum is tested, not the image's own angle: an image at 0 on an unwritten body turned by
    // 0.5 still needs its 0.5 written.
    if (image->angle + extraAngle != 0 && passes("angle"))
        floatToJson("angle", image->angle + extraAngle, record);
    if (passes("scale"))
        floatToJson("scale", image->scale, record);
    if (passes("aspectScale"))
        floatToJson("aspectScale", image->aspectScale, record);
    if (image->flip && passes("flip"))
        record["flip"] = true;
    if (passes("opacity"))
        floatToJson("opacity", image->opacity, record);
    if (passes("filter"))
        record["filter"] = image->filter;
    if (image->renderOrder != 0 && passes("renderOrder"))
        floatToJson("renderOrder", image->renderOrder, record);
    const int32* tint = image->colorTint;
    // One channel other than 255 writes all four, since the reader takes them by position.
    if ((tint[0] != 255 || tint[1] != 255 || tint[2] != 255 || tint[3] != 255) && passes("colorTint"))
        for (Json::ArrayIndex i = 0; i < 4; i++)
            record["colorTint"][i] = tint[i];
    if (passes("corners"))
        for (int i = 0; i < 4; i++)
            vecToJson("corners", b2Mul(toWorld, image->corners[i]), record, i);
    // The lists are flat, x and y in turn, so a pointCount of 4 needs 8 entries in each. If either
    // list is shorter, neither is written, which keeps the loop from reading past the end.
    if (image->pointCount > 0 && int(image->points.size()) >= 2 * image->pointCount
        && int(image->uvs.size()) >= 2 * image->pointCount) {
        for (int i = 0; i < 2 * image->pointCount; i++) {
            if (passes("glVertexPointer"))
                vecToJson("glVertexPointer", image->points[size_t(i)], record, i);
            if (passes("glTexCoordPointer"))
                vecToJson("glTexCoordPointer", image->uvs[size_t(i)], record, i);
        }
    }
    if (image->indexCount > 0 && int(image->indices.size()) >= image->indexCount && passes("glDrawElements"))
        for (int i = 0; i < image->indexCount; i++)
            record["glDrawElements"][Json::ArrayIndex(i)] = Json::UInt(image->indices[size_t(i)]);

    // Asked without the image, so only the document's switches decide here, not the filter script.
    if (shouldExport_general("/world/image/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(image, CPHT_IMAGE);
        if (!custom.empty())
            record["customProperties"] = std::move(custom);
    }
    return record;
}

// Members of the image and object records that other writers leave out or
// fill otherwise: only their own type is taken, and anything else quietly
// keeps the default.
static const JsonReadRule s_quiet;

// The caller owns the new record. m_readingWhere must already name it, since the reports made here
// use that text.
SceneCodecImage* SceneCodec::j2SceneCodecImage(const Json::Value& record)
{
    SceneCodecImage* image = new SceneCodecImage;
    const int bodyIndex = readJsonInt(record, "body", -1, s_quiet);
    if (bodyIndex >= 0)
        image->body = lookupBodyFromIndex(unsigned(bodyIndex));
    // A negative number means a free image and is no problem. A number no body answers to keeps
    // the image, but the loss is both reported and noted as a partial read.
    if (bodyIndex >= 0 && !image->body) {
        const std::string body = "body " + std::to_string(bodyIndex);
        reportProblem("Kept " + m_readingWhere + " without a body: \"body\" names " + body
                      + ", which the world read does not have");
        m_recordsReadInPart.push_back(m_readingWhere + " without its " + body);
    }
    image->name = readJsonString(record, "name", std::string(), m_readRule);
    image->file = readJsonString(record, "file", std::string(), m_readRule);
    image->center = readJsonVec(record, "center", b2Vec2(0, 0), m_readRule);
    image->angle = readJsonFloat(record, "angle", 0, m_readRule);
    image->scale = readJsonFloat(record, "scale", 1, m_readRule);
    image->aspectScale = readJsonFloat(record, "aspectScale", 1, m_readRule);
    image->flip = readJsonBool(record, "flip", false, s_quiet);
    // An absent opacity reads as 0, which is why the writer does not leave out any value of it on
    // its own account.
    image->opacity = readJsonFloat(record, "opacity", 0, m_readRule, s_fractionRange);
    image->filter = readJsonInt(record, "filter", image->filter, s_quiet);
    image->renderOrder = readJsonFloat(record, "renderOrder", 0, m_readRule);
    const Json::Value& tint = jsonMember(record, "colorTint");
    for (Json::ArrayIndex i = 0; i < 4; i++)
        jsonToInt(jsonElement(tint, i), image->colorTint[i], s_quiet);
    // Corners are stored as one list of x and one of y. A refused corner is zeroed here, so the
    // result does not depend on what the failed read left in it.
    for (int i = 0; i < 4; i++)
        if (!jsonToVecChecked("corners", record, i, b2Vec2(0, 0), image->corners[i]))
            image->corners[i].SetZero();

    const Json::Value& points = jsonMember(record, "glVertexPointer");
    const Json::Value& uvs = jsonMember(record, "glTexCoordPointer");
    if (points.isArray() && uvs.isArray() && points.size() == uvs.size()) {
        const Json::ArrayIndex n = points.size();
        // Two numbers make a point: 8 give 4 points. An odd length of 7 gives 3, and the last
        // number is kept but not counted.
        image->pointCount = int32(n / 2);
        for (Json::ArrayIndex i = 0; i < n; i++) {
            image->points.push_back(jsonToFloat("glVertexPointer", record, int(i), 0));
            image->uvs.push_back(jsonToFloat("glTexCoordPointer", record, int(i), 0));
        }
    }
    const Json::Value& indices = jsonMember(record, "glDrawElements");
    if (indices.isArray()) {
        image->indexCount = int32(indices.size());
        for (const Json::Value& index : indices) {
            // Every element adds one entry, with 0 as the starting value, so indices stays as long
            // as indexCount says.
            int i = 0;
            jsonToInt(index, i, s_quiet);
            image->indices.push_back(i);
        }
    }
    return image;
}

// An object refers to no body or joint, so its record does not depend on the numbering. Position
// and scale are written whenever the filter passes them, the other members only when they differ
// from empty, 0 or false.
Json::Value SceneCodec::b2j(SceneCodecObject* object)
{
    Json::Value record;
    auto passes = [&](const char* key) {
        return shouldExportProperty_object(object, identifier("/world/object/", key));
    };
    if (!object->name.empty() && passes("name"))
        record["name"] = object->name;
    if (!object->path.empty() && passes("path"))
        record["path"] = object->path;
    if (passes("position"))
        vecToJson("position", object->position, record, -1);
    if (object->angle != 0 && passes("angle"))
        floatToJson("angle", object->angle, record);
    if (passes("scale"))
        floatToJson("scale", object->scale, record);
    if (object->flip && passes("flip"))
        record["flip"] = true;
    if (shouldExport_general("/world/object/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(object, CPHT_OBJECT);
        if (!custom.empty())
            record["customProperties"] = std::move(custom);
    }
    return record;
}

SceneCodecObject* SceneCodec::j2SceneCodecObject(const Json::Value& record)
{
    SceneCodecObject* object = new SceneCodecObject;
    object->name = readJsonString(record, "name", std::string(), m_readRule);
    object->path = readJsonString(record, "path", std::string(), m_readRule);
    object->flip = readJsonBool(record, "flip", false, s_quiet);
    return object;
}
