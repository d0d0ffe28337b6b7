// The undo history panel under real clicks: each jump leaves the stack, the
// scene, the item list and the panel's highlighted row at the clicked step,
// with one refresh and one repaint per view; keys and clicks during a
// gesture move nothing.
#include "mainwindow/windowTestSupport.h"
#include "support/LogLineCount.h"
#include "support/MainWindowFixture.h"

#include "app/Log.h"
#include "items/MetaBody.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/ItemListTreeView.h"

#include <QDockWidget>
#include <QMdiSubWindow>

#include <box2d/box2d.h>

using namespace windowtest;

namespace {

// The five steps, each one script run, and the scene after each as
// "name@x" of every body, sorted.
const char* const s_steps[] = {
    R"(void main() { addBody(-1, '{"type":"static","position":{"x":0,"y":0},"fixture":[{"density":1,)"
    R"("vertices":{"x":[-0.5,0.5,0.5,-0.5],"y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]}]}').setName("a"); })",
    R"(void main() { addBody(-1, '{"type":"static","position":{"x":3,"y":0}}').setName("b"); })",
    R"(void main() { getBody("a").setPosition(5, 0); })",
    R"(void main() { getBody("b").delete(); })",
    R"(void main() { addBody(-1, '{"type":"static","position":{"x":6,"y":0}}').setName("c"); })",
};
const QStringList s_states[] = {{}, {"a@0"}, {"a@0", "b@3"}, {"a@5", "b@3"}, {"a@5"}, {"a@5", "c@6"}};

QStringList sceneState(EditorDocument* doc)
{
    QStringList state;
    for (MetaBody* body : doc->getMetaBodies())
        state << QStringLiteral("%1@%2").arg(doc->getNameOfItem(body)).arg(qRound(body->getB2Body()->GetPosition().x));
    state.sort();
    return state;
}

// The names of the bodies a state holds.
QStringList namesOf(QStringList state)
{
    for (QString& entry : state)
        entry = entry.section(QLatin1Char('@'), 0, 0);
    return state;
}

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Paints while the jump pumps events draw nothing.
        if (event->type() == QEvent::Paint && g_enableRedrawingOfEditorViews)
            paints++;
        return false;
    }
    int paints = 0;
};

} // namespace

class TstUndoHistory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    Ui::MainWindow* ui() { return m_window->form(); }
    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    EditorUndoView* history() { return ui()->undoStackView; }
    QUndoStack* stack() { return doc()->getUndoStack(); }

    // A new scene with the five steps run, the panels shown.
    void fiveSteps()
    {
        m_window->workspace()->onFileNew_triggered();
        QVERIFY(view());
        for (QDockWidget* dock : {ui()->undoStackDockWidget, ui()->itemlistDockWidget, ui()->redezozuviDockWidget})
            dock->show();
        QTRY_VERIFY(history()->isVisible());
        for (int step = 0; step < 5; step++) {
            m_window->runScript(QString::fromUtf8(s_steps[step]));
            QTRY_COMPARE(stack()->index(), step + 1);
            QCOMPARE(sceneState(doc()), s_states[step + 1]);
        }
        QCOMPARE(stack()->count(), 5);
    }
    void clickRow(int row)
    {
        const QModelIndex index = history()->model()->index(row, 0);
        history()->scrollTo(index);
        QTest::mouseClick(history()->viewport(), Qt::LeftButton, Qt::NoModifier, history()->visualRect(index).center());
    }
    // The top-level names of the item list, in Bodies mode.
    QStringList listedNames()
    {
        QStringList names;
        QAbstractItemModel* rows = ui()->itemlistTreeView->model();
        for (int row = 0; row < rows->rowCount(); row++)
            names << rows->index(row, 0).data().toString();
        return names;
    }
    void checkAtStep(int step)
    {
        QCOMPARE(stack()->index(), step);
        QCOMPARE(history()->currentIndex().row(), step);
        QCOMPARE(sceneState(doc()), s_states[step]);
        QCOMPARE(listedNames(), namesOf(s_states[step]));
    }

private slots:
    void init()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 800)));
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        m_window.reset();
    }

    // Model row n is the state after n steps ("<empty>" before the first).
    void eachClickJumpsTheSceneToItsStep()
    {
        fiveSteps();
        EditorView* first = view();
        m_window->workspace()->cloneView();
        QTRY_VERIFY(view() && view() != first);
        EditorView* second = view();
        QCOMPARE(history()->stack(), stack());
        QCOMPARE(history()->model()->index(0, 0).data().toString(), QStringLiteral("<empty>"));
        checkAtStep(5);

        for (int step : {3, 1, 5, 0, 2, 4}) {
            QTest::qWait(50);
            LogLineCount refreshes("onUndoRedo");
            PaintCounter firstPaints(first->getCanvas());
            PaintCounter secondPaints(second->getCanvas());
            clickRow(step);
            checkAtStep(step);
            QCOMPARE(refreshes.count, 1);
            QTRY_VERIFY(firstPaints.paints >= 1 && secondPaints.paints >= 1);
            QTest::qWait(50);
            QCOMPARE(firstPaints.paints, 1);
            QCOMPARE(secondPaints.paints, 1);
        }

        // The keyboard walks nothing.
        history()->setFocus();
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
            QTest::keyClick(history(), key);
        checkAtStep(4);
    }

    void aClickDuringAGestureIsRefused()
    {
        fiveSteps();
        view()->setEditMethod(EM_BODY);
        view()->doSelectAll();
        QWidget* canvas = view()->getCanvas();
        canvas->setFocus();
        QTest::mouseMove(canvas, canvas->rect().center());
        QTest::keyClick(canvas, Qt::Key_G);
        QVERIFY(!view()->canUndoRedoNow());
        // Selecting may be a step of its own.
        const int index = stack()->index();
        LogLineCount refreshes("onUndoRedo");
        clickRow(2);
        QCOMPARE(stack()->index(), index);
        QCOMPARE(history()->currentIndex().row(), index);
        QCOMPARE(refreshes.count, 0);
        QCOMPARE(sceneState(doc()), s_states[5]);
        QTest::keyClick(canvas, Qt::Key_Escape);
        QVERIFY(view()->canUndoRedoNow());
        QCOMPARE(stack()->index(), index);
        QCOMPARE(sceneState(doc()), s_states[5]);
        clickRow(2);
        checkAtStep(2);
    }

    // The body of the first step, expanded and under the mouse in the item
    // list, goes with a jump to the start and comes back with a jump forward.
    void jumpingOverTheCreationOfAHoveredBodyIsClean()
    {
        fiveSteps();
        ItemListTreeView* list = ui()->itemlistTreeView;
        QAbstractItemModel* rows = list->model();
        const QModelIndex a = rows->index(0, 0);
        QCOMPARE(a.data().toString(), QStringLiteral("a"));
        QCOMPARE(rows->rowCount(a), 1);
        list->expand(a);
        const QPoint centre = list->visualRect(a).center();
        QTest::mouseMove(list->viewport(), centre - QPoint(3, 0));
        QTest::mouseMove(list->viewport(), centre);
        MetaItem* body = doc()->getBodyByName(QStringLiteral("a"));
        QTRY_COMPARE(m_window->getHoveredItem(doc()), body);

        clickRow(0);
        checkAtStep(0);
        QCOMPARE(ItemListTreeView::s_lastEnteredItem, static_cast<MetaItem*>(nullptr));
        list->viewport()->repaint();
        view()->getCanvas()->repaint();
        QTest::mouseMove(list->viewport(), centre);
        QCOMPARE(m_window->getHoveredItem(doc()), static_cast<MetaItem*>(nullptr));

        clickRow(1);
        checkAtStep(1);
        QCOMPARE(rows->rowCount(rows->index(0, 0)), 1);
        QTest::mouseMove(list->viewport(), centre - QPoint(3, 0));
        QTest::mouseMove(list->viewport(), centre);
        QTRY_COMPARE(m_window->getHoveredItem(doc()), static_cast<MetaItem*>(doc()->getBodyByName("a")));
        view()->getCanvas()->repaint();
    }

    // A row clicked as a hand does, through the window system, leaves the
    // keyboard in the panel; the edit keys still act on the scene shown, and
    // the arrow keys still walk nothing.
    void theEditKeysWorkAfterAClickInThePanel()
    {
        fiveSteps();
        QWindow* window = m_window->windowHandle();
        const auto clickRowAsAHand = [&](int row) {
            const QModelIndex index = history()->model()->index(row, 0);
            history()->scrollTo(index);
            const QPoint at = history()->viewport()->mapTo(m_window.get(), history()->visualRect(index).center());
            QTest::mouseMove(window, at);
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        };
        const auto keys = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(window, key, modifiers);
        };
        clickRowAsAHand(3);
        checkAtStep(3);
        QTRY_VERIFY(history()->hasFocus());
        QVERIFY(ui()->actionRedo->isEnabled());

        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        checkAtStep(4);
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        checkAtStep(5);
        keys(Qt::Key_Z, Qt::ControlModifier);
        checkAtStep(4);
        clickRowAsAHand(0);
        checkAtStep(0);
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        checkAtStep(1);
        clickRowAsAHand(5);
        checkAtStep(5);
        keys(Qt::Key_Z, Qt::ControlModifier);
        checkAtStep(4);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End})
            keys(key, Qt::NoModifier);
        checkAtStep(4);
        QVERIFY(history()->hasFocus());

        // Copy and paste from the panel: the pasted body is a step of its own.
        view()->setEditMethod(EM_BODY);
        view()->doSelectAll();
        const int bodies = doc()->getBodyCount();
        const int before = stack()->index();
        clickRowAsAHand(before);
        QTRY_VERIFY(history()->hasFocus());
        keys(Qt::Key_C, Qt::ControlModifier);
        keys(Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(doc()->getBodyCount(), 2 * bodies);
        keys(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(doc()->getBodyCount(), bodies);
    }

    // A body clicked in the view, then a row of the panel, whose jump waits
    // for its script job while the button is still down: the release comes
    // during the wait, as a hand's does. The keyboard stays in the panel,
    // and the status line follows the mouse over the view all the same.
    void theStatusLineFollowsTheMouseAfterAClickInThePanel()
    {
        m_window.reset();
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 800).runningScripts()));
        QVERIFY(m_window->ready());
        auto* scene = new EditorDocument;
        windowtest::addBox(scene, b2Vec2(5, 0));
        QVERIFY(m_window->showScene(scene, b2Vec2(3, 0), 20));
        ui()->undoStackDockWidget->show();
        QTRY_VERIFY(history()->isVisible());
        view()->setEditMethod(EM_BODY);
        MainWindowFixture::clickAt(view(), b2Vec2(5, 0));
        QTRY_COMPARE(doc()->getSelectedBodyCount(), 1);
        QCOMPARE(stack()->index(), 1);

        QWindow* window = m_window->windowHandle();
        const QModelIndex row = history()->model()->index(0, 0);
        const QPoint at = history()->viewport()->mapTo(m_window.get(), history()->visualRect(row).center());
        QTest::mouseMove(window, at);
        bool released = false;
        QTimer::singleShot(0, [&] {
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
            released = true;
        });
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(released);
        QTRY_COMPARE(stack()->index(), 0);
        QCOMPARE(doc()->getSelectedBodyCount(), 0);
        QTRY_VERIFY(history()->hasFocus());

        DocumentCanvas* canvas = view()->getCanvas();
        for (b2Vec2 p : {b2Vec2(4, 2), b2Vec2(1, 1), b2Vec2(3, -2)}) {
            MainWindowFixture::hover(view(), p);
            QTRY_VERIFY(b2Distance(canvas->m_mouseWorldPos, p) < 0.1f);
            const b2Vec2 mouse = canvas->m_mouseWorldPos;
            QTRY_COMPARE(m_window->statusBar()->currentMessage().section(QStringLiteral("  "), 0, 0),
                         QStringLiteral("Mouse location: %1, %2")
                             .arg(double(mouse.x), 0, 'g', 5)
                             .arg(double(mouse.y), 0, 'g', 5));
        }
        QVERIFY(history()->hasFocus());
        // The view takes clicks as before.
        MainWindowFixture::clickAt(view(), b2Vec2(5, 0));
        QTRY_COMPARE(doc()->getSelectedBodyCount(), 1);
    }

    void aPlayerViewLeavesTheHistoryEmptyAndDisabled()
    {
        fiveSteps();
        QVERIFY(history()->isEnabled());
        m_window->workspace()->addPlayerView(doc(), view());
        QTRY_VERIFY(m_window->workspace()->getActivePlayerView());
        QCOMPARE(history()->stack(), static_cast<QUndoStack*>(nullptr));
        QVERIFY(!history()->isEnabled());
        QCOMPARE(history()->model()->rowCount(), 0);
        QVERIFY(!ui()->itemlistTreeView->isEnabled());
    }
};

QTEST_MAIN(TstUndoHistory)
#include "tst_undo_history.moc"
