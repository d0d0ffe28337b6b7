#include "views/rendering.h"

#include "app/kelpmath.h"

#include <qopengl.h>

#include <algorithm>
#include <cmath>

namespace {

void setColor(const QColor& color)
{
    glColor4ub(GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue()),
               GLubyte(color.alpha()));
}

// glLineWidth refuses widths of 0 and below with a GL error and keeps the
// current one; skipping the call keeps the same width without the error.
void setLineWidth(float lineWidth)
{
    if (lineWidth > 0)
        glLineWidth(lineWidth);
}

// Line stipple for the lines drawn while it lives; off again when it ends, so
// no later drawing inherits the pattern.
class LineStipple
{
public:
    explicit LineStipple(int pattern)
        : m_on(pattern != 0)
    {
        if (!m_on)
            return;
        glLineStipple(1, GLushort(pattern & 0xFFFF));
        glEnable(GL_LINE_STIPPLE);
    }
    ~LineStipple()
    {
        if (m_on)
            glDisable(GL_LINE_STIPPLE);
    }
    LineStipple(const LineStipple&) = delete;
    LineStipple& operator=(const LineStipple&) = delete;

private:
    bool m_on;
};

void vertex(b2Vec2 p)
{
    glVertex2f(p.x, p.y);
}

b2Vec2 rimPoint(b2Vec2 center, float radius, float angle)
{
    return b2Vec2(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
}

// The rim points of drawCircle: `count` points from `angle` in steps of
// `step`, the angle accumulated in single precision as the fan and the loop
// must meet at the same points.
void rimVertices(b2Vec2 center, float radius, float angle, float step, int count)
{
    for (int i = 0; i < count; ++i, angle += step)
        vertex(rimPoint(center, radius, angle));
}

std::vector<b2Vec2> transformed(const b2Mat33& transform, const std::vector<b2Vec2>& points)
{
    std::vector<b2Vec2> result;
    result.reserve(points.size());
    for (const b2Vec2& p : points)
        result.push_back(b2Mul(transform, p));
    return result;
}

} // namespace

QColor halfColor(const QColor& color)
{
    return QColor(color.red() / 2, color.green() / 2, color.blue() / 2, color.alpha() / 2);
}

void drawCircle(b2Vec2 center, float radius, float angle, QColor color, float lineWidth,
                bool filled, int segments, int stipple, bool drawRadius)
{
    if (segments < 1)
        return;
    segments = std::min(segments, s_maxCircleSegments);
    const float step = 6.2831855f / float(segments);

    if (filled) {
        setColor(halfColor(color));
        glBegin(GL_TRIANGLE_FAN);
        vertex(center);
        rimVertices(center, radius, angle, step, segments + 1);
        glEnd();
    }
    if (lineWidth <= 0)
        return;
    setColor(color);
    glLineWidth(lineWidth);
    {
        LineStipple lineStipple(stipple);
        glBegin(GL_LINE_LOOP);
        rimVertices(center, radius, angle, step, segments);
        glEnd();
    }
    if (drawRadius) {
        glBegin(GL_LINES);
        vertex(center);
        vertex(rimPoint(center, radius, angle));
        glEnd();
    }
}

void drawSegment(b2Vec2 a, b2Vec2 b, QColor color, float lineWidth, int stipple)
{
    drawLine(a, b, color, color, false, lineWidth, stipple);
}

void drawLine(b2Vec2 a, b2Vec2 b, QColor colorA, QColor colorB, bool pointAtA,
              float lineWidth, int stipple)
{
    setLineWidth(lineWidth);
    {
        LineStipple lineStipple(stipple);
        glBegin(GL_LINES);
        setColor(colorB);
        vertex(b);
        setColor(colorA);
        vertex(a);
        glEnd();
    }
    if (pointAtA) {
        glPointSize(5);
        glBegin(GL_POINTS);
        vertex(a);
        glEnd();
    }
}

void drawLine(const b2Mat33& transform, const std::vector<b2Vec2>& points, QColor color,
              float lineWidth, int stipple)
{
    if (points.size() < 2)
        return;
    const std::vector<b2Vec2> p = transformed(transform, points);
    setLineWidth(lineWidth);
    LineStipple lineStipple(stipple);
    setColor(color);
    glBegin(GL_LINES);
    for (size_t i = 1; i < p.size(); ++i) {
        vertex(p[i - 1]);
        vertex(p[i]);
    }
    glEnd();
}

void drawPolygon(const b2Vec2* vertices, int count, QColor color, float lineWidth,
                 bool filled, int stipple)
{
    drawPolygon(vertices, count, color, lineWidth, filled, stipple, halfColor(color));
}

void drawPolygon(const b2Vec2* vertices, int count, QColor color, float lineWidth,
                 bool filled, int stipple, QColor fillColor)
{
    if (!vertices || count < 1)
        return;
    if (filled) {
        setColor(fillColor);
        glBegin(GL_TRIANGLE_FAN);
        std::for_each(vertices, vertices + count, vertex);
        glEnd();
    }
    if (lineWidth > 0) {
        LineStipple lineStipple(stipple);
        setColor(color);
        glLineWidth(lineWidth);
        glBegin(GL_LINE_LOOP);
        std::for_each(vertices, vertices + count, vertex);
        glEnd();
    }
}

void drawPolygon(const b2Mat33& transform, const std::vector<b2Vec2>& vertices, QColor color,
                 float lineWidth, bool filled, int stipple)
{
    const std::vector<b2Vec2> points = transformed(transform, vertices);
    drawPolygon(points.data(), int(points.size()), color, lineWidth, filled, stipple);
}
