#ifndef METAVERTEX_H
#define METAVERTEX_H

#include <cstdint>
#include <tuple>

class MetaFixture;

// Names one vertex of a fixture item. Whether it is still valid is for the
// document to decide. Sets of vertices keep each fixture's vertices together,
// ordered by index.
struct MetaVertex
{
    MetaVertex() = default;
    MetaVertex(MetaFixture* f, int i) : fixture(f), index(i) {}

    MetaFixture* fixture = nullptr;
    int index = -1;

    bool operator<(const MetaVertex& o) const
    {
        return std::make_tuple(std::uintptr_t(fixture), index) < std::make_tuple(std::uintptr_t(o.fixture), o.index);
    }
    bool operator==(const MetaVertex& o) const { return fixture == o.fixture && index == o.index; }
    bool operator!=(const MetaVertex& o) const { return !(*this == o); }
};

#endif
