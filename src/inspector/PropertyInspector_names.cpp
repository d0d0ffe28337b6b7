// The Property column's texts and the editor kinds: display names, help
// texts, combo box entries and the unset test of custom rows.
#include "inspector/PropertyInspector.h"

#include "app/util.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/propertyIds.h"
#include "inspector/valueDisplay.h"
#include "items/MetaJoint.h"
#include "items/SamplerPath.h"

#include <QCoreApplication>

namespace {

// Texts of the editor view's translation context.
QString viewText(const char* text)
{
    // The tables below hold bare source strings, since QT_TRANSLATE_NOOP marks a literal without
    // translating it. The lookup happens here at each call, so the context "EditorView" must match
    // the one in the markers or the English source comes back unchanged.
    return QCoreApplication::translate("EditorView", text);
}

// ---- display names (untranslated sources)

const char* const s_bodyNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Type"), QT_TRANSLATE_NOOP("EditorView", "Name"),
    QT_TRANSLATE_NOOP("EditorView", "Bullet"), QT_TRANSLATE_NOOP("EditorView", "Fixed rotation"),
    QT_TRANSLATE_NOOP("EditorView", "Sleeping allowed"), QT_TRANSLATE_NOOP("EditorView", "Linear damping"),
    QT_TRANSLATE_NOOP("EditorView", "Angular damping"), QT_TRANSLATE_NOOP("EditorView", "Mass"),
    QT_TRANSLATE_NOOP("EditorView", "Gravity scale"), QT_TRANSLATE_NOOP("EditorView", "Active"),
    QT_TRANSLATE_NOOP("EditorView", "Position"), QT_TRANSLATE_NOOP("EditorView", "Angle"),
    QT_TRANSLATE_NOOP("EditorView", "Linear velocity"), QT_TRANSLATE_NOOP("EditorView", "Angular velocity"),
    QT_TRANSLATE_NOOP("EditorView", "Awake")};
// Indexed by the fixture row's property id, so position is meaning: 0 is "Name", 8 is "Shapes".
// The type and radius rows under a shape have no entry here; getPropertyNameDisplay names them
// itself before it reaches this table.
const char* const s_fixtureNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Name"), QT_TRANSLATE_NOOP("EditorView", "Friction"),
    QT_TRANSLATE_NOOP("EditorView", "Restitution"), QT_TRANSLATE_NOOP("EditorView", "Density"),
    QT_TRANSLATE_NOOP("EditorView", "Sensor"), QT_TRANSLATE_NOOP("EditorView", "Filter category bits"),
    QT_TRANSLATE_NOOP("EditorView", "Filter mask bits"), QT_TRANSLATE_NOOP("EditorView", "Filter group index"),
    QT_TRANSLATE_NOOP("EditorView", "Shapes")};
// The 22 entries run parallel to s_jointHelp. These are the default names: jointName replaces the
// ones for the reference angle, maximum torque and maximum force when the joint is of a type that
// words them differently, so a change to those three must be made in both places.
const char* const s_jointNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Type"), QT_TRANSLATE_NOOP("EditorView", "Name"),
    QT_TRANSLATE_NOOP("EditorView", "Body A"), QT_TRANSLATE_NOOP("EditorView", "Body B"),
    QT_TRANSLATE_NOOP("EditorView", "Anchor A (local)"), QT_TRANSLATE_NOOP("EditorView", "Anchor B (local)"),
    QT_TRANSLATE_NOOP("EditorView", "Anchor A (world)"), QT_TRANSLATE_NOOP("EditorView", "Anchor B (world)"),
    QT_TRANSLATE_NOOP("EditorView", "Collide connected"), QT_TRANSLATE_NOOP("EditorView", "Reference angle"),
    QT_TRANSLATE_NOOP("EditorView", "Enable limit"), QT_TRANSLATE_NOOP("EditorView", "Lower limit"),
    QT_TRANSLATE_NOOP("EditorView", "Upper limit"), QT_TRANSLATE_NOOP("EditorView", "Enable motor"),
    QT_TRANSLATE_NOOP("EditorView", "Motor speed"), QT_TRANSLATE_NOOP("EditorView", "Max motor torque"),
    QT_TRANSLATE_NOOP("EditorView", "Max motor force"), QT_TRANSLATE_NOOP("EditorView", "Local axis"),
    QT_TRANSLATE_NOOP("EditorView", "Length"), QT_TRANSLATE_NOOP("EditorView", "Frequency"),
    QT_TRANSLATE_NOOP("EditorView", "Damping ratio"), QT_TRANSLATE_NOOP("EditorView", "Correction factor")};
// Used for world ids below WPI_MAX. From WPI_MAX upwards the ids belong to custom properties, so a
// new built-in world row needs an entry here and in s_worldHelp as well as a higher WPI_MAX.
const char* const s_worldNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Gravity"), QT_TRANSLATE_NOOP("EditorView", "Steps per second"),
    QT_TRANSLATE_NOOP("EditorView", "Velocity iterations"), QT_TRANSLATE_NOOP("EditorView", "Position iterations")};
// Position is the property id, and s_imageHelp has its twelve texts in the same order. Inserting
// an entry in one table alone would shift the later names against their help texts.
const char* const s_imageNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Name"), QT_TRANSLATE_NOOP("EditorView", "Body"),
    QT_TRANSLATE_NOOP("EditorView", "File"), QT_TRANSLATE_NOOP("EditorView", "Center"),
    QT_TRANSLATE_NOOP("EditorView", "Angle"), QT_TRANSLATE_NOOP("EditorView", "Height (world units)"),
    QT_TRANSLATE_NOOP("EditorView", "Aspect scale"), QT_TRANSLATE_NOOP("EditorView", "Opacity"),
    QT_TRANSLATE_NOOP("EditorView", "Flip"), QT_TRANSLATE_NOOP("EditorView", "Filter"),
    QT_TRANSLATE_NOOP("EditorView", "Render order"), QT_TRANSLATE_NOOP("EditorView", "Color tint")};
// Covers ids 0 to 14, the sampler's own rows. The rows under a path are named by literals in
// getPropertyNameDisplay, while their help texts do sit in s_samplerHelp, which is therefore
// longer than this table.
const char* const s_samplerNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Name"), QT_TRANSLATE_NOOP("EditorView", "Body"),
    QT_TRANSLATE_NOOP("EditorView", "Center"), QT_TRANSLATE_NOOP("EditorView", "Angle"),
    QT_TRANSLATE_NOOP("EditorView", "Height (world units)"), QT_TRANSLATE_NOOP("EditorView", "Output file"),
    QT_TRANSLATE_NOOP("EditorView", "Output width (samples)"), QT_TRANSLATE_NOOP("EditorView", "Output height (samples)"),
    QT_TRANSLATE_NOOP("EditorView", "Output opacity"), QT_TRANSLATE_NOOP("EditorView", "Alpha edge threshold"),
    QT_TRANSLATE_NOOP("EditorView", "Output color tint"), QT_TRANSLATE_NOOP("EditorView", "Output flip"),
    QT_TRANSLATE_NOOP("EditorView", "Edge refresh"), QT_TRANSLATE_NOOP("EditorView", "Use color edges"),
    QT_TRANSLATE_NOOP("EditorView", "Paths")};
// Six names for ids 0 to 5, matched one for one by s_objectHelp.
const char* const s_objectNames[] = {
    QT_TRANSLATE_NOOP("EditorView", "Name"), QT_TRANSLATE_NOOP("EditorView", "File"),
    QT_TRANSLATE_NOOP("EditorView", "Position"), QT_TRANSLATE_NOOP("EditorView", "Angle"),
    QT_TRANSLATE_NOOP("EditorView", "Scale"), QT_TRANSLATE_NOOP("EditorView", "Flip")};

// Bounds-checked lookup by property id. N is deduced from the argument, so this accepts real
// arrays and refuses a plain pointer, whose length would be unknown.
template <size_t N>
const char* entry(const char* const (&table)[N], int id)
{
    // The cast keeps the comparison signed, after negative ids have been refused. With the four
    // world names, id 3 gives "Position iterations" and id 4 gives nullptr. A null result can also
    // be a null slot inside a table, and callers treat both the same way.
    return id >= 0 && id < (int)N ? table[id] : nullptr;
}

// ---- help texts

const char* const s_namesHelp = QT_TRANSLATE_NOOP(
    "EditorView", "Names can be used in kelpscript to access items in the scene. Names will also be included in the "
                  "saved file so that items can be identified when loading the scene into another program.<br><br>The "
                  "same name can be given to more than one item.");
// Shared by two tables, s_fixtureHelp and s_samplerHelp, for the radius row of a shape and of a
// path. It has to be defined before both of them.
const char* const s_radiusHelp = QT_TRANSLATE_NOOP(
    "EditorView", "For circle shapes, this is the radius of the circle. For non-circle types, setting this to a value "
                  "greater than 0.005 will cause the shape to become 'fat'.<br>");

// Same order as s_bodyNames. A %1 is filled in by helpText: entry 1 receives the general text
// about names, entries 11 and 13 receive the angle unit.
const char* const s_bodyHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The type of this body.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The name of this body.<br><br>%1"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only) Bullet bodies use continuous collision detection to prevent fast moving dynamic bodies from tunneling through other bodies.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only)<br>A fixed rotation body is permanently held at the same angle.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only)<br>If this option is checked the body will be marked as 'asleep' when it has been inactive for a while, to conserve processing power.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only)<br>Reduces the linear velocity of the body each time step.<br><br>A value of zero means no damping. A value equal to the framerate of the simulation (eg. 60 for a simulation running at 60 frames per second) will cause all velocity to be lost in one time step.<br><br>Typical values are between 0 and 0.1<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only)<br>Reduces the angular velocity of the body each time step.<br><br>A value of zero means no damping. A value equal to the framerate of the simulation (eg. 60 for a simulation running at 60 frames per second) will cause all velocity to be lost in one time step.<br><br>Typical values are between 0 and 0.1<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The mass of this body. Mass is actually determined by the density of the fixtures attached to the body, so changing this value will change the density of all fixtures.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only)<br>Allows each individual body to have its own gravity.<br><br>Example settings:<br>  0 = ignore gravity<br>  -1 = negative gravity<br>  2 = double strength gravity<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Sets whether this body is currently active or not.<br><br>Inactive bodies do not take part in any physics simulation, movement, or collision. The difference between inactive and asleep is that sleeping bodies can be woken up by external events such as another body colliding with them, or a force being applied etc.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The current position of the origin this body. The origin is the point (0,0) in the body's local coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The current angle of the body in %1. Positive angles mean anti-clockwise rotation.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The current velocity of this body in the world."),
    QT_TRANSLATE_NOOP("EditorView", "The current rotational speed this body in %1/sec.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Dynamic bodies only)<br>Sets whether this body is currently awake or not.<br><br>Sleeping bodies do not take part in any physics simulation or movement, but they do detect collisions.<br>")};
// Entries 0 to 8 follow s_fixtureNames. The table then goes on with a null slot at 9 and the help
// for the rows under a shape at 10 and 11, so the null must stay to keep those two at their ids.
const char* const s_fixtureHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The name of this fixture.<br><br>%1"),
    QT_TRANSLATE_NOOP("EditorView", "Friction defines how easily fixtures can slide against each other. A value of zero means no friction and a value of 1 means a high friction. When two fixtures collide their friction values are combined - if either has a friction of zero the overall friction will be zero.<br><br>Note: a value of 1 does not guarantee that surfaces will not slip.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Restitution (aka bounciness) defines how much energy is preserved in a collision. A value of zero means no bounce, and a value of 1 means that energy will be fully conserved after the collision. When two fixtures collide the higher of their restitution values will be used.<br><br>Note: a value of 1 does not guarantee a perfectly elastic collision.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Density defines how heavy a fixture is relative to its area.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "A sensor fixture does not respond to collisions with other fixtures.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Filter category bits allow fine control over which fixtures can collide with each other. See the Box2D manual or tutorials for details.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Filter mask bits allow fine control over which fixtures can collide with each other. See the Box2D manual or tutorials for details.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Filter group indices allow fine control over which fixtures can collide with each other. See the Box2D manual or tutorials for details.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The shapes mounted on this fixture to give it substance. This version of K.E.L.P only supports one shape per fixture.<br>"),
    nullptr,
    QT_TRANSLATE_NOOP("EditorView", "The type of this shape.<br>"),
    s_radiusHelp};
// The null slots at 9, 11, 12 and 14 to 16 hold the place of rows whose text depends on the joint
// type; jointHelp answers those in its switch. Removing a null would move the later texts, such as
// "Local axis" help at 17, onto the wrong rows.
const char* const s_jointHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The type of this joint.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The name of this joint.<br><br>%1"),
    QT_TRANSLATE_NOOP("EditorView", "The first body connected by this joint. This body is used as the reference frame for various types of joints, eg. revolute and prismatic joint limits are defined relative to body A's coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The second body connected by this joint.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The location of the reference point in body A used to align the bodies. This value is in body A local coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The location of the reference point in body B used to align the bodies. This value is in body B local coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The location of the reference point in body A used to align the bodies. This value is in world coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The location of the reference point in body B used to align the bodies. This value is in world coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Sets whether the two bodies connected by this joint should be able to collide with each other.<br>"),
    nullptr, // by type
    QT_TRANSLATE_NOOP("EditorView", "Sets whether the joint limits will be enforced.<br>"),
    nullptr, nullptr, // by type
    QT_TRANSLATE_NOOP("EditorView", "Sets whether the motor of this joint will be active.<br>"),
    nullptr, nullptr, nullptr, // by type
    QT_TRANSLATE_NOOP("EditorView", "The axis along which the anchor point in body B can move. This axis is specified in local coordinates for body A.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The target distance to keep the two anchor points apart.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "(Approximately) the number of times per second the joint will update its position constraint. You can use this to get a soft joint - higher values will give a more rigid connection. Setting zero will cause the joint to be fully rigid.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "For a soft joint, this is a factor (usually between 0 and 1) specifying how quickly the movement of the joint should be reduced. A value of zero allows the joint to spring around for a long time, and a value of 1 allows no springy movement.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "A position correction factor between 0 and 1<br>")};
// Parallel to s_worldNames. None of these texts has a %1, so helpText returns them as translated.
const char* const s_worldHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "This vector specifies an acceleration to be applied to all bodies in the world.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "This value specifies how many simulation steps should be run per second.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The number of velocity iterations to perform per step (a higher value gives a more accurate simulation at the expense of CPU time)<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The number of position iterations to perform per step (a higher value gives a more accurate simulation at the expense of CPU time)<br>")};
// Parallel to s_imageNames. Entry 0 takes the names text and entry 4 the angle unit in place of
// %1.
const char* const s_imageHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The name of this image.<br><br>%1"),
    QT_TRANSLATE_NOOP("EditorView", "The body whose coordinates this image will be displayed in.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The file this image was loaded from.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The center of this image in world coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The angle of this image in %1.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The height of this image in world units.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "A multiplier which affects the width of the image.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The opacity of the image can be reduced to make other items easier to see. This value will be clamped between 0 and 1.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "If this is checked, the image will be flipped horizontally.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The pixel sampling filter applied to the texture when the image is shown magnified.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "This value can be used to sort the images when rendering (K.E.L.P will render images in ascending order).<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Specifies a color to augment the display of the image.<br>")};
// Entries 0 to 14 follow s_samplerNames. After the null slot at 15 come the path rows: type at 16,
// radius at 17, maximum points at 18 and minimum angle at 19. They are reached through the same
// lookup as the sampler's own rows.
const char* const s_samplerHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The name of this sampler.<br><br>%1"),
    QT_TRANSLATE_NOOP("EditorView", "The body whose coordinates this sampler will be displayed in.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The center of this sampler in world coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The angle of this sampler in %1.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The height of this sampler in world units. The width will be determined by the ratio of output width/height.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "An image file to write output from this sampler into.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The output width of this sampler. For image output, this means pixels.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The output height of this sampler. For image output, this means pixels.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The output opacity of the sampler. This value will be clamped between 0 and 1.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The level of opacity at which edges will be traced (when not using color edges).<br>"),
    QT_TRANSLATE_NOOP("EditorView", "Specifies a color to augment the output of the sampler with.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "If this is checked, the output will be flipped vertically.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "If this is checked, edge detection will be updated whenever the sampler position is modified.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "If this is checked, color values in the sampled area will be used. Leave it unchecked to only sample alpha values.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The paths defined in this sampler.<br>"),
    nullptr,
    QT_TRANSLATE_NOOP("EditorView", "The type of shape this path will generate.<br>"),
    s_radiusHelp,
    QT_TRANSLATE_NOOP("EditorView", "The maximum number of points to generate.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The minimum angle allowable between consecutive segments of the path.<br>")};
// Parallel to s_objectNames, with %1 in entry 0 for the names text and in entry 3 for the angle
// unit.
const char* const s_objectHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The name of this object.<br><br>%1"),
    QT_TRANSLATE_NOOP("EditorView", "The file this object was loaded from.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The position of this object in world coordinates.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The angle of this object in %1.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The scale of this object.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "If this is checked, the object will be flipped horizontally.<br>")};
// Indexed by the vertex property id: 0 for the local position, 1 for the world position. The names
// of these two rows have no table and are literals in getPropertyNameDisplay.
const char* const s_vertexHelp[] = {
    QT_TRANSLATE_NOOP("EditorView", "The position of the vertex in local coordinates. Changing this will also affect the world position.<br>"),
    QT_TRANSLATE_NOOP("EditorView", "The position of the vertex in world coordinates. Changing this will also affect the local position.<br>")};

// A help text with its %1 filled: the names text in name rows, the angle unit elsewhere.
QString helpText(const char* source, bool nameRow)
{
    // Covers an id outside the table as well as a null slot inside it, because entry returns
    // nullptr for both. The result is an empty tooltip and not an error text.
    if (!source)
        return QString();
    // Translate first, then look for the placeholder, so that what counts is whether the
    // translated text has a %1.
    const QString text = viewText(source);
    // QString::arg prints a warning when the string has no place marker, so texts without one
    // leave here.
    if (!text.contains(QLatin1String("%1")))
        return text;
    // A text can have just one kind of filling, chosen by nameRow. For example "The angle of this
    // image in %1." gets the angle unit, while "The name of this image." gets the paragraph about
    // names. A caller that passes the wrong flag would put the unit into a name row.
    return text.arg(nameRow ? viewText(s_namesHelp) : getAngleUnitsDisplayString());
}

// Help for a joint row, worded by the type of the joint given. It dereferences the joint at once,
// so the caller must pass a non-null one. With several joints selected, the first in the set
// decides the wording for the whole row.
QString jointHelp(MetaJoint* first, int id)
{
    const b2JointType type = first->getType();
    switch (id) {
    case JPI_REFERENCEANGLE:
        // Prismatic, weld and motor joints hold the bodies at this angle; for the other types it
        // merely defines where the joint angle reads zero.
        return type == e_prismaticJoint || type == e_weldJoint || type == e_motorJoint
                   ? viewText("The joint will enforce this angle between the two bodies.<br>")
                   : viewText("The angle between the two bodies when the joint angle is considered to be zero.<br>");
    // Limits are distances along the axis on a prismatic joint and angles otherwise, hence two
    // wordings here and for the upper limit.
    case JPI_LOWERLIMIT:
        return type == e_prismaticJoint
                   ? viewText("The lower joint limit. This is a distance along the axis (zero is where both anchor points are at the same place on the axis).<br>")
                   : viewText("The lower joint limit angle. This is considered to be zero when the angle between the bodies is the same as the reference angle.<br>");
    case JPI_UPPERLIMIT:
        return type == e_prismaticJoint
                   ? viewText("The upper joint limit. This is a distance along the axis (zero is where both anchor points are at the same place on the axis).<br>")
                   : viewText("The upper joint limit angle. This is considered to be zero when the angle between the bodies is the same as the reference angle.<br>");
    // The same split decides the unit of the speed: units per second for a prismatic joint, the
    // current angle unit per second otherwise. The unit is filled in here because these literals
    // do not pass through helpText.
    case JPI_MOTORSPEED:
        return type == e_prismaticJoint ? viewText("The motor speed of this joint in units/sec.<br>")
                                        : viewText("The motor speed of this joint in %1/sec.<br>").arg(getAngleUnitsDisplayString());
    // Motor and friction joints have no separate motor to speak of, so their torque is described
    // by what it does to the two bodies. Other types fall through to the general motor text.
    case JPI_MAXMOTORTORQUE:
        if (type == e_motorJoint)
            return viewText("The maximum torque the joint can apply to rotate the bodies to the desired relative angle.<br>");
        if (type == e_frictionJoint)
            return viewText("The maximum torque the joint can apply to prevent the bodies from rotating relative to each other.<br>");
        return viewText("The maximum torque the joint motor can apply to turn the bodies.<br>");
    // Built like the torque case, with the general wording last.
    case JPI_MAXMOTORFORCE:
        if (type == e_motorJoint)
            return viewText("The maximum force the joint can apply to move the bodies to the desired offset.<br>");
        if (type == e_frictionJoint)
            return viewText("The maximum force the joint can apply to prevent the bodies from moving relative to each other.<br>");
        return viewText("The maximum force the joint motor can apply to move the bodies.<br>");
    // Rows whose help does not depend on the type come from the table. The name row must be
    // flagged here so that its %1 gets the names text.
    default:
        return helpText(entry(s_jointHelp, id), id == JPI_NAME);
    }
}

// Names of the joint rows that follow the first joint's type.
QString jointName(MetaJoint* first, int id)
{
    const b2JointType type = first->getType();
    // These two types share the shorter names for maximum torque and force, without the word
    // "motor".
    const bool motorOrFriction = type == e_motorJoint || type == e_frictionJoint;
    // For a motor joint this row is a target offset between the bodies, so "Reference angle" from
    // the table would mislead.
    if (id == JPI_REFERENCEANGLE && type == e_motorJoint)
        return viewText("Angular offset");
    if (id == JPI_MAXMOTORTORQUE && motorOrFriction)
        return viewText("Max torque");
    if (id == JPI_MAXMOTORFORCE && motorOrFriction)
        return viewText("Max force");
    // Everything not renamed above comes from the table. A friction joint thus shows "Max torque"
    // where a revolute joint shows "Max motor torque" for the same id.
    const char* name = entry(s_jointNames, id);
    // An empty string means no name was found; getPropertyNameDisplay tests for it and puts its
    // own fallback text in.
    return name ? viewText(name) : QString();
}

} // namespace

// ---- custom rows

QString getCustomPropertyNameDisplay(EditorDocument* document, std::string itemClass, int firstCustomId, int propertyId)
{
    // The lookup of the definition by class, first custom id and row id is shared by the functions
    // of this section. Each of them has its own answer for a null definition.
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    return definition ? definition->getDisplayName() : QStringLiteral("Error - no such custom property");
}

// Shows the type together with both names, since the short name is the key under which items hold
// the value while the Property column shows the display name.
QString getCustomPropertyNameTooltip(EditorDocument* document, std::string itemClass, int firstCustomId, int propertyId)
{
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    if (!definition)
        return QStringLiteral("Error in getCustomPropertyNameTooltip");
    // Translated in the "QObject" context, unlike the texts that go through viewText. The three
    // values are passed to a single arg call, which replaces them in one pass; with chained calls
    // a property name containing "%2" would itself be expanded.
    return QCoreApplication::translate("QObject", "Custom property<br>Type: %1<br>Name: %2<br>Display name: %3<br>")
        .arg(getCustomPropertyTypeStrFromType(definition->m_type), definition->getShortName(),
             definition->getDisplayName());
}

// Picks the editor from the definition's type first and from its list of entries second. A boolean
// or colour property keeps its special editor even if entries are defined for it.
int getWidgetTypeForEditingCustomProperty(EditorDocument* document, std::string itemClass, int firstCustomId,
                                          int propertyId)
{
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    // A row without a definition still gets a plain editor kind, so callers need no error value.
    if (!definition)
        return PEK_LINEEDIT;
    switch (definition->m_type) {
    case CPT_BOOL: return PEK_CHECKBOX;
    case CPT_COLOR: return PEK_COLOR;
    // A property of another type with, say, three predefined entries gets an editable combo box,
    // so a value outside the list can still be typed. With zero entries it gets the line editor.
    default: return definition->getNumComboboxEntries() > 0 ? PEK_EDITABLECOMBOBOX : PEK_LINEEDIT;
    }
}

// The items are not looked at: the entries come from the definition alone and are the same
// whatever is selected. A missing definition gives an empty list.
QStringList getCustomPropertyComboboxContents(EditorDocument* document, const ItemSet<MetaItem>&,
                                              std::string itemClass, int firstCustomId, int propertyId)
{
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    return definition ? definition->getComboboxEntries() : QStringList();
}

// True when the definition exists and none of the items holds a value for it. With three bodies of
// which one has the property, the answer is false. An empty set would run through the loop and
// give true, so the caller for selected items rules that out beforehand.
bool propertyIsUnsetCustomProperty_sub(EditorDocument* document, std::string itemClass,
                                       const ItemSet<MetaItem>& items, int firstCustomId, int propertyId)
{
    CustomProperty* definition = customPropertyOfRow(document, itemClass, firstCustomId, propertyId);
    if (!definition)
        return false;
    for (MetaItem* item : items) {
        // Items are asked by the short name, not by the display name. One hit settles the answer,
        // so the loop ends there.
        if (item->hasCustomProperty(definition->getShortName()))
            return false;
    }
    return true;
}

// ---- the inspector's side

QString PropertyInspector::getPropertyNameDisplay(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    // Shape and path nodes are answered before the isPropertyRow test, because their text comes
    // from the node type and needs no property id.
    if (node && node->type == ItemPropertyTreeNode::IPTN_SHAPE)
        return viewText("Shape index");
    if (node && node->type == ItemPropertyTreeNode::IPTN_PATH)
        return viewText("Path index");
    if (!node || !node->isPropertyRow())
        return QStringLiteral("Error - no such property");
    const int p = node->propertyId;
    const _editMethod method = getEditMethod();
    // Carries the edit method and the id so that a row without a name can be identified on screen.
    // It is prepared here because many of the branches below can end in it.
    const QString fallback = QStringLiteral("Error - no such property (edit method %1, property id %2)").arg(method).arg(p);
    EditorDocument* doc = getDocument();
    // Turns the null result of entry into the fallback and translates the rest. It refers to the
    // local fallback string, so it must not outlive this call.
    auto name = [&fallback](const char* source) { return source ? viewText(source) : fallback; };

    // The world is settled first because its rows do not depend on selected items, which the code
    // further down reads.
    if (method == EM_WORLD)
        return p < WPI_MAX ? name(entry(s_worldNames, p)) : getCustomPropertyNameDisplay(doc, "world", WPI_MAX, p);
    // Rows under a shape or path must return before the custom id test below, or an id at or
    // beyond firstCustomId would be taken for a custom property.
    if (node->parentShape()) {
        if (p == FPI_SHAPE_TYPE)
            return viewText("Type");
        return p == FPI_SHAPE_RADIUS ? viewText("Radius") : fallback;
    }
    if (node->parentPath()) {
        switch (p) {
        case SPI_PATH_TYPE: return viewText("Type");
        case SPI_PATH_RADIUS: return viewText("Radius");
        case SPI_PATH_MAXPOINTS: return viewText("Max points");
        case SPI_PATH_MINANGLE: return viewText("Min angle");
        default: return fallback;
        }
    }
    const ItemSet<MetaItem>& items = applicableItems();
    // Vertex rows get their names here, when there are no applicable items. This test also
    // protects the dereference of items.begin() that follows.
    if (items.empty()) {
        if (method == EM_VERTEX && p == VPI_LOCALPOSITION)
            return viewText("Local position");
        return method == EM_VERTEX && p == VPI_WORLDPOSITION ? viewText("World position") : fallback;
    }
    // The first item stands for the whole set: its type chooses the name table and the custom
    // property class.
    const int type = (*items.begin())->itemType();
    const InspectorKind* kind = inspectorKindOfItemType(type);
    // Ids from firstCustomId upwards are custom rows, lower ones built-in. Without a kind for the
    // type the test is skipped and the switch decides.
    if (kind && p >= kind->firstCustomId)
        return getCustomPropertyNameDisplay(doc, kind->itemClass, kind->firstCustomId, p);
    switch (type) {
    case MetaItem::MIT_BODY: return name(entry(s_bodyNames, p));
    // The unused id is sent to the fallback explicitly instead of relying on where the name table
    // ends.
    case MetaItem::MIT_FIXTURE: return p == FPI_UNUSED ? fallback : name(entry(s_fixtureNames, p));
    case MetaItem::MIT_JOINT: {
        const QString text = jointName(itemOfKind<MetaJoint>(*items.begin()), p);
        // jointName reports a missing name as an empty string, not as null, so the name lambda
        // cannot be used for joints.
        return text.isEmpty() ? fallback : text;
    }
    case MetaItem::MIT_IMAGE: return name(entry(s_imageNames, p));
    case MetaItem::MIT_SAMPLER: return name(entry(s_samplerNames, p));
    case MetaItem::MIT_OBJECT: return name(entry(s_objectNames, p));
    default: return fallback;
    }
}

// Follows the same path as getPropertyNameDisplay, but where that returns an error text this
// mostly returns an empty string, which leaves the row without help.
QString PropertyInspector::getPropertyNameTooltip(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    if (node && node->type == ItemPropertyTreeNode::IPTN_SHAPE)
        return viewText("The index of this shape within the list of shapes belonging to this fixture. This can be used in "
                  "scripts to specify which shape of a fixture to deal with.<br>");
    if (node && node->type == ItemPropertyTreeNode::IPTN_PATH)
        return viewText("The index of this path within the list of paths belonging to this sampler. This can be used in "
                  "scripts to specify which path of a sampler to deal with.<br>");
    if (!node || !node->isPropertyRow())
        return QString();
    const int p = node->propertyId;
    EditorDocument* doc = getDocument();
    if (getEditMethod() == EM_WORLD)
        return p < WPI_MAX ? helpText(entry(s_worldHelp, p), false) : getCustomPropertyNameTooltip(doc, "world", WPI_MAX, p);
    // As with the names, vertex rows are served when the set is empty; other edit methods then
    // have no help to give.
    const ItemSet<MetaItem>& items = applicableItems();
    if (items.empty())
        return getEditMethod() == EM_VERTEX ? helpText(entry(s_vertexHelp, p), false) : QString();
    const int type = (*items.begin())->itemType();
    const InspectorKind* kind = inspectorKindOfItemType(type);
    // Rows under a shape or path are not returned early here, because their help sits in the
    // fixture and sampler tables. The flag keeps them away from the custom branch: id 10 under a
    // shape must reach s_fixtureHelp[10], the shape type text, even if it is not below
    // firstCustomId.
    const bool groupRow = node->parentShape() || node->parentPath();
    if (kind && p >= kind->firstCustomId && !groupRow)
        return getCustomPropertyNameTooltip(doc, kind->itemClass, kind->firstCustomId, p);
    switch (type) {
    // The second argument marks the name row of each kind, the one whose %1 stands for the names
    // text. It compares with that kind's own constant, as the name row is not at the same index
    // everywhere: it is 1 for bodies and 0 for images.
    case MetaItem::MIT_BODY: return helpText(entry(s_bodyHelp, p), p == BPI_NAME);
    case MetaItem::MIT_FIXTURE: return helpText(entry(s_fixtureHelp, p), p == FPI_NAME);
    case MetaItem::MIT_JOINT: return jointHelp(itemOfKind<MetaJoint>(*items.begin()), p);
    case MetaItem::MIT_IMAGE: return helpText(entry(s_imageHelp, p), p == IPI_NAME);
    case MetaItem::MIT_SAMPLER: return helpText(entry(s_samplerHelp, p), p == SPI_NAME);
    case MetaItem::MIT_OBJECT: return helpText(entry(s_objectHelp, p), p == OPI_NAME);
    default: return QString();
    }
}

// Chooses the editor kind for a row. Group rows come first, then vertex and world, then custom
// rows, then the built-in rows by edit method. The line editor is the answer whenever nothing more
// specific applies, including when there is no document or node.
int PropertyInspector::getWidgetTypeForEditing(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    EditorDocument* doc = getDocument();
    if (!doc || !node || !node->isPropertyRow())
        return PEK_LINEEDIT;
    const int p = node->propertyId;
    if (node->parentShape())
        return p == FPI_SHAPE_TYPE ? PEK_COMBOBOX : PEK_LINEEDIT;
    if (node->parentPath()) {
        if (p == SPI_PATH_TYPE)
            return PEK_COMBOBOX;
        // The point count and the minimum angle of a path use sliders; the radius is typed in.
        return p == SPI_PATH_MAXPOINTS || p == SPI_PATH_MINANGLE ? PEK_SLIDER : PEK_LINEEDIT;
    }
    const _editMethod method = getEditMethod();
    if (method == EM_VERTEX)
        return PEK_LINEEDIT;
    if (method == EM_WORLD)
        return p < WPI_MAX ? PEK_LINEEDIT : getWidgetTypeForEditingCustomProperty(doc, "world", WPI_MAX, p);
    // The kind follows from the edit method here and not from the first selected item, so the
    // choice does not need a selection. A method not named in the chain is treated as object, and
    // the code relies on a kind being found for each of these six types.
    const InspectorKind* kind = inspectorKindOfItemType(
        method == EM_BODY ? MetaItem::MIT_BODY : method == EM_FIXTURE ? MetaItem::MIT_FIXTURE
        : method == EM_JOINT ? MetaItem::MIT_JOINT : method == EM_IMAGE ? MetaItem::MIT_IMAGE
        : method == EM_SAMPLER ? MetaItem::MIT_SAMPLER : MetaItem::MIT_OBJECT);
    if (p >= kind->firstCustomId)
        return getWidgetTypeForEditingCustomProperty(doc, kind->itemClass, kind->firstCustomId, p);
    switch (method) {
    case EM_BODY:
        if (p == BPI_TYPE)
            return PEK_COMBOBOX;
        // The on/off rows of a body. A new boolean body property has to be added to this list, or
        // it would be edited as text.
        return p == BPI_BULLET || p == BPI_FIXEDROTATION || p == BPI_SLEEPINGALLOWED || p == BPI_ACTIVE
                       || p == BPI_AWAKE ? PEK_CHECKBOX : PEK_LINEEDIT;
    case EM_FIXTURE:
        return p == FPI_SENSOR ? PEK_CHECKBOX : PEK_LINEEDIT;
    case EM_JOINT:
        // The two bodies of a joint are references to other items, so they get a button instead of
        // a text field; the body rows of images and samplers are handled alike.
        if (p == JPI_BODYA || p == JPI_BODYB)
            return PEK_PUSHBUTTON;
        return p == JPI_COLLIDECONNECTED || p == JPI_ENABLELIMIT || p == JPI_ENABLEMOTOR ? PEK_CHECKBOX : PEK_LINEEDIT;
    case EM_IMAGE:
        switch (p) {
        case IPI_FILTER: return PEK_COMBOBOX;
        case IPI_FLIP: return PEK_CHECKBOX;
        case IPI_BODY:
        case IPI_FILE: return PEK_PUSHBUTTON;
        case IPI_COLORTINT: return PEK_COLOR;
        default: return PEK_LINEEDIT;
        }
    case EM_SAMPLER:
        switch (p) {
        case SPI_OUTPUTFLIP:
        case SPI_USECOLOREDGES: return PEK_CHECKBOX;
        case SPI_BODY:
        case SPI_FILE: return PEK_PUSHBUTTON;
        case SPI_OUTPUTCOLORTINT: return PEK_COLOR;
        // The one row with the combined checkbox and button kind; the other two switches of a
        // sampler are plain checkboxes.
        case SPI_EDGEREFRESH: return PEK_CHECKBOXBUTTON;
        default: return PEK_LINEEDIT;
        }
    case EM_OBJECT:
        if (p == OPI_FILE)
            return PEK_PUSHBUTTON;
        return p == OPI_FLIP ? PEK_CHECKBOX : PEK_LINEEDIT;
    default:
        return PEK_LINEEDIT;
    }
}

// Supplies the entries for the rows that getWidgetTypeForEditing gives a combo box, built-in or
// custom. The two must be kept in step: a new combo row without a branch here would open with an
// empty list.
QStringList PropertyInspector::getComboBoxPropertyContents(const QModelIndex& index)
{
    EditorDocument* doc = getDocument();
    // Without a document the list has a single entry with the error text, whereas a row that has
    // no entries gives an empty list.
    if (!doc)
        return {QStringLiteral("Error - no document")};
    ItemPropertyTreeNode* node = nodeOf(index);
    if (!node || !node->isPropertyRow())
        return {};
    const int p = node->propertyId;
    // Entries are added in order of the type number, so the position in the combo box equals the
    // shape type. Shapes and paths offer the same list.
    auto shapeTypes = [] {
        QStringList names;
        for (int i = 0; i < Shape::getNumShapeTypes(); i++)
            names << Shape::getShapeTypeName(i);
        return names;
    };
    if (node->parentShape())
        return p == FPI_SHAPE_TYPE ? shapeTypes() : QStringList();
    if (node->parentPath())
        return p == SPI_PATH_TYPE ? shapeTypes() : QStringList();
    const _editMethod method = getEditMethod();
    // The order static, kinematic, dynamic is that of the b2BodyType values 0, 1 and 2, so the
    // entry's index equals the enum value. Reordering the entries would break that match.
    if (method == EM_BODY && p == BPI_TYPE)
        return {EditorDocument::getBodyTypeName(b2_staticBody), EditorDocument::getBodyTypeName(b2_kinematicBody),
                EditorDocument::getBodyTypeName(b2_dynamicBody)};
    // Here too the position equals the filter number passed to getFilterTypeName.
    if (method == EM_IMAGE && p == IPI_FILTER)
        return {getFilterTypeName(0), getFilterTypeName(1)};
    // Built-in world rows are not combo boxes and give an empty list; custom ones take their
    // entries from the definition.
    if (method == EM_WORLD)
        return p >= WPI_MAX ? getCustomPropertyComboboxContents(doc, worldItems(), "world", WPI_MAX, p) : QStringList();
    const ItemSet<MetaItem>& items = applicableItems();
    if (items.empty())
        return {};
    const InspectorKind* kind = inspectorKindOfItemType((*items.begin())->itemType());
    // What is left can have entries only as a custom row, so built-in ids drop to the empty list
    // at the end.
    if (kind && p >= kind->firstCustomId)
        return getCustomPropertyComboboxContents(doc, items, kind->itemClass, kind->firstCustomId, p);
    return {};
}

bool PropertyInspector::propertyIsUnsetCustomProperty(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    // Rows under a shape or path are excluded first, since their ids could otherwise be compared
    // with firstCustomId and be mistaken for custom rows.
    if (!node || !node->isPropertyRow() || node->parentShape() || node->parentPath())
        return false;
    const int p = node->propertyId;
    // The id test comes first, so the definition is not looked up for built-in rows, which count
    // as set.
    if (getEditMethod() == EM_WORLD)
        return p >= WPI_MAX && propertyIsUnsetCustomProperty_sub(getDocument(), "world", worldItems(), WPI_MAX, p);
    const ItemSet<MetaItem>& items = applicableItems();
    // Needed for two reasons: the next step reads the first item, and the helper would report true
    // for an empty set.
    if (items.empty())
        return false;
    const InspectorKind* kind = inspectorKindOfItemType((*items.begin())->itemType());
    // A row counts as unset when it is custom for the first item's kind and none of the items has
    // a value. If just some of them have one, the row counts as set.
    return kind && p >= kind->firstCustomId
           && propertyIsUnsetCustomProperty_sub(getDocument(), kind->itemClass, items, kind->firstCustomId, p);
}
