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
// Line widths are set with glLineWidth and left as they are. Every call goes
// through the GL call layer of glcalls.h, so it can be recorded.

// Line and point smoothing of the scene canvases (and their multisampling,
// when set before the GL format is made). Off, edges fall on whole pixels,
// which pixel checks of whole frames need.
extern bool g_canvasAntialiasing;

// Upper bound on the pieces of one circle: the callers derive the count from
// the zoom, and a large circle seen close up would otherwise cost millions of
// vertices a frame.
constexpr int s_maxCircleSegments = 2048;

// (int)raw within [low, high]; safe for any value, NaN and huge ones included.
int truncatedWithin(double raw, int low, int high);

// One piece per 20 pixels of circumference, at least 22 and at most
// s_maxCircleSegments.
int circleSegmentCount(float radius, float pixelsPerUnit);

// The colour of filled areas: every component, alpha included, halved and
// truncated, so a fill is half as bright and half as opaque as its outline.
QColor halfColor(const QColor& color);

// ---- fills that count once

// Between these, the depth-tested fills of one shape lie at a depth of their
// own, nearer than every shape's since the depth buffer was last cleared:
// the shape's overlapping pieces fill each pixel once while a later shape
// still covers an earlier one, without clearing the depth buffer per shape.
// The levels last for about a million shapes; then the depth buffer is
// cleared and they start again.
void beginExclusiveFill();
void endExclusiveFill();
// The depth buffer was cleared: the levels may start again from the top.
void resetExclusiveFills();

// ---- circles and arcs

// A circle of `segments` straight pieces whose first rim point lies at
// `angle`: filled in half colour when asked, outlined in the full colour
// when lineWidth is above 0, and with drawRadius (and an outline) a solid
// line from the centre to the rim at `angle`, which shows a rotation.
// Nothing for fewer than one segment.
void drawCircle(b2Vec2 center, float radius, float angle, QColor color, float lineWidth,
                bool filled, int segments, int stipple, bool drawRadius);
// A closed ring of 32 points whose radius waves seven times around.
void drawWavyCircle(b2Vec2 center, float radius, QColor color, float lineWidth);
// An arc of 16 pieces in the current line width: separate lines when solid,
// one strip when stippled (so the pattern runs on along it).
void drawSemiCircle(b2Vec2 center, float radius, float startAngle, float endAngle, QColor color,
                    int stipple);
// A disc fading from the colour at the centre to transparent at the rim.
void drawFadingCircle(b2Vec2 center, float radius, QColor color);

// ---- lines and polygons

void drawSegment(b2Vec2 a, b2Vec2 b, QColor color, float lineWidth, int stipple);
// One line whose colour runs from colorA at a to colorB at b; with pointAtA
// also a dot of 5 pixels at a in colorA (the point size stays 5).
void drawLine(b2Vec2 a, b2Vec2 b, QColor colorA, QColor colorB, bool pointAtA,
              float lineWidth, int stipple);
// Many such lines, then their dots when asked: the dots lie above every
// line. A line and a dot by turns cost the software rasteriser a copy of its
// whole drawing state each (tens of kilobytes), a line after a line nothing.
struct LineSpan
{
    b2Vec2 a, b;
    QColor colorA, colorB;
};
void drawLines(const LineSpan* lines, size_t count, bool pointsAtA, float lineWidth, int stipple);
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

// A plus sign of the colour's RGB (alpha ignored), drawn unsmoothed.
void drawCross(b2Vec2 p, QColor color, float lineWidth, float halfSize);

// ---- symbols

// A shaded arrow 110 pixels long whatever the zoom, its point at tip,
// pointing angleDegrees counter-clockwise from +x. Only the colour's RGB is
// used; the alphas fade toward the tail.
void drawArrow(b2Vec2 tip, float angleDegrees, QColor color, float pixelsPerUnit);
// The editor cursor: a ring of 8 pixels radius in 7 red and 7 white dashes.
void drawCursor(b2Vec2 p, float pixelsPerUnit, float alpha);
// Red x and green y axes of the given length at the origin, or at the
// transform's position and angle. The line width is 1 afterwards.
void drawOriginAxes(float length, const b2Transform* transform, float lineWidth);
// The friction joint icon: three turned copies of hashPatch.
void drawHatchedPatch(b2Vec2 center, float size, QColor color, float lineWidth);
// The motor joint icon: four hollow arrowheads pointing outward.
void drawFourCross(b2Vec2 center, float size, QColor color, float lineWidth);
// The unit glyphs of the two icons, in the current colour and line width.
void hashPatch();
void quarterCross();

// ---- Box2D shapes

// One fixture's shape in world coordinates; sensors are stippled.
void drawShape(b2Fixture* fixture, const b2Transform& transform, const QColor& color,
               float pixelsPerUnit);
// Every fixture of the world in its body's colour.
void drawWorldDebugData(b2World* world, float pixelsPerUnit);
// The colour of a body of the world in drawWorldDebugData.
QColor debugBodyColor(const b2Body* body);

#endif
