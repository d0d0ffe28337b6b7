/*
 * Draws the parts that the previews of moving items share: marker sizes, joints, ties to bodies,
 * vertices with their edges, and samplers. Nothing in the document is moved; the callers pass
 * matrices, and these are applied to the drawn points alone. For joints, a mask says which ends
 * follow the matrix, 1 for the end on body A and 2 for the end on body B. Sizes given in pixels
 * are divided by the pixels per unit, because drawing is done in world units.
 */
#include "tools/previews.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <algorithm>
#include <map>

namespace {

const int s_dashed = 0xF0F0;

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

void drawJoint(EditorDocument* doc, MetaJoint* joint, int mask, const b2Mat33& move, const b2Mat33& axisTurn,
               float pixelsPerUnit)
{
    drawJointNub(doc, joint, mask, move, g_jointSelectedColor, true, true, true, 10 / pixelsPerUnit,
                 previewMarkerSize(pixelsPerUnit), pixelsPerUnit, axisTurn, false, false, false);
}

void drawVertexPoint(b2Vec2 p, const QColor& colour, float size)
{
    // The point size has to be set before begin, as OpenGL does not accept that change between
    // begin and end.
    gl::pointSize(size);
    gl::color(colour);
    gl::begin(GL_POINTS);
    gl::vertex(p);
    gl::end();
}

} // namespace

float previewMarkerSize(float pixelsPerUnit)
{
    // 20 pixels, but at most 0.75 world units, so markers do not swamp the scene when zoomed out:
    // at 100 pixels per unit the size is 0.2, at 10 it would be 2 and is cut to 0.75.
    return std::min(20 / pixelsPerUnit, 0.75f);
}

void drawPreviewCross(b2Vec2 point, float pixelsPerUnit)
{
    drawCross(point, QColor(255, 255, 255, 255), 1, 18 / pixelsPerUnit);
}

void pushPreviewMatrix(const b2Mat33& m)
{
    // OpenGL reads the array column by column, so the 2D translation in ez lands in elements 12
    // and 13. The matrix stays pushed on return, and the caller has to pop it.
    const GLfloat gl4[16] = {m.ex.x, m.ex.y, 0, 0, m.ey.x, m.ey.y, 0, 0, 0, 0, 1, 0, m.ez.x, m.ez.y, 0, 1};
    gl::pushMatrix();
    gl::multMatrix(gl4);
}

void drawJointsOfMovedBodies(EditorDocument* doc, const ItemSet<MetaItem>& bodies, const b2Mat33& move,
                             const b2Mat33& axisTurn, float pixelsPerUnit)
{
    for (MetaItem* item : doc->getSelectedItems(MetaItem::MIT_JOINT)) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (!joint || !joint->getB2Joint())
            continue;
        // A joint with both bodies in the set gets mask 3 and moves whole; with one body it is
        // stretched. The axis turn is tied to body A, and a joint with neither body in the set is
        // left out.
        const bool a = bodies.count(joint->getBodyA()) != 0;
        const bool b = bodies.count(joint->getBodyB()) != 0;
        if (a || b)
            drawJoint(doc, joint, (a ? 1 : 0) | (b ? 2 : 0), move, a ? axisTurn : g_identityMat, pixelsPerUnit);
    }
}

void drawJointsMoved(EditorDocument* doc, const ItemSet<MetaItem>& joints, int movedEnds, const b2Mat33& move,
                     const b2Mat33& axisTurn, float pixelsPerUnit)
{
    for (MetaItem* item : joints) {
        MetaJoint* joint = qobject_cast<MetaJoint*>(item);
        if (!joint || !joint->getB2Joint())
            continue;
        // A motor joint's anchor B stays where its bodies put it.
        const int mask = movedEnds == 2 && joint->getType() == e_motorJoint ? 0 : movedEnds;
        // With no end moved, the matrix is replaced by the identity too.
        drawJoint(doc, joint, mask, mask ? move : g_identityMat, axisTurn, pixelsPerUnit);
    }
}

void drawTieToBody(EditorDocument* doc, MetaBody* body, b2Vec2 itemPoint, QColor colour, float pixelsPerUnit,
                   bool withAxes)
{
    drawBodyNub(doc, body, g_identityMat, 0, colour, false, false, withAxes, previewMarkerSize(pixelsPerUnit),
                pixelsPerUnit, false);
    drawLine(itemPoint, body->getB2Body()->GetPosition(), colour, colour, true, 1, s_dashed);
}

void drawVerticesMoved(EditorDocument* doc, const std::set<MetaVertex>& vertices, const b2Mat33& worldMove,
                       const std::function<b2Mat33(MetaFixture*)>& bodyMove, float pixelsPerUnit)
{
    const float m = previewMarkerSize(pixelsPerUnit);
    // Vertices are grouped by fixture first, so that when an edge is drawn it is known whether its
    // other end moves as well.
    std::map<MetaFixture*, std::set<int>, ItemOrder> byFixture;
    for (const MetaVertex& v : vertices) {
        if (!v.fixture || v.index < 0 || v.index >= v.fixture->getNumVertices())
            continue;
        byFixture[v.fixture].insert(v.index);
        for (int s = 0; s < v.fixture->getNumShapes(); s++)
            v.fixture->drawNubForVertexTransformUI(s, v.index, doc, m, worldMove, g_fixtureCandidateColor, false, 0,
                                                   false, false);
    }

    const QColor fade = withAlpha(g_fixtureCandidateColor, 64);
    const QColor closing = withAlpha(g_fixtureCandidateColor, 48);
    // 8 pixels, shrinking once a world unit covers less than one pixel.
    const float pointSize = std::min(8 * pixelsPerUnit, 8.0f);
    for (const auto& entry : byFixture) {
        MetaFixture* fixture = entry.first;
        const int n = fixture->getNumVertices();
        const auto placed = [&](int k) {
            const b2Vec2 p = fixture->getVertexWorldPosition_simple(k);
            return entry.second.count(k) ? b2Mul(worldMove, p) : p;
        };
        for (int i : entry.second) {
            const b2Vec2 v = placed(i);
            // Adding n before the modulo keeps the index from going negative: with n = 5, vertex 0
            // has the neighbours 4 and 1. Since 4 is not below 0, that first edge is treated as
            // the closing one. An edge between two moved vertices is drawn from both ends.
            const int neighbours[2] = {(i + n - 1) % n, (i + 1) % n};
            for (int side = 0; side < 2; side++) {
                const int k = neighbours[side];
                // The closing edge between the last and the first vertex is solid and fainter.
                const bool inner = side == 0 ? k < i : k > i;
                if (inner)
                    drawLine(v, placed(k), g_fixtureCandidateColor, fade, false, 1, 0xFF00);
                else
                    drawLine(v, placed(k), closing, closing, false, 1, 0);
            }
            drawVertexPoint(v, g_vertexCandidateColor, pointSize);
        }
    }

    for (auto& entry : byFixture) {
        MetaFixture* fixture = entry.first;
        std::set<int> crossing;
        // The crossing test works on the outline in body coordinates, so it needs the move in that
        // frame and not worldMove.
        const b2Mat33 local = bodyMove(fixture);
        if (fixture->isSelfIntersectingWithVerticesTransformed(local, entry.second, crossing) == 0)
            continue;
        const b2Body* body = fixture->getBody()->getB2Body();
        gl::pushMatrix();
        // The segment ends come in body coordinates, so the body's position and angle are put on
        // the matrix stack. 57.29578 turns radians into the degrees that OpenGL rotations expect.
        gl::translate(body->GetPosition().x, body->GetPosition().y);
        gl::rotate(body->GetAngle() * 57.29578f);
        gl::color3f(1, 0, 0);
        gl::lineWidth(3);
        gl::begin(GL_LINES);
        for (int k : crossing) {
            b2Vec2 a, b;
            b2AABB box;
            fixture->getTentativeSegmentPosition(k, local, entry.second, a, b, box);
            gl::vertex(a);
            gl::vertex(b);
        }
        gl::end();
        gl::popMatrix();
    }
    // The line width is OpenGL state that outlives this call, so it is put back for whatever is
    // drawn next.
    gl::lineWidth(1);
}

void drawSamplerPreview(MetaSampler* sampler, float pixelsPerUnit, QColor outline, float outlineWidth)
{
    // Painted from the inside out, with the outline last so that the sampler's body does not cover
    // it.
    sampler->renderSkeleton(pixelsPerUnit, 0.33f);
    sampler->renderPaths(true, -1);
    sampler->renderSampler(pixelsPerUnit, true);
    sampler->renderOutline(outline, outlineWidth);
}
