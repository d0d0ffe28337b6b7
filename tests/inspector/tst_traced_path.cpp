// A path traced by a script run from the script panel, as a person follows
// the samplers page of the manual: a static body "ground" carrying a picture
// of a ramp, a sampler over it whose polygon path has no control points. The
// person selects the sampler (its "Max points" slider shows), runs the
// manual's example and saves. The path is saved as it was traced, with no
// maximum nobody chose, and traces the same fixture when reopened; the
// slider follows the script's changes on the window's thread only.
#include "support/MainWindowFixture.h"
#include "support/testPaths.h"

#include "app/jsonparse.h"
#include "inspector/InspectorTableView.h"
#include "inspector/SliderEditWidget.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "items/SliderWidgetListener.h"
#include "mainwindow/windowTestSupport.h"

#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSlider>
#include <QTextBrowser>
#include <QThread>

#include <vector>

namespace {

// 64 x 64 pixels, opaque where a ramp stands on a flat base: the base rows 8
// to 13 from the bottom, the slope rising to the right; a clear margin all
// round, so the outline lies inside the sampler.
QImage rampPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int row = 0; row < 64; row++)
        for (int x = 0; x < 64; x++) {
            const double fromBottom = 63 - row + 0.5, across = x + 0.5;
            const bool inside = across > 8 && across < 56 && fromBottom > 8 && fromBottom < 14 + 0.7 * (across - 8);
            image.setPixel(x, row, inside ? qRgba(90, 60, 30, 255) : 0u);
        }
    return image;
}

// The manual's example of tracing a path from its seed points, as the
// samplers page shows it.
QStringList manualExampleLines()
{
    QFile page(testDataDir() + QStringLiteral("/../../help/samplers.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(page.readAll());
    const QRegularExpression pre(QStringLiteral("<pre>(.*?)</pre>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto match = pre.globalMatch(html); match.hasNext();) {
        QString text = match.next().captured(1);
        if (!text.contains(QLatin1String("getAlphaEdgePathSeedPoints")))
            continue;
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        return text.trimmed().split(QLatin1Char('\n'));
    }
    return {};
}

// A "Max points" slider of the sampler's own, noting the thread of every
// value the sampler puts into it.
class RecordingSlider : public MaxPointsSlider
{
public:
    ~RecordingSlider() override
    {
        if (m_listener)
            m_listener->onSliderDestroyed(static_cast<MaxPointsSlider*>(this));
    }
    void setMaximum(int maximum) override { note(&m_maximum, maximum); }
    void setValue(int value) override { note(&m_value, value); }
    void setListener(SliderWidgetListener* listener) override { m_listener = listener; }

    int maximum() const
    {
        QMutexLocker lock(&m_mutex);
        return m_maximum;
    }
    int value() const
    {
        QMutexLocker lock(&m_mutex);
        return m_value;
    }
    std::vector<QThread*> threads() const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    void note(int* field, int number)
    {
        QMutexLocker lock(&m_mutex);
        *field = number;
        m_threads.push_back(QThread::currentThread());
    }

    mutable QMutex m_mutex;
    int m_maximum = -1;
    int m_value = -1;
    std::vector<QThread*> m_threads;
    SliderWidgetListener* m_listener = nullptr;
};

} // namespace

class TstTracedPath : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    QString scenePath() const { return m_window->path(QStringLiteral("ramp.kelp")); }

    // The ramp's scene on disk: the picture four units high on the ground
    // body, the sampler over it at 64 x 64 output pixels, its polygon path
    // without control points.
    void writeRampScene()
    {
        const QString picture = m_window->path(QStringLiteral("ramp.png"));
        QVERIFY(rampPicture().save(picture));
        windowtest::writeFile(
            scenePath(),
            QStringLiteral(R"({"metaworld":{"metabody":[{"id":1,"name":"ground","type":"static"}],)"
                           R"("metaimage":[{"id":1,"name":"ramp","file":"%1","body":1,"scale":4,"opacity":1,"filter":0}],)"
                           R"("metasampler":[{"id":1,"name":"ramp sampler","body":1,"height":4,)"
                           R"("outputWidth":64,"outputHeight":64,"paths":[{"type":"polygon","minAngle":0}]}]}})")
                .arg(picture)
                .toUtf8());
    }

    // The scene file shown in an editor view six units high around the origin.
    EditorView* openScene()
    {
        auto* doc = new EditorDocument(scenePath(), nullptr);
        if (!doc->isValid()) {
            delete doc;
            return nullptr;
        }
        return m_window->showScene(doc, b2Vec2(0, 0), 6);
    }

    // P over the view, then a click on the sampler, as a person selects it.
    void selectTheSampler(EditorView* view)
    {
        MainWindowFixture::hover(view, b2Vec2(1.5f, 1.5f));
        m_window->pressKey(Qt::Key_P, Qt::NoModifier, view->getCanvas());
        QTRY_COMPARE(view->getEditMethod(), EM_SAMPLER);
        MainWindowFixture::clickAt(view, b2Vec2(1.5f, 1.5f));
        QTRY_COMPARE(m_window->inspectorHeading(), QStringLiteral("1 sampler selected"));
        QTRY_VERIFY(maxPointsSlider());
    }

    InspectorTableView* panel()
    {
        return m_window->findChild<InspectorTableView*>(QStringLiteral("inspectorTableView"));
    }

    QModelIndex row(const QString& name, const QModelIndex& parent = QModelIndex())
    {
        QAbstractItemModel* model = panel()->model();
        if (!model)
            return QModelIndex();
        for (int r = 0; r < model->rowCount(parent); r++) {
            const QModelIndex cell = model->index(r, 0, parent);
            if (cell.data().toString() == name)
                return model->index(r, 1, parent);
            const QModelIndex inner = row(name, cell);
            if (inner.isValid())
                return inner;
        }
        return QModelIndex();
    }

    // The slider of the panel's "Max points" cell.
    QSlider* maxPointsSlider()
    {
        const QModelIndex index = row(QStringLiteral("Max points"));
        auto* cell = index.isValid() ? qobject_cast<SliderEditWidget*>(panel()->indexWidget(index)) : nullptr;
        return cell ? cell->findChild<QSlider*>(QStringLiteral("slider")) : nullptr;
    }

    // The lines typed into the script panel in place of what it held, then F5.
    void runFromThePanel(const QStringList& lines)
    {
        QPlainTextEdit* panel = m_window->form()->redezozuviTextEdit;
        panel->setFocus();
        QTRY_VERIFY(panel->hasFocus());
        panel->selectAll();
        QTest::keyClick(panel, Qt::Key_Delete);
        for (const QString& line : lines) {
            QTest::keyClicks(panel, line.trimmed());
            QTest::keyClick(panel, Qt::Key_Return);
        }
        m_window->pressKey(Qt::Key_F5, Qt::NoModifier, panel);
    }

    static Json::Value savedScene(const QString& path)
    {
        Json::Value root;
        std::string errors;
        parseJson(windowtest::fileBytes(path).toStdString(), root, errors);
        return root;
    }

private slots:
    void init()
    {
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
        QVERIFY(panel());
        writeRampScene();
    }

    void cleanup()
    {
        for (DocumentView* shown : DocumentView::openViews())
            if (shown->getDocument())
                shown->getDocument()->setClean();
        m_window.reset();
    }

    void theManualsTraceIsSavedAsTracedAndTracesAgainWhenReopened()
    {
        const QStringList example = manualExampleLines();
        QVERIFY2(example.join(QLatin1Char('\n')).contains(QLatin1String("createFixture(getBody(1), p);")),
                 "the samplers page shows its example");
        EditorView* view = openScene();
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        selectTheSampler(view);

        runFromThePanel(example);
        QTRY_COMPARE(doc->getFixtureCount(), 1);
        SamplerPath* path = doc->getSamplerByID(1)->getPath(0);
        QCOMPARE(path->getNumControlPoints(), 11);
        const int available = path->getNumAvailablePoints();
        QVERIFY2(available > 12, qPrintable(QString::number(available)));
        const std::vector<b2Vec2> traced = doc->getFixtureByID(1)->getVertices();
        QCOMPARE(int(traced.size()), available);
        // The slider shows every traced point, and no maximum is chosen by it.
        QTRY_COMPARE(maxPointsSlider()->maximum(), available);
        QTRY_COMPARE(maxPointsSlider()->value(), available);
        QCoreApplication::processEvents();
        QVERIFY(!path->isMaxPointsSpecified());
        m_window->screenshot(QStringLiteral("traced-path-after-script"));

        m_window->pressKey(Qt::Key_S, Qt::ControlModifier, view->getCanvas());
        QTRY_VERIFY(!doc->hasUnsavedChanges());
        const Json::Value saved = savedScene(scenePath())["metaworld"]["metasampler"][0]["paths"][0];
        QVERIFY2(saved.isObject(), "the path is saved");
        QVERIFY2(!saved.isMember("maxPoints"), saved.toStyledString().c_str());
        QCOMPARE(saved["controlPoints"]["x"].size(), 11u);

        // Closed and opened again, the path traces the same fixture.
        auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        QVERIFY(window);
        window->close();
        QTRY_VERIFY(DocumentView::openViews().empty());
        view = openScene();
        QVERIFY(view);
        doc = view->getDocument();
        selectTheSampler(view);
        path = doc->getSamplerByID(1)->getPath(0);
        QVERIFY(!path->isMaxPointsSpecified());
        // Before the picture is analysed the path runs straight between its
        // control points: the slider offers those, not 0.
        QTRY_COMPARE(maxPointsSlider()->value(), path->getNumAvailablePoints());
        QVERIFY(maxPointsSlider()->value() > 0);
        runFromThePanel({QStringLiteral("createFixture(getBody(1), getPath(1, 0));")});
        QTRY_COMPARE(doc->getFixtureCount(), 2);
        QTRY_COMPARE(maxPointsSlider()->value(), available);
        QVERIFY(!path->isMaxPointsSpecified());
        const std::vector<b2Vec2> again = doc->getFixtureByID(2)->getVertices();
        const std::vector<b2Vec2> read = doc->getFixtureByID(1)->getVertices();
        QCOMPARE(again.size(), traced.size());
        QCOMPARE(read.size(), traced.size());
        for (size_t i = 0; i < traced.size(); i++) {
            QVERIFY2(b2Distance(again[i], traced[i]) < 1e-4f, qPrintable(QString::number(i)));
            QVERIFY2(b2Distance(read[i], traced[i]) < 1e-4f, qPrintable(QString::number(i)));
        }
    }

    // A concave outline going round clockwise, made by a script run from the
    // script panel, is split by the fallback: its warning shows where the
    // page says, in the panel's Results and not in the message log.
    void theFallbacksWarningShowsWhereThePageSays()
    {
        QFile page(testDataDir() + QStringLiteral("/../../help/samplers.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(page.readAll()).contains(QStringLiteral("in the panel's Results instead")));
        EditorView* view = openScene();
        QVERIFY(view);
        m_window->logTextBrowser()->clear();
        runFromThePanel({QStringLiteral(R"(addBody(-1, '{"type":"static","fixture":[{"density":1,)"
                                        R"("vertices":{"x":[0,0,1,2,2],"y":[0,2,1,2,0]},)"
                                        R"("shapes":[{"type":"polygon"}]}]}');)")});
        QTRY_COMPARE(view->getDocument()->getFixtureCount(), 1);
        const QString warning = QStringLiteral("falling back to poly2tri");
        QTRY_VERIFY(m_window->scriptFeedbackTextBrowser()->toPlainText().contains(warning));
        QVERIFY(!m_window->logTextBrowser()->toPlainText().contains(warning));
    }

    // Every value the sampler puts into a slider for the script's changes
    // reaches it on the window's thread, once the script has ended.
    void aScriptsPathChangesReachTheSliderOnTheWindowsThread()
    {
        EditorView* view = openScene();
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        selectTheSampler(view);
        MetaSampler* sampler = doc->getSamplerByID(1);
        RecordingSlider recorder;
        recorder.setListener(sampler);
        sampler->setMaxPointsSliderWidget(&recorder);

        runFromThePanel(manualExampleLines());
        QTRY_COMPARE(doc->getFixtureCount(), 1);
        const int available = sampler->getPath(0)->getNumAvailablePoints();
        QTRY_COMPARE(recorder.maximum(), available);
        QTRY_COMPARE(recorder.value(), available);
        QTRY_COMPARE(maxPointsSlider()->maximum(), available);
        const std::vector<QThread*> threads = recorder.threads();
        QVERIFY(!threads.empty());
        for (QThread* thread : threads)
            QCOMPARE(thread, qApp->thread());
    }
};

QTEST_MAIN(TstTracedPath)
#include "tst_traced_path.moc"
