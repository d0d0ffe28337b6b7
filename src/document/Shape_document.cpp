// The members of Shape that work through the document: forced shape changes
// are recorded steps.
#include "geometry/Shape.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaFixture.h"

#include <QObject>

namespace {

// Through the document's shape setters, so the forced changes are recorded
// for undo. A fixture the document has not registered yet (still being
// built) has nothing to record and is changed directly.
void setShapeRadiusThroughDocument(EditorDocument* doc, MetaFixture* fixture, int index, float radius)
{
    if (doc->getIDOfFixture(fixture) != 0)
        doc->shape_setRadius(fixture, index, radius);
    else if (fixture->setShapeRadius(index, radius))
        doc->queueFixtureForReconstruction(fixture);
}

void setShapeTypeThroughDocument(EditorDocument* doc, MetaFixture* fixture, int index, _metaFixtureShapeType type)
{
    if (doc->getIDOfFixture(fixture) != 0)
        doc->shape_setType(fixture, index, type);
    else if (fixture->setShapeType(index, type))
        doc->queueFixtureForReconstruction(fixture);
}

} // namespace

void Shape::onVerticesRemoved(EditorDocument* doc)
{
    MetaFixture* fixture = fixtureOwning(m_owner);
    if (!fixture)
        return;
    const int n = fixture->getNumVertices();
    const int k = fixture->getShapeChildIndex(this);
    const QString name = doc->getNameOfFixture(fixture);
    if (n == 1 && m_type != MFST_CIRCLE) {
        if (radiusCountsAsZero()) {
            setShapeRadiusThroughDocument(doc, fixture, k, 0.5f);
            g_log.log(LL_WARNING, QObject::tr("Shape radius set to 0.5: %1:%2 (This happens when a shape has a radius "
                                              "of zero and only one vertex, to avoid having a zero radius circle.)")
                                      .arg(name).arg(k));
        }
        setShapeTypeThroughDocument(doc, fixture, k, MFST_CIRCLE);
        g_log.log(LL_WARNING, QObject::tr("Shape type forced to circle: %1:%2").arg(name).arg(k));
    } else if (n == 2 && (m_type == MFST_POLYGON || m_type == MFST_LOOP)) {
        setShapeTypeThroughDocument(doc, fixture, k, MFST_LINE);
        g_log.log(LL_WARNING, QObject::tr("Shape type forced to line: %1:%2").arg(name).arg(k));
    }
}
