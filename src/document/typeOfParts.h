#ifndef TYPEOFPARTS_H
#define TYPEOFPARTS_H

#include "items/ItemOrder.h"

#include <set>

class EditorDocument;
class MetaItem;

// A fixture's shapes, a sampler's paths, share the one Type box of their
// groups: picking a type sets every shape of each fixture (every path of
// each sampler), as one undo step. Items of other kinds are skipped.
void setTypeOfAllShapes(EditorDocument* doc, const ItemSet<MetaItem>& fixtures, int type);
void setTypeOfAllPaths(EditorDocument* doc, const ItemSet<MetaItem>& samplers, int type);

#endif
