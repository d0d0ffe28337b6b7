#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"

// Image and object records: the elements of "image" and "object".

Json::Value SceneCodec::b2j(SceneCodecImage* image)
{
    Json::Value record;
    auto passes = [&](const char* key) { return shouldExportProperty_image(image, std::string("/world/image/") + key); };

    // An image whose body was not written keeps its place as a free image.
    b2Body* body = image->body;
    const bool bodyWritten = body && lookupBodyIndex(body) >= 0;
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
    if ((tint[0] != 255 || tint[1] != 255 || tint[2] != 255 || tint[3] != 255) && passes("colorTint"))
        for (Json::ArrayIndex i = 0; i < 4; i++)
            record["colorTint"][i] = tint[i];
    if (passes("corners"))
        for (int i = 0; i < 4; i++)
            vecToJson("corners", b2Mul(toWorld, image->corners[i]), record, i);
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

    if (shouldExport_general("/world/image/customProperties")) {
        Json::Value custom = writeCustomPropertiesToJson_general(image, CPHT_IMAGE);
        if (!custom.empty())
            record["customProperties"] = std::move(custom);
    }
    return record;
}

SceneCodecImage* SceneCodec::j2SceneCodecImage(const Json::Value& record)
{
    SceneCodecImage* image = new SceneCodecImage;
    const Json::Value& body = jsonMember(record, "body");
    if (body.isInt() && body.asInt() >= 0)
        image->body = lookupBodyFromIndex(unsigned(body.asInt()));
    image->name = readString(record, "name");
    image->file = readString(record, "file");
    image->center = readVec(record, "center", b2Vec2(0, 0));
    image->angle = readFloat(record, "angle", 0);
    image->scale = readFloat(record, "scale", 1);
    image->aspectScale = readFloat(record, "aspectScale", 1);
    image->flip = jsonMember(record, "flip").isBool() && record["flip"].asBool();
    image->opacity = readFloat(record, "opacity", 0);
    if (jsonMember(record, "filter").isInt())
        image->filter = record["filter"].asInt();
    image->renderOrder = readFloat(record, "renderOrder", 0);
    const Json::Value& tint = jsonMember(record, "colorTint");
    for (Json::ArrayIndex i = 0; i < 4; i++)
        if (jsonElement(tint, i).isInt())
            image->colorTint[i] = tint[i].asInt();
    for (int i = 0; i < 4; i++)
        if (!jsonToVecChecked("corners", record, i, b2Vec2(0, 0), image->corners[i]))
            image->corners[i].SetZero();

    const Json::Value& points = jsonMember(record, "glVertexPointer");
    const Json::Value& uvs = jsonMember(record, "glTexCoordPointer");
    if (points.isArray() && uvs.isArray() && points.size() == uvs.size()) {
        const Json::ArrayIndex n = points.size();
        image->pointCount = int32(n / 2);
        for (Json::ArrayIndex i = 0; i < n; i++) {
            image->points.push_back(jsonToFloat("glVertexPointer", record, int(i), 0));
            image->uvs.push_back(jsonToFloat("glTexCoordPointer", record, int(i), 0));
        }
    }
    const Json::Value& indices = jsonMember(record, "glDrawElements");
    if (indices.isArray()) {
        image->indexCount = int32(indices.size());
        for (const Json::Value& index : indices)
            image->indices.push_back(index.isInt() ? index.asInt() : 0);
    }
    return image;
}

Json::Value SceneCodec::b2j(SceneCodecObject* object)
{
    Json::Value record;
    auto passes = [&](const char* key) {
        return shouldExportProperty_object(object, std::string("/world/object/") + key);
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
    object->name = readString(record, "name");
    object->path = readString(record, "path");
    object->flip = jsonMember(record, "flip").isBool() && record["flip"].asBool();
    return object;
}
