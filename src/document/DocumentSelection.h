#ifndef DOCUMENTSELECTION_H
#define DOCUMENTSELECTION_H

#include "document/editTypes.h"
#include "items/ItemOrder.h"
#include "items/MetaItem.h"
#include "items/MetaVertex.h"

#include <map>
#include <set>

class MetaBody;

// What is selected in a document, shared by every view: one set per item
// kind and the vertices. Every member is a live item of its set's kind (the
// document takes an item out before it goes); the first selected body is
// null or a member of the bodies; a method's centre is valid while it is not
// marked dirty. The sets are in item order (items/ItemOrder.h), the
// vertices too (items/MetaVertex.h), so what is walked from them is too.
struct DocumentSelection
{
    ItemSet<MetaItem> bodies;
    ItemSet<MetaItem> fixtures;
    std::set<MetaVertex> vertices;
    ItemSet<MetaItem> joints;
    ItemSet<MetaItem> images;
    ItemSet<MetaItem> samplers;
    ItemSet<MetaItem> objects;
    MetaBody* firstBody = nullptr;
    std::map<_editMethod, bool> centerDirty;
    std::map<_editMethod, b2Vec2> center;
};

#endif
