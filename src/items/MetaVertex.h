#ifndef METAVERTEX_H
#define METAVERTEX_H

#include <cstdint>
#include <tuple>

class MetaFixture;

// Names one vertex of a fixture item. Whether it is still valid is for the
// document to decide. Sets of vertices keep each fixture's vertices together,
// ordered by index, the fixtures in item order (items/ItemOrder.h): the
// fixture's serial is taken when the vertex is named, so a set stays sound
// and searchable after its fixture is gone, and never reads through it.
struct MetaVertex
{
    MetaVertex() = default;
    // The fixture must be alive: its serial is read.
    MetaVertex(MetaFixture* f, int i);
    // A vertex of a fixture that may be gone, known by the serial it had.
    MetaVertex(MetaFixture* f, int i, std::uint32_t serial) : fixture(f), index(i), fixtureSerial(serial) {}

    MetaFixture* fixture = nullptr;
    int index = -1;
    // The fixture's serial (0 without a fixture), its place in item order.
    std::uint32_t fixtureSerial = 0;

    bool operator<(const MetaVertex& o) const
    {
        return std::make_tuple(fixtureSerial, std::uintptr_t(fixture), index) <
               std::make_tuple(o.fixtureSerial, std::uintptr_t(o.fixture), o.index);
    }
    bool operator==(const MetaVertex& o) const
    {
        return fixture == o.fixture && index == o.index && fixtureSerial == o.fixtureSerial;
    }
    bool operator!=(const MetaVertex& o) const { return !(*this == o); }
};

#endif
