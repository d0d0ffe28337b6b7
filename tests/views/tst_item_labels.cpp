// Item name labels in an editor view: where the boxes stand, which items
// have them, the placed labels settling after a zoom, a font change.
// KELP_SCREENSHOT_DIR, when set, names a folder that gets the frames.
#include "views/editorScene.h"

#include "views/rendering.h"

#include "views/itemLabels.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QWheelEvent>

#include <cmath>

namespace {

QImage frameOf(EditorView& view)
{
    view.getCanvas()->makeCurrent();
    view.render();
    return view.getCanvas()->grabFrameBuffer();
}

void save(const QImage& frame, const char* name)
{
    const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    frame.save(QDir(folder).filePath(QStringLiteral("labels-%1.png").arg(QLatin1String(name))));
}

// The label font's measures as a painter on the canvas takes them.
QFontMetrics labelMetrics(DocumentCanvas* canvas)
{
    CanvasPainter painter(canvas);
    painter.setFont(g_fontItemNames);
    return painter.fontMetrics();
}

// Counts the canvas's paints and notes the settle counter each one starts with.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget* canvas, EditorView& view) : m_view(view) { canvas->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            counters.push_back(m_view.itemLabels().m_labelSettleFrames);
        return false;
    }
    std::vector<int> counters;

private:
    EditorView& m_view;
};

} // namespace

class TstItemLabels : public QObject
{
    Q_OBJECT

private:
    QFont m_font;
    bool m_placement = false;

private slots:
    void initTestCase()
    {
        g_canvasAntialiasing = false;
        g_enableCommandRecording = false;
        m_font = g_fontItemNames;
        m_placement = g_useLabelPlacement;
    }
    void cleanup()
    {
        g_fontItemNames = m_font;
        g_useLabelPlacement = m_placement;
    }

    // Fixed, the box's top left corner stands 8 pixels right of and below
    // the item's point, sized by the font; framed in the text colour at half
    // its alpha, with the name in white.
    void fixedBoxesBesideTheirItems()
    {
        g_useLabelPlacement = false;
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(-5, 3), "static", EditorScene::box(0, 0, 0.25f));
        scene.doc->setNameOfItems({body}, QStringLiteral("a rather long body name"));
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.getOwnControlState().showItemNames = true;
        const QImage frame = frameOf(shown.view);
        save(frame, "fixed");

        const std::map<MetaItem*, movingLabelInfo*>& labels = shown.view.itemLabels().m_labels;
        QCOMPARE(labels.size(), size_t(1));
        const movingLabelInfo& label = *labels.at(body);
        QCOMPARE(label.text, QStringLiteral("a rather long body name"));
        const QPoint item = shown.at(b2Vec2(-5, 3)); // widget pixel, y downward
        QCOMPARE(label.x, item.x() + 8);
        QCOMPARE(ShownEditorView::H - label.y, item.y() + 8);
        const QRect box = DocumentCanvas::textBoxGeometry(labelMetrics(shown.canvas()), label.text,
                                                          QPoint())
                              .box;
        QCOMPARE(label.width, box.width());
        QCOMPARE(label.height, box.height());
        QCOMPARE(label.backgroundColor.rgba(), qRgba(0, 0, 0, 64));
        QCOMPARE(label.textColor.rgba(), qRgba(255, 255, 255, 255));

        // The frame along the top edge, grey; white text inside.
        const int top = ShownEditorView::H - label.y;
        int grey = 0, samples = 0, white = 0;
        for (int x = label.x + 30; x < label.x + label.width - 2; x += 3, ++samples)
            grey += std::abs(frame.pixelColor(x, top).red() - 127) < 12
                    || std::abs(frame.pixelColor(x, top + 1).red() - 127) < 12;
        for (int y = top + 2; y < top + label.height - 2; ++y)
            for (int x = label.x + 2; x < label.x + label.width - 2; ++x)
                white += frame.pixelColor(x, y).lightness() > 230;
        QVERIFY2(grey * 10 >= samples * 8, qPrintable(QStringLiteral("%1 of %2").arg(grey).arg(samples)));
        QVERIFY(white > 40);
    }

    // A record lives while its item is labelled: not in the VERTEX and
    // WORLD methods, not with names off, not out of view.
    void labelledItems()
    {
        for (bool placed : {false, true}) {
            g_useLabelPlacement = placed;
            EditorScene scene;
            MetaBody* a = scene.body(b2Vec2(-2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
            MetaBody* b = scene.body(b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
            ShownEditorView shown(scene.doc.get());
            QVERIFY(shown.exposed);
            ItemLabels& labels = shown.view.itemLabels();
            frameOf(shown.view);
            QVERIFY(labels.m_labels.empty());
            shown.view.getOwnControlState().showItemNames = true;
            frameOf(shown.view);
            QCOMPARE(labels.m_labels.size(), size_t(2));
            QCOMPARE(labels.m_labels.count(a) + labels.m_labels.count(b), size_t(2));

            shown.view.setEditMethod(EM_FIXTURE);
            frameOf(shown.view);
            QCOMPARE(labels.m_labels.size(), size_t(2));
            QCOMPARE(labels.m_labels.count(a), size_t(0));
            for (_editMethod method : {EM_VERTEX, EM_WORLD}) {
                shown.view.setEditMethod(method);
                frameOf(shown.view);
                QVERIFY(labels.m_labels.empty());
            }
            shown.view.setEditMethod(EM_BODY);
            frameOf(shown.view);
            QCOMPARE(labels.m_labels.size(), size_t(2));

            shown.canvas()->m_viewCenter = b2Vec2(6, 0); // a out of view
            frameOf(shown.view);
            QCOMPARE(labels.m_labels.size(), size_t(1));
            QCOMPARE(labels.m_labels.count(b), size_t(1));
            if (placed)
                QCOMPARE(labels.m_labelWorld->GetBodyCount(), 2); // the ground and b's box

            shown.view.getOwnControlState().showItemNames = false;
            frameOf(shown.view);
            QVERIFY(labels.m_labels.empty());
            if (placed)
                QCOMPARE(labels.m_labelWorld->GetBodyCount(), 1);
        }
    }

    // Placed labels live in a world of their own, which goes as soon as the
    // preference is off.
    void placementOffClearsTheLabelWorld()
    {
        g_useLabelPlacement = true;
        EditorScene scene;
        for (int i = 0; i < 4; ++i)
            scene.body(b2Vec2(0.2f * i, 0.1f * i), "dynamic", EditorScene::box(0, 0, 0.1f));
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.getOwnControlState().showItemNames = true;
        ItemLabels& labels = shown.view.itemLabels();
        for (int i = 0; i < 40; ++i)
            frameOf(shown.view);
        save(frameOf(shown.view), "placed");
        QVERIFY(labels.m_labelWorld);
        QCOMPARE(labels.m_labelWorld->GetBodyCount(), 5);
        // Crowded items, boxes apart.
        std::vector<QRect> boxes;
        for (const auto& entry : labels.m_labels)
            boxes.push_back(QRect(entry.second->x, entry.second->y, entry.second->width, entry.second->height));

        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                QVERIFY(!boxes[i].adjusted(2, 2, -2, -2).intersects(boxes[j].adjusted(2, 2, -2, -2)));

        g_useLabelPlacement = false;
        frameOf(shown.view);
        QCOMPARE(labels.m_labelWorld, nullptr);
        QCOMPARE(labels.m_labels.size(), size_t(4));
        for (const auto& entry : labels.m_labels)
            QCOMPARE(entry.second->body, nullptr);
    }

    // A wheel zoom restarts settling: the counter stays up while the boxes
    // speed up, then counts down to -1, each frame asking for the next one;
    // at -1 the repaints stop.
    void zoomSettlesAndRepaintsStop()
    {
        g_useLabelPlacement = true;
        EditorScene scene;
        for (int i = 0; i < 6; ++i)
            scene.body(b2Vec2(0.3f * i - 1, 0.05f * i), "dynamic", EditorScene::box(0, 0, 0.1f));
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.getOwnControlState().showItemNames = true;
        ItemLabels& labels = shown.view.itemLabels();
        shown.canvas()->update();
        QTRY_COMPARE(labels.m_labelSettleFrames, -1);

        PaintCounter paints(shown.canvas(), shown.view);
        const int bursts = labels.m_stepBursts;
        const QPoint middle(ShownEditorView::W / 2, ShownEditorView::H / 2);
        QWheelEvent wheel(middle, shown.canvas()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(shown.canvas(), &wheel);
        QVERIFY(std::abs(shown.canvas()->m_viewVerticalSpan - 11.25f) > 0.5f);
        QVERIFY(labels.m_labelsNeedReset);
        QTRY_VERIFY(!labels.m_labelsNeedReset);
        // Settled again, however slowly the machine runs the frames.
        QTRY_COMPARE(labels.m_labelSettleFrames, -1);
        const std::vector<int> counters = paints.counters;
        QVERIFY(counters.size() >= 31);
        QCOMPARE(counters.back(), 0);
        int resets = 0;
        for (size_t i = 1; i < counters.size(); ++i) {
            const int a = counters[i - 1], b = counters[i];
            const bool allowed = b == a - 1 || (a <= 9 && b == a + 1) || (a >= 30 && b == 30)
                                 || (a > 9 && a < 30 && b == a) || (b == 30 && a == -1);
            resets += b == 30 && a != 30;
            QVERIFY2(allowed, qPrintable(QStringLiteral("%1 -> %2").arg(a).arg(b)));
        }
        QVERIFY(resets <= 1);
        // Every frame but the last stepped the label world.
        QCOMPARE(labels.m_stepBursts - bursts, int(counters.size()) - 1);
        const size_t settled = paints.counters.size();
        QTest::qWait(150);
        QCOMPARE(paints.counters.size(), settled);
    }

    // The main window's font change resets the labels: every box is measured
    // and shaped again at the next frame.
    void fontChangeRebuildsEveryBox()
    {
        g_useLabelPlacement = true;
        EditorScene scene;
        for (int i = 0; i < 3; ++i)
            scene.body(b2Vec2(3.0f * i - 3, 0), "dynamic", EditorScene::box(0, 0, 0.25f));
        ShownEditorView shown(scene.doc.get());
        QVERIFY(shown.exposed);
        shown.view.getOwnControlState().showItemNames = true;
        ItemLabels& labels = shown.view.itemLabels();
        frameOf(shown.view);
        std::map<MetaItem*, int> widths;
        for (const auto& entry : labels.m_labels)
            widths[entry.first] = entry.second->width;
        QCOMPARE(widths.size(), size_t(3));

        g_fontItemNames = QFont(QStringLiteral("Sans"), 20);
        shown.view.resetLabels();
        frameOf(shown.view);
        const QFontMetrics metrics = labelMetrics(shown.canvas());
        for (const auto& entry : labels.m_labels) {
            const movingLabelInfo& label = *entry.second;
            const QRect box = DocumentCanvas::textBoxGeometry(metrics, label.text, QPoint()).box;
            QCOMPARE(label.width, box.width());
            QVERIFY(label.width > widths[entry.first]);
            const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(label.body->GetFixtureList()->GetShape());
            const float hx = labels.m_labelScale / 2 * (float(box.width()) + 0.5f);
            const float hy = labels.m_labelScale / 2 * (float(box.height()) + 0.5f);
            float right = -1;
            for (int i = 0; i < shape->m_count; ++i)
                right = std::max(right, shape->m_vertices[i].x);
            QVERIFY(std::abs(right - (hx + 0.15f * hy)) < 1e-4f);
        }
        save(frameOf(shown.view), "bigger-font");
    }
};

QTEST_MAIN(TstItemLabels)
#include "tst_item_labels.moc"
