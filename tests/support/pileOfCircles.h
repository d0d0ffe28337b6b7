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
// goes: 4001 with its last circle, 6000 long before. Either way the
// opening's fixture pass stops with circles it did not pair, left unbuilt,
// so it says where counting stopped.
struct PileOfCircles
{
    int circles;
    const char* reason;
};
inline constexpr PileOfCircles s_pilesPastThePairsLimit[] = {
    {4001, "more than 8000000 pairs, the most kelp handles (counting stopped there)"},
    {6000, "more than 8000000 pairs, the most kelp handles (counting stopped there)"},
};

#endif
