#ifndef VERTEXORDER_H
#define VERTEXORDER_H

#include "items/MetaVertex.h"

#include <algorithm>
#include <vector>

// Vertices listed as their fixtures are (item order), each fixture's by
// index: the order of a set of vertices, which a list of them is put in.
template <typename Vertices>
std::vector<MetaVertex> inVertexOrder(const Vertices& vertices)
{
    std::vector<MetaVertex> list(vertices.begin(), vertices.end());
    std::sort(list.begin(), list.end());
    return list;
}

#endif
