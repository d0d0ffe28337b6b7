#ifndef FILTERQUERIES_H
#define FILTERQUERIES_H

// What the views, the inspector and the exporter ask the scene's filter
// scripts (the document's setLabelText_item and its siblings answer through
// these). Any thread may ask; on the GUI thread a query never waits for a
// script running elsewhere and answers its default instead.

#include <QColor>
#include <QString>

class EditorDocument;
class MetaItem;

// An item's label as the views draw it: no label for an empty text.
struct ItemLabel
{
    QString text;
    QColor background;
    QColor foreground;
};

// The preset colours of a label: a quarter-opaque black box, white text.
QColor defaultLabelBackground();
QColor defaultLabelForeground();

// The label of an item: its name in the preset colours unless the custom
// labels script says otherwise; the colours are asked only for a text.
ItemLabel itemLabel(EditorDocument* doc, MetaItem* item);

#endif
