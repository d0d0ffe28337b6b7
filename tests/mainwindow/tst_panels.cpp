// The main window's panels and small services: showing and hiding panels,
// the splitters, the help search's bold terms, the recent files of the File
// menu, the sub-window titles and the delayed boxes.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "mainwindow/LogTextBrowser.h"
#include "mainwindow/TipDialog.h"

#include <QDockWidget>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QSplitter>
#include <QCheckBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <thread>

using namespace windowtest;

// Drives one fresh main window per test through its slots, actions and synthetic input events,
// then compares widget state with the preferences kept in global g_ variables. Those globals
// outlive the window, so tests that depend on a preference assign it before acting and read it
// back afterwards to see what the window stored. Checks that hang on queued work poll with QTRY_
// macros or run the event loop, while plain checks rely on the call having finished its work. The
// text formatting test is the exception in that it works on a document of its own.
class TstPanels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    Ui::MainWindow* ui() { return m_window->form(); }

private slots:
    // QTest runs this before each test function and again before each data row, so docks and menu
    // entries start anew; the g_ preferences are not reset here.
    void init()
    {
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        m_window.reset();
    }

    // The three preferences are given a mixed pattern, on, off, on, so that bringing the panels
    // back can be told apart from simply showing all of them.
    void hidingAllPanelsKeepsTheirActionsAndPreferences()
    {
        g_itemlistDockWidgetVisible = true;
        g_helpDockWidgetVisible = false;
        g_logDockWidgetVisible = true;
        ui()->action_Show_itemlist->setChecked(true);
        m_window->on_actionHideAllPanels_triggered(true);
        for (QDockWidget* dock : m_window->findChildren<QDockWidget*>())
            QVERIFY2(!dock->isVisible(), qPrintable(dock->objectName()));
        // Hiding everything must leave the action checked, because the check mark stands for the
        // user's choice and not for what is on screen at the moment.
        QVERIFY(ui()->action_Show_itemlist->isChecked());
        QVERIFY(g_hideAllDockWidgets);

        // Leaving the hidden state restores docks by their own preferences: item list and log
        // return, help stays hidden because its flag was false.
        m_window->on_actionHideAllPanels_triggered(false);
        QVERIFY(ui()->itemlistDockWidget->isVisible());
        QVERIFY(ui()->logDockWidget->isVisible());
        QVERIFY(!ui()->helpDockWidget->isVisible());
        QVERIFY(!g_hideAllDockWidgets);

        // Unchecking the action of a hidden panel shows it, and the action follows.
        ui()->action_Show_help->trigger();
        QVERIFY(ui()->helpDockWidget->isVisible());
        // The dock is visible as soon as the trigger returns, but the check mark is given time to
        // follow, hence the polling here and not on the line before.
        QTRY_VERIFY(ui()->action_Show_help->isChecked());
        QVERIFY(g_helpDockWidgetVisible);
        ui()->action_Show_help->trigger();
        QVERIFY(!ui()->helpDockWidget->isVisible());
        QVERIFY(!g_helpDockWidgetVisible);
    }

    // A pane dragged shut must be remembered as hidden together with a height it can be reopened
    // at, not with the sizes of the collapsed state.
    void collapsedPanesRememberUsableSizes()
    {
        QSplitter* properties = m_window->propertiesSplitter();
        properties->setSizes({400, 0});
        // QSplitter emits splitterMoved for handle moves and not for setSizes, so the handler is
        // called by hand with the position and handle index a drag would deliver.
        m_window->onPropertiesSplitterMoved(400, 1);
        QCOMPARE(g_propertiesSplitterMainSettingsHeight, 320);
        QVERIFY(!g_collisionSettingsVisible);

        // setChecked does not emit triggered, so the slot is called as well to bring the script
        // panel up before its splitter is measured.
        ui()->action_Show_script->setChecked(true);
        m_window->on_action_Show_script_triggered(true);
        QSplitter* script = m_window->scriptSplitter();
        script->setSizes({300, 0});
        m_window->onScriptSplitterMoved(300, 1);
        // The feedback pane was set to 0, yet the remembered height is 120; storing the 0 would
        // make the pane reopen with nothing to see.
        QCOMPARE(g_scriptSplitterFeedbackHeight, 120);
        QVERIFY(!g_scriptFeedbackVisible);
    }

    // The term is treated as a case-insensitive pattern: "b.dy" finds the same three words as
    // "body". An empty term and the unbalanced "bo(dy" must both leave the text without any bold.
    void searchTermsAreSetInBold_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("bold");
        QTest::newRow("every case") << QStringLiteral("body") << QStringList({"body", "Body", "BODY"});
        QTest::newRow("empty term") << QString() << QStringList();
        QTest::newRow("invalid pattern") << QStringLiteral("bo(dy") << QStringList();
        QTest::newRow("pattern") << QStringLiteral("b.dy") << QStringList({"body", "Body", "BODY"});
    }
    void searchTermsAreSetInBold()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, bold);
        QTextDocument document(QStringLiteral("A body, a Body and a BODY; no joint."));
        MainWindow::setTextBold(&document, term);
        QStringList found;
        // Neighbouring text of equal format forms one fragment, so a match set in bold comes back
        // as one whole word, and collecting the bold fragments in document order gives the list of
        // matches.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().fontWeight() >= QFont::Bold)
                    found.append(fragment.text());
            }
        }
        QCOMPARE(found, bold);
    }

    void theFileMenuListsRecentFiles_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("shown");
        QTest::newRow("nine of twenty") << 9 << 9;
        QTest::newRow("none") << 0 << 0;
    }
    void theFileMenuListsRecentFiles()
    {
        QFETCH(int, maximum);
        QFETCH(int, shown);
        g_recentlyOpenedFilesList.clear();
        // The paths alternate between /folder0/scene.kelp and /folder1/scene.kelp, so all entries
        // share one file name and only the data of an action tells which path it opens.
        for (int i = 0; i < 20; ++i)
            g_recentlyOpenedFilesList.append(QStringLiteral("/folder%1/scene.kelp").arg(i % 2));
        g_maxRecentlyOpenedFiles = maximum;
        // Counted before the menu is first opened in this test, as the baseline that the added
        // entries are measured against.
        const int formEntries = ui()->menuFile->actions().size();
        // Opening three times shows that the entries of the previous opening are replaced; if they
        // piled up, the count below would be too high.
        for (int opening = 0; opening < 3; ++opening)
            m_window->fileMenuAboutToShow();
        const QList<QAction*> actions = ui()->menuFile->actions();
        // With entries there is one further action besides them, so a maximum of 9 adds 10 actions
        // and a maximum of 0 adds none.
        QCOMPARE(actions.size(), formEntries + shown + (shown ? 1 : 0));
        QCOMPARE(actions.last(), ui()->actionE_xit);
        const QList<QAction*> recent = m_window->recentFileActions();
        QCOMPARE(recent.size(), shown);
        for (int i = 0; i < shown; ++i) {
            // The ampersand makes the digit the mnemonic, and numbering starts at 1: the first
            // entry reads "&1 scene.kelp", the ninth "&9 scene.kelp".
            QCOMPARE(recent[i]->text(), QStringLiteral("&%1 scene.kelp").arg(i + 1));
            QCOMPARE(recent[i]->data().toString(), g_recentlyOpenedFilesList[i]);
        }
        g_maxRecentlyOpenedFiles = 9;
        g_recentlyOpenedFilesList.clear();
    }

    void subWindowTitlesShowNameAndChanges()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.kelp"));
        writeScene(file, {b2Vec2(0, 0)});
        m_window->openFiles({file});
        m_window->workspace()->onFileNew_triggered();
        // subWindowList defaults to creation order, so index 0 is the opened file and index 1 the
        // new document.
        const QList<QMdiSubWindow*> windows = m_window->workspace()->subWindowList();
        QCOMPARE(windows.size(), 2);
        auto* saved = qobject_cast<EditorView*>(windows[0]->widget());
        auto* untitled = qobject_cast<EditorView*>(windows[1]->widget());
        // Recording is switched on before the bodies are added, so that both documents count as
        // changed and earn the asterisk; the former value returns when the test ends.
        ScopedValue<bool> recording(g_enableCommandRecording, true);
        for (EditorView* view : {saved, untitled})
            view->getDocument()->addBody(-1, QStringLiteral(R"({"type":"static"})"));
        // Only the saved document has a path to show, so its title differs between the two cases
        // while the untitled one reads the same in both.
        const struct { bool fullPath; QString saved; QString untitled; } cases[] = {
            {false, QStringLiteral("t.kelp*"), untitled->getDocument()->getFilename() + QLatin1Char('*')},
            {true, file + QLatin1Char('*'), untitled->getDocument()->getFilename() + QLatin1Char('*')},
        };
        for (const auto& c : cases) {
            ScopedValue<bool> fullPath(g_showFullPathInTabs, c.fullPath);
            m_window->updateWindowTitles(nullptr);
            QCOMPARE(windows[0]->windowTitle(), c.saved);
            QCOMPARE(windows[1]->windowTitle(), c.untitled);
        }
        QVERIFY(untitled->getDocument()->getFilename().startsWith(QLatin1String("untitled")));
    }

    // Zero and a negative number cover both sides of the lower bound; the corrected value is
    // written back to the preference itself, not just used for the timer.
    void refreshIntervalsBelowOneSecondBecomeOne()
    {
        g_imageRefreshInterval = 0;
        m_window->setAutoRefreshImagesStatus(true);
        QCOMPARE(g_imageRefreshInterval, 1);
        g_objectRefreshInterval = -4;
        m_window->setAutoRefreshObjectsStatus(true);
        QCOMPARE(g_objectRefreshInterval, 1);
        m_window->setAutoRefreshImagesStatus(false);
        m_window->setAutoRefreshObjectsStatus(false);
    }

    // New lines follow at the bottom from the start, stop following once the
    // wheel scrolls up, and follow again once the bar is dragged back down.
    void theLogFollowsOnlyWhileAtTheBottom()
    {
        LogTextBrowser* log = ui()->logTextBrowser;
        ui()->logDockWidget->show();
        // A low panel makes 40 lines overflow, which the check on the bar's maximum confirms;
        // without a scroll range, top and bottom would be the same position.
        log->resize(300, 80);
        QTRY_VERIFY(log->isVisible());
        QScrollBar* bar = log->verticalScrollBar();
        auto addLines = [&](int count) {
            for (int i = 0; i < count; i++)
                log->appendLine(Qt::black, QStringLiteral("line %1").arg(i));
            // Lets posted layout and scroll work finish, so the bar's value and maximum are
            // settled when the caller reads them.
            QCoreApplication::processEvents();
        };
        addLines(40);
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        const QPoint centre = log->viewport()->rect().center();
        // An angle delta of 120 is one wheel notch, and a positive one scrolls up. sendEvent
        // delivers it at once, so the bar can be read right after.
        QWheelEvent up(centre, log->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(log->viewport(), &up);
        const int scrolled = bar->value();
        QVERIFY(scrolled < bar->maximum());
        addLines(10);
        // The maximum has grown by the ten new lines while the value stayed put, so the reader
        // keeps the same text in view.
        QCOMPARE(bar->value(), scrolled);

        // Dragging the handle to the bottom end of the bar.
        QStyleOptionSlider option;
        // The scroll bar's own option is protected, so an equal one is filled in from its public
        // values to ask the style where the handle lies. The press must hit the handle, since a
        // press on the groove would page instead of drag.
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        const QPoint handle =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle);
        // A move with the button held (QTest's own move carries no buttons).
        const QPoint below(handle.x(), bar->height() + 50);
        QMouseEvent drag(QEvent::MouseMove, below, bar->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, below);
        QCOMPARE(bar->value(), bar->maximum());
        addLines(10);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Boxes show after the event that raised them, in order, a box queued
    // while one is open in the same pass, all boxes before any tip; a worker
    // thread queues texts and the GUI thread shows the box.
    void delayedBoxesShowInOrderFromTheEventLoop()
    {
        QStringList shown;
        bool showTip = true;
        QTimer answerer;
        // Boxes are modal, so the answers come from a timer that keeps firing inside their nested
        // event loops. Comparing with the last recorded title keeps a box that is still closing
        // from being listed twice.
        connect(&answerer, &QTimer::timeout, this, [&] {
            if (QMessageBox* box = visibleDialog<QMessageBox>()) {
                if (shown.isEmpty() || shown.last() != box->windowTitle()) {
                    shown.append(box->windowTitle());
                    // Queued while "first" is still open, this box has to wait behind "from a
                    // worker", which was already in the queue.
                    if (box->windowTitle() == QLatin1String("first"))
                        m_window->pushDelayedMessageBox(new QMessageBox(QMessageBox::Information, QStringLiteral("during"),
                                                                        QStringLiteral("c"), QMessageBox::Ok, m_window.get()));
                    QVERIFY(box->thread() == QThread::currentThread());
                    box->accept();
                }
            } else if (TipDialog* tip = visibleDialog<TipDialog>()) {
                shown.append(tip->windowTitle());
                tip->findChild<QCheckBox*>()->setChecked(true);
                tip->accept();
            }
        });
        answerer.start(20);

        auto* tip = new TipDialog(m_window.get(), QStringLiteral("tip"), QStringLiteral("t"));
        tip->setValueToSetFalse(&showTip);
        // The tip is queued ahead of the boxes on purpose: it still has to come last in the
        // recorded order.
        m_window->pushDelayedTipDialog(tip);
        m_window->pushDelayedMessageBox(new QMessageBox(QMessageBox::Information, QStringLiteral("first"),
                                                        QStringLiteral("a"), QMessageBox::Ok, m_window.get()));
        std::thread worker([this] {
            m_window->pushDelayedMessage(UserInterface::Warning, QStringLiteral("from a worker"), QStringLiteral("b"));
        });
        // Joining before the event loop runs fixes the queue order, and the empty list checked
        // next proves that queuing alone shows nothing.
        worker.join();
        QVERIFY(shown.isEmpty());
        QTRY_COMPARE(shown.size(), 4);
        QCOMPARE(shown, QStringList({"first", "from a worker", "during", "tip"}));
        // Accepting the tip with its box ticked wrote false through the pointer handed over
        // earlier, so the variable must outlive the dialog.
        QVERIFY(!showTip);
        QCOMPARE(m_window->delayedDialogCount(), 0);
    }
};

QTEST_MAIN(TstPanels)
#include "tst_panels.moc"
