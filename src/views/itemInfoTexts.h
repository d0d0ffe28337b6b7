#ifndef ITEMINFOTEXTS_H
#define ITEMINFOTEXTS_H

#include "items/MetaVertex.h"

#include <QString>

class EditorDocument;
class MetaBody;
class MetaFixture;
class MetaImage;
class MetaItem;
class MetaJoint;
class MetaObject;
class MetaSampler;

// The rich-text block that describes one item: name and id, its settings and,
// for what moves, a "Current state" section read from the live engine
// objects. Lines are joined with "<br />"; the hover tooltip and the item
// list show these blocks. Names and ids come from doc. GUI thread.
namespace itemInfo {

// By the item's class; "Error - getTooltipText" for any other item.
QString text(EditorDocument* doc, MetaItem* item);
QString body(EditorDocument* doc, MetaBody* body);
QString fixture(EditorDocument* doc, MetaFixture* fixture);
QString joint(EditorDocument* doc, MetaJoint* joint);
QString vertex(EditorDocument* doc, MetaVertex vertex);
QString image(EditorDocument* doc, MetaImage* image);
QString sampler(EditorDocument* doc, MetaSampler* sampler);
QString object(EditorDocument* doc, MetaObject* object);
// The item's custom property values, or an empty text when there is nothing
// to show (see g_showUnsetCustomPropertiesInTooltips).
QString customProperties(EditorDocument* doc, MetaItem* item);

} // namespace itemInfo

#endif
