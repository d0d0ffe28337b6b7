#include "../items/fixtureScene.h"

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"
#include "scripting/WaitingDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Outline = std::vector<b2Vec2>;

const Outline s_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Outline s_crossed = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};

// A concave star: its polygon shape needs a decomposition into many pieces.
Outline star(b2Vec2 centre, int points)
{
    Outline outline;
    for (int i = 0; i < 2 * points; i++) {
        const float a = float(i) * 3.14159265f / float(points);
        const float r = (i % 2) ? 1.0f : 3.0f;
        outline.push_back(centre + b2Vec2(r * std::cos(a), r * std::sin(a)));
    }
    return outline;
}

MetaFixture* addFixture(FixtureScene& scene, const Outline& outline, _metaFixtureShapeType type = MFST_POLYGON)
{
    MetaFixture* f = new MetaFixture(scene.body);
    scene.doc.handleNewMetafixture(scene.body, f, nullptr);
    scene.doc.setIDOfFixture(f, scene.doc.generateUniqueFixtureID(true, true));
    scene.doc.setNameOfFixture(f, scene.doc.generateUniqueFixtureName());
    for (b2Vec2 v : outline)
        f->addVertex(v);
    f->addShape(type, nullptr);
    return f;
}

// Restores the globals these tests change.
struct GlobalsGuard
{
    GlobalsGuard()
        : mainThread(g_doFixtureReconstructionInMainThread)
        , window(g_mainWindow)
        , textArea(g_textAreaMutex)
        , debug(g_showDebugMessages)
    {
    }
    ~GlobalsGuard()
    {
        g_doFixtureReconstructionInMainThread = mainThread;
        g_mainWindow = window;
        g_textAreaMutex = textArea;
        g_showDebugMessages = debug;
    }
    bool mainThread;
    MainWindow* window;
    QMutex* textArea;
    bool debug;
};

// The interactive setting: a main window and the log's text mutex.
struct InteractiveWindow
{
    InteractiveWindow()
    {
        g_mainWindow = &window;
        g_textAreaMutex = &textMutex;
    }
    ~InteractiveWindow()
    {
        // Dialogs released during the test are still waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<WaitingDialog*> dialogs() const { return window.findChildren<WaitingDialog*>(); }

    GlobalsGuard guard;
    QMutex textMutex{ QMutex::Recursive };
    MainWindow window;
};

// Sees every waiting dialog being shown, with the time since it was made.
class DialogShowSpy : public QObject
{
public:
    DialogShowSpy() { qApp->installEventFilter(this); clock.start(); }
    ~DialogShowSpy() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (WaitingDialog* dialog = qobject_cast<WaitingDialog*>(watched)) {
                shownAfterMs.push_back(clock.elapsed());
                labels << dialog->labelText();
            }
        return false;
    }
    QElapsedTimer clock;
    std::vector<qint64> shownAfterMs;
    QStringList labels;
};

// What a GUI-thread event sees when it runs in the middle of a rebuild.
struct EventDuringRebuild
{
    EventDuringRebuild()
    {
        QTimer::singleShot(0, &context, [this] {
            fired = true;
            redrawing = g_enableRedrawingOfEditorViews;
            closing = g_enableClosingOfEditorViews;
            itemDelete = g_allowItemDelete;
            inside = g_insideProcessGUIEvents;
        });
    }
    bool fired = false;
    bool redrawing = true, closing = true, itemDelete = true, inside = false;
    QObject context; // an event that has not run by the end is dropped
};

void expectEveryPieceMapsBack(FixtureScene& scene)
{
    EXPECT_TRUE(scene.doc.getFixturesToReconstruct().empty());
    int pieces = 0;
    for (b2Fixture* f = scene.body->getB2Body()->GetFixtureList(); f; f = f->GetNext(), pieces++) {
        MetaFixture* owner = scene.doc.getMetaFixtureForb2Fixture(f);
        ASSERT_NE(nullptr, owner);
        std::set<b2Fixture*> own;
        owner->getB2Fixtures(own);
        EXPECT_TRUE(own.count(f));
    }
    EXPECT_GT(pieces, 0);
}

// The i-th star of a slow scene, on a grid so that no two overlap.
Outline slowStar(int i)
{
    return star(b2Vec2(float(i % 32) * 7, float(i / 32) * 7), 24);
}

// Enough stars for one pass to take about `ms` here, measured once per run,
// so the timed cases hold on fast and slow machines alike.
int starsForPassOf(qint64 ms)
{
    static int count = 0;
    if (count)
        return count;
    GlobalsGuard guard;
    g_doFixtureReconstructionInMainThread = true;
    FixtureScene scene;
    std::vector<MetaFixture*> all;
    int n = 16;
    for (;;) {
        while ((int)all.size() < n)
            all.push_back(addFixture(scene, slowStar((int)all.size())));
        for (MetaFixture* f : all)
            scene.doc.queueFixtureForReconstruction(f);
        QElapsedTimer clock;
        clock.start();
        scene.doc.reconstructB2Fixtures();
        const qint64 took = std::max<qint64>(clock.elapsed(), 1);
        if (took >= ms || n >= 20000) {
            count = n;
            return count;
        }
        n = std::max(n * 2, int(double(n) * double(ms) * 1.3 / double(took)));
    }
}

// A slow scene: many stars and one crossed outline, whose refusal is logged
// from inside the pass.
void fillSlowScene(FixtureScene& scene)
{
    const int stars = starsForPassOf(1500);
    for (int i = 0; i < stars; i++)
        addFixture(scene, slowStar(i));
    addFixture(scene, s_crossed);
}

// Collects the toolkit's own warnings (widgets touched from the wrong thread
// and the like) while it lives.
class ToolkitWarnings
{
public:
    ToolkitWarnings() { s_messages.clear(); m_old = qInstallMessageHandler(&ToolkitWarnings::handle); }
    ~ToolkitWarnings() { qInstallMessageHandler(m_old); }
    QStringList messages() const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_messages;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_messages << text;
    }
    static std::mutex s_mutex;
    static QStringList s_messages;
    QtMessageHandler m_old;
};
std::mutex ToolkitWarnings::s_mutex;
QStringList ToolkitWarnings::s_messages;

// Holds a lock on a thread of its own until destroyed.
class HeldElsewhere
{
public:
    HeldElsewhere(std::function<void()> lock, std::function<void()> unlock)
    {
        std::promise<void> held;
        std::future<void> isHeld = held.get_future();
        std::future<void> release = m_release.get_future();
        m_thread = std::thread([lock, unlock, held = std::move(held), release = std::move(release)]() mutable {
            lock();
            held.set_value();
            release.wait();
            unlock();
        });
        isHeld.wait();
    }
    ~HeldElsewhere()
    {
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_release;
    std::thread m_thread;
};

// Whether another thread can take the lock right now (and gives it back).
bool freeForOthers(std::function<bool()> tryLock, std::function<void()> unlock)
{
    return std::async(std::launch::async, [&] {
        if (!tryLock())
            return false;
        unlock();
        return true;
    }).get();
}

TEST(FixtureRebuildThread, EmptyQueueReturnsWithoutLockOrDialog)
{
    InteractiveWindow gui;
    FixtureScene scene;
    HeldElsewhere held([&] { scene.doc.lockContent(); }, [&] { scene.doc.unlockContent(); });
    QElapsedTimer clock;
    clock.start();
    scene.doc.reconstructB2Fixtures();
    // Waiting for the lock would have blocked until the holder let go.
    EXPECT_LT(clock.elapsed(), 50);
    EXPECT_TRUE(gui.dialogs().isEmpty());
    EXPECT_TRUE(g_enableRedrawingOfEditorViews);
}

TEST(FixtureRebuildThread, BothModesRebuildTheQueueAndMapThePieces)
{
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "task thread");
        GlobalsGuard guard;
        g_doFixtureReconstructionInMainThread = inPlace;
        FixtureScene scene;
        MetaFixture* good = addFixture(scene, star(b2Vec2(0, 0), 6));
        MetaFixture* crossed = addFixture(scene, s_crossed);
        scene.doc.reconstructB2Fixtures();
        expectEveryPieceMapsBack(scene);
        EXPECT_FALSE(scene.doc.isInvalidFixture(good));
        EXPECT_TRUE(scene.doc.isInvalidFixture(crossed));

        std::set<b2Fixture*> before;
        good->getB2Fixtures(before);
        Outline square = s_square;
        good->setVertices(square);
        scene.doc.queueFixtureForReconstruction(good);
        scene.doc.reconstructB2Fixtures();
        expectEveryPieceMapsBack(scene);
        std::set<b2Fixture*> after;
        good->getB2Fixtures(after);
        EXPECT_EQ(1u, after.size());
        for (b2Fixture* f : before)
            if (!after.count(f))
                EXPECT_EQ(nullptr, scene.doc.getMetaFixtureForb2Fixture(f));
        EXPECT_TRUE(g_enableRedrawingOfEditorViews);
    }
}

// Saving and exporting write a body's engine fixtures in list order; a
// rebuild builds them in creation order whatever their addresses. The
// allocator is primed so that later items get lower addresses.
TEST(FixtureRebuildThread, BuildsInCreationOrderNotAddressOrder)
{
    FixtureScene scene;
    std::vector<void*> blocks;
    for (int i = 0; i < 6; i++)
        blocks.push_back(::operator new(sizeof(MetaFixture)));
    std::sort(blocks.begin(), blocks.end());
    for (void* block : blocks)
        ::operator delete(block);
    std::vector<MetaFixture*> created;
    for (int i = 0; i < 6; i++)
        created.push_back(addFixture(scene, {{float(i), 0}, {float(i) + 1, 0}, {float(i) + 1, 1}, {float(i), 1}}));
    scene.doc.reconstructB2Fixtures();

    // The engine puts each new fixture at the front of its body's list.
    std::vector<MetaFixture*> listed;
    for (b2Fixture* f = scene.body->getB2Body()->GetFixtureList(); f; f = f->GetNext())
        listed.insert(listed.begin(), scene.doc.getMetaFixtureForb2Fixture(f));
    EXPECT_EQ(created, listed);
}

TEST(FixtureRebuildThread, InPlaceFlagRunsThePassOnTheCallingThread)
{
    InteractiveWindow gui;
    g_doFixtureReconstructionInMainThread = true;
    FixtureScene scene;
    fillSlowScene(scene);
    DialogShowSpy spy;
    EventDuringRebuild event;
    scene.doc.reconstructB2Fixtures();
    // The caller did the work itself, so it never got round to its events.
    EXPECT_FALSE(event.fired);
    EXPECT_TRUE(gui.dialogs().isEmpty());
    expectEveryPieceMapsBack(scene);
}

TEST(FixtureRebuildThread, ShortRebuildShowsNoDialog)
{
    InteractiveWindow gui;
    FixtureScene scene;
    addFixture(scene, s_square);
    DialogShowSpy spy;
    scene.doc.reconstructB2Fixtures();
    EXPECT_TRUE(spy.shownAfterMs.empty());
    expectEveryPieceMapsBack(scene);
}

TEST(FixtureRebuildThread, LongRebuildOnTheGuiThreadPumpsEventsAndShowsTheDialog)
{
    InteractiveWindow gui;
    FixtureScene scene;
    fillSlowScene(scene);
    DialogShowSpy spy;
    EventDuringRebuild event;
    scene.doc.reconstructB2Fixtures();

    // The pass ran on the task thread while this one processed its events,
    // with drawing, closing and deleting held off.
    ASSERT_TRUE(event.fired);
    EXPECT_FALSE(event.redrawing);
    EXPECT_FALSE(event.closing);
    EXPECT_FALSE(event.itemDelete);
    EXPECT_TRUE(event.inside);
    EXPECT_TRUE(g_enableRedrawingOfEditorViews);
    EXPECT_TRUE(g_enableClosingOfEditorViews);
    EXPECT_TRUE(g_allowItemDelete);
    EXPECT_FALSE(g_insideProcessGUIEvents);

    // Shown once, not before the fifth poll, and gone at the end.
    ASSERT_EQ(1u, spy.shownAfterMs.size());
    EXPECT_GE(spy.shownAfterMs[0], 450);
    EXPECT_EQ(QStringList{ QStringLiteral("Constructing fixtures...") }, spy.labels);
    for (WaitingDialog* dialog : gui.dialogs())
        EXPECT_FALSE(dialog->isVisible());
    expectEveryPieceMapsBack(scene);
}

TEST(FixtureRebuildThread, RebuildCalledOffTheGuiThreadOnlyWaits)
{
    InteractiveWindow gui;
    FixtureScene scene;
    fillSlowScene(scene);
    LogCapture log(LL_WARNING);
    const QWidgetList before = QApplication::topLevelWidgets();
    const QString early = QStringLiteral("Script line logged before the rebuild");
    ToolkitWarnings warnings;

    // As at the end of a script run: a worker holds the content lock and rebuilds.
    std::future<void> done = std::async(std::launch::async, [&] {
        g_log.log(LL_WARNING, early);
        scene.doc.lockContent();
        scene.doc.reconstructB2Fixtures();
        scene.doc.unlockContent();
    });
    ASSERT_EQ(std::future_status::ready, done.wait_for(std::chrono::minutes(2)));
    done.get();

    EXPECT_TRUE(gui.dialogs().isEmpty());
    EXPECT_EQ(std::string(), warnings.messages().join(QLatin1Char('\n')).toStdString());
    const QWidgetList after = QApplication::topLevelWidgets();
    EXPECT_EQ(QSet<QWidget*>(before.begin(), before.end()), QSet<QWidget*>(after.begin(), after.end()));
    expectEveryPieceMapsBack(scene);
    // The worker's log lines waited in the queue for the GUI thread.
    const QString refusal = QStringLiteral("Aborting polygon decomposition for self-intersecting fixture");
    EXPECT_FALSE(gui.window.logTextBrowser()->toPlainText().contains(early));
    QCoreApplication::processEvents();
    EXPECT_TRUE(gui.window.logTextBrowser()->toPlainText().contains(early));
    EXPECT_TRUE(gui.window.logTextBrowser()->toPlainText().contains(refusal));
}

// Exposes the sampler update mutex so a test can hold it.
struct SamplerLockDocument : EditorDocument
{
    QMutex& samplerMutex() { return m_samplerUpdateMutex; }
};

const char* const s_skipTexts[] = {
    "Skipping updateAllSamplerBuffers (could not get document content lock)",
    "Skipping updateAllSamplerBuffers (could not get one-off lock)",
    "Skipping updateAllSamplerBuffers (could not get update samplers lock)",
};

TEST(SamplerBufferRefresh, SkipsWithItsReasonWhileALockIsHeldElsewhere)
{
    GlobalsGuard guard;
    g_showDebugMessages = true;
    SamplerLockDocument doc;
    std::function<void()> locks[3][2] = {
        { [&] { doc.lockContent(); }, [&] { doc.unlockContent(); } },
        { [] { EditorDocument::m_oneOffScriptMutex.lock(); }, [] { EditorDocument::m_oneOffScriptMutex.unlock(); } },
        { [&] { doc.samplerMutex().lock(); }, [&] { doc.samplerMutex().unlock(); } },
    };
    for (int held = 0; held < 3; held++) {
        SCOPED_TRACE(s_skipTexts[held]);
        LogCapture log(LL_DEBUG);
        {
            HeldElsewhere holder(locks[held][0], locks[held][1]);
            doc.updateAllSamplerBuffers();
        }
        for (int text = 0; text < 3; text++)
            EXPECT_EQ(text == held, log.has(s_skipTexts[text]));
        // What the skip took it gave back.
        EXPECT_TRUE(freeForOthers([&] { return doc.tryLockContent(); }, [&] { doc.unlockContent(); }));
        EXPECT_TRUE(freeForOthers([] { return EditorDocument::m_oneOffScriptMutex.tryLock(); },
                                  [] { EditorDocument::m_oneOffScriptMutex.unlock(); }));
        EXPECT_TRUE(freeForOthers([&] { return doc.samplerMutex().tryLock(); }, [&] { doc.samplerMutex().unlock(); }));
    }

    LogCapture log(LL_DEBUG);
    doc.updateAllSamplerBuffers();
    EXPECT_FALSE(log.text().contains(QStringLiteral("Skipping updateAllSamplerBuffers")));
    EXPECT_TRUE(freeForOthers([&] { return doc.samplerMutex().tryLock(); }, [&] { doc.samplerMutex().unlock(); }));
}

TEST(SamplerBufferRefresh, OnlyTheFirstPassTakesTheWaitingDialog)
{
    InteractiveWindow gui;
    EditorDocument doc;
    doc.updateAllSamplerBuffers();
    // Taken and released unshown: it waits for its deletion.
    ASSERT_EQ(1, gui.dialogs().size());
    EXPECT_FALSE(gui.dialogs().first()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gui.dialogs().isEmpty());
    doc.updateAllSamplerBuffers();
    EXPECT_TRUE(gui.dialogs().isEmpty());
}

} // namespace
