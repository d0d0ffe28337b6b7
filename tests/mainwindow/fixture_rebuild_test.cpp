#include "../items/fixtureScene.h"

#include "app/process.h"
#include "geometry/Shape.h"
#include "scripting/WaitingDialog.h"
#include "support/JobGate.h"
#include "support/MainWindowFixture.h"
#include "support/WaitPolls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMutex>
#include <QSet>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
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

// The interactive setting: the main window shown, the log's text mutex set.
struct InteractiveWindow
{
    InteractiveWindow() : window(MainWindowOptions().runningScripts()) {}
    ~InteractiveWindow()
    {
        // Dialogs released during the test are still waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<WaitingDialog*> dialogs() const { return window.findChildren<WaitingDialog*>(); }

    GlobalsGuard guard;
    MainWindowFixture window;
};

// Sees every waiting dialog being shown, and the poll of the wait it was
// shown at.
class DialogShowSpy : public QObject
{
public:
    explicit DialogShowSpy(const WaitPolls& polls) : m_polls(polls) { qApp->installEventFilter(this); }
    ~DialogShowSpy() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (WaitingDialog* dialog = qobject_cast<WaitingDialog*>(watched)) {
                shownAtPoll.push_back(m_polls.count() - 1);
                labels << dialog->labelText();
            }
        return false;
    }
    std::vector<int> shownAtPoll;
    QStringList labels;

private:
    const WaitPolls& m_polls;
};

// Through the fixture names of the shape messages, which every shape built
// asks for: notes the thread the pass runs on and, when asked to, holds the
// pass in its first fixture until the test lets it go. The document's own
// namer comes back when it goes.
class PassWatch
{
public:
    explicit PassWatch(bool hold)
    {
        s_gate.reset();
        s_armed = hold;
        s_thread = nullptr;
        Shape::setFixtureNamer(&watching);
    }
    ~PassWatch()
    {
        s_gate.release();
        s_armed = false;
        Shape::setFixtureNamer(&documentsName);
    }
    JobGate& gate() { return s_gate; }
    QThread* thread() const { return s_thread; }

private:
    static QString documentsName(EditorDocument* doc, ShapeOwner* owner)
    {
        return doc->getNameOfFixture(static_cast<MetaFixture*>(owner));
    }
    static QString watching(EditorDocument* doc, ShapeOwner* owner)
    {
        s_thread = QThread::currentThread();
        if (s_armed.exchange(false))
            s_gate.hold();
        return documentsName(doc, owner);
    }
    static inline JobGate s_gate;
    static inline std::atomic<bool> s_armed{false};
    static inline std::atomic<QThread*> s_thread{nullptr};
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
        std::vector<b2Fixture*> own;
        owner->getB2Fixtures(own);
        EXPECT_NE(own.end(), std::find(own.begin(), own.end(), f));
    }
    EXPECT_GT(pieces, 0);
}

// A few stars and one crossed outline, whose refusal is logged from inside
// the pass.
void fillScene(FixtureScene& scene)
{
    for (int i = 0; i < 4; i++)
        addFixture(scene, star(b2Vec2(float(i) * 7, 0), 24));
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

// Holds a lock on a thread of its own until destroyed; after a minute it
// lets go on its own, only so that a caller that waits for the lock ends the
// test instead of hanging it.
class HeldElsewhere
{
public:
    HeldElsewhere(std::function<void()> lock, std::function<void()> unlock)
    {
        std::promise<void> held;
        std::future<void> isHeld = held.get_future();
        std::future<void> release = m_release.get_future();
        m_thread = std::thread([this, lock, unlock, held = std::move(held), release = std::move(release)]() mutable {
            lock();
            held.set_value();
            release.wait_for(std::chrono::minutes(1));
            m_letGo = true;
            unlock();
        });
        isHeld.wait();
    }
    ~HeldElsewhere()
    {
        m_release.set_value();
        m_thread.join();
    }
    bool stillHeld() const { return !m_letGo; }

private:
    std::promise<void> m_release;
    std::atomic<bool> m_letGo{false};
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
    scene.doc.reconstructB2Fixtures();
    // Returned while the lock was held elsewhere: it never waited for it.
    EXPECT_TRUE(held.stillHeld());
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

        std::vector<b2Fixture*> before;
        good->getB2Fixtures(before);
        Outline square = s_square;
        good->setVertices(square);
        scene.doc.queueFixtureForReconstruction(good);
        scene.doc.reconstructB2Fixtures();
        expectEveryPieceMapsBack(scene);
        std::vector<b2Fixture*> after;
        good->getB2Fixtures(after);
        EXPECT_EQ(1u, after.size());
        for (b2Fixture* f : before)
            if (std::find(after.begin(), after.end(), f) == after.end())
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
    fillScene(scene);
    PassWatch pass(false);
    EventDuringRebuild event;
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(QThread::currentThread(), pass.thread());
    // The caller did the work itself, so it never got round to its events.
    EXPECT_FALSE(event.fired);
    EXPECT_TRUE(gui.dialogs().isEmpty());
    expectEveryPieceMapsBack(scene);
}

// The dialog shows at the fifth poll of the wait: a rebuild that ends
// before it never shows one, however long that took here.
TEST(FixtureRebuildThread, ShortRebuildShowsNoDialog)
{
    InteractiveWindow gui;
    FixtureScene scene;
    addFixture(scene, s_square);
    WaitPolls polls;
    DialogShowSpy spy(polls);
    scene.doc.reconstructB2Fixtures();
    EXPECT_EQ(polls.count() >= 5 ? 1u : 0u, spy.shownAtPoll.size());
    expectEveryPieceMapsBack(scene);
}

TEST(FixtureRebuildThread, LongRebuildOnTheGuiThreadPumpsEventsAndShowsTheDialog)
{
    InteractiveWindow gui;
    FixtureScene scene;
    fillScene(scene);
    WaitPolls polls;
    DialogShowSpy spy(polls);
    PassWatch pass(true);
    // Let go once the dialog has been up for a poll.
    polls.onPoll = [&](int poll) {
        if (poll == 5)
            pass.gate().release();
    };
    EventDuringRebuild event;
    scene.doc.reconstructB2Fixtures();
    EXPECT_FALSE(pass.gate().timedOut());

    // The pass ran on the task thread while this one processed its events,
    // with drawing, closing and deleting held off.
    EXPECT_NE(QThread::currentThread(), pass.thread());
    ASSERT_TRUE(event.fired);
    EXPECT_FALSE(event.redrawing);
    EXPECT_FALSE(event.closing);
    EXPECT_FALSE(event.itemDelete);
    EXPECT_TRUE(event.inside);
    EXPECT_TRUE(g_enableRedrawingOfEditorViews);
    EXPECT_TRUE(g_enableClosingOfEditorViews);
    EXPECT_TRUE(g_allowItemDelete);
    EXPECT_FALSE(g_insideProcessGUIEvents);

    // Shown once, at the fifth poll, and gone at the end.
    EXPECT_EQ(std::vector<int>{4}, spy.shownAtPoll);
    EXPECT_EQ(QStringList{ QStringLiteral("Constructing fixtures...") }, spy.labels);
    for (WaitingDialog* dialog : gui.dialogs())
        EXPECT_FALSE(dialog->isVisible());
    expectEveryPieceMapsBack(scene);
}

TEST(FixtureRebuildThread, RebuildCalledOffTheGuiThreadOnlyWaits)
{
    InteractiveWindow gui;
    FixtureScene scene;
    fillScene(scene);
    LogCapture log(LL_WARNING);
    const QWidgetList before = QApplication::topLevelWidgets();
    const QString early = QStringLiteral("Script line logged before the rebuild");
    ToolkitWarnings warnings;
    WaitPolls polls;
    PassWatch pass(true);
    // Past the poll that shows the dialog on the window's thread.
    polls.onPoll = [&](int poll) {
        if (poll == 5)
            pass.gate().release();
    };

    // As at the end of a script run: a worker holds the content lock and rebuilds.
    std::future<void> done = std::async(std::launch::async, [&] {
        g_log.log(LL_WARNING, early);
        scene.doc.lockContent();
        scene.doc.reconstructB2Fixtures();
        scene.doc.unlockContent();
    });
    // The bound only keeps a rebuild that never ends from hanging the test.
    ASSERT_EQ(std::future_status::ready, done.wait_for(std::chrono::minutes(2)));
    done.get();
    EXPECT_FALSE(pass.gate().timedOut());
    EXPECT_GE(polls.count(), 6);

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
