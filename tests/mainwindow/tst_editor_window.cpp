// Editor views in the main window's workspace: the window-wide keys, tools
// shared across sub-windows, items that go while hovered, the event pump of
// a running job, and the view functions scripts use.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "items/MetaImage.h"

#include <QImage>
#include <QMenu>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <thread>

using windowtest::addBox;

// Drives a real main window with sub-windows through synthesized keys and mouse clicks, then
// compares the view, the shared control state and the undo stack with what the gesture should
// leave. Each test makes its own document and gets a view from open, which shows it in the window
// that init built. The tests delete neither documents nor views: closing the views, or the window
// in cleanup, does that. A tool's state is read through a view but belongs to more than that view,
// so tests with two views read it from either one.
class TstEditorWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    // A view at 480 × 360 showing 11.25 units around (0, 0): 32 pixels a unit.
    EditorView* open(EditorDocument* doc) { return m_window->showSceneScaled(doc, QSize(520, 420), 32); }

private slots:
    void init()
    {
        // Set again before each test, so a value left over from an earlier one cannot count; the
        // undo step expected by subWindowsOfOneDocumentShareTheTool needs edits to be recorded.
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 700).withSubWindows()));
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        // The window goes first, as the two checks after it are about what its destruction leaves:
        // no global pointer to it and no registered view. A leftover view thus fails the test that
        // made it.
        m_window.reset();
        QCOMPARE(g_mainWindow, nullptr);
        QVERIFY(DocumentView::openViews().empty());
    }

    void windowKeysReachTheActiveEditorView()
    {
        auto* doc = new EditorDocument;
        MetaBody* body = addBox(doc, b2Vec2(0, 0));
        ItemSet<MetaItem> one{body};
        doc->selectItems(one, ST_REPLACE, MetaItem::MIT_BODY);
        EditorView* view = open(doc);
        QTest::keyClick(view->getCanvas(), Qt::Key_G);
        // The same value as CS_TRANSLATE, which the next test reads after the same key with one
        // body selected. keyClick has already released G, so the tool outlives the key.
        QCOMPARE(view->getSharedControlState()->word, uint32_t(0x20));
        // The window took the key: the canvas never saw it pressed.
        QVERIFY(!view->getCanvas()->m_keyDown[Qt::Key_G]);
        QCOMPARE(m_window->contextHelpId(), QStringLiteral("editor_body_translate"));
        // Escape ends the move, so the image part below starts with no tool running.
        QTest::keyClick(view->getCanvas(), Qt::Key_Escape);
        QCOMPARE(view->getSharedControlState()->word, 0u);

        // Shift+B picks the body of the selected images.
        const QString file = m_window->path(QStringLiteral("p.png"));
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(file));
        view->getCanvas()->makeCurrent();
        // Placed at (2, 2), away from the body at the origin that the later click has to hit.
        MetaImage* image = doc->addImage(file, b2Vec2(2, 2));
        ItemSet<MetaItem> images{image};
        doc->selectItems(images, ST_REPLACE, MetaItem::MIT_IMAGE);
        view->setEditMethod(EM_IMAGE);
        g_showTip_selectNewBodyForImage = false;
        QVERIFY(image);
        QCOMPARE(view->haveSelection(), 1);
        // A made-up Shift+B carries no key code that the X key map could
        // match to the shortcut, so the shortcut is triggered as it would be.
        QShortcut* shiftB = nullptr;
        // Searches the window's children at any depth; if several shortcuts had this key, the last
        // one found would be used.
        for (QShortcut* shortcut : m_window->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::SHIFT | Qt::Key_B))
                shiftB = shortcut;
        QVERIFY(shiftB);
        emit shiftB->activated();
        QCOMPARE(view->getSharedControlState()->word, uint32_t(CS_PICK_IMAGE_BODY));
        // The click answers the pick: the body under it becomes the image's body, and the view
        // stays in image mode instead of going over to bodies.
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        QCOMPARE(image->getBody(), body);
        QCOMPARE(view->getEditMethod(), EM_IMAGE);
    }

    // G in one sub-window, the release in the other: one step.
    void subWindowsOfOneDocumentShareTheTool()
    {
        auto* doc = new EditorDocument;
        MetaBody* body = addBox(doc, b2Vec2(0, 0));
        ItemSet<MetaItem> one{body};
        doc->selectItems(one, ST_REPLACE, MetaItem::MIT_BODY);
        EditorView* first = open(doc);
        EditorView* second = open(doc);
        m_window->workspace()->tileSubWindows();
        // Opening the second view may have moved the activation, so the first is made active by
        // hand before G is pressed in it.
        m_window->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        QCOMPARE(m_window->activeEditorView(), first);
        // Read after the selection, so a step recorded for selecting is not counted as part of the
        // gesture.
        const int steps = doc->getUndoStack()->count();

        MainWindowFixture::hover(first, b2Vec2(0, 0));
        QTest::keyClick(first->getCanvas(), Qt::Key_G);
        QCOMPARE(second->getSharedControlState()->word, uint32_t(CS_TRANSLATE));
        // From (0, 0) to (1, -1) is a move of about 1.41 units. The bound of 0.5 below just shows
        // that the second view follows the move begun in the first; the exact value is compared
        // after the click.
        MainWindowFixture::hover(second, b2Vec2(1, -1));
        const b2Vec2 delta = second->getTranslatedDelta();
        QVERIFY(delta.Length() > 0.5f);
        // Clicked on the pixel already hovered, so the delta read above is still the one that gets
        // applied.
        QTest::mouseClick(second->getCanvas()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          MainWindowFixture::pixelOf(second, b2Vec2(1, -1)));
        QCOMPARE(doc->getUndoStack()->count(), steps + 1);
        // The body started at the origin, so its new position is the delta itself.
        QCOMPARE(body->getB2Body()->GetPosition(), delta);
        QCOMPARE(first->getSharedControlState()->word, 0u);
        QCOMPARE(m_window->manipulatingView(), nullptr);
    }

    // The right click that activates a view opens no menu; one a moment later does.
    void theClickThatActivatesAViewOpensNoMenu()
    {
        auto* doc = new EditorDocument;
        addBox(doc, b2Vec2(0, 0));
        EditorView* first = open(doc);
        EditorView* second = open(doc);
        m_window->workspace()->tileSubWindows();
        m_window->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        int menus = 0;
        // The close is queued, not called here, because the signal comes while the menu is still
        // being shown. With the menu as context, the call is dropped if the menu is deleted first.
        connect(second, &EditorView::contextMenuShowing, this, [&](QMenu* menu) {
            menus++;
            QTimer::singleShot(0, menu, &QMenu::close);
        });
        MainWindowFixture::hover(second, b2Vec2(0.1f, 0.1f));
        QTest::qWait(50);
        MainWindowFixture::hover(second, b2Vec2(0, 0));
        // The box is under the mouse, so the missing menu below cannot be put down to a click on
        // nothing.
        QCOMPARE(second->haveCandidate(), 1);
        QTest::mouseClick(second->getCanvas()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          MainWindowFixture::pixelOf(second, b2Vec2(0, 0)));
        QCOMPARE(m_window->activeEditorView(), second);
        QVERIFY(second->wasPressedSoonAfterActivating());
        QCOMPARE(menus, 0);
        // Moves the activation into the past instead of waiting; the same click on the same pixel
        // then opens the menu.
        MainWindowFixture::activatedLongAgo(second);
        QTest::mouseClick(second->getCanvas()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          MainWindowFixture::pixelOf(second, b2Vec2(0, 0)));
        QCOMPARE(menus, 1);
    }

    // An item that goes while hovered leaves the candidates before the next frame.
    void goingItemsLeaveTheCandidates()
    {
        auto* doc = new EditorDocument;
        MetaBody* body = addBox(doc, b2Vec2(0, 0));
        EditorView* view = open(doc);
        MainWindowFixture::hover(view, b2Vec2(0, 0));
        QCOMPARE(view->getCandidateBodies().count(body), size_t(1));
        // No events run between the deletion and the check, so the candidate set has to be emptied
        // by the deletion itself.
        doc->body_delete(body);
        QVERIFY(view->getCandidateBodies().empty());
        // repaint draws at once; a candidate still pointing at the deleted body would be used in
        // this frame.
        view->getCanvas()->repaint();

        MetaBody* other = addBox(doc, b2Vec2(2, 0));
        view->setEditMethod(EM_FIXTURE);
        MainWindowFixture::hover(view, b2Vec2(2.25f, 0));
        QCOMPARE(view->getCandidateFixtures().size(), size_t(1));
        view->setEditMethod(EM_VERTEX);
        // Half a unit right of and above the box's middle at (2, 0), where its corner is. Deleting
        // the body must also take out this vertex, though the body itself is not what is hovered.
        MainWindowFixture::hover(view, b2Vec2(2.5f, 0.5f));
        QCOMPARE(view->getCandidateVertices().size(), size_t(1));
        doc->body_delete(other);
        QVERIFY(view->getCandidateVertices().empty());
        view->getCanvas()->repaint();
    }

    // While a job pumps events nothing may change the document.
    void thePumpOfAJobHoldsEditsOff()
    {
        auto* doc = new EditorDocument;
        EditorView* view = open(doc);
        QVERIFY(view->canUndoRedoNow());
        // Each flag starts as the opposite of what is expected, so a timer that does not fire
        // fails the test.
        bool ran = false, undo = true, selection = true, properties = true, windowSelection = true;
        QTimer::singleShot(0, [&] {
            ran = true;
            undo = view->canUndoRedoNow();
            selection = view->canEditItemSelectionNow();
            properties = view->canEditItemPropertiesNow();
            windowSelection = m_window->canEditItemSelectionNow();
        });
        // The job holds the document meanwhile; a frame asked for must not
        // wait for it. Should the pump wait all the same, the job lets go
        // after a minute instead of hanging the test, and says so.
        std::atomic<bool> held{false}, letGo{false};
        std::promise<void> release;
        // letGo is set on both ways out of the wait, and before the unlock: a pump that was
        // blocked on the lock finds it already true when it gets through.
        std::thread job([&, released = release.get_future()] {
            doc->lockContent();
            held = true;
            released.wait_for(std::chrono::minutes(1));
            letGo = true;
            doc->unlockContent();
        });
        // Waits until the job has the lock; otherwise the frame could be drawn before there is
        // anything to wait for.
        while (!held)
            std::this_thread::yield();
        view->updateCanvas();
        m_window->processGUIEvents();
        // Has to be read before the release below, which also makes the job set letGo.
        const bool returnedWhileHeld = !letGo;
        release.set_value();
        // Joined before the first check, since a failing QVERIFY returns at once and destroying a
        // joinable std::thread ends the program.
        job.join();
        QVERIFY(returnedWhileHeld);
        QVERIFY(ran);
        QVERIFY(!undo && !selection && !properties && !windowSelection);
        QVERIFY(view->canUndoRedoNow());
        QVERIFY(m_window->canEditItemSelectionNow());
    }

    void viewFunctionsActOnTheActiveEditorView()
    {
        // With no view open the getters give fixed values, a centre of (0, 0) and a span of 1, and
        // the setter below must do nothing harmful.
        QCOMPARE(m_window->getViewCenter(), b2Vec2(0, 0));
        QCOMPARE(m_window->getViewVerticalSpan(), 1.0f);
        QCOMPARE(m_window->getViewVerticalSpanPixels(), 1);
        m_window->setViewCenter(5, 5);

        EditorView* view = open(new EditorDocument);
        m_window->setViewCenter(2, -3);
        QCOMPARE(view->getCanvas()->m_viewCenter, b2Vec2(2, -3));
        QCOMPARE(m_window->getViewCenter(), b2Vec2(2, -3));
        m_window->setViewVerticalSpan(20);
        QCOMPARE(view->getCanvas()->m_viewVerticalSpan, 20.0f);
        QCOMPARE(m_window->getViewVerticalSpan(), 20.0f);
        QCOMPARE(m_window->getViewVerticalSpanPixels(), view->getCanvas()->height());
        // A centre that is not finite is refused.
        m_window->setViewCenter(std::numeric_limits<float>::infinity(), 0);
        // The centre set before the refused call is still there, in both coordinates.
        QCOMPARE(m_window->getViewCenter(), b2Vec2(2, -3));
        MainWindowFixture::hover(view, b2Vec2(0, 0));
        QCOMPARE(m_window->getLastMousePosition(), view->getWorldMousePosition());
    }

    void statusLineHeadingAndHelpInTheWindow()
    {
        auto* doc = new EditorDocument;
        addBox(doc, b2Vec2(0, 0));
        EditorView* view = open(doc);
        m_window->updateInspectorDataChanged();
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("No selection"));
        // An empty spot inside the view, which reaches 7.5 units to each side and 5.625 up and
        // down. The coordinates in the middle of the message are not compared.
        MainWindowFixture::hover(view, b2Vec2(3, 2));
        QVERIFY(m_window->statusBar()->currentMessage().endsWith(QStringLiteral("  Selecting bodies")));
        QVERIFY(m_window->statusBar()->currentMessage().startsWith(QStringLiteral("Mouse location: ")));
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("1 body selected"));
        QCOMPARE(m_window->contextHelpId(), QStringLiteral("editor_body_selected"));
        // Nothing is deselected here: the heading changes with the edit method alone.
        view->setEditMethod(EM_WORLD);
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("World properties"));
    }

    // Closing the last view of a document deletes it with the view still open.
    void closingTheLastViewDeletesTheDocument()
    {
        auto* doc = new EditorDocument;
        addBox(doc, b2Vec2(0, 0));
        EditorView* first = open(doc);
        EditorView* second = open(doc);
        QVERIFY(first->parentWidget()->close());
        // One view is left, so the document must still be alive.
        QCOMPARE(second->getDocument(), doc);
        QVERIFY(second->parentWidget()->close());
        // Polled with events running, so views deleted later from the event loop count too.
        QTRY_VERIFY(DocumentView::openViews().empty());
    }
};

QTEST_MAIN(TstEditorWindow)
#include "tst_editor_window.moc"
