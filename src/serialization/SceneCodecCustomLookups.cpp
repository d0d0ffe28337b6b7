/*
 * Answers questions about stored custom values by going from item address to holder, then to the
 * map of the asked type, then to the name. One lookup, storedValue, does this for single items;
 * findItems repeats it over the set of one kind to search by value. The macros below stamp out the
 * SceneCodec members for each type and kind, so a signature or rule is changed in the macro.
 * Lookups here use find and so create no holder or value.
 */
#include "serialization/SceneCodec.h"

// Queries over the custom values held by a codec: the value of one item, its
// presence, and the items of a kind holding a value. Only items entered in the
// kind's set are found; floats compare exactly (a NaN equals nothing, -0 == +0).

namespace {

// Declared without a body on purpose of use: a type with no specialization below cannot be built.
// Each specialization returns a reference, so that the pointers storedValue hands out lead into
// the holder's own map and not into a copy.
template <class T> const std::map<std::string, T>& valuesOf(const SceneCodecCustomProperties& h);
template <> const std::map<std::string, int>& valuesOf(const SceneCodecCustomProperties& h) { return h.m_intValues; }
template <> const std::map<std::string, float>& valuesOf(const SceneCodecCustomProperties& h)
{
    return h.m_floatValues;
}
template <> const std::map<std::string, std::string>& valuesOf(const SceneCodecCustomProperties& h)
{
    return h.m_stringValues;
}
template <> const std::map<std::string, b2Vec2>& valuesOf(const SceneCodecCustomProperties& h)
{
    return h.m_vectorValues;
}
template <> const std::map<std::string, bool>& valuesOf(const SceneCodecCustomProperties& h)
{
    return h.m_boolValues;
}
template <> const std::map<std::string, SceneCodecColor4>& valuesOf(const SceneCodecCustomProperties& h)
{
    return h.m_colorValues;
}

// Both sides have the same type T, so no int is compared with a float here. SceneCodecColor4 has
// no overload, so findItems cannot be built for colours.
bool sameValue(int a, int b) { return a == b; }
bool sameValue(bool a, bool b) { return a == b; }
bool sameValue(float a, float b) { return a == b; }
bool sameValue(const b2Vec2& a, const b2Vec2& b) { return a.x == b.x && a.y == b.y; }
bool sameValue(const std::string& a, const std::string& b) { return a == b; }

// The stored value, or null when the item has none of that name and type.
template <class T>
const T* storedValue(const std::map<void*, SceneCodecCustomProperties*>& holders, void* item, const std::string& name)
{
    const auto holder = holders.find(item);
    if (holder == holders.end())
        return nullptr;
    // Each type has its own map: a name held as an int is not found when asked for as a float.
    const auto& values = valuesOf<T>(*holder->second);
    const auto it = values.find(name);
    // The pointer leads into the map, so it holds while other values are added but not once this
    // value or its holder is erased.
    return it == values.end() ? nullptr : &it->second;
}

// Works in one of two modes. With first given it stops at the first match and returns 1; otherwise
// it appends matches to all, which must then not be null, as a match is pushed without a test.
template <class T, class Item>
int findItems(const std::map<void*, SceneCodecCustomProperties*>& holders, const std::set<Item*>& items,
              const std::string& name, const T& value, std::vector<Item*>* all, Item** first)
{
    // The set is ordered by pointer, so matches come in address order, which can differ from run
    // to run and says nothing of the order in the scene.
    for (Item* item : items) {
        const T* stored = storedValue<T>(holders, item, name);
        if (!stored || !sameValue(*stored, value))
            continue;
        if (first) {
            *first = item;
            return 1;
        }
        all->push_back(item);
    }
    // The count is the size of the vector, with what the caller already had in it: 2 items held
    // before and 3 matches give 5.
    return all ? int(all->size()) : 0;
}

// Gives null when nothing matches, since found is written on a match alone.
template <class T, class Item>
Item* firstItem(const std::map<void*, SceneCodecCustomProperties*>& holders, const std::set<Item*>& items,
                const std::string& name, const T& value)
{
    Item* found = nullptr;
    findItems<T, Item>(holders, items, name, value, nullptr, &found);
    return found;
}

// Appends to out without clearing it, so results of several queries can be gathered in one vector.
template <class T, class Item>
int allItems(const std::map<void*, SceneCodecCustomProperties*>& holders, const std::set<Item*>& items,
             const std::string& name, const T& value, std::vector<Item*>& out)
{
    return findItems<T, Item>(holders, items, name, value, &out, nullptr);
}

} // namespace

// Word is pasted into the names: Int gives getCustomInt and hasCustomInt. The second tells a
// stored value that equals the default from a missing one, which the first cannot.
#define KELP_VALUE_QUERIES(Word, T)                                                                        \
    T SceneCodec::getCustom##Word(void* item, std::string name, T defaultValue)                           \
    {                                                                                                      \
        const T* stored = storedValue<T>(m_customPropertiesByItem, item, name);                            \
        return stored ? *stored : defaultValue;                                                            \
    }                                                                                                      \
    bool SceneCodec::hasCustom##Word(void* item, std::string name)                                         \
    {                                                                                                      \
        return storedValue<T>(m_customPropertiesByItem, item, name) != nullptr;                            \
    }
KELP_VALUE_QUERIES(Int, int)
KELP_VALUE_QUERIES(Float, float)
KELP_VALUE_QUERIES(String, std::string)
KELP_VALUE_QUERIES(Vector, b2Vec2)
KELP_VALUE_QUERIES(Bool, bool)
KELP_VALUE_QUERIES(Color, SceneCodecColor4)
#undef KELP_VALUE_QUERIES

#define KELP_KIND_QUERIES(Word, T, Kind, Kinds, Item, itemSet)                                             \
    Item* SceneCodec::get##Kind##ByCustom##Word(std::string name, T value)                                 \
    {                                                                                                      \
        return firstItem<T>(m_customPropertiesByItem, itemSet, name, value);                               \
    }                                                                                                      \
    int SceneCodec::get##Kinds##ByCustom##Word(std::string name, T value, std::vector<Item*>& items)      \
    {                                                                                                      \
        return allItems<T>(m_customPropertiesByItem, itemSet, name, value, items);                         \
    }
#define KELP_TYPE_QUERIES(Word, T)                                                                         \
    KELP_KIND_QUERIES(Word, T, Body, Bodies, b2Body, m_bodiesWithCustomValues)                             \
    KELP_KIND_QUERIES(Word, T, Fixture, Fixtures, b2Fixture, m_fixturesWithCustomValues)                   \
    KELP_KIND_QUERIES(Word, T, Joint, Joints, b2Joint, m_jointsWithCustomValues)                           \
    KELP_KIND_QUERIES(Word, T, Image, Images, SceneCodecImage, m_imagesWithCustomValues)                   \
    KELP_KIND_QUERIES(Word, T, Object, Objects, SceneCodecObject, m_objectsWithCustomValues)
KELP_TYPE_QUERIES(Bool, bool)
KELP_TYPE_QUERIES(Vector, b2Vec2)
KELP_TYPE_QUERIES(String, std::string)
KELP_TYPE_QUERIES(Float, float)
KELP_TYPE_QUERIES(Int, int)
#undef KELP_TYPE_QUERIES
#undef KELP_KIND_QUERIES
