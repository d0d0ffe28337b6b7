// The hover tooltip of the editor view: after the mouse rests for the delay,
// the info text of the one item under it, or a note that there are several.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "views/DocumentCanvas.h"
#include "views/itemInfoTexts.h"

#include <QCursor>
#include <QToolTip>

namespace {

void showAtCursor(const QString& text)
{
    QToolTip::showText(QCursor::pos(), text, nullptr);
}

// Not hide(): inside the view's members that is the widget's own.
void hideTooltip()
{
    // An empty text makes QToolTip hide the tip on screen, so the position has no effect.
    QToolTip::showText(QPoint(0, 0), QString());
}

// Line break and four-space indent put before each hint. The markup makes Qt lay the whole tip out
// as rich text.
const QString s_hints = QStringLiteral("<br />&nbsp;&nbsp;&nbsp;&nbsp;");

QString several(const QString& heading)
{
    return heading + s_hints + EditorView::tr("Left click to select all") + s_hints
           + EditorView::tr("Right click to disambiguate");
}

} // namespace

// ---- info texts

QString EditorView::getTooltipText(MetaItem* item)
{
    return itemInfo::text(m_document, item);
}

QString EditorView::getTooltipText_Vertex(MetaVertex vertex)
{
    return itemInfo::vertex(m_document, vertex);
}

QString EditorView::getCustomPropertyTooltipText(MetaItem* item)
{
    return itemInfo::customProperties(m_document, item);
}

// ---- the timer and the tooltip

void EditorView::startTooltipTimer()
{
    // A call before the delay has run out starts the delay over.
    m_tooltipTimer.stop();
    m_tooltipTimer.start(int(g_tooltipDelayTimeMs));
}

void EditorView::onTooltipTimer()
{
    if (g_disableTimedTooltip)
        return;
    // A held button: try again one delay later.
    if (getCanvas()->m_mouseButtonState != 0)
        return;
    // The timer is stopped on this path only. The returns above leave it running so that it can
    // fire again, while a tip once updated waits for the next startTooltipTimer().
    m_tooltipTimer.stop();
    updateTooltip();
}

void EditorView::updateTooltip()
{
    // With nothing under the mouse the tip still on screen describes an item no longer pointed at,
    // so it is taken down rather than left.
    if (!m_document || !haveCandidate()) {
        hideTooltip();
        return;
    }
    switch (m_editMethod) {
    case EM_BODY: updateTooltip_Bodies(); break;
    case EM_FIXTURE: updateTooltip_Fixtures(); break;
    case EM_VERTEX: updateTooltip_Vertices(); break;
    case EM_JOINT: updateTooltip_Joints(); break;
    case EM_IMAGE: updateTooltip_Images(); break;
    case EM_SAMPLER: updateTooltip_Samplers(); break;
    case EM_OBJECT: updateTooltip_Objects(); break;
    // The world has no item to describe; a tip already on screen stays as it is.
    case EM_WORLD: break;
    }
}

// The heading is used only for two or more candidates; a single one shows its own info text. An
// empty set neither shows nor hides anything, which is why updateTooltip() deals with that case
// first.
void EditorView::updateTooltipOfItems(ItemSet<MetaItem>& candidates, const QString& heading)
{
    if (candidates.size() > 1)
        showAtCursor(several(heading));
    else if (candidates.size() == 1)
        showTooltip(*candidates.begin());
}

void EditorView::updateTooltip_Bodies()
{
    QString heading;
    // The position shown is that of the first body in item order, standing for the whole group, or
    // (0, 0) when it has no Box2D body. A first body at (2.5, -1) gives "Multiple bodies at
    // position: 2.5, -1". An empty set must skip this block, since front() needs an element.
    if (!m_candidateBodies.empty()) {
        auto* body = qobject_cast<MetaBody*>(inItemOrder(m_candidateBodies).front());
        const b2Vec2 p = body && body->getB2Body() ? body->getB2Body()->GetPosition() : b2Vec2(0, 0);
        heading = tr("Multiple bodies at position: %1, %2")
                      .arg(QStringLiteral("%1").arg(double(p.x), 0, 'g', -1),
                           QStringLiteral("%1").arg(double(p.y), 0, 'g', -1));
    }
    updateTooltipOfItems(m_candidateBodies, heading);
}

void EditorView::updateTooltip_Fixtures()
{
    updateTooltipOfItems(m_candidateFixtures, tr("Multiple fixtures"));
}

void EditorView::updateTooltip_Vertices()
{
    // The same rule as updateTooltipOfItems(), written out because the candidates here are
    // MetaVertex values and not MetaItem pointers.
    if (m_candidateVertices.size() > 1)
        showAtCursor(several(tr("Multiple vertices")));
    else if (m_candidateVertices.size() == 1)
        showTooltip_Vertex(*m_candidateVertices.begin());
}

void EditorView::updateTooltip_Joints()
{
    updateTooltipOfItems(m_candidateJoints, tr("Multiple joints"));
}

void EditorView::updateTooltip_Images()
{
    updateTooltipOfItems(m_candidateImages, tr("Multiple images"));
}

void EditorView::updateTooltip_Samplers()
{
    updateTooltipOfItems(m_candidateSamplers, tr("Multiple samplers"));
}

void EditorView::updateTooltip_Objects()
{
    updateTooltipOfItems(m_candidateObjects, tr("Multiple objects"));
}

void EditorView::showTooltip(MetaItem* item)
{
    // Item tips are held back while the fixtures matching a filter are being rendered;
    // showTooltip_Vertex() has no such condition. Returning here leaves a tip already on screen
    // untouched.
    if (!m_document || isRenderingMatchingFilterFixtures())
        return;
    showAtCursor(getTooltipText(item) + getCustomPropertyTooltipText(item));
}

void EditorView::showTooltip_Vertex(MetaVertex vertex)
{
    if (!m_document)
        return;
    showAtCursor(getTooltipText_Vertex(vertex));
}
