#ifndef REFERENCEGRID_H
#define REFERENCEGRID_H

#include <box2d/box2d.h>

#include <QColor>

#include <cstdint>
#include <vector>

// Where the reference grid and the rulers put their lines and labels. All of
// it is computed in double precision, so a view far from the origin costs no
// more than one at it: a level whose spacing float coordinates cannot resolve
// there is left out, and line counts are capped.

// The world rectangle a canvas shows.
struct GridView
{
    double left = 0, right = 0, bottom = 0, top = 0;
    double span = 0;          // world height shown
    double horizontalSpan = 0; // world width shown
    double pixelsPerUnit = 0;

    // A canvas of width × height pixels centred on center, showing span.
    static GridView of(b2Vec2 center, double span, int width, int height);
};

// One level of the grid.
struct GridLevel
{
    double spacing;
    double minPixelsApart; // shown while its lines are more than this apart on screen
    int stipple;
    int decimals;          // of its ruler labels
    QColor* color;         // the preference holding its line colour

    bool isShown(double pixelsPerUnit) const { return spacing * pixelsPerUnit > minPixelsApart; }
};

// The four levels, finest first.
const std::vector<GridLevel>& gridLevels();

// Lines at k × spacing for k = first ... first + count - 1.
struct GridLines
{
    double spacing = 0;
    int64_t first = 0;
    int64_t count = 0;
    double at(int64_t i) const { return double(first + i) * spacing; }
};

struct GridLevelLines
{
    const GridLevel* level = nullptr;
    GridLines xs; // vertical lines
    GridLines ys; // horizontal lines
};

// The most lines of one level in one direction; shown levels stay far below.
constexpr int64_t s_maxGridLines = 10000;

// The level's lines over the view; false when they cannot be drawn there
// (not finite, finer than float resolution, or more than the cap).
bool gridLevelLines(const GridLevel& level, const GridView& view, GridLevelLines& out);
// Every shown and drawable level, finest first.
std::vector<GridLevelLines> referenceGridLines(const GridView& view);
// The rulers' labels: the lines of the finest shown level; false when no
// level is shown (or it cannot be drawn), and the rulers then show nothing.
bool rulerLines(const GridView& view, GridLevelLines& out);

#endif
