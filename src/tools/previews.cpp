#include "tools/previews.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <algorithm>

namespace {

b2Mat33 bodyMatrix(MetaBody* body)
{
    b2Mat33 m = g_identityMat;
    setMat33Transform(m, body->getB2Body()->GetTransform());
    return m;
}

} // namespace

void drawBodiesMoved(EditorDocument* doc, const std::set<MetaItem*>& bodies, const b2Mat33& move, float angleOffset,
                     QColor colour, float nubSize, float pixelsPerUnit)
{
    for (MetaItem* item : bodies) {
        MetaBody* body = qobject_cast<MetaBody*>(item);
        if (!body || !body->getB2Body())
            continue;
        std::set<MetaItem*> fixtures;
        doc->getMetaFixturesForBody(body, fixtures);
        drawFixturesMoved(fixtures, move, angleOffset, colour, pixelsPerUnit);
        drawBodyNub(doc, body, move, angleOffset, colour, false, false, true, nubSize, pixelsPerUnit, false);
    }
}

void drawFixturesMoved(const std::set<MetaItem*>& fixtures, const b2Mat33& move, float angleOffset, QColor colour,
                       float pixelsPerUnit)
{
    for (MetaItem* item : fixtures) {
        MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture)
            continue;
        MetaBody* body = fixture->getBody();
        fixture->drawB2Fixtures(b2Mul(move, bodyMatrix(body)), body->getB2Body()->GetAngle() + angleOffset,
                                pixelsPerUnit, colour, g_polygonInternalEdgeAlpha, true);
    }
}

void drawVerticesMoved(const std::set<MetaVertex>& vertices, const b2Mat33& move, QColor colour, float pointSize)
{
    gl::pointSize(pointSize);
    gl::color(colour);
    gl::begin(GL_POINTS);
    for (const MetaVertex& v : vertices) {
        if (v.fixture && v.index >= 0 && v.index < v.fixture->getNumVertices())
            gl::vertex(b2Mul(move, v.fixture->getVertexWorldPosition_simple(v.index)));
    }
    gl::end();
}

void drawJointsMoved(EditorDocument* doc, const std::set<MetaItem*>& joints, int movedEnds, const b2Mat33& move,
                     QColor colour, float pixelsPerUnit)
{
    const float iconSize = 10 / pixelsPerUnit;
    const float nubSize = std::min(20 / pixelsPerUnit, 0.75f);
    for (MetaItem* item : joints) {
        if (MetaJoint* joint = qobject_cast<MetaJoint*>(item))
            drawJointNub(doc, joint, movedEnds, move, colour, true, true, true, iconSize, nubSize, pixelsPerUnit,
                         g_identityMat, false, false, false);
    }
}
