#ifndef EDITTYPES_H
#define EDITTYPES_H

// The editor's edit methods. Their order differs from the item type codes
// (MetaItem::type): vertices come third and the world fifth.
enum _editMethod {
    EM_BODY = 0,
    EM_FIXTURE = 1,
    EM_VERTEX = 2,
    EM_JOINT = 3,
    EM_WORLD = 4,
    EM_IMAGE = 5,
    EM_SAMPLER = 6,
    EM_OBJECT = 7,
};

// How a selection request combines with the current selection.
enum _selectType {
    ST_REPLACE = 0,
    ST_ADD = 1,
    ST_TOGGLE = 2,
};

#endif
