#ifndef KEPTITEMNAME_H
#define KEPTITEMNAME_H

#include <QString>

// Whether the scene readers keep the name as written for an item of the kind
// (MetaItem::type): only an image may be without a name; any other item's
// empty name is read as a name made for it. The rename refuses the others.
bool isKeptItemName(int kind, const QString& name);

#endif
