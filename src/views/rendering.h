#ifndef RENDERING_H
#define RENDERING_H

#include <box2d/box2d.h>

#include <QColor>

#include <vector>

// Immediate-mode drawing helpers of the scene views. They draw into the
// current GL context under the current model-view matrix, so positions and
// sizes are in its units (world units in a scene view). Colours go to GL as
// bytes with glColor4ub. A stipple of 0 draws solid lines; any other value is
// used as a 16-bit pattern with factor 1 for the lines of that call only.
// Line widths are set with glLineWidth and left as they are.

// Upper bound on the pieces of one circle: the callers derive the count from
// the zoom, and a large circle seen close up would otherwise cost millions of
// vertices a frame.
constexpr int s_maxCircleSegments = 2048;

// The colour of filled areas: every component, alpha included, halved and
// truncated, so a fill is half as bright and half as opaque as its outline.
QColor halfColor(const QColor& color);

// A circle of `segments` straight pieces whose first rim point lies at
// `angle`: filled in half colour when asked, outlined in the full colour
// when lineWidth is above 0, and with drawRadius (and an outline) a solid
// line from the centre to the rim at `angle`, which shows a rotation.
// Nothing for fewer than one segment.
void drawCircle(b2Vec2 center, float radius, float angle, QColor color, float lineWidth,
                bool filled, int segments, int stipple, bool drawRadius);

void drawSegment(b2Vec2 a, b2Vec2 b, QColor color, float lineWidth, int stipple);

// One line whose colour runs from colorA at a to colorB at b; with pointAtA
// also a dot of 5 pixels at a in colorA (the point size stays 5).
void drawLine(b2Vec2 a, b2Vec2 b, QColor colorA, QColor colorB, bool pointAtA,
              float lineWidth, int stipple);
// The open polyline through the transformed points, as one line per pair of
// neighbours; nothing for fewer than two points.
void drawLine(const b2Mat33& transform, const std::vector<b2Vec2>& points, QColor color,
              float lineWidth, int stipple);

// A polygon filled in half colour when asked, and outlined (stippled when
// asked) in the full colour when lineWidth is above 0. The fill is a triangle
// fan from the first vertex, so it is right for convex polygons.
void drawPolygon(const b2Vec2* vertices, int count, QColor color, float lineWidth,
                 bool filled, int stipple);
// The same, but filled in fillColor as it is.
void drawPolygon(const b2Vec2* vertices, int count, QColor color, float lineWidth,
                 bool filled, int stipple, QColor fillColor);
// The first form with every vertex transformed.
void drawPolygon(const b2Mat33& transform, const std::vector<b2Vec2>& vertices, QColor color,
                 float lineWidth, bool filled, int stipple);

#endif
