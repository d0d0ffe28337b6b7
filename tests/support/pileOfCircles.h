#ifndef PILEOFCIRCLES_H
#define PILEOFCIRCLES_H

#include <QByteArray>

// A scene file of count circle fixtures at one spot on a static body: every
// piece overlaps every other, count * (count - 1) / 2 pairs.
inline QByteArray pileOfCircles(int count)
{
    QByteArray fixtures;
    for (int i = 1; i <= count; i++)
        fixtures += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
                    + R"(,"shapes":[{"type":"circle","radius":1}],"vertices":{"x":[0],"y":[0]}})";
    return R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"static","fixture":[)" + fixtures + "]}]}}";
}

// The pile's count and how far past the pairs limit the opening says it
// goes: 4001 with its last circle, once every piece is built; 6000 long
// before, and the opening's fixture pass then stops building pieces, so it
// says where counting stopped.
struct PileOfCircles
{
    int circles;
    const char* reason;
};
inline constexpr PileOfCircles s_pilesPastThePairsLimit[] = {
    {4001, "8002000 pairs, 2000 more than the 8000000 kelp handles"},
    {6000, "more than 8000000 pairs, the most kelp handles (counting stopped there)"},
};

#endif
