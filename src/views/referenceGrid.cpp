/*
 * Works out which grid lines fall inside a canvas's world rectangle, as whole-number multiples of
 * a spacing rather than as positions. GridView::of turns centre, height and pixel size into that
 * rectangle; gridLevelLines picks a range per level and linesBetween checks and counts it. The
 * grid takes each level that passes, the rulers just the finest one shown.
 */
#include "views/referenceGrid.h"

#include "app/Settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The gap between v and the next float above it.
double floatResolution(double v)
{
    // Clamped because converting a larger double to float is undefined. At the limit the next
    // float is infinity, so the gap is infinite and no spacing passes.
    const float f = float(std::min(std::fabs(v), double(std::numeric_limits<float>::max())));
    return double(std::nextafter(f, std::numeric_limits<float>::infinity())) - double(f);
}

// Multiples of spacing from `from` (itself a multiple) up to `to`, included.
bool linesBetween(double from, double to, double spacing, GridLines& out)
{
    if (!std::isfinite(from) || !std::isfinite(to) || to < from)
        return false;
    // Near 1,000,000 floats lie 0.0625 apart, so the 0.01 level is refused and the 0.1 level kept.
    if (spacing < floatResolution(std::max(std::fabs(from), std::fabs(to))))
        return false;
    // Division can leave a multiple slightly off its whole number; rounding recovers the index.
    const double first = std::round(from / spacing);
    // A hair of tolerance so an end that is a multiple stays included.
    const double last = std::floor(to / spacing + 1e-9);
    // Compared as doubles, before the casts below, so a huge range cannot overflow int64_t.
    if (last - first + 1 > double(s_maxGridLines))
        return false;
    out.spacing = spacing;
    out.first = int64_t(first);
    out.count = std::max<int64_t>(0, int64_t(last) - int64_t(first) + 1);
    return true;
}

} // namespace

GridView GridView::of(b2Vec2 center, double span, int width, int height)
{
    // At least one pixel each way, so an empty canvas does not divide by zero.
    const double w = std::max(width, 1), h = std::max(height, 1);
    GridView view;
    view.span = span;
    view.horizontalSpan = span * w / h;
    view.left = double(center.x) - view.horizontalSpan / 2;
    view.right = double(center.x) + view.horizontalSpan / 2;
    view.bottom = double(center.y) - span / 2;
    view.top = double(center.y) + span / 2;
    view.pixelsPerUnit = h / span;
    return view;
}

const std::vector<GridLevel>& gridLevels()
{
    // Static, so the level pointers kept in GridLevelLines stay valid.
    static const std::vector<GridLevel> s_levels = {
        {0.01, 35, 0x8888, 2, &g_refGrid001UnitColor},
        {0.1, 25, 0x8888, 1, &g_refGrid01UnitColor},
        {1, 25, 0x2222, 0, &g_refGrid1UnitColor},
        {10, 25, 0x1111, 0, &g_refGrid10UnitColor},
    };
    return s_levels;
}

bool gridLevelLines(const GridLevel& level, const GridView& view, GridLevelLines& out)
{
    const double s = level.spacing;
    // Truncation goes toward zero: a bottom of -3.4 becomes -3, inside the view. The levels below
    // 1 therefore start one unit lower, at -4, to cover the strip beneath.
    const double bottom = std::trunc(view.bottom), left = std::trunc(view.left);
    double yFrom, yTo, xFrom, xTo;
    if (s < 1) {
        yFrom = bottom - 1;
        yTo = bottom + view.span + 1;
        xFrom = left - 1;
        xTo = left + view.horizontalSpan + 1;
    } else if (s == 1) {
        yFrom = bottom;
        yTo = bottom + view.span + 1;
        xFrom = left;
        xTo = left + view.horizontalSpan + 1;
    } else {
        yFrom = s * std::trunc(bottom / s);
        yTo = s * std::ceil(view.top / s);
        xFrom = s * std::trunc(left / s);
        xTo = s * std::ceil(view.right / s);
    }
    out.level = &level;
    // When the vertical lines fail, the horizontal ones are not computed, so out is usable only
    // after true.
    return linesBetween(xFrom, xTo, s, out.xs) && linesBetween(yFrom, yTo, s, out.ys);
}

std::vector<GridLevelLines> referenceGridLines(const GridView& view)
{
    std::vector<GridLevelLines> result;
    for (const GridLevel& level : gridLevels()) {
        GridLevelLines lines;
        if (level.isShown(view.pixelsPerUnit) && gridLevelLines(level, view, lines))
            result.push_back(lines);
    }
    return result;
}

bool rulerLines(const GridView& view, GridLevelLines& out)
{
    for (const GridLevel& level : gridLevels()) {
        if (level.isShown(view.pixelsPerUnit))
            return gridLevelLines(level, view, out);
    }
    return false;
}
