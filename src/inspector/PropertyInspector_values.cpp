// What the value cells show: the value over the applicable items in its
// display and editing forms, its tooltip, and the Property column's colours.
#include "inspector/PropertyInspector.h"

#include "app/util.h"
#include "document/EditorDocument.h"
#include "geometry/Shape.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/propertyIds.h"
#include "inspector/valueDisplay.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Text for an id that no case handles. The value functions return it from their default branches,
// and valueOfNode starts from it, so a row that no branch fills in shows this message instead of
// an empty cell.
const QString s_noSuchProperty = QStringLiteral("Error - no such property");

// A row that shows one value of every item, or "(multiple)".
template <typename Get, typename Show>
QVariant row(const ItemSet<MetaItem>& items, Get get, Show show)
{
    // decltype does not run get, so nothing is read from the set here; just the type that get
    // returns is taken. That type must be a plain value, since a reference could not be
    // initialised with empty braces.
    decltype(get(*items.begin())) first{};
    if (!commonValue(items, get, first))
        return getMultipleValuesString();
    // show is called once, on the shared value, so it can turn an id or a pointer into text
    // without having to deal with items that differ.
    return show(first);
}

// Names come in one pass, not a search per item.
QVariant nameRow(EditorDocument* doc, const ItemSet<MetaItem>& items)
{
    // The set must not be empty, because the last line reads names.front(). valueOfNode tests for
    // that before it picks a function for the item kind. Two different items with the same name
    // count as agreeing, as the texts are compared and not the items.
    const std::vector<QString> names = doc->getNamesOfItems(items);
    for (const QString& name : names) {
        if (name != names.front())
            return getMultipleValuesString();
    }
    return names.front();
}

// Check rows return a check state as a number, not text: 0 for unchecked, 1 for partially checked
// and 2 for checked. Items that differ give 1 in the display form and in the editing form, because
// the blanking at the end of valueOfNode acts on strings alone.
template <typename Get>
QVariant checkRow(const ItemSet<MetaItem>& items, Get get)
{
    bool first = false;
    if (!commonValue(items, get, first))
        return int(Qt::PartiallyChecked);
    return checkState(first);
}

// Body, image, sampler and object angles, and the body's angular velocity.
template <typename Get>
QVariant angleRow(const ItemSet<MetaItem>& items, Get get, bool perSecond, bool forEditing)
{
    // The stored angles are compared before angleForDisplay converts them, so the units chosen for
    // display play no part in whether the items agree.
    float first = 0;
    if (!commonValue(items, get, first))
        return getMultipleValuesString();
    // The editing form stops at the bare number. The unit belongs to the display form, where arg
    // fills in the suffix before it is joined on, so the number itself is not searched for place
    // markers.
    const QString text = realText(angleForDisplay(first));
    if (forEditing)
        return text;
    return text + (perSecond ? QStringLiteral(" %1/sec") : QStringLiteral(" %1")).arg(getAngleUnitsDisplayString());
}

// Image and sampler tints: the colour widget shows them; the editing form is
// the four components, "-1" when they differ.
template <typename Get>
QVariant tintRow(const ItemSet<MetaItem>& items, Get get, bool forEditing)
{
    if (!forEditing)
        return QString();
    // The "-1" is not the text for multiple values, so valueOfNode leaves it alone and the colour
    // editor receives it, where a text row would receive an empty string.
    QString first;
    return commonValue(items, get, first) ? first : QStringLiteral("-1");
}

// A shape's Type box sets every shape of the selected fixtures, a path's
// every path of the selected samplers: the row shows the type they all hold.
template <typename Owner, typename TypeAt>
QVariant partTypeRow(const ItemSet<MetaItem>& owners, int (Owner::*count)() const, TypeAt typeAt,
                     QString (*name)(int))
{
    // The set keeps one entry for each different type. Two fixtures holding types 0, 0 and 0 leave
    // one entry and show its name; types 0, 0 and 2 leave two entries and show the text for
    // multiple values. Owners with no parts at all leave the set empty, which shows that text too.
    std::set<int> types;
    for (MetaItem* item : owners) {
        // The cast result is used at once, so each item passed in must be of the Owner kind. The
        // caller ensures the match by pairing a shape row with MetaFixture and a path row with
        // MetaSampler.
        auto* owner = itemOfKind<Owner>(item);
        for (int i = 0; i < (owner->*count)(); i++)
            types.insert(typeAt(owner, i));
    }
    return types.size() == 1 ? QVariant(name(*types.begin())) : QVariant(getMultipleValuesString());
}

// These formatters capture nothing and return a QVariant, so they can be handed to row as they
// are. They shape the text after the comparison has been made.
const auto realShow = [](float v) { return QVariant(realText(v)); };
const auto pairShow = [](b2Vec2 v) { return QVariant(pairText(v)); };
const auto textShow = [](const QString& v) { return QVariant(v); };
const auto intShow = [](int v) { return QVariant(QString::number(v)); };

// The callers use the returned body straight away, so the item must be a MetaBody that has its
// b2Body. bodyValue is entered just for sets whose first item is a body.
b2Body* bodyOf(MetaItem* item)
{
    return itemOfKind<MetaBody>(item)->getB2Body();
}

// forEditing matters here for the two angle rows, which drop their unit. The other rows give the
// same result in both forms, and valueOfNode turns the text for multiple values into an empty
// string afterwards.
QVariant bodyValue(EditorDocument* doc, const ItemSet<MetaItem>& items, int id, bool forEditing)
{
    switch (id) {
    case BPI_TYPE:
        // The enum travels through the comparison as an int and is cast back when the name is
        // looked up.
        return row(items, [](MetaItem* i) { return (int)bodyOf(i)->GetType(); },
                   [](int t) { return QVariant(EditorDocument::getBodyTypeName((b2BodyType)t)); });
    case BPI_NAME:
        return nameRow(doc, items);
    case BPI_BULLET:
        return checkRow(items, [](MetaItem* i) { return bodyOf(i)->IsBullet(); });
    case BPI_FIXEDROTATION:
        return checkRow(items, [](MetaItem* i) { return bodyOf(i)->IsFixedRotation(); });
    case BPI_SLEEPINGALLOWED:
        return checkRow(items, [](MetaItem* i) { return bodyOf(i)->IsSleepingAllowed(); });
    case BPI_LINEARDAMPING:
        return row(items, [](MetaItem* i) { return bodyOf(i)->GetLinearDamping(); }, realShow);
    case BPI_ANGULARDAMPING:
        return row(items, [](MetaItem* i) { return bodyOf(i)->GetAngularDamping(); }, realShow);
    case BPI_MASS:
        return row(items, [](MetaItem* i) { return bodyOf(i)->GetMass(); }, realShow);
    case BPI_GRAVITYSCALE:
        return row(items, [](MetaItem* i) { return bodyOf(i)->GetGravityScale(); }, realShow);
    case BPI_ACTIVE:
        // This flag is asked of the MetaBody; the other check rows of a body ask its b2Body.
        return checkRow(items, [](MetaItem* i) { return itemOfKind<MetaBody>(i)->isReallyActive(); });
    case BPI_POSITION:
        return row(items, [](MetaItem* i) { return bodyOf(i)->GetPosition(); }, pairShow);
    case BPI_ANGLE:
        return angleRow(items, [](MetaItem* i) { return bodyOf(i)->GetAngle(); }, false, forEditing);
    case BPI_LINEARVELOCITY:
        return row(items, [](MetaItem* i) { return bodyOf(i)->GetLinearVelocity(); }, pairShow);
    case BPI_ANGULARVELOCITY:
        // The true argument adds "/sec" after the angle unit. The value is otherwise converted
        // exactly like an angle.
        return angleRow(items, [](MetaItem* i) { return bodyOf(i)->GetAngularVelocity(); }, true, forEditing);
    case BPI_AWAKE:
        return checkRow(items, [](MetaItem* i) { return bodyOf(i)->IsAwake(); });
    default:
        return s_noSuchProperty;
    }
}

// There is no forEditing parameter because a fixture has no row whose two forms differ, such as an
// angle or a tint.
QVariant fixtureValue(EditorDocument* doc, const ItemSet<MetaItem>& items, int id)
{
    auto fixture = [](MetaItem* i) { return itemOfKind<MetaFixture>(i); };
    switch (id) {
    case FPI_NAME:
        return nameRow(doc, items);
    case FPI_FRICTION:
        return row(items, [fixture](MetaItem* i) { return fixture(i)->getFriction(); }, realShow);
    case FPI_RESTITUTION:
        return row(items, [fixture](MetaItem* i) { return fixture(i)->getRestitution(); }, realShow);
    case FPI_DENSITY:
        return row(items, [fixture](MetaItem* i) { return fixture(i)->getDensity(); }, realShow);
    case FPI_SENSOR:
        return checkRow(items, [fixture](MetaItem* i) { return fixture(i)->isSensor(); });
    case FPI_FILTERCATEGORYBITS:
    case FPI_FILTERMASKBITS: {
        // Both masks share one getter, and this flag picks the field. The bits are shown as a
        // plain decimal number: a mask with all sixteen bits set reads 65535.
        const bool category = id == FPI_FILTERCATEGORYBITS;
        return row(items,
                   [fixture, category](MetaItem* i) {
                       const b2Filter f = fixture(i)->getFilterData();
                       return (uint)(category ? f.categoryBits : f.maskBits);
                   },
                   [](uint v) { return QVariant(QString::number(v)); });
    }
    case FPI_FILTERGROUPINDEX:
        return row(items, [fixture](MetaItem* i) { return (int)fixture(i)->getFilterData().groupIndex; }, intShow);
    // This row is a summary, so shape counts are not compared: two fixtures with three shapes each
    // still read "<multiple fixtures>". One fixture with three shapes reads "<3 shapes>", and the
    // singular has its own text. isReadOnlyValue keeps the row from being edited.
    case FPI_SHAPES:
        if (items.size() > 1)
            return QObject::tr("<multiple fixtures>");
        if (fixture(*items.begin())->getNumShapes() == 1)
            return QObject::tr("<1 shape>");
        return QObject::tr("<%1 shapes>").arg(fixture(*items.begin())->getNumShapes());
    default:
        return s_noSuchProperty;
    }
}

QVariant jointValue(EditorDocument* doc, const ItemSet<MetaItem>& items, int id, bool forEditing)
{
    auto joint = [](MetaItem* i) { return itemOfKind<MetaJoint>(i); };
    switch (id) {
    // The angle brackets are more than decoration. isReadOnlyValue treats a built-in joint row
    // whose text starts with "<" as read-only, so dropping them would make the type editable. They
    // also make the text for multiple values differ from the plain one, so valueOfNode does not
    // blank it.
    case JPI_TYPE: {
        int first = 0;
        if (!commonValue(items, [joint](MetaItem* i) { return (int)joint(i)->getType(); }, first))
            return QStringLiteral("<%1>").arg(getMultipleValuesString());
        return QStringLiteral("<%1>").arg(EditorDocument::getJointTypeName((b2JointType)first));
    }
    case JPI_NAME:
        return nameRow(doc, items);
    case JPI_BODYA:
    // The bodies are compared by pointer and not by name, so joints attached to two different
    // bodies that share a name show the text for multiple values.
    case JPI_BODYB: {
        const bool a = id == JPI_BODYA;
        return row(items, [joint, a](MetaItem* i) { return a ? joint(i)->getBodyA() : joint(i)->getBodyB(); },
                   [doc](MetaBody* b) { return QVariant(QStringLiteral("%1").arg(doc->getNameOfBody(b))); });
    }
    case JPI_ANCHORA_LOCAL:
    case JPI_ANCHORB_LOCAL:
    case JPI_ANCHORA_WORLD:
    case JPI_ANCHORB_WORLD:
        return getJointAnchorValueDisplay(items, id);
    case JPI_COLLIDECONNECTED:
        // A joint may have no b2Joint at the moment; it then counts as not colliding, and the test
        // has to come first so that the null pointer is not used.
        return checkRow(items, [joint](MetaItem* i) {
            return joint(i)->getB2Joint() && joint(i)->getB2Joint()->GetCollideConnected();
        });
    // The remaining rows are left to helpers that get the whole set and the id. Their text also
    // goes through the "<" test in isReadOnlyValue, so a leading bracket in it decides whether the
    // row can be edited.
    case JPI_REFERENCEANGLE:
        return getJointPropertyValueDisplay_float_angle(items, id, forEditing);
    case JPI_ENABLELIMIT:
    case JPI_ENABLEMOTOR:
        return getJointPropertyValueDisplay_bool(items, id);
    case JPI_LOCALAXIS:
        return getJointPropertyValueDisplay_vec(items, id);
    case JPI_LOWERLIMIT:
    case JPI_UPPERLIMIT:
    case JPI_MOTORSPEED:
    case JPI_MAXMOTORTORQUE:
    case JPI_MAXMOTORFORCE:
    case JPI_LENGTH:
    case JPI_FREQUENCY:
    case JPI_DAMPINGRATIO:
    case JPI_CORRECTIONFACTOR:
        return getJointPropertyValueDisplay_float(items, id, forEditing);
    default:
        return s_noSuchProperty;
    }
}

// The file name part of a path; the whole paths are compared.
QVariant fileRow(const ItemSet<MetaItem>& items, QString (*file)(MetaItem*))
{
    // The paths a/rock.png and b/rock.png show the text for multiple values, although both would
    // be displayed as rock.png. Comparing the short names instead would hide that the items use
    // different files.
    return row(items, file, [](const QString& path) { return QVariant(QFileInfo(path).fileName()); });
}

// A null body is a value like the others here. If no item has a body, the text passed as none is
// shown; if some have one and some do not, the items differ. The body pointer must therefore be
// tested before its name is asked for.
template <typename Item>
QVariant bodyNameRow(EditorDocument* doc, const ItemSet<MetaItem>& items, const QString& none)
{
    return row(items, [](MetaItem* i) { return itemOfKind<Item>(i)->getBody(); },
               [doc, none](MetaBody* b) { return QVariant(b ? doc->getNameOfBody(b) : none); });
}

QVariant imageValue(EditorDocument* doc, const ItemSet<MetaItem>& items, int id, bool forEditing)
{
    auto image = [](MetaItem* i) { return itemOfKind<MetaImage>(i); };
    switch (id) {
    case IPI_NAME:
        return nameRow(doc, items);
    case IPI_BODY:
        return bodyNameRow<MetaImage>(doc, items, getNoBodyForImageString());
    case IPI_FILE:
        // fileRow takes a plain function pointer, and a lambda converts to one only if it captures
        // nothing. That is why the cast is written out here instead of using the image helper
        // above.
        return fileRow(items, [](MetaItem* i) { return itemOfKind<MetaImage>(i)->getFile(); });
    case IPI_CENTER:
        return row(items, [](MetaItem* i) { return i->getCenter(); }, pairShow);
    case IPI_ANGLE:
        return angleRow(items, [image](MetaItem* i) { return image(i)->getAngle(); }, false, forEditing);
    case IPI_HEIGHT:
        // The height row of an image reads its scale; the height row of a sampler reads getHeight.
        return row(items, [image](MetaItem* i) { return image(i)->getScale(); }, realShow);
    case IPI_ASPECTSCALE:
        return row(items, [image](MetaItem* i) { return image(i)->getAspectScale(); }, realShow);
    case IPI_OPACITY:
        return row(items, [image](MetaItem* i) { return image(i)->getOpacity(); }, realShow);
    case IPI_FLIP:
        return checkRow(items, [image](MetaItem* i) { return image(i)->getFlip(); });
    case IPI_FILTER:
        return row(items, [image](MetaItem* i) { return image(i)->getFilter(); },
                   [](int f) { return QVariant(getFilterTypeName(f)); });
    case IPI_RENDERORDER:
        return row(items, [image](MetaItem* i) { return image(i)->getRenderOrder(); }, realShow);
    case IPI_COLORTINT:
        return tintRow(items, [image](MetaItem* i) { return image(i)->getColorTintAsFourIntsString(); }, forEditing);
    default:
        return s_noSuchProperty;
    }
}

QVariant samplerValue(EditorDocument* doc, const ItemSet<MetaItem>& items, int id, bool forEditing)
{
    auto sampler = [](MetaItem* i) { return itemOfKind<MetaSampler>(i); };
    switch (id) {
    case SPI_NAME:
        return nameRow(doc, items);
    case SPI_BODY:
        return bodyNameRow<MetaSampler>(doc, items, getNoBodyForSamplerString());
    case SPI_CENTER:
        return row(items, [](MetaItem* i) { return i->getCenter(); }, pairShow);
    case SPI_ANGLE:
        return angleRow(items, [sampler](MetaItem* i) { return sampler(i)->getAngle(); }, false, forEditing);
    case SPI_HEIGHT:
        return row(items, [sampler](MetaItem* i) { return sampler(i)->getHeight(); }, realShow);
    case SPI_FILE:
        return fileRow(items, [](MetaItem* i) { return itemOfKind<MetaSampler>(i)->getFile(); });
    case SPI_OUTPUTWIDTH:
        return row(items, [sampler](MetaItem* i) { return sampler(i)->getOutputWidth(); }, intShow);
    case SPI_OUTPUTHEIGHT:
        return row(items, [sampler](MetaItem* i) { return sampler(i)->getOutputHeight(); }, intShow);
    case SPI_OUTPUTOPACITY:
        return row(items, [sampler](MetaItem* i) { return sampler(i)->getOpacity(); }, realShow);
    case SPI_ALPHAEDGETHRESHOLD:
        return row(items, [sampler](MetaItem* i) { return sampler(i)->getAlphaEdgeThreshold(); }, realShow);
    case SPI_OUTPUTCOLORTINT:
        return tintRow(items, [sampler](MetaItem* i) { return sampler(i)->getColorTintAsFourIntsString(); }, forEditing);
    case SPI_OUTPUTFLIP:
        return checkRow(items, [sampler](MetaItem* i) { return sampler(i)->m_flip; });
    case SPI_EDGEREFRESH:
        return checkRow(items, [sampler](MetaItem* i) { return sampler(i)->getAutoUpdate(); });
    case SPI_USECOLOREDGES:
        return checkRow(items, [sampler](MetaItem* i) { return sampler(i)->getUseColor(); });
    // Built like the shapes row of a fixture: more than one sampler gives a fixed text whatever
    // the counts are, and a single sampler gives its number of paths.
    case SPI_PATHS:
        if (items.size() > 1)
            return QObject::tr("<multiple samplers>");
        if (sampler(*items.begin())->getNumPaths() == 1)
            return QObject::tr("<1 path>");
        return QObject::tr("<%1 paths>").arg(sampler(*items.begin())->getNumPaths());
    default:
        return s_noSuchProperty;
    }
}

QVariant objectValue(EditorDocument* doc, const ItemSet<MetaItem>& items, int id, bool forEditing)
{
    auto object = [](MetaItem* i) { return itemOfKind<MetaObject>(i); };
    switch (id) {
    case OPI_NAME:
        return nameRow(doc, items);
    case OPI_FILE:
        return fileRow(items, [](MetaItem* i) { return itemOfKind<MetaObject>(i)->getFile(); });
    case OPI_POSITION:
        return row(items, [object](MetaItem* i) { return object(i)->getPosition(); }, pairShow);
    case OPI_ANGLE:
        return angleRow(items, [object](MetaItem* i) { return object(i)->getAngle(); }, false, forEditing);
    case OPI_SCALE:
        return row(items, [object](MetaItem* i) { return object(i)->getScale(); }, realShow);
    case OPI_FLIP:
        return checkRow(items, [object](MetaItem* i) { return object(i)->getFlip(); });
    default:
        return s_noSuchProperty;
    }
}

// World rows read one document, so there is nothing to compare and no text for multiple values.
QVariant worldValue(EditorDocument* doc, int id)
{
    switch (id) {
    case WPI_GRAVITY:
        // Without a world the row shows a zero vector, so the panel can be drawn before a world
        // exists.
        return pairText(doc->getWorld() ? doc->getWorld()->GetGravity() : b2Vec2(0, 0));
    case WPI_STEPSPERSECOND:
        return realText(doc->getStepsPerSecond());
    case WPI_VELOCITYITERATIONS:
        return QString::number(doc->getVelocityIterations());
    case WPI_POSITIONITERATIONS:
        return QString::number(doc->getPositionIterations());
    default:
        return s_noSuchProperty;
    }
}

QVariant vertexValue(EditorDocument* doc, int id)
{
    const std::set<MetaVertex>& vertices = doc->getSelectedVertices();
    // Testing for an empty selection here protects the begin() below. The id test leaves two
    // possible ids, so the lambda can treat anything but the local position as the world position.
    if (vertices.empty() || (id != VPI_LOCALPOSITION && id != VPI_WORLDPOSITION))
        return s_noSuchProperty;
    auto position = [id](const MetaVertex& v) {
        return id == VPI_LOCALPOSITION ? v.fixture->getVertexLocalPosition(v.index)
                                       : v.fixture->getVertexWorldPosition_simple(v.index);
    };
    // The first vertex is the reference for the others. The pair is compared as a whole, so
    // vertices that share x and differ in y show the text for multiple values and not a
    // half-filled pair.
    const b2Vec2 first = position(*vertices.begin());
    for (const MetaVertex& v : vertices) {
        if (!areVecsEqual(position(v), first))
            return getMultipleValuesString();
    }
    return pairText(first);
}

// The item type has to be looked at before the id, since an id has its meaning within one kind of
// item. A new row that is edited through a picker needs an entry here, or its editing form becomes
// empty when the items differ.
bool keepsMultipleWhenEditing(int type, int id)
{
    switch (type) {
    case MetaItem::MIT_JOINT: return id == JPI_BODYA || id == JPI_BODYB;
    case MetaItem::MIT_IMAGE: return id == IPI_BODY || id == IPI_FILE;
    case MetaItem::MIT_SAMPLER: return id == SPI_BODY || id == SPI_FILE;
    case MetaItem::MIT_OBJECT: return id == OPI_FILE;
    default: return false;
    }
}

} // namespace

QVariant PropertyInspector::getPropertyValueDisplay(const QModelIndex& index, bool forEditing)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return QStringLiteral("Error - no document");
    // World properties do not depend on a selection, so the world mode is let through with nothing
    // selected. The other modes stop here.
    if (getEditMethod() != EM_WORLD && !haveSelection())
        return QStringLiteral("Error - no selection");
    ItemPropertyTreeNode* node = nodeOf(index);
    if (!node)
        return s_noSuchProperty;
    return valueOfNode(node, forEditing);
}

// Picks the source of a value from the node and the edit mode. Shape and path headings come first,
// then the world, rows below a shape or path, item rows and lastly vertices. The document must
// exist, which getPropertyValueDisplay checks before calling. Branches that return directly skip
// the blanking at the end; those that fill in result go through it.
QVariant PropertyInspector::valueOfNode(ItemPropertyTreeNode* node, bool forEditing)
{
    EditorDocument* doc = getDocument();
    if (node->type == ItemPropertyTreeNode::IPTN_SHAPE) {
        // A heading shows the position of the shape within its fixture, in brackets. The fixture
        // has to be found through the owner of the shape and may not be found.
        MetaFixture* fixture = fixtureOwning(node->shape->getOwner());
        return fixture ? QVariant(QStringLiteral("<%1>").arg(fixture->getShapeChildIndex(node->shape))) : s_noSuchProperty;
    }
    if (node->type == ItemPropertyTreeNode::IPTN_PATH)
        return QStringLiteral("<%1>").arg(node->path->getSampler()->getPathChildIndex(node->path));
    if (!node->isPropertyRow())
        return s_noSuchProperty;

    // The id is read after the check above because headings have no property of their own.
    const int id = node->propertyId;
    QVariant result = s_noSuchProperty;
    if (getEditMethod() == EM_WORLD) {
        // Ids below WPI_MAX are built in, and custom world properties are numbered from WPI_MAX
        // upwards. Built-in values return at once; custom ones go on to the blanking step.
        if (id < WPI_MAX)
            return worldValue(doc, id);
        result = getCustomPropertyValueDisplay(doc, worldItems(), "world", WPI_MAX, id, forEditing);
    } else if (Shape* shape = node->parentShape()) {
        // The two rows below a shape have different scopes. The type is merged over the shapes of
        // all applicable fixtures, while the radius is that of the shape this row belongs to.
        if (id == FPI_SHAPE_TYPE) {
            result = partTypeRow<MetaFixture>(applicableItems(), &MetaFixture::getNumShapes,
                                              [](MetaFixture* f, int i) { return (int)f->getShape(i)->getType(); },
                                              &Shape::getShapeTypeName);
        } else if (id == FPI_SHAPE_RADIUS) {
            return shape->getRadius();
        }
    } else if (SamplerPath* path = node->parentPath()) {
        // Path rows follow the same split: the type is merged over the applicable samplers, the
        // radius comes from this path alone.
        switch (id) {
        case SPI_PATH_TYPE:
            result = partTypeRow<MetaSampler>(applicableItems(), &MetaSampler::getNumPaths,
                                              [](MetaSampler* s, int i) { return (int)s->getPath(i)->getType(); },
                                              &SamplerPath::getPathTypeName);
            break;
        case SPI_PATH_RADIUS: return path->getRadius();
        case SPI_PATH_MAXPOINTS:
        case SPI_PATH_MINANGLE: return QString(); // the slider cell shows these
        default: break;
        }
    } else {
        const ItemSet<MetaItem>& items = applicableItems();
        if (!items.empty()) {
            // The first item stands for the whole set, so the applicable items have to be of one
            // kind. The value functions cast each item to that kind and use the result unchecked.
            const int type = (*items.begin())->itemType();
            const InspectorKind* kind = inspectorKindOfItemType(type);
            // Custom properties are numbered on from the built-in ones. If firstCustomId were 20,
            // id 19 would be the last built-in row and id 20 the first custom one. An item type
            // without a kind entry goes to the built-in switch.
            if (kind && id >= kind->firstCustomId) {
                result = getCustomPropertyValueDisplay(doc, items, kind->itemClass, kind->firstCustomId, id, forEditing);
            } else {
                switch (type) {
                case MetaItem::MIT_BODY: result = bodyValue(doc, items, id, forEditing); break;
                case MetaItem::MIT_FIXTURE: result = fixtureValue(doc, items, id); break;
                case MetaItem::MIT_JOINT: result = jointValue(doc, items, id, forEditing); break;
                case MetaItem::MIT_IMAGE: result = imageValue(doc, items, id, forEditing); break;
                case MetaItem::MIT_SAMPLER: result = samplerValue(doc, items, id, forEditing); break;
                case MetaItem::MIT_OBJECT: result = objectValue(doc, items, id, forEditing); break;
                default: break;
                }
                // Rows edited by a picker keep "(multiple)" in their editing form.
                if (keepsMultipleWhenEditing(type, id))
                    return result;
            }
        } else if (getEditMethod() == EM_VERTEX) {
            // Vertices are not items, so this is reached when there are no applicable items and
            // the vertex mode is on.
            result = vertexValue(doc, id);
        }
    }
    // An editor starts empty where the items differ.
    if (forEditing && result.userType() == QMetaType::QString && result.toString() == getMultipleValuesString())
        return QString();
    // Numbers, such as check states, arrive here unchanged, and so does text that merely contains
    // the words for multiple values, such as the bracketed type of a joint.
    return result;
}

QString PropertyInspector::getPropertyValueTooltip(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    if (!node || !node->isPropertyRow())
        return QString();
    QString text;
    // The kind of editor decides how the value is read. The display form is used throughout, so
    // the tooltip of an angle includes its unit.
    switch (getWidgetTypeForEditing(index)) {
    case PEK_LINEEDIT:
    case PEK_COMBOBOX:
    case PEK_PUSHBUTTON:
        text = getPropertyValueDisplay(index, false).toString();
        break;
    case PEK_CHECKBOX: {
        const QVariant v = getPropertyValueDisplay(index, false);
        // The unset text of a custom property must be tested before toInt is called. A text that
        // is not a number converts to 0, which equals Qt::Unchecked, so an unset property would
        // otherwise be reported as "false".
        if (v.toString() == getUnsetCustomPropertyValueString())
            text = v.toString();
        else if (v.toInt() == Qt::Unchecked)
            text = QStringLiteral("false");
        else if (v.toInt() == Qt::Checked)
            text = QStringLiteral("true");
        else
            text = getMultipleValuesString();
        break;
    }
    // Other editors leave the text empty, which means no tooltip.
    default:
        break;
    }
    // The bare text for multiple values is replaced by an explanation of what an edit will do.
    // "EditorView" is the translation context: changing it, or the wording, makes the lookup miss
    // existing translations.
    if (text == getMultipleValuesString())
        return QCoreApplication::translate("EditorView", "The currently selected items have more than one value for "
                                                         "this property.<br>Editing this property will cause the new "
                                                         "value to be applied to all selected items.");
    return text;
}

bool PropertyInspector::isReadOnlyValue(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    if (!node || node->type == ItemPropertyTreeNode::IPTN_ROOT)
        return false;
    // Shape and path headings hold no value to edit, so they are read-only.
    if (!node->isPropertyRow())
        return true;
    // Rows below a shape or path are decided before the switch, so their ids are not weighed
    // against those of the item rows.
    if (node->parentShape() || node->parentPath())
        return false;
    switch (getEditMethod()) {
    case EM_FIXTURE: return node->propertyId == FPI_SHAPES;
    case EM_SAMPLER: return node->propertyId == SPI_PATHS;
    // The id is tested first, so the value is not computed for custom rows. A built-in row that
    // shows "<...>" is read-only, whether the brackets hold a joint type or the text for multiple
    // values.
    case EM_JOINT:
        // Only joint rows compute such texts; a custom text starting with "<" stays editable.
        return node->propertyId < JPI_MAX && getPropertyValueDisplay(index, false).toString().startsWith('<');
    default: return false;
    }
}

// The colour is chosen by comparing ids with the last id of each group, so the order of the ids
// matters: a new id placed in the wrong part of its list takes the colour of the neighbouring
// group.
QString PropertyInspector::getPropertyNameBackgroundColor(const QModelIndex& index)
{
    ItemPropertyTreeNode* node = nodeOf(index);
    if (!node || node->type == ItemPropertyTreeNode::IPTN_ROOT)
        return QStringLiteral("#ffffff");
    if (node->type == ItemPropertyTreeNode::IPTN_SHAPE || node->type == ItemPropertyTreeNode::IPTN_PATH)
        return QStringLiteral("#e6e6ff");
    const int p = node->propertyId;
    const QString settings = QStringLiteral("#e6ffe6"), motion = QStringLiteral("#ffe6e6"),
                  group = QStringLiteral("#e6e6ff"), custom = QStringLiteral("#fcfbde");
    // The world is handled before the item lookup, as it is not coloured by item type.
    if (getEditMethod() == EM_WORLD)
        return p < WPI_MAX ? settings : custom;
    const ItemSet<MetaItem>& items = applicableItems();
    // The condition is the whole test before the question mark: vertex mode and an id up to
    // VPI_WORLDPOSITION. Anything else without items stays white.
    if (items.empty())
        return getEditMethod() == EM_VERTEX && p <= VPI_WORLDPOSITION ? settings : QStringLiteral("#ffffff");
    switch ((*items.begin())->itemType()) {
    case MetaItem::MIT_BODY:
        // Ids up to BPI_ACTIVE are settings, those after it up to BPI_AWAKE are motion, and higher
        // ones are custom.
        return p <= BPI_ACTIVE ? settings : p <= BPI_AWAKE ? motion : custom;
    case MetaItem::MIT_FIXTURE:
        if (p <= FPI_FILTERGROUPINDEX)
            return settings;
        // The shape ids are named one by one instead of by range, so that other ids beyond
        // FPI_FILTERGROUPINDEX get the custom colour.
        return p == FPI_SHAPES || p == FPI_SHAPE_TYPE || p == FPI_SHAPE_RADIUS ? group : custom;
    case MetaItem::MIT_JOINT:
        return p <= JPI_COLLIDECONNECTED ? settings : p <= JPI_CORRECTIONFACTOR ? group : custom;
    case MetaItem::MIT_IMAGE:
        return p < IPI_MAX ? settings : custom;
    case MetaItem::MIT_SAMPLER:
        if (p <= SPI_USECOLOREDGES)
            return settings;
        // Rows below a path are recognised by their parent, so a new path row gets the group
        // colour without a change here.
        return p == SPI_PATHS || node->parentPath() ? group : custom;
    case MetaItem::MIT_OBJECT:
        return p < OPI_MAX ? settings : custom;
    default:
        return QStringLiteral("#ffffff");
    }
}

QString PropertyInspector::getPropertyValueBackgroundColor(const QModelIndex&)
{
    // The value column has one colour for all rows, so the index is not used.
    return QStringLiteral("#efefef");
}
