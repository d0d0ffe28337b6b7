#ifndef PILEOFCIRCLES_H
#define PILEOFCIRCLES_H

#include <QByteArray>

// A scene file of count circle fixtures at one spot on a static body: every
// piece overlaps every other, count squared pairs counted both ways.
inline QByteArray pileOfCircles(int count)
{
    QByteArray fixtures;
    for (int i = 1; i <= count; i++)
        fixtures += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
                    + R"(,"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}})";
    return R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"static","fixture":[)" + fixtures + "]}]}}";
}

// The pile's count and how far past the pairs limit the opening says it
// goes: 3000 pass it only counted both ways, 4000 in the opening's own
// fixture pass too, which then stops building pieces, so its count is a floor.
struct PileOfCircles
{
    int circles;
    const char* reason;
};
inline constexpr PileOfCircles s_pilesPastThePairsLimit[] = {
    {3000, "9000000 pairs, 1000000 more than the 8000000 kelp handles"},
    {4000, "more than 15745024 pairs, over 7745024 more than the 8000000 kelp handles"},
};

#endif
