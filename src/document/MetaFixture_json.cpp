// The fixture's item JSON: its writer and its reader (MetaBody::addFixture).

#include "items/MetaFixture.h"

#include "app/Log.h"
#include "app/jsonnumbers.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/kelpmath.h"
#include "app/readingMessages.h"
#include "app/valueRange.h"
#include "app/scriptnumber.h"
#include "document/EditorDocument.h"
#include "document/itemPlace.h"
#include "document/keptItemName.h"
#include "items/MetaBody.h"
#include "items/customPropertyJson.h"
#include "items/itemJsonRead.h"

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Reader defaults; the writer omits exactly these values.
const float s_defaultRestitution = 0;
const float s_defaultFriction = 0;
const float s_defaultDensity = 0;
// Category and mask are 32-bit, while the default mask 0xFFFF has only the low sixteen bits set. A
// mask with a higher bit set as well, such as 0xFFFFFFFF, therefore differs from the default and
// is written out.
const uint32 s_defaultCategoryBits = 0x0001;
const uint32 s_defaultMaskBits = 0xFFFF;
const int32 s_defaultGroupIndex = 0;

const JsonReadRule s_rule = itemJsonRule("fixture");

// "Ignored fixture 0 of body 'car' "vertices": not a vector list", as the raw reader words a fault.
void warnIgnored(const char* key, const char* why)
{
    g_log.log(LL_WARNING, QStringLiteral("Ignored %1 \"%2\": %3")
                              .arg(ReadingRecord::place("fixture"), QLatin1String(key), QLatin1String(why)));
}

// Vertex k of the list, false (told, naming the component at fault) when
// either component is no finite number: the vertex cannot be kept as written.
bool readVertex(const Json::Value& value, int k, b2Vec2& p)
{
    // The fault is filled in by jsonListVertex and looked at only when it returns false. The
    // caller must not use p in that case.
    JsonIssue fault{};
    if (jsonListVertex(value, "vertices", k, p, fault))
        return true;
    g_log.log(LL_WARNING,
              readIssueText(ReadingRecord::place("fixture"), fault) + QStringLiteral(", leaving the vertex out"));
    return false;
}

} // namespace

// Values equal to the reader defaults above are left out, and readFromJson puts the same constants
// back for a missing key. Changing a default therefore changes the meaning of records already
// written without that key. A NaN differs from every default, so it is written rather than
// dropped.
Json::Value MetaFixture::writeToInternalJsonValues(EditorDocument* doc)
{
    const bool readable = doc->useHumanReadableFloats();
    Json::Value value(Json::objectValue);

    const QString name = doc->getNameOfFixture(this);
    if (!name.isEmpty())
        value["name"] = name.toUtf8().toStdString();
    if (m_restitution != s_defaultRestitution)
        floatToJson(readable, "restitution", m_restitution, value);
    if (m_friction != s_defaultFriction)
        floatToJson(readable, "friction", m_friction, value);
    if (m_density != s_defaultDensity)
        floatToJson(readable, "density", m_density, value);
    if (m_isSensor)
        value["sensor"] = true;
    if (m_filter.categoryBits != s_defaultCategoryBits)
        value["filter-categoryBits"] = Json::UInt(m_filter.categoryBits);
    if (m_filter.maskBits != s_defaultMaskBits)
        value["filter-maskBits"] = Json::UInt(m_filter.maskBits);
    if (m_filter.groupIndex != s_defaultGroupIndex)
        value["filter-groupIndex"] = Json::Int(m_filter.groupIndex);

    // A fixture without shapes gets no "shapes" key at all, because the array comes into being
    // with its first element. The reader takes the missing key as zero shapes and gives no
    // warning.
    for (size_t i = 0; i < m_shapes.size(); i++)
        value["shapes"][Json::ArrayIndex(i)] = m_shapes[i]->writeToInternalJsonValues(readable);
    // The last argument is the slot in the list, where -1 elsewhere stands for a single vector.
    // The list is stored as an object holding component arrays, which is why the reader tests "x"
    // for being an array.
    for (int k = 0; k < getNumVertices(); k++)
        vecToJson(readable, "vertices", m_vertices[size_t(k)], value, k);

    // An empty result is left out here as well as a null one.
    Json::Value custom = getCustomPropertyValueJson(this, readable);
    if (!custom.isNull() && !custom.empty())
        value["customProperties"] = std::move(custom);
    return value;
}

// Reads the plain values, then the vertices, then the shapes. That order matters, as the shapes
// are checked against the number of vertices already kept. A bad vertex or shape is logged and
// skipped while the rest is still read, and its index in the JSON list goes into the returned
// gaps, from which addFixture makes its notes to the document.
MetaFixture::ReadGaps MetaFixture::readFromJson(const Json::Value& value, const QString& nameForMessages)
{
    ReadGaps gaps;
    b2FixtureDef def;
    def.restitution = readJsonFloat(value, "restitution", s_defaultRestitution, s_rule);
    // The engine asserts on a negative density and mixes frictions through a
    // square root; both would only show up later, deep in a simulation step.
    def.friction = readJsonFloat(value, "friction", s_defaultFriction, s_rule, s_nonNegativeRange);
    def.density = readJsonFloat(value, "density", s_defaultDensity, s_rule, s_nonNegativeRange);
    def.isSensor = readJsonBool(value, "sensor", false, s_rule);
    def.filter.categoryBits = readJsonUInt(value, "filter-categoryBits", s_defaultCategoryBits, s_rule);
    def.filter.maskBits = readJsonUInt(value, "filter-maskBits", s_defaultMaskBits, s_rule);
    def.filter.groupIndex = readJsonInt(value, "filter-groupIndex", s_defaultGroupIndex, s_rule);
    // The definition only carries the values over to the fixture. No engine fixture is created in
    // this method; addFixture leaves that to constructB2Fixtures.
    setPropertiesFromB2FixtureDef(def);

    const Json::Value& vertices = jsonMember(value, "vertices");
    // A missing or null "vertices" passes without this warning, since a fixture may have none.
    if (!vertices.isNull() && !jsonMember(vertices, "x").isArray())
        warnIgnored("vertices", "not a vector list");
    int n = jsonVecListSize("vertices", value, s_rule);
    for (int k = 0; k < n; k++) {
        b2Vec2 p;
        if (!readVertex(value, k, p)) {
            // The index is the one in the JSON list, not in the fixture. Later vertices close the
            // gap: with vertex 1 of four unreadable, the written 0, 2 and 3 become the fixture's
            // 0, 1 and 2.
            gaps.vertices.push_back(k);
            continue;
        }
        // As the readers keep every other coordinate: the nearest within the limit.
        const b2Vec2 kept(b2Clamp(p.x, -s_maxSceneCoordinate, s_maxSceneCoordinate),
                          b2Clamp(p.y, -s_maxSceneCoordinate, s_maxSceneCoordinate));
        // The test is on the point as written, so the message can show both it and the clamped
        // one. Each component is clamped by itself: a vertex too far along x keeps its y.
        if (!isScenePoint(p))
            g_log.log(LL_WARNING, readIssueText(ReadingRecord::place("fixture"),
                                                JsonIssue{JsonFault::OutOfRange, JsonKind::Vec, "vertices",
                                                          QStringLiteral("vertices[%1]").arg(k),
                                                          QStringLiteral("(%1, %2)").arg(floatToScriptString(p.x),
                                                                                         floatToScriptString(p.y)),
                                                          QStringLiteral("(%1, %2)").arg(floatToScriptString(kept.x),
                                                                                         floatToScriptString(kept.y))}));
        // A clamped vertex still counts as read and is not listed in the gaps; only a vertex left
        // out is.
        addVertex(kept);
    }
    // From here on n counts the vertices the fixture holds, not those written. A polygon written
    // with three vertices, one of them unreadable, has n = 2 and is refused below.
    n = getNumVertices();

    // The value is const here, so looking up a missing key yields null and does not add the key to
    // the record.
    const Json::Value& shapes = value["shapes"];
    if (!shapes.isNull() && !shapes.isArray())
        warnIgnored("shapes", "not an array");
    const Json::ArrayIndex shapeCount = shapes.isArray() ? shapes.size() : 0;
    std::vector<Json::ArrayIndex>& refused = gaps.shapes;
    for (Json::ArrayIndex i = 0; i < shapeCount; i++) {
        const Json::Value& element = shapes[i];
        // A shape without a type reads as "unknown", so the name lookup and its error text deal
        // with it as with any other name.
        const std::string typeName = readJsonString(element, "type", std::string("unknown"), JsonReadRule());
        const int type = Shape::shapeTypeFromJsonName(typeName);
        if (type < 0) {
            g_log.log(LL_ERROR, QObject::tr("Unknown shape type '%1' in fixture: %2")
                                    .arg(QString::fromStdString(typeName), nameForMessages));
            refused.push_back(i);
            continue;
        }
        // Too few vertices refuse this shape only, and the loop goes on with the next. A circle
        // has no minimum checked here.
        if ((type == MFST_POLYGON || type == MFST_LOOP) && n < 3) {
            const QString word = type == MFST_POLYGON ? QObject::tr("polygon") : QObject::tr("loop");
            g_log.log(LL_ERROR, QObject::tr("At least 3 vertices are required to create a %1 shape: %2")
                                    .arg(word, nameForMessages));
            refused.push_back(i);
            continue;
        }
        if (type == MFST_LINE && n < 2) {
            g_log.log(LL_ERROR, QObject::tr("At least 2 vertices are required to create a line shape: %1")
                                    .arg(nameForMessages));
            refused.push_back(i);
            continue;
        }
        // A radius reaches as far as a coordinate: the same limit.
        float radius = readJsonFloat(element, "radius", 0, s_rule, -FLT_MAX, s_maxSceneCoordinate);
        // The index is again the shape's place in the JSON array, so the messages point at the
        // right entry even after earlier shapes were refused.
        const QString radiusKey = QStringLiteral("shapes[%1].radius").arg(i);
        // No circle below the smallest radius, as the raw reader refuses
        // such a circle record; another shape's negative rounding reads as 0.
        const QString radiusFault = type == MFST_CIRCLE ? Shape::circleRadiusFault(radius) : QString();
        // The lower bound given to readJsonFloat is -FLT_MAX so that the decision on small and
        // negative radii falls here, by type: a faulty circle is left out, while any other shape
        // is kept.
        if (!radiusFault.isEmpty()) {
            g_log.log(LL_ERROR, ignoredText(ReadingRecord::place("fixture"), radiusKey,
                                            radiusFault + QStringLiteral(", leaving the shape out")));
            refused.push_back(i);
            continue;
        }
        // A polygon with radius -0.01, for example, is told, gets 0 and stays. It is not listed
        // among the refused shapes.
        if (radius < 0) {
            g_log.log(LL_WARNING, ignoredText(ReadingRecord::place("fixture"), radiusKey,
                                              belowZeroText(radius) + QStringLiteral(", using 0")));
            radius = 0;
        }
        Shape* shape = addShape(_metaFixtureShapeType(type), nullptr);
        // A radius of 0 is not set, so the shape keeps the one it was created with.
        if (radius != 0)
            shape->setRadius(radius);
    }
    return gaps;
}

namespace {
// "without shape 0", "without vertices 0, 2"
template <typename Index>
QString without(const char* one, const char* many, const std::vector<Index>& indices)
{
    // Both callers check for an empty list first; an empty one would give the plural word with no
    // number after it.
    QStringList numbers;
    for (Index i : indices)
        numbers << QString::number(i);
    return QObject::tr("without %1 %2")
        .arg(QLatin1String(indices.size() == 1 ? one : many), numbers.join(QStringLiteral(", ")));
}
} // namespace

// The fixture is registered with the document and given its ID and name before its contents are
// read, because the messages and the notes on gaps name it by them. Null is returned only for a
// value that is not an object, before anything is created. After that a fixture always results,
// even if some of its vertices or shapes were refused.
MetaFixture* MetaBody::addFixture(EditorDocument* doc, int id, Json::Value& value, bool constructNow)
{
    if (!value.isObject()) {
        g_log.log(LL_ERROR, "Parsed fixture JSON but value is not object type.");
        return nullptr;
    }
    MetaFixture* fixture = new MetaFixture(this);
    doc->handleNewMetafixture(this, fixture, nullptr);

    // An id below 1 asks for a generated one; MetaBody::addBody passes -1 when the record has
    // none.
    unsigned long fixtureId = id < 1 ? doc->generateUniqueFixtureID(true, true) : (unsigned long)id;
    // On a clash the fixture already holding the ID keeps it and the new one gets another, so
    // references to the old ID still lead to the earlier fixture.
    if (id >= 1 && doc->getFixtureByID(fixtureId)) {
        fixtureId = doc->generateUniqueFixtureID(true, true);
        g_log.log(LL_WARNING, QObject::tr("Fixture id %1 is already in use, using id %2").arg(id).arg(fixtureId));
    }
    doc->setIDOfFixture(fixture, fixtureId);

    // Up to the first NUL, as C text.
    QString name = QString::fromUtf8(readJsonString(value, "name", std::string(), s_rule).c_str());
    if (!isKeptItemName(MetaItem::MIT_FIXTURE, name))
        name = doc->generateUniqueFixtureName(QString());
    doc->setNameOfFixture(fixture, name);

    // The log has a line for each fault by now. The document gets at most two notes on top, one
    // listing the vertices left out and one the shapes.
    const MetaFixture::ReadGaps gaps = fixture->readFromJson(value, name);
    if (!gaps.vertices.empty())
        doc->noteRecordReadInPart(fixturePlace(doc, fixture) + QLatin1Char(' ')
                                  + without("vertex", "vertices", gaps.vertices));
    if (!gaps.shapes.empty())
        doc->noteRecordReadInPart(fixturePlace(doc, fixture) + QLatin1Char(' ')
                                  + without("shape", "shapes", gaps.shapes));
    // Comes after the reading, as the pieces are built from the vertices and shapes. With
    // constructNow false this method builds none, and the caller has to see to it later.
    if (constructNow)
        fixture->constructB2Fixtures(doc);
    // The membership test comes first because indexing a non-const Json::Value with a missing key
    // would insert a null member into the caller's record.
    if (value.isMember("customProperties"))
        loadCustomPropertyValuesFromJson(fixture, value["customProperties"]);
    return fixture;
}

// Text that fails to parse returns null with nothing created. Text that parses to something other
// than an object is turned away by the overload above.
MetaFixture* MetaBody::addFixture(EditorDocument* doc, int id, QString& text, bool constructNow)
{
    Json::Value value;
    std::string errors;
    if (!parseJson(text.toStdString(), value, errors)) {
        g_log.log(LL_ERROR, QStringLiteral("Failed to parse fixture JSON:\n%1").arg(QString::fromStdString(errors)));
        return nullptr;
    }
    return addFixture(doc, id, value, constructNow);
}
