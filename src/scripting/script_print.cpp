/*
 * Turns script values into text and writes them to the log through printLine. Item handles share
 * printItem, which asks the handle whether it is live before the document is asked for a name.
 * Shapes, vertices and paths have no item of their own, so liveOwner tests the fixture or sampler
 * they belong to. An array is told apart by the name of its element type, and its elements go
 * through the same overloads as single values.
 */
#include "scripting/script_print.h"

#include "app/Log.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/script_body.h"
#include "scripting/script_fixture.h"
#include "scripting/script_image.h"
#include "scripting/script_item.h"
#include "scripting/script_joint.h"
#include "scripting/script_object.h"
#include "scripting/script_path.h"
#include "scripting/script_sampler.h"
#include "scripting/script_shape.h"
#include "scripting/script_vertex.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cstring>
#include <type_traits>

using namespace AngelScript;

namespace {

void printLine(const QString& text)
{
    g_log.log(LL_SCRIPT, text);
}

// printf's "%g": six significant digits, exponent form below 1e-4 and from 1e6.
QString number(float value)
{
    // Widening to double is exact, so rounding happens once, in the text: 0.1f gives 0.1 and
    // 1234567 gives 1.23457e+06.
    return QString::number(double(value), 'g', 6);
}

// A sampler handle made with ID 7 for an item named lamp gives "sampler: lamp (id 7)". The live
// test must precede the name lookup, because a dead handle may still hold the address of a deleted
// item.
template <typename Handle>
void printItem(const Handle& handle)
{
    if (!handle.isLive()) {
        printLine(QStringLiteral("%1: invalid!").arg(QLatin1String(Handle::s_kindWord)));
        return;
    }
    // One substitution: a "%1" inside the name is text, not a place-holder.
    printLine(QStringLiteral("%1: %2 (id %3)")
                  .arg(QLatin1String(Handle::s_kindWord), scriptDocument()->getNameOfItem(handle.item),
                       QString::number(handle.id)));
}

// The fixture of a shape or vertex handle, or the sampler of a path handle,
// when it is still the live item the handle was made for.
template <typename Item>
bool liveOwner(Item* item, uint32_t serial, bool (EditorDocument::*validate)(Item*) const)
{
    // The document must accept the pointer before getSerial reads through it, since the item may
    // be gone. The serial then rules out a newer item at the same address.
    return (scriptDocument()->*validate)(item) && item->getSerial() == serial;
}

// Element is the overload's parameter type, possibly a const reference; decay strips it to the
// stored type. The cast is unchecked, so the caller must pair the array with the right overload.
template <typename Element>
void printElements(const CScriptArray& array, void (*print)(Element))
{
    for (asUINT i = 0; i < array.GetSize(); i++)
        print(*static_cast<const typename std::decay<Element>::type*>(array.At(i)));
}

} // namespace

void print_string(const std::string& text) { printLine(fromScriptString(text)); }
// Bypasses number() to keep all digits: 1234567 stays 1234567.
void print_int(int value) { printLine(QString::number(value)); }
void print_bool(bool value) { printLine(getTrueFalseString(value)); }
void print_float(float value) { printLine(number(value)); }
void print_vec2(redezozuvi_vec2 v) { printLine(QStringLiteral("%1, %2").arg(number(v.x), number(v.y))); }

void print_color(redezozuvi_color c)
{
    printLine(QStringLiteral("%1, %2, %3, %4").arg(number(c.r), number(c.g), number(c.b), number(c.a)));
}

void print_aabb(redezozuvi_aabb box)
{
    // Both x bounds come before the y bounds: a box from (1, 2) to (3, 4) prints "1, 3, 2, 4".
    printLine(QStringLiteral("%1, %2, %3, %4").arg(number(box.lx), number(box.ux), number(box.ly), number(box.uy)));
}

void print_body(const redezozuvi_body& body) { printItem(body); }
void print_fixture(const redezozuvi_fixture& fixture) { printItem(fixture); }
void print_joint(const redezozuvi_joint& joint) { printItem(joint); }
void print_image(const redezozuvi_image& image) { printItem(image); }
void print_sampler(const redezozuvi_sampler& sampler) { printItem(sampler); }
void print_object(const redezozuvi_object& object) { printItem(object); }

void print_shape(const redezozuvi_shape& shape)
{
    // The fixture test must come first, as getShape is called through that pointer. A null from
    // getShape means an index without a shape.
    if (!liveOwner(shape.fixture, shape.serial, &EditorDocument::validateMetaFixture)
        || !shape.fixture->getShape(shape.index)) {
        printLine(QStringLiteral("shape: invalid!"));
        return;
    }
    printLine(QStringLiteral("shape: fixture %1, index %2")
                  .arg(scriptDocument()->getNameOfFixture(shape.fixture), QString::number(shape.index)));
}

void print_vertex(const redezozuvi_vertex& vertex)
{
    // The index is a script property: any value may arrive.
    const int index = int(vertex.index);
    if (!liveOwner(vertex.fixture, vertex.serial, &EditorDocument::validateMetaFixture)
        || !scriptDocument()->validateMetaVertex(MetaVertex(vertex.fixture, index))) {
        printLine(QStringLiteral("vertex: invalid!"));
        return;
    }
    printLine(QStringLiteral("vertex: fixture: %1, index %2")
                  .arg(scriptDocument()->getNameOfFixture(vertex.fixture), QString::number(index)));
}

void print_path(const redezozuvi_path& path)
{
    if (!liveOwner(path.sampler, path.serial, &EditorDocument::validateMetaSampler)) {
        printLine(QStringLiteral("path: invalid!"));
        return;
    }
    printLine(QStringLiteral("path: sampler %1 (id %2)")
                  .arg(scriptDocument()->getNameOfSampler(path.sampler), QString::number(path.index)));
}

void print_array(const CScriptArray& array)
{
    // GetSubType returns null for a primitive element such as int, and strcmp must not be given a
    // null pointer.
    const asITypeInfo* element = array.GetArrayObjectType()->GetSubType();
    const char* name = element ? element->GetName() : "";
    // Each name must stay paired with the overload for its C++ type, because printElements casts
    // on the strength of this comparison alone.
    if (std::strcmp(name, "body") == 0)
        printElements(array, print_body);
    else if (std::strcmp(name, "fixture") == 0)
        printElements(array, print_fixture);
    else if (std::strcmp(name, "vertex") == 0)
        printElements(array, print_vertex);
    else if (std::strcmp(name, "joint") == 0)
        printElements(array, print_joint);
    else if (std::strcmp(name, "image") == 0)
        printElements(array, print_image);
    else if (std::strcmp(name, "sampler") == 0)
        printElements(array, print_sampler);
    else if (std::strcmp(name, "object") == 0)
        printElements(array, print_object);
    else if (std::strcmp(name, "vec2") == 0)
        printElements(array, print_vec2);
    else if (std::strcmp(name, "string") == 0)
        printElements(array, print_string);
}
