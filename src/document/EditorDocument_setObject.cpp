/*
 * Sets the file, position, angle, scale and flip of objects, either on a set of items or on one
 * object. Each property is described once by a constant that holds its names, how to read and
 * write it and which values it takes. Both forms of a setter hand the same constant to
 * setPropertyOfItems or setPropertyOfItem, so a change to the constant reaches both. Scale has one
 * more check, which both of its setters run before that.
 */
#include "document/setterKinds.h"

#include "items/MetaObject.h"

namespace {
using ObjectFloat = SetterProperty<MetaObject, float>;

const SetterProperty<MetaObject, QString> s_file{"file", "setFile", [](MetaObject* o) { return o->getFile(); },
                                                 [](MetaObject* o, QString v) { o->setFile(v); }, SVR_ANY};
const SetterProperty<MetaObject, b2Vec2> s_position{"center", "setPosition",
                                                    [](MetaObject* o) { return o->getPosition(); },
                                                    [](MetaObject* o, b2Vec2 v) { o->setPosition(v); }, SVR_COORDINATE};
const ObjectFloat s_angle{"angle", "setAngle", [](MetaObject* o) { return o->getAngle(); },
                          [](MetaObject* o, float v) { o->setAngle(v); }, SVR_FINITE};
const ObjectFloat s_scale{"scale", "setScale", [](MetaObject* o) { return o->getScale(); },
                          [](MetaObject* o, float v) { o->setScale(v); }, SVR_FINITE};
// Flip travels as an int although the object is given a bool: 5 is written as true, so the value
// read back is the object's flag and not the 5.
const SetterProperty<MetaObject, int> s_flip{"flip", "setFlip", [](MetaObject* o) { return (int)o->getFlip(); },
                                             [](MetaObject* o, int v) { o->setFlip(v != 0); }, SVR_ANY};

// A zero scale collapses every shape of the placed scene, which the engine
// asserts on when the scene is gathered for playing.
bool acceptScale(float scale)
{
    // NaN compares unequal to 0 and passes here, as infinity does; the SVR_FINITE rule of s_scale
    // is there for those.
    if (scale != 0)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Ignoring invalid value for object::setScale: 0"));
    return false;
}
} // namespace

bool EditorDocument::setFileOfObjects(ItemSet<MetaItem>& items, QString v) { return setPropertyOfItems(this, items, s_file, v); }
bool EditorDocument::setPositionOfObjects(ItemSet<MetaItem>& items, b2Vec2 v) { return setPropertyOfItems(this, items, s_position, v); }
bool EditorDocument::setAngleOfObjects(ItemSet<MetaItem>& items, float v) { return setPropertyOfItems(this, items, s_angle, v); }
bool EditorDocument::setScaleOfObjects(ItemSet<MetaItem>& items, float v)
{
    // The empty test comes first so that a zero scale on an empty set returns false without a
    // warning.
    return !items.empty() && acceptScale(v) && setPropertyOfItems(this, items, s_scale, v);
}
bool EditorDocument::setFlipOfObjects(ItemSet<MetaItem>& items, int v) { return setPropertyOfItems(this, items, s_flip, v); }

bool EditorDocument::object_setFile(MetaObject* o, QString v) { return setPropertyOfItem(this, o, s_file, v, true); }
// The position alone records an unchanged value too.
bool EditorDocument::object_setPosition(MetaObject* o, b2Vec2 v) { return setPropertyOfItem(this, o, s_position, v); }
bool EditorDocument::object_setAngle(MetaObject* o, float v) { return setPropertyOfItem(this, o, s_angle, v, true); }
// The scale is judged before the object is looked at, so a zero is logged whatever o is.
bool EditorDocument::object_setScale(MetaObject* o, float v) { return acceptScale(v) && setPropertyOfItem(this, o, s_scale, v, true); }
bool EditorDocument::object_setFlip(MetaObject* o, int v) { return setPropertyOfItem(this, o, s_flip, v, true); }
