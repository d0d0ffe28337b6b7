#ifndef PROPERTYIDS_H
#define PROPERTYIDS_H

// The rows of the property inspector: one id range per item kind (joints in
// document/jointProperties.h), the key of each id that the property display
// filter receives, and the kinds' custom property classes and first custom ids.

#include "document/editTypes.h"
#include "document/jointProperties.h"

#include <QString>

#include <string>

enum _bodyPropertyId {
    BPI_TYPE = 0,
    BPI_NAME,
    BPI_BULLET,
    BPI_FIXEDROTATION,
    BPI_SLEEPINGALLOWED,
    BPI_LINEARDAMPING,
    BPI_ANGULARDAMPING,
    BPI_MASS,
    BPI_GRAVITYSCALE,
    BPI_ACTIVE,
    BPI_POSITION,
    BPI_ANGLE,
    BPI_LINEARVELOCITY,
    BPI_ANGULARVELOCITY,
    BPI_AWAKE,
    BPI_MAX // the first custom property row
};

enum _fixturePropertyId {
    FPI_NAME = 0,
    FPI_FRICTION,
    FPI_RESTITUTION,
    FPI_DENSITY,
    FPI_SENSOR,
    FPI_FILTERCATEGORYBITS,
    FPI_FILTERMASKBITS,
    FPI_FILTERGROUPINDEX,
    FPI_SHAPES,
    FPI_UNUSED,
    FPI_SHAPE_TYPE,   // under a shape group
    FPI_SHAPE_RADIUS, // under a shape group
    FPI_MAX
};

enum _vertexPropertyId {
    VPI_LOCALPOSITION = 0,
    VPI_WORLDPOSITION,
};

enum _worldPropertyId {
    WPI_GRAVITY = 0,
    WPI_STEPSPERSECOND,
    WPI_VELOCITYITERATIONS,
    WPI_POSITIONITERATIONS,
    WPI_MAX
};

enum _imagePropertyId {
    IPI_NAME = 0,
    IPI_BODY,
    IPI_FILE,
    IPI_CENTER,
    IPI_ANGLE,
    IPI_HEIGHT,
    IPI_ASPECTSCALE,
    IPI_OPACITY,
    IPI_FLIP,
    IPI_FILTER,
    IPI_RENDERORDER,
    IPI_COLORTINT,
    IPI_MAX
};

// The path rows share their numbers with custom rows 16 to 19; a row is a
// path row exactly when its parent is a path group.
enum _samplerPropertyId {
    SPI_NAME = 0,
    SPI_BODY,
    SPI_CENTER,
    SPI_ANGLE,
    SPI_HEIGHT,
    SPI_FILE,
    SPI_OUTPUTWIDTH,
    SPI_OUTPUTHEIGHT,
    SPI_OUTPUTOPACITY,
    SPI_ALPHAEDGETHRESHOLD,
    SPI_OUTPUTCOLORTINT,
    SPI_OUTPUTFLIP,
    SPI_EDGEREFRESH,
    SPI_USECOLOREDGES,
    SPI_PATHS,
    SPI_MAX, // the first custom property row
    SPI_PATH_TYPE = 16,
    SPI_PATH_RADIUS,
    SPI_PATH_MAXPOINTS,
    SPI_PATH_MINANGLE,
};

enum _objectPropertyId {
    OPI_NAME = 0,
    OPI_FILE,
    OPI_POSITION,
    OPI_ANGLE,
    OPI_SCALE,
    OPI_FLIP,
    OPI_MAX
};

// How a value cell is edited.
enum _propertyEditorKind {
    PEK_LINEEDIT = 0,
    PEK_COMBOBOX = 1,
    PEK_CHECKBOX = 2,
    PEK_PUSHBUTTON = 3,
    PEK_COLOR = 4,
    PEK_EDITABLECOMBOBOX = 5,
    PEK_SLIDER = 6,
    PEK_CHECKBOXBUTTON = 7,
};

// Keys; "error" for an id outside the kind's table.
std::string getPropertyName_body(int id);
std::string getPropertyName_fixture(int id);
std::string getPropertyName_joint(int id);
std::string getPropertyName_world(int id);
std::string getPropertyName_image(int id);
std::string getPropertyName_sampler(int id);
std::string getPropertyName_object(int id);

// The custom property side of an item kind (type code 0 to 5, or 7 for the
// world): the class word of its definitions ("body" ...), its first custom
// id, and the last built-in id that an edit acts on (the fixture's "Shapes"
// and the sampler's "Paths" rows count as custom rows there and act on nothing).
struct InspectorKind {
    const char* itemClass;
    int firstCustomId;
    int lastEditedId;
};
// Null for the vertex code and anything else.
const InspectorKind* inspectorKindOfItemType(int itemType);

// The image texture filters: 0 "Nearest", 1 "Linear", else "unknown".
QString getFilterTypeName(int filter);

#endif
