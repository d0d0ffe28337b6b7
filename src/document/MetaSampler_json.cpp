/*
 * Writes samplers as JSON and builds them from it, for scene files and the clipboard. The writer
 * leaves out many values that equal the reader's defaults, so a default has to be changed on both
 * sides at once. addSampler settles which body is meant, registers a new sampler with an id and a
 * name, and then fills in its fields and paths. Reading is lenient: a bad path or control point is
 * logged and skipped while the rest is kept. The sampler is attached to its body near the end,
 * once its own fields are set.
 */
#include "items/MetaSampler.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/kelpmath.h"
#include "app/valueRange.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/keptItemName.h"
#include "document/jsonText.h"
#include "document/referencedBody.h"
#include "items/MetaBody.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"

#include <QDir>

#include <cfloat>
#include <cmath>

namespace {
const char* const s_kind = "sampler";
const JsonReadRule s_rule = itemJsonRule(s_kind);

// Tries each type from MSPT_CIRCLE to MSPT_LOOP, so a type added outside that range would not be
// recognised. type is left unset when this returns false.
bool pathTypeNamed(const QString& name, _metaSamplerPathType& type)
{
    for (int t = MSPT_CIRCLE; t <= MSPT_LOOP; t++) {
        if (name == QLatin1String(SamplerPath::getPathTypeJsonName(t))) {
            type = (_metaSamplerPathType)t;
            return true;
        }
    }
    return false;
}

// The type is checked before addPath, so a path that is refused leaves nothing behind in the
// sampler.
void readPath(MetaSampler* sampler, const Json::Value& element)
{
    if (!element.isObject()) {
        g_log.log(LL_ERROR, QObject::tr("Skipping a sampler path that is not an object"));
        return;
    }
    // A missing type becomes "unknown" and goes through the same check as a misspelt one.
    const QString typeName = readJsonString(element, "type", QStringLiteral("unknown"), s_rule);
    _metaSamplerPathType type;
    if (!pathTypeNamed(typeName, type)) {
        g_log.log(LL_ERROR, QObject::tr("Unknown path type: %1").arg(typeName));
        return;
    }
    SamplerPath* path = sampler->addPath(type);
    path->setRadius(readJsonFloat(element, "radius", 0, s_rule));
    // A stored 0 (which a scene could be saved with when a refreshed slider
    // counted as the person's choice) reads as no maximum, as setMaxPoints
    // takes any value below 1.
    if (jsonHasMember(element, "maxPoints"))
        path->setMaxPoints(readJsonInt(element, "maxPoints", 0, s_rule));
    path->setMinAngle((float)readJsonInt(element, "minAngle", 0, s_rule));
    // The coordinates lie in separate arrays, and the x array sets how many points are tried.
    // Without it the path stays, with its settings but no control points.
    const Json::Value& points = jsonMember(element, "controlPoints");
    const Json::Value& xs = jsonMember(points, "x");
    if (!xs.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < xs.size(); i++) {
        b2Vec2 p;
        // A bad point is dropped alone and later ones move up: if the second of four is bad, three
        // remain and the third becomes the second.
        if (!jsonToVec("controlPoints", element, (int)i, b2Vec2(0, 0), p, s_rule) || !isScenePoint(p)) {
            g_log.log(LL_WARNING, QObject::tr("Skipping invalid control point %1 in %2")
                                      .arg(QString::number(i), ReadingRecord::place(s_kind)));
            continue;
        }
        path->appendControlPoint(p);
    }
}

// A sole path that is empty and at its defaults is what getPath(0) makes on
// demand (a script asking for the first path): writing nothing for it keeps
// that request from changing the scene.
bool isOnDemandPath(const std::vector<std::unique_ptr<SamplerPath>>& paths)
{
    if (paths.size() != 1)
        return false;
    // Each setting of a path has to be tested here. One left out would be lost on saving when a
    // sole path differs from the defaults in that setting alone.
    const SamplerPath& path = *paths.front();
    return path.getType() == MSPT_POLYGON && path.getRadius() == 0 && !path.isMaxPointsSpecified()
           && path.getMinAngle() == 0 && path.getNumControlPoints() == 0;
}
} // namespace

// The body, name, file and custom properties are written only if present; the centre and the
// output size are written each time.
Json::Value MetaSampler::writeToInternalJsonValues(EditorDocument* doc, QString folder, bool fullPath)
{
    const bool readable = doc->useHumanReadableFloats();
    Json::Value value(Json::objectValue);
    // The id has a meaning only within this document, which is why addSampler resolves it anew for
    // pasted samplers.
    if (m_body)
        value["body"] = jsonId(doc->getIDOfBody(m_body));
    const QString name = doc->getNameOfSampler(this);
    if (!name.isEmpty())
        value["name"] = convertQStringToUTF8String(name);
    // A caller that wants a relative path must give a folder, because QDir takes an empty one as
    // the working directory.
    const QString file = m_file.isEmpty() || fullPath || doc->saveFullPathForSamplerOutput()
                             ? m_file
                             : QDir(folder).relativeFilePath(m_file);
    if (!file.isEmpty())
        value["file"] = convertQStringToUTF8String(file);
    vecToJson(readable, "center", m_center, value, -1);
    value["outputWidth"] = m_outputWidth;
    value["outputHeight"] = m_outputHeight;
    // Each key is left out only at the reader's default, so every value
    // (opacity 0 and height 0 among them) reads back as written.
    if (!(m_angle == 0))
        floatToJson(readable, "angle", m_angle, value);
    if (!(m_height == 1))
        floatToJson(readable, "height", m_height, value);
    if (!(m_opacity == 1))
        floatToJson(readable, "opacity", m_opacity, value);
    if (!(m_alphaEdgeThreshold == 0))
        floatToJson(readable, "alphaEdgeThreshold", m_alphaEdgeThreshold, value);
    if (m_colorTint != QColor(255, 255, 255, 255))
        value["colorTint"] = colorToJson(m_colorTint);
    if (m_flip)
        value["flip"] = true;
    if (m_autoUpdate)
        value["autoUpdate"] = true;
    if (m_useColor)
        value["useColor"] = true;
    // Several paths are all written, blank ones included, so their order and number are kept.
    if (!m_paths.empty() && !isOnDemandPath(m_paths)) {
        Json::Value paths(Json::arrayValue);
        for (const auto& path : m_paths)
            paths.append(path->writeToInternalJsonValues(readable));
        value["paths"] = paths;
    }
    const Json::Value custom = getCustomPropertyValueJson(this, readable);
    if (!custom.isNull())
        value["customProperties"] = custom;
    return value;
}

// The full path makes up for the empty folder and still works when pasted into a document stored
// elsewhere.
Json::Value MetaSampler::writeToClipboardJsonValues(EditorDocument* doc)
{
    return writeToInternalJsonValues(doc, QString(), true);
}

// Returns null just for a value that is neither null nor an object, before anything is added to
// the document. value is changed on the way: a null becomes an empty object, "body-copy" is
// removed and "body" may be rewritten.
MetaSampler* MetaSampler::addSampler(EditorDocument* doc, int id, Json::Value& value, QString folder, bool,
                                     Json::Value* clipboardRoot, std::vector<MetaBody*>* pastedBodies)
{
    if (value.isNull())
        value = Json::Value(Json::objectValue);
    if (!value.isObject()) {
        g_log.log(LL_ERROR, "Parsed sampler JSON but value is not object type.");
        return nullptr;
    }

    // The body found may have another id than the one stored. If the value says 3 and the body
    // found has id 8, "body" becomes 8, and the ordinary lookup further down finds it. If none is
    // found, the stored id stays and is looked up as it is.
    MetaBody* body = findReferencedBody(doc, value, "body", clipboardRoot, pastedBodies, s_kind);
    value.removeMember("body-copy");
    if (body)
        value["body"] = jsonId(doc->getIDOfBody(body));

    MetaSampler* sampler = new MetaSampler(doc);
    doc->addSamplerToScene(sampler);

    // An id below 1 asks for a generated one. An id already in use is replaced, so two samplers
    // never share one through this call.
    unsigned long samplerId = id < 1 ? 0 : (unsigned long)id;
    if (samplerId && doc->getSamplerByID(samplerId)) {
        const unsigned long newId = doc->generateUniqueSamplerID(true, true);
        g_log.log(LL_WARNING, QObject::tr("Sampler id %1 is already in use, using id %2").arg(samplerId).arg(newId));
        samplerId = newId;
    }
    if (!samplerId)
        samplerId = doc->generateUniqueSamplerID(true, true);
    doc->setIDOfSampler(sampler, samplerId);

    // A missing name, or one that isKeptItemName turns down, is replaced by a generated unique
    // name.
    const QString name = readJsonString(value, "name", QString(), s_rule);
    doc->setNameOfSampler(sampler, isKeptItemName(MIT_SAMPLER, name)
                                       ? name
                                       : doc->generateUniqueSamplerName(QString()));

    // A relative name is joined to the folder: /s/a with ../out.png gives /s/out.png. An absolute
    // name is just tidied.
    const QString file = readJsonString(value, "file", QString(), s_rule);
    if (!file.isEmpty()) {
        // Without a folder a relative name belongs to the document's folder,
        // not to the file system's root.
        if (folder.isEmpty())
            sampler->setFile(resolvedFilename(doc->getFilename(), convertQStringToUTF8String(file).c_str()));
        else
            sampler->setFile(QDir::cleanPath(QDir::isRelativePath(file) ? folder + "/" + file : file));
    }

    // An id of 0 or less sets no body, and a missing key leaves the sampler as constructed.
    if (jsonHasMember(value, "body")) {
        const int bodyId = readJsonInt(value, "body", 0, s_rule);
        sampler->setBody(bodyId > 0 ? doc->getBodyByID((unsigned long)bodyId) : nullptr);
    }

    // Without the key the size set by the constructor stays; the 256 given here is not the default
    // for a missing width.
    if (jsonHasMember(value, "outputWidth"))
        sampler->setOutputWidth(readJsonInt(value, "outputWidth", 256, s_rule));
    if (jsonHasMember(value, "outputHeight"))
        sampler->setOutputHeight(readJsonInt(value, "outputHeight", 256, s_rule));
    // The defaults for angle, height, opacity, threshold, flags and tint are the values the writer
    // leaves out. Changing one here would change how scenes already saved are read.
    sampler->m_center = readJsonVec(value, "center", b2Vec2(0, 0), s_rule, s_maxSceneCoordinate);
    sampler->m_angle = readJsonFloat(value, "angle", 0, s_rule);
    // Negative heights are within the accepted range.
    sampler->m_height = readJsonFloat(value, "height", 1, s_rule, -s_maxSceneCoordinate, s_maxSceneCoordinate);
    sampler->m_opacity = readJsonFloat(value, "opacity", 1, s_rule, s_fractionRange);
    sampler->m_alphaEdgeThreshold = readJsonFloat(value, "alphaEdgeThreshold", 0, s_rule, s_fractionRange);
    sampler->m_flip = readJsonBool(value, "flip", false, s_rule);
    sampler->m_autoUpdate = readJsonBool(value, "autoUpdate", false, s_rule);
    sampler->m_useColor = readJsonBool(value, "useColor", false, s_rule);
    sampler->setColorTint(readJsonColor(value, "colorTint", QColor(255, 255, 255, 255), s_rule));

    const Json::Value& paths = jsonMember(value, "paths");
    // Missing paths are normal and pass silently, while a value of another type is logged and
    // ignored.
    if (paths.isArray()) {
        for (Json::ArrayIndex i = 0; i < paths.size(); i++)
            readPath(sampler, paths[i]);
    } else if (!paths.isNull()) {
        g_log.log(LL_WARNING, QStringLiteral("Ignored %1 \"paths\": not an array").arg(ReadingRecord::place(s_kind)));
    }

    // The sampler already points to its body; this call makes the link known to the document as
    // well. It is skipped when the id led to no body.
    if (sampler->m_body)
        doc->addMetaSamplerToBody(sampler, sampler->m_body);
    loadCustomPropertyValuesFromJson(sampler, jsonMember(value, "customProperties"));
    return sampler;
}

// No folder is passed, so a relative file is resolved against the document's folder. With no
// clipboard data either, a body can be found only through what the value and the document hold.
MetaSampler* MetaSampler::addSampler(EditorDocument* doc, int id, QString& text, bool unused)
{
    Json::Value value;
    QString errors;
    if (!parseJsonText(text, value, errors)) {
        g_log.log(LL_ERROR, QStringLiteral("Failed to parse sampler JSON:\n%1").arg(errors));
        return nullptr;
    }
    return addSampler(doc, id, value, QString(), unused, nullptr, nullptr);
}
