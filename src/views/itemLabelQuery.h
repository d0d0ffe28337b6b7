#ifndef ITEMLABELQUERY_H
#define ITEMLABELQUERY_H

#include <QColor>
#include <QString>

class EditorDocument;
class MetaItem;

// The text and colours of an item's label in the scene views, as the scene's
// custom labels script gives them (by default the item's name, in white on
// black at a quarter alpha). False, with the arguments left as they were,
// for an empty text or an item of a kind that has no labels. The one place
// where the views ask for a label.
bool queryItemLabel(EditorDocument* document, MetaItem* item, QString& text, QColor& background,
                    QColor& textColor);

#endif
