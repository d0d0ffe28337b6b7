#ifndef VERTEXORDER_H
#define VERTEXORDER_H

#include "items/ItemOrder.h"
#include "items/MetaFixture.h"
#include "items/MetaVertex.h"

#include <algorithm>
#include <vector>

// Vertices listed as their fixtures are (ItemOrder), each fixture's by
// index. Sets of vertices stay ordered by the fixture's address, since they
// may outlive a fixture; a list made from one for a person or a script is put
// in this order while the fixtures are alive.
template <typename Vertices>
std::vector<MetaVertex> inVertexOrder(const Vertices& vertices)
{
    std::vector<MetaVertex> list(vertices.begin(), vertices.end());
    std::stable_sort(list.begin(), list.end(), [](const MetaVertex& a, const MetaVertex& b) {
        if (a.fixture != b.fixture)
            return ItemOrder()(a.fixture, b.fixture);
        return a.index < b.index;
    });
    return list;
}

#endif
