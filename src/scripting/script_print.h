#ifndef SCRIPT_PRINT_H
#define SCRIPT_PRINT_H

#include "scripting/script_aabb.h"
#include "scripting/script_color.h"
#include "scripting/script_vec2.h"

#include <string>

namespace AngelScript {
class CScriptArray;
}
struct redezozuvi_body;
struct redezozuvi_fixture;
struct redezozuvi_joint;
struct redezozuvi_image;
struct redezozuvi_sampler;
struct redezozuvi_object;
struct redezozuvi_shape;
struct redezozuvi_vertex;
struct redezozuvi_path;

// "print": one line at the SCRIPT level per value, written as data (a '%'
// in a name or a string is just a '%'). Numbers in the "%g" form with six
// significant digits and a point, whatever the locale.
void print_string(const std::string& text);
void print_int(int value);
void print_bool(bool value);
void print_float(float value);
void print_vec2(redezozuvi_vec2 v);
void print_color(redezozuvi_color c);
void print_aabb(redezozuvi_aabb box);
// Items as "body: <name> (id <id>)", with the ID the handle was made with,
// or "body: invalid!" for a handle that names no live item.
void print_body(const redezozuvi_body& body);
void print_fixture(const redezozuvi_fixture& fixture);
void print_shape(const redezozuvi_shape& shape);
void print_vertex(const redezozuvi_vertex& vertex);
void print_joint(const redezozuvi_joint& joint);
void print_image(const redezozuvi_image& image);
void print_sampler(const redezozuvi_sampler& sampler);
void print_object(const redezozuvi_object& object);
void print_path(const redezozuvi_path& path);
// Every element in order, each as its own overload prints it.
void print_array(const AngelScript::CScriptArray& array);

#endif
