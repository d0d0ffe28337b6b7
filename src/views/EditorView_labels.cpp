// The item name labels of the editor view: which items get one, their texts
// and boxes, and the drawing of boxes and leader lines.
#include "views/EditorView.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "items/ItemOrder.h"
#include "views/DocumentCanvas.h"
#include "views/glcalls.h"
#include "views/itemLabelQuery.h"
#include "views/rendering.h"

#include <QFontMetrics>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// The label font's measures as the canvas's painter takes them, so that a
// box is the size that drawing its text fills. (Metrics made on the canvas
// as a paint device differ from the painter's.)
QFontMetrics labelFontMetrics(DocumentCanvas* canvas)
{
    CanvasPainter painter(canvas);
    painter.setFont(g_fontItemNames);
    return painter.fontMetrics();
}

// The items of the view's edit method in view, with their texts and boxes.
std::vector<LabelRequest> labelRequests(EditorView& view)
{
    std::vector<LabelRequest> requests;
    EditorDocument* doc = view.getDocument();
    if (!doc || !view.getOwnControlState().showItemNames)
        return requests;
    ItemSet<MetaItem> items;
    switch (view.getEditMethod()) {
    case EM_BODY: view.getBodiesInView(items, 0); break;
    case EM_FIXTURE: view.getMetaFixturesInView(items); break;
    case EM_JOINT: view.getJointsInView(items, 0); break;
    case EM_IMAGE: view.getImagesInView(items); break;
    case EM_SAMPLER: view.getSamplersInView(items); break;
    case EM_OBJECT: view.getObjectsInView(items); break;
    case EM_VERTEX:
    case EM_WORLD: break;
    }
    if (items.empty())
        return requests;
    DocumentCanvas* canvas = view.getCanvas();
    // Boxes are measured once per text and font.
    ItemLabels& labels = view.itemLabels();
    if (labels.m_measuredFont != g_fontItemNames || labels.m_boxSizes.size() > 10000) {
        labels.m_measuredFont = g_fontItemNames;
        labels.m_boxSizes.clear();
    }
    std::unique_ptr<QFontMetrics> metrics;
    for (MetaItem* item : items) {
        LabelRequest request;
        request.item = item;
        if (!queryItemLabel(doc, item, request.text, request.background, request.textColor))
            continue;
        request.point = canvas->worldToPixel(item->getCenterForLabelLine());
        auto size = labels.m_boxSizes.find(request.text);
        if (size == labels.m_boxSizes.end()) {
            if (!metrics)
                metrics.reset(new QFontMetrics(labelFontMetrics(canvas)));
            const QRect box = DocumentCanvas::textBoxGeometry(*metrics, request.text, QPoint()).box;
            size = labels.m_boxSizes.insert(request.text, box.size());
        }
        request.width = size->width();
        request.height = size->height();
        requests.push_back(request);
    }
    return requests;
}

} // namespace

void EditorView::renderOverlay_noPlacement()
{
    m_itemLabels.placeFixed(labelRequests(*this));
    renderLabels();
}

void EditorView::renderOverlay_usePlacement()
{
    DocumentCanvas* canvas = getCanvas();
    const bool settling = m_itemLabels.placePhysical(labelRequests(*this), canvas->m_viewVerticalSpan);
    renderLabels();
    if (settling)
        QTimer::singleShot(16, canvas, SLOT(update()));
}

void EditorView::renderLabels()
{
    // Placed just now, so every labelled item is alive: drawn in item order,
    // a box that overlaps another covers it the same way on every run.
    std::vector<MetaItem*> items;
    items.reserve(m_itemLabels.m_labels.size());
    for (const auto& entry : m_itemLabels.m_labels)
        items.push_back(entry.first);
    if (items.empty())
        return;
    sortInItemOrder(items);
    std::vector<const movingLabelInfo*> labels;
    labels.reserve(items.size());
    for (MetaItem* item : items)
        labels.push_back(m_itemLabels.m_labels.at(item));
    DocumentCanvas* canvas = getCanvas();
    // Leader lines first, from each item's label point to the nearest point
    // of its box, so that the boxes cover them.
    canvas->applyOverlayView();
    gl::lineWidth(1);
    gl::enable(GL_BLEND);
    std::vector<LineSpan> lines;
    lines.reserve(labels.size());
    for (const movingLabelInfo* entry : labels) {
        const movingLabelInfo& label = *entry;
        const Vector2i p = canvas->worldToPixel(label.item->getCenterForLabelLine());
        const Vector2i q = ItemLabels::nearestBoxPoint(label, p);
        lines.push_back({b2Vec2(float(p.x), float(p.y)), b2Vec2(float(q.x), float(q.y)), label.textColor,
                         label.textColor});
    }
    drawLines(lines.data(), lines.size(), true, 1, 0xFFFF);
    CanvasPainter painter(canvas);
    painter.setFont(g_fontItemNames);
    for (const movingLabelInfo* entry : labels) {
        const movingLabelInfo& label = *entry;
        canvas->drawTextAtViewPosition(&painter, label.text, Vector2i(label.x, label.y), label.backgroundColor,
                                       label.textColor, true, true);
    }
}
