/*
 * Compares members lexicographically through tied references, so each later one matters only when
 * all earlier ones are equal.
 */
#include "serialization/SceneCodecObject.h"

#include <tuple>

bool SceneCodecObject_ascending(const SceneCodecObject* a, const SceneCodecObject* b)
{
    return std::tie(a->path, a->name, a->position.x, a->position.y, a->angle, a->scale, a->flip)
           < std::tie(b->path, b->name, b->position.x, b->position.y, b->angle, b->scale, b->flip);
}
