#ifndef DOCUMENTSELECTION_H
#define DOCUMENTSELECTION_H

#include "document/editTypes.h"
#include "items/MetaItem.h"
#include "items/MetaVertex.h"

#include <map>
#include <set>

class MetaBody;

// What is selected in a document, shared by every view: one set per item
// kind and the vertices. Every member is a live item of its set's kind (the
// document takes an item out before it goes); the first selected body is
// null or a member of the bodies; a method's centre is valid while it is not
// marked dirty. The sets are for membership, in address order: what is
// listed from them is put in item order first (items/ItemOrder.h).
struct DocumentSelection
{
    std::set<MetaItem*> bodies;
    std::set<MetaItem*> fixtures;
    std::set<MetaVertex> vertices;
    std::set<MetaItem*> joints;
    std::set<MetaItem*> images;
    std::set<MetaItem*> samplers;
    std::set<MetaItem*> objects;
    MetaBody* firstBody = nullptr;
    std::map<_editMethod, bool> centerDirty;
    std::map<_editMethod, b2Vec2> center;
};

#endif
