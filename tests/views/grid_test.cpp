#include "views/referenceGrid.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <random>
#include <set>

namespace {

// The spacings of the shown levels, finest first.
std::vector<double> shownSpacings(double pixelsPerUnit)
{
    std::vector<double> result;
    for (const GridLevel& level : gridLevels()) {
        if (level.isShown(pixelsPerUnit))
            result.push_back(level.spacing);
    }
    return result;
}

QStringList labels(const GridLines& lines, int decimals)
{
    QStringList result;
    for (int64_t i = 0; i < lines.count; ++i)
        result << QString::number(lines.at(i), 'f', decimals);
    return result;
}

// Levels are shown while their lines lie strictly more than 25 pixels apart
// (35 for the finest).
TEST(GridLevels, ShownAtTheirThresholds)
{
    const struct
    {
        double pixelsPerUnit;
        std::vector<double> shown;
    } cases[] = {
        {2.5, {}},
        {2.51, {10}},
        {25, {10}},
        {25.01, {1, 10}},
        {36, {1, 10}},
        {250, {1, 10}},
        {250.01, {0.1, 1, 10}},
        {3500, {0.1, 1, 10}},
        {3500.01, {0.01, 0.1, 1, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownSpacings(c.pixelsPerUnit), c.shown) << c.pixelsPerUnit << " pixels a unit";

    // The default view: span 10 on 360 pixels.
    std::vector<double> drawn;
    for (const GridLevelLines& lines : referenceGridLines(GridView::of(b2Vec2(0, 0), 10, 480, 360)))
        drawn.push_back(lines.level->spacing);
    EXPECT_EQ(drawn, (std::vector<double>{1, 10}));
    EXPECT_EQ(gridLevels()[0].stipple, 0x8888);
    EXPECT_EQ(gridLevels()[2].stipple, 0x2222);
    EXPECT_EQ(gridLevels()[3].stipple, 0x1111);
}

// Every line of a shown level that falls inside the view is drawn, near the
// top and right edges too, wherever the view is.
TEST(GridLevels, EveryLineInsideTheViewIsDrawn)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> centre(-1000, 1000);
    std::uniform_real_distribution<double> logSpan(std::log(0.01), std::log(300.0));
    for (int round = 0; round < 300; ++round) {
        const GridView view = GridView::of(b2Vec2(centre(random), centre(random)), std::exp(logSpan(random)), 480, 360);
        for (const GridLevelLines& lines : referenceGridLines(view)) {
            const double s = lines.level->spacing;
            const auto check = [&](const GridLines& drawn, double from, double to) {
                std::set<int64_t> positions;
                for (int64_t i = 0; i < drawn.count; ++i)
                    positions.insert(drawn.first + i);
                for (int64_t k = int64_t(std::ceil(from / s)); double(k) * s <= to; ++k)
                    EXPECT_TRUE(positions.count(k)) << k * s << " missing between " << from << " and " << to;
            };
            check(lines.xs, view.left, view.right);
            check(lines.ys, view.bottom, view.top);
        }
    }
}

TEST(Rulers, LabelTheFinestShownLevel)
{
    const struct
    {
        double span; // on 360 pixels
        b2Vec2 centre;
        int decimals;
        QStringList some;
    } cases[] = {
        {10, b2Vec2(0, 0), 0, {"3", "-2", "0"}},
        {1.2, b2Vec2(0, 0), 1, {"0.5", "-0.3", "0.0"}},
        {0.1, b2Vec2(1.25f, 0), 2, {"1.25", "1.20", "0.00"}},
        {100, b2Vec2(0, 0), 0, {"10", "-40"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        const GridView view = GridView::of(c.centre, c.span, 480, 360);
        GridLevelLines lines;
        ASSERT_TRUE(rulerLines(view, lines));
        EXPECT_EQ(lines.level->decimals, c.decimals);
        const QStringList texts = labels(lines.xs, c.decimals) + labels(lines.ys, c.decimals);
        for (const QString& text : c.some)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(' ').toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(text.startsWith("-0") && text.toDouble() == 0) << text.toStdString();
    }
    // Where even the 10-unit lines are 25 pixels apart or closer, no labels.
    GridLevelLines lines;
    EXPECT_FALSE(rulerLines(GridView::of(b2Vec2(0, 0), 144, 480, 360), lines));
}

// Far from the origin float coordinates cannot hold fine levels: they are
// left out, and nothing there costs more than near the origin.
TEST(GridLevels, FarCentresCostNoMore)
{
    const struct
    {
        float centre;
        double span;
        std::vector<double> drawn;
    } cases[] = {
        {1e6f, 10, {1, 10}},
        {1e7f, 10, {1, 10}},
        {1e8f, 10, {10}},
        {1e8f, 1, {10}},
        {1e9f, 10, {}},
        {1e30f, 10, {}},
        {3.4e38f, 0.01f, {}},
        {-3.4e38f, 100000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre);
        std::vector<double> drawn;
        int64_t count = 0;
        const GridView view = GridView::of(b2Vec2(c.centre, -c.centre), c.span, 480, 360);
        for (const GridLevelLines& lines : referenceGridLines(view)) {
            drawn.push_back(lines.level->spacing);
            count += lines.xs.count + lines.ys.count;
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_LE(count, 2 * 480 / 25 + 8);
    }
    // A view whose lines would be too many for any screen draws none of them.
    const GridView huge = GridView::of(b2Vec2(0, 0), 100000, 1000000000, 1000000000);
    GridLevelLines lines;
    EXPECT_FALSE(gridLevelLines(gridLevels()[0], huge, lines));
}

} // namespace
