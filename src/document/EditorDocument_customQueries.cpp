/*
 * Finds the items of one kind that hold a custom value of a given name, type and content, and adds
 * them to the caller's set. A macro writes six queries, one for each value type, for each of six
 * item kinds. A query hands the item list, the type word and a small matcher to one template,
 * which scans the whole list. The set is not emptied first, so successive queries gather their
 * results in it.
 */
#include "document/EditorDocument.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

namespace {
// Inserts every item whose first map holding the name is the type's and
// whose value there matches; returns the set's size.
template <typename T, typename Items, typename Matches>
int collect(const Items& all, const std::string& utf8Name, const char* typeWord, Matches matches,
            ItemSet<T>& items)
{
    // Converted once for the whole scan, with the length given so that the text does not end at an
    // embedded zero character.
    const QString name = QString::fromUtf8(utf8Name.c_str(), (int)utf8Name.size());
    for (T* item : all) {
        // The presence test comes first because the getters answer with a default for a missing
        // name: a query for int 0 must not rest on that. The type must agree as well, so float 1
        // is not found by a query for int 1, and an item holding the name as int and then string
        // is not found by a string query.
        if (item->hasCustomProperty(name) && item->getCustomPropertyTypeStr(name) == QLatin1String(typeWord)
            && matches(item, name))
            items.insert(item);
    }
    // This is the size of the whole set: one that came with 2 other items and gained 3 returns 5.
    return (int)items.size();
}

auto intIs(int value)
{
    // The value is captured by copy because the matcher outlives this call. The 0 is just the
    // getter's required default, as collect has already made sure that the name is held.
    return [value](MetaItem* item, const QString& name) { return item->getCustomProperty_int(name, 0) == value; };
}

// Exact comparison: no tolerance, and a NaN equals nothing.
auto floatIs(float value)
{
    // A stored 0.5 is found by 0.5 but not by 0.5001, while 0 and -0 count as equal.
    return [value](MetaItem* item, const QString& name) { return item->getCustomProperty_float(name, 0) == value; };
}

auto boolIs(bool value)
{
    return [value](MetaItem* item, const QString& name) { return item->getCustomProperty_bool(name, false) == value; };
}

auto vectorIs(b2Vec2 value)
{
    return [value](MetaItem* item, const QString& name) {
        // Both components must be equal, so (1, 2) is not found by (1, 3).
        const b2Vec2 v = item->getCustomProperty_vec2(name, b2Vec2(0, 0));
        return v.x == value.x && v.y == value.y;
    };
}

auto stringIs(const QString& value)
{
    // The parameter is a reference but the capture is a copy, so the matcher does not depend on
    // the caller's string. The comparison is case-sensitive.
    return [value](MetaItem* item, const QString& name) {
        return item->getCustomProperty_string(name, QString()) == value;
    };
}

// QColor equality covers the colour model and the alpha as well as the components, so opaque red
// does not match half-transparent red.
auto colorIs(const QColor& value)
{
    return [value](MetaItem* item, const QString& name) {
        return item->getCustomProperty_color(name, QColor()) == value;
    };
}
} // namespace

// KINDS is pasted into the method names, so Bodies gives getBodiesByCustomInt through
// getBodiesByCustomColor, and the class has to declare each of them. ALL is inserted as text and
// evaluated inside the method, which lets it name document members. In each body the type word and
// the matcher must belong together, or the matcher would read a value of another type than the one
// collect tested for.
#define KELP_CUSTOM_QUERIES(KINDS, ITEM_CLASS, ALL)                                                           \
    int EditorDocument::get##KINDS##ByCustomInt(std::string name, int value, ItemSet<ITEM_CLASS>& items)     \
    {                                                                                                         \
        return collect(ALL, name, "int", intIs(value), items);                                                \
    }                                                                                                         \
    int EditorDocument::get##KINDS##ByCustomFloat(std::string name, float value, ItemSet<ITEM_CLASS>& items) \
    {                                                                                                         \
        return collect(ALL, name, "float", floatIs(value), items);                                            \
    }                                                                                                         \
    int EditorDocument::get##KINDS##ByCustomBool(std::string name, bool value, ItemSet<ITEM_CLASS>& items)   \
    {                                                                                                         \
        return collect(ALL, name, "bool", boolIs(value), items);                                              \
    }                                                                                                         \
    int EditorDocument::get##KINDS##ByCustomVector(std::string name, b2Vec2 value,                            \
                                                   ItemSet<ITEM_CLASS>& items)                              \
    {                                                                                                         \
        return collect(ALL, name, "vec2", vectorIs(value), items);                                            \
    }                                                                                                         \
    int EditorDocument::get##KINDS##ByCustomString(std::string name, QString value,                           \
                                                   ItemSet<ITEM_CLASS>& items)                              \
    {                                                                                                         \
        return collect(ALL, name, "string", stringIs(value), items);                                          \
    }                                                                                                         \
    int EditorDocument::get##KINDS##ByCustomColor(std::string name, QColor value,                             \
                                                  ItemSet<ITEM_CLASS>& items)                               \
    {                                                                                                         \
        return collect(ALL, name, "color", colorIs(value), items);                                            \
    }

// ALL can be any expression that yields a range: the Objects row passes a call, and collect binds
// its result by const reference for the length of the scan.
KELP_CUSTOM_QUERIES(Bodies, MetaBody, m_items.allBodies)
KELP_CUSTOM_QUERIES(Fixtures, MetaFixture, m_items.allFixtures)
KELP_CUSTOM_QUERIES(Joints, MetaJoint, m_items.jointItems.all)
KELP_CUSTOM_QUERIES(Images, MetaImage, m_items.imageItems.all)
KELP_CUSTOM_QUERIES(Samplers, MetaSampler, m_items.samplerItems.all)
KELP_CUSTOM_QUERIES(Objects, MetaObject, getMetaObjects())
