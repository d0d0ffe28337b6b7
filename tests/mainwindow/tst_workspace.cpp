// The workspace of document views in the main window: opening, reopening,
// closing documents and the window, drops, and the action state that
// follows the current view.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "support/sceneSayingThings.h"

#include "app/ScopedValue.h"
#include "items/MetaImage.h"
#include "mainwindow/EditorUndoView.h"
#include "dialogs/FilterLineEdit.h"
#include "mainwindow/ItemListTreeView.h"
#include "scripttools/ScriptLibrary.h"

#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QImage>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace windowtest;

// Drives a whole main window through MainWindowFixture: a test writes small scene files into a
// temporary folder, opens them, acts through menus, keys, clicks or direct calls, and compares the
// workspace's windows and documents with what it expects. init() resets the global lists and
// settings before it builds a window, and cleanup() destroys that window, so tests share the
// folder and the globals but not views or documents. Questions are modal and block the call that
// raises them, so a BoxAnswer or ModalDriver has to exist before that call. Counts of windows,
// bodies and undo steps then show whether an answer was honoured.
class TstWorkspace : public QObject
{
    Q_OBJECT

private:
    // Filled by init() and emptied by cleanup(), so view, document and action pointers taken from
    // it hold within one test at most. aFileOpenAgainIsTheSameScene() replaces it midway for its
    // start-up row.
    std::unique_ptr<MainWindowFixture> m_window;
    // One folder for the whole run: files of earlier tests stay in it, and p.kelp is written again
    // by several tests. A test that needs names not yet taken, as for links, makes a folder of its
    // own.
    QTemporaryDir m_dir;

    EditorWorkspace* workspace() { return m_window->workspace(); }
    Ui::MainWindow* ui() { return m_window->form(); }
    QString path(const QString& name) { return m_dir.filePath(name); }
    // An edit recorded as a step, as the user's would be.
    static void edit(EditorDocument* doc)
    {
        // Adds exactly one body and, with recording on as init() leaves it, one undo step; tests
        // count on both. A QVERIFY that fails in here returns from this helper alone, and the
        // calling test runs on with the failure recorded.
        doc->addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":4,"y":4}})"));
        QVERIFY(doc->hasUnsavedChanges());
    }
    // Returns whichever editor view is active after the opening, not one looked up by file. It can
    // be null when nothing opened, so check the result where the opening itself is under test.
    EditorView* openScene(const QString& file)
    {
        m_window->openFiles({file});
        return workspace()->getActiveEditorView();
    }

private slots:
    void init()
    {
        // These lists are globals that outlive a window. Without the clearing, files opened by the
        // previous test would still be listed, and the exact comparisons of the recent files would
        // fail.
        g_recentlyOpenedFilesList.clear();
        g_lastSessionOpenedFilesList.clear();
        g_maximizeAfterOpeningDocument = true;
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 760)));
        QVERIFY(m_window->ready());
    }

    // Destroys the window between tests, so that init() does not build a second one while the
    // first still exists.
    void cleanup() { m_window.reset(); }

    void anOpenFileIsOfferedAgainInAnotherView()
    {
        writeScene(path("a.kelp"), {b2Vec2(0, 0)});
        EditorView* first = openScene(path("a.kelp"));
        QVERIFY(first);
        QCOMPARE(g_recentlyOpenedFilesList, QStringList{path("a.kelp")});
        // Gives the first view an edit method, centre and span chosen by the test, so the checks
        // on the second view can tell a copied state from a fresh view's own.
        first->setEditMethod(EM_FIXTURE);
        first->setViewCenter(b2Vec2(3, -2));
        first->setViewVerticalSpan(7);
        // Puts another file ahead of a.kelp. Were the repeated opening to move a.kelp to the
        // front, the last check of this test would find it there instead of b.kelp.
        g_recentlyOpenedFilesList = QStringList{QStringLiteral("/elsewhere/b.kelp"), path("a.kelp")};

        {
            // Has to be in place before openFiles(), which does not return while the question is
            // open. The braces end this answer before the next one, for a box with the same title,
            // is set up.
            BoxAnswer no(QStringLiteral("File already open"), QStringLiteral("No"));
            m_window->openFiles({path("a.kelp")});
            QVERIFY(no.answered());
            QVERIFY(no.text().contains(path("a.kelp")));
        }
        QCOMPARE(workspace()->subWindowList().size(), 1);
        {
            BoxAnswer yes(QStringLiteral("File already open"), QStringLiteral("Yes"));
            m_window->openFiles({path("a.kelp")});
            QVERIFY(yes.answered());
        }
        QCOMPARE(workspace()->subWindowList().size(), 2);
        EditorView* second = workspace()->getActiveEditorView();
        QVERIFY(second && second != first);
        // Two windows but one document: the second view shares the scene, so an edit made in
        // either belongs to both.
        QCOMPARE(second->getDocument(), first->getDocument());
        QCOMPARE(second->getEditMethod(), EM_FIXTURE);
        // The same part of the scene as the view it came from.
        QCOMPARE(second->getViewCenter().x, 3.0f);
        QCOMPARE(second->getViewCenter().y, -2.0f);
        QCOMPARE(second->getViewVerticalSpan(), 7.0f);
        // A file already open does not move in the recent files.
        QCOMPARE(g_recentlyOpenedFilesList.first(), QStringLiteral("/elsewhere/b.kelp"));
    }

    // A scene file opened while it is open, spelt another way (through a
    // relative link, an absolute one, a link to a link), by File > Open, a
    // recent file or the last session, is never read into a second scene: the
    // question offers another view, No shows the scene's tab and Yes opens a
    // view of the same scene. Either way the scene then saves from its tab.
    void aFileOpenAgainIsTheSameScene_data()
    {
        // "first" is the name the scene is opened by, "again" the spelling used the second time,
        // and "button" the answer given. The row with two links opens the scene through rel.kelp,
        // so there the document's own file name is itself a link.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("button");
        QTest::newRow("open dialog, its name") << "dialog" << "scene.kelp" << "scene.kelp" << "No";
        QTest::newRow("open dialog, a relative link") << "dialog" << "scene.kelp" << "rel.kelp" << "No";
        QTest::newRow("open dialog, an absolute link") << "dialog" << "scene.kelp" << "abs.kelp" << "Yes";
        QTest::newRow("open dialog, two links") << "dialog" << "rel.kelp" << "chain.kelp" << "No";
        QTest::newRow("recent file, an absolute link") << "recent" << "scene.kelp" << "abs.kelp" << "No";
        QTest::newRow("last session, a relative link") << "session" << "scene.kelp" << "rel.kelp" << "No";
    }
    void aFileOpenAgainIsTheSameScene()
    {
        QFETCH(QString, way);
        QFETCH(QString, first);
        QFETCH(QString, again);
        QFETCH(QString, button);
        // A new folder for each row, because QFile::link() fails when the link's name already
        // exists and each row makes the same three links. The lambda below hides the member
        // path(), so names in this test resolve here.
        QTemporaryDir folder;
        const auto path = [&](const QString& name) { return folder.filePath(name); };
        writeScene(path("scene.kelp"), {b2Vec2(0, 0)});
        writeScene(path("other.kelp"), {b2Vec2(0, 0)});
        // A relative link stores the bare text "scene.kelp", which is resolved from the link's own
        // folder; the next one stores a full path. chain.kelp points at rel.kelp, so two links
        // must be followed to reach the scene.
        QVERIFY(QFile::link(QStringLiteral("scene.kelp"), path("rel.kelp")));
        QVERIFY(QFile::link(path("scene.kelp"), path("abs.kelp")));
        QVERIFY(QFile::link(QStringLiteral("rel.kelp"), path("chain.kelp")));

        QString asked;
        std::vector<ModalDriver::Step> steps;
        // Steps run in the order the windows appear. The file dialog comes up in the "dialog" rows
        // alone and goes first; in the other rows the question about the open file is the first
        // window.
        if (way == QLatin1String("dialog"))
            steps.push_back([&](QWidget* modal) {
                // fileNameEdit is the object name of the line edit in Qt's own file dialog; a
                // native dialog has no such child. The name typed is bare, so the dialog must
                // already show the test's folder.
                auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(qobject_cast<QFileDialog*>(modal) && name);
                QTest::keyClicks(name, again);
                QTest::keyClick(name, Qt::Key_Return);
            });
        steps.push_back([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("File already open"));
            asked = box->text();
            // Buttons are matched by their text without the '&' that marks a keyboard shortcut, so
            // "&No" and "No" both match the row's "No".
            QAbstractButton* answer = nullptr;
            for (QAbstractButton* shown : box->buttons())
                if (shown->text().remove(QLatin1Char('&')) == button)
                    answer = shown;
            QVERIFY(answer);
            QTest::mouseClick(answer, Qt::LeftButton);
        });
        ModalDriver driver(std::move(steps));
        if (way == QLatin1String("session")) {
            // The first window goes before the second is made. The session list is filled after
            // that, since closing a window can replace it, as
            // quittingAsksAboutUnsavedWorkAndRecordsTheSession() checks.
            m_window.reset();
            ScopedValue<bool> reopening(g_openMostRecentFileAfterStartup, true);
            // other.kelp stands between the two spellings, so another scene was opened last when
            // the question comes. The later check that the scene's view is active then shows that
            // the window really switched to it.
            g_lastSessionOpenedFilesList = QStringList{path(first), path("other.kelp"), path(again)};
            m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 760).asAtStartUp()));
            QVERIFY(m_window->ready());
        } else {
            QVERIFY(openScene(path(first)));
            // Opened after the scene so that its view is in front; a "No" that did nothing would
            // leave this one active and fail the check below.
            QVERIFY(openScene(path("other.kelp")));
            if (way == QLatin1String("dialog")) {
                g_lastUsedOpenSceneFileDirectory = folder.path();
                ui()->actionOpen->trigger();
            } else {
                // Opened through the link in an earlier session.
                g_recentlyOpenedFilesList.prepend(path(again));
                QMenuBar* bar = ui()->menuBar;
                QMenu* menu = ui()->menuFile;
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
                QTRY_VERIFY(menu->isVisible());
                // Looked for once the menu is showing. The entry is recognised by the path in its
                // data() and not by its label; if two entries carried the path, the last would be
                // taken.
                QAction* recent = nullptr;
                for (QAction* action : menu->actions())
                    if (action->data().toString() == path(again))
                        recent = action;
                QVERIFY(recent);
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(recent).center());
            }
        }
        QTRY_VERIFY(driver.allStepsDone());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        // The question names the spelling used this time, for example abs.kelp, although the open
        // document keeps the name it was first opened by.
        QVERIFY2(asked.contains(path(again)), qPrintable(asked));

        QCOMPARE(workspace()->openDocuments().size(), 2);
        // The scene was opened before other.kelp, so it comes first in the list. Two documents in
        // all means that the second spelling was not read into a third.
        EditorDocument* scene = workspace()->openDocuments().first();
        QCOMPARE(scene->getRealFilename(), path(first));
        // The scene and other.kelp have one window each; "Yes" adds a second view of the scene,
        // making 3 windows, and "No" leaves 2.
        QCOMPARE(workspace()->subWindowList().size(), button == QLatin1String("Yes") ? 3 : 2);
        QCOMPARE(workspace()->getNumberOfEditorViewsOpenForDocument(scene), button == QLatin1String("Yes") ? 2 : 1);
        EditorView* shown = workspace()->getActiveEditorView();
        QVERIFY(shown);
        QCOMPARE(shown->getDocument(), scene);

        edit(scene);
        // A driver without steps: a window that comes up during the save counts as unexpected, so
        // the save has to finish without asking anything.
        ModalDriver none({});
        m_window->pressKey(Qt::Key_S, Qt::ControlModifier, shown->getCanvas());
        QTRY_VERIFY(!scene->hasUnsavedChanges());
        QCOMPARE(none.m_unexpectedWindows, 0);
        // Saving must write through the links to the file behind them. Writing a new file over
        // rel.kelp would leave the check on the link failing and scene.kelp with its old content.
        QVERIFY(QFileInfo(path("rel.kelp")).isSymLink());
        QVERIFY(QFileInfo(path("chain.kelp")).isSymLink());
        QCOMPARE(scene->getBodyCount(), 2);
        // Read back under the real name whichever spelling the scene was opened by: one body from
        // writeScene() and one from edit() make 2.
        std::unique_ptr<EditorDocument> saved(new EditorDocument(path("scene.kelp"), nullptr));
        QCOMPARE(saved->getBodyCount(), 2);
        g_lastSessionOpenedFilesList.clear();
    }

    // Painting is off while the open runs; the finished scene is drawn once
    // when the new window is mapped (its map and the display's expose
    // arrive together), and that frame shows it.
    void anOpenedSceneIsDrawnOnceWhenComplete()
    {
        writeScene(path("p.kelp"), {b2Vec2(0, 0), b2Vec2(2, 1)});
        // Set before the opening so that the first frame already uses it. The checks at the end
        // tell background from box by this exact colour.
        ScopedValue<QColor> colour(g_editorViewBackgroundColor, QColor(0x20, 0x40, 0x60));
        // Stands in for the canvas's renderer, passes the calls on and counts the frames. render()
        // returns whether something was drawn, and adding that bool counts 1 for a drawn frame and
        // 0 for a skipped one.
        struct FrameCounter : GLRenderer
        {
            GLRenderer* drawing = nullptr;
            int frames = 0;
            bool render() override
            {
                const bool drew = drawing->render();
                frames += drew;
                return drew;
            }
            void onFocusOut() override { drawing->onFocusOut(); }
        } counter;
        EditorView* view = openScene(path("p.kelp"));
        QVERIFY(view);
        DocumentCanvas* canvas = view->getCanvas();
        // The real renderer is stored before the counter takes its place, because the counter
        // forwards through this pointer as soon as the canvas asks it to draw.
        counter.drawing = canvas->m_renderer;
        canvas->m_renderer = &counter;
        QVERIFY(QTest::qWaitForWindowExposed(canvas->windowHandle()));
        QTRY_VERIFY(counter.frames >= 1);
        // The wait gives a second frame time to arrive; without it the count of 1 could be read
        // before a surplus frame was drawn.
        QTest::qWait(300);
        // The counter is a local object, so the canvas gets its own renderer back before the
        // counter goes out of scope and before the frame is grabbed.
        canvas->m_renderer = counter.drawing;
        QCOMPARE(counter.frames, 1);
        // Mostly background, and a box where the second one is.
        const QImage frame = canvas->grabFrameBuffer();
        int backgroundPixels = 0;
        for (int y = 0; y < frame.height(); y++) {
            for (int x = 0; x < frame.width(); x++)
                backgroundPixels += frame.pixelColor(x, y) == g_editorViewBackgroundColor;
        }
        QVERIFY(backgroundPixels > frame.width() * frame.height() / 2);
        // A point a quarter unit off the second box's position at (2, 1). Its y is turned round
        // for the image, whose rows count from the top: in a frame 600 high, y 200 is row 399.
        const Vector2i inBox = canvas->worldToPixel(b2Vec2(2.25f, 1.25f));
        QVERIFY(frame.pixelColor(inBox.x, frame.height() - 1 - inBox.y) != g_editorViewBackgroundColor);
    }

    void recentFilesAreUniqueAndAtMostTwenty()
    {
        // A file that cannot be read leaves no view behind and does not enter the recent files;
        // both are checked before the list is filled.
        QFile bad(path("bad.kelp"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a scene");
        bad.close();
        {
            BoxAnswer ok(QStringLiteral("K.E.L.P"), QStringLiteral("OK"));
            m_window->openFiles({path("bad.kelp")});
            // Once the opening is over.
            QTRY_VERIFY(ok.answered());
        }
        QCOMPARE(workspace()->subWindowList().size(), 0);
        QVERIFY(g_recentlyOpenedFilesList.isEmpty());

        // Fills the list to its limit with /old/0 to /old/19, then puts c.kelp in place of number
        // 7. Opening c.kelp moves that entry to the front, so the size stays 20 and /old/19 stays
        // last.
        for (int i = 0; i < 20; ++i)
            g_recentlyOpenedFilesList.append(QStringLiteral("/old/%1.kelp").arg(i));
        g_recentlyOpenedFilesList[7] = path("c.kelp");
        writeScene(path("c.kelp"), {b2Vec2(1, 1)});
        QVERIFY(openScene(path("c.kelp")));
        QCOMPARE(g_recentlyOpenedFilesList.size(), 20);
        QCOMPARE(g_recentlyOpenedFilesList.first(), path("c.kelp"));
        QCOMPARE(g_recentlyOpenedFilesList.count(path("c.kelp")), 1);
        QCOMPARE(g_recentlyOpenedFilesList.last(), QStringLiteral("/old/19.kelp"));

        // d.kelp is not in the list yet, so putting it in front would make 21 entries; the oldest,
        // /old/19, drops off and c.kelp moves to second place.
        writeScene(path("d.kelp"), {b2Vec2(1, 1)});
        QVERIFY(openScene(path("d.kelp")));
        QCOMPARE(g_recentlyOpenedFilesList.size(), 20);
        QCOMPARE(g_recentlyOpenedFilesList.mid(0, 2), QStringList({path("d.kelp"), path("c.kelp")}));
        QVERIFY(!g_recentlyOpenedFilesList.contains(QStringLiteral("/old/19.kelp")));
    }

    void aFailedReopenLeavesDocumentAndFileAsTheyWere()
    {
        writeScene(path("r.kelp"), {b2Vec2(0, 0), b2Vec2(2, 0)});
        EditorView* view = openScene(path("r.kelp"));
        EditorDocument* doc = view->getDocument();
        // Two bodies from the file, one from addBox() and one from edit() make the 4 checked
        // below. The undo stack ends with a single step, so addBox() adds its body without
        // recording one.
        addBox(doc, b2Vec2(5, 5));
        edit(doc);
        QCOMPARE(int(doc->getMetaBodies().size()), 4);

        QFile file(path("r.kelp"));
        // Breaks the file on disk while its document is open and edited, so that the re-open fails
        // at reading, after the user has agreed to it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{ broken");
        file.close();
        {
            // The reading that found the file broken says why, once.
            LogCapture log;
            // Two boxes come one after the other, told apart by title: the question first, then
            // the reason for the failure. Both answers are set up front, since reopenFile() does
            // not return before the question is answered.
            BoxAnswer yes(QStringLiteral("Re-open file"), QStringLiteral("Yes"));
            BoxAnswer reason(QStringLiteral("K.E.L.P"), QStringLiteral("OK"));
            QVERIFY(!workspace()->reopenFile());
            QTRY_VERIFY(reason.answered());
            QVERIFY2(reason.text().startsWith(QStringLiteral("Failed to parse JSON from file")),
                     qPrintable(reason.text()));
            QCOMPARE(log.text().count(QStringLiteral("Failed to parse JSON from file")), 1);
            QCOMPARE(log.text().count(QStringLiteral("Failed to reopen file")), 1);
        }
        // The failed reading must leave the same view, the same document object, its four bodies
        // and its one undo step, and must not write to the broken file.
        QCOMPARE(workspace()->getActiveEditorView(), view);
        QCOMPARE(view->getDocument(), doc);
        QCOMPARE(int(doc->getMetaBodies().size()), 4);
        QCOMPARE(doc->getUndoStack()->count(), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{ broken"));
        file.close();

        // The file is valid again and holds one body. "No" therefore has to keep the 4 in memory,
        // and "Yes" has to bring the count down to 1.
        writeScene(path("r.kelp"), {b2Vec2(0, 0)});
        {
            BoxAnswer no(QStringLiteral("Re-open file"), QStringLiteral("No"));
            QVERIFY(!workspace()->reopenFile());
        }
        QCOMPARE(int(doc->getMetaBodies().size()), 4);
        {
            BoxAnswer yes(QStringLiteral("Re-open file"), QStringLiteral("Yes"));
            QVERIFY(workspace()->reopenFile());
        }
        QCOMPARE(int(doc->getMetaBodies().size()), 1);
        // The reopened document starts without history.
        QCOMPARE(doc->getUndoStack()->count(), 0);
    }

    // What the reading of a scene says is logged once, whether the scene is
    // opened or re-opened (Ctrl+Shift+R, which reads the file into a scene of
    // its own first, so that a file that no longer reads leaves the open one
    // as it was): the far piece left out on the rebuild's thread too, and
    // what only a scene with a script engine says. Its box comes too,
    // listing the far piece's fixture among the records read in part.
    void whatTheReadingSaysIsLoggedOnce_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("opened") << false;
        QTest::newRow("re-opened") << true;
    }
    void whatTheReadingSaysIsLoggedOnce()
    {
        QFETCH(bool, reopen);
        const QString scene = path(QStringLiteral("says.kelp"));
        QFile file(scene);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sceneSayingThings());
        file.close();
        // Capturing starts before the opening in the "opened" row, but after it in the "re-opened"
        // row, so the first reading's messages are not counted along with those of the second.
        std::unique_ptr<LogCapture> log;
        if (!reopen)
            log = std::make_unique<LogCapture>(LL_INFO);
        EditorView* view = nullptr;
        {
            BoxAnswer told(QStringLiteral("K.E.L.P"), QStringLiteral("OK"));
            view = openScene(scene);
            QVERIFY(view);
            QTRY_VERIFY(told.answered());
            QCOMPARE(told.text().count(QStringLiteral("read in part")), 1);
            QVERIFY2(told.text().contains(QStringLiteral("fixture 'far' of body 'dyn' without its pieces")),
                     qPrintable(told.text()));
        }
        if (reopen) {
            // An unedited document is read again without the "Re-open file" question, so the box
            // about the reading is the one that needs an answer here.
            QVERIFY(!view->getDocument()->hasUnsavedChanges());
            log = std::make_unique<LogCapture>(LL_INFO);
            BoxAnswer told(QStringLiteral("K.E.L.P"), QStringLiteral("OK"));
            m_window->pressKey(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, view->getCanvas());
            QTRY_VERIFY(told.answered());
            QCOMPARE(told.text().count(QStringLiteral("read in part")), 1);
            QVERIFY2(told.text().contains(QStringLiteral("fixture 'far' of body 'dyn' without its pieces")),
                     qPrintable(told.text()));
        }
        const QStringList lines = log->lines();
        // Counts lines that contain the text, not occurrences: a line holding it twice counts
        // once.
        const auto times = [&lines](const QString& text) {
            return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); }));
        };
        for (const QString& said : whatReadingSceneSayingThingsSays())
            QVERIFY2(times(said) == 1, qPrintable(said + QStringLiteral(" in:\n") + lines.join('\n')));
        // The reading that only tries the file opens nothing of its own.
        QCOMPARE(times(QStringLiteral("Opened '%1'").arg(scene)), reopen ? 0 : 1);
        // The search is case-sensitive, so a line with "Reopened '...'" does not count as one with
        // "Opened '...'", and the two checks stay apart.
        QCOMPARE(times(QStringLiteral("Reopened '%1'").arg(scene)), reopen ? 1 : 0);
        QCOMPARE(view->getDocument()->getBodyCount(), 2);
    }

    // A .kelp file holding a raw world is asked about once each time it is
    // read: on opening, and on re-opening, which reads it twice.
    void aRawWorldInAKelpFileIsAskedAboutOnce()
    {
        const QString scene = path(QStringLiteral("raw.kelp"));
        QFile file(scene);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"body":[{"type":2,"fixture":[{"density":1,"circle":{"radius":0.5,"center":0}}]}]})");
        file.close();
        QStringList asked;
        // Return takes the question's default: read it as a raw world.
        const ModalDriver::Step yes = [&asked](QWidget* modal) {
            asked << modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Return);
        };
        EditorView* view = nullptr;
        {
            ModalDriver driver({yes});
            view = openScene(scene);
            // Checked at once, without waiting: the question has to be asked and answered while
            // openScene() is still running.
            QVERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
        }
        QVERIFY(view);
        QVERIFY(!view->getDocument()->hasUnsavedChanges());
        {
            ModalDriver driver({yes});
            m_window->pressKey(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, view->getCanvas());
            QVERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
        }
        // One title from the opening and one from the re-opening. If the trial reading and the
        // real one each asked, the second driver would meet a box it has no step for.
        QCOMPARE(asked, QStringList({QStringLiteral("Invalid file"), QStringLiteral("Invalid file")}));
        QCOMPARE(view->getDocument()->getBodyCount(), 1);
    }

    // Each re-open keeps the script log it ends as one time-stamped copy,
    // however quickly they follow each other, and says nothing of it.
    void aReopenKeepsTheScriptLogOnce()
    {
        writeScene(path("log.kelp"), {b2Vec2(0, 0)});
        EditorDocument* doc = openScene(path("log.kelp"))->getDocument();
        const QFileInfo log(doc->getScriptLogFileName());
        // For a log named a.log the pattern is a-*.log, which leaves out the running log itself.
        // The folder is listed afresh at each call, so copies made in between are seen.
        const auto copies = [&] {
            return log.dir().entryList({log.completeBaseName() + QStringLiteral("-*.") + log.suffix()}, QDir::Files);
        };
        // Copies already there are counted first and the checks use the difference, so leftovers
        // do not matter.
        const int before = copies().size();
        LogCapture warnings(LL_WARNING);
        // No pause between the rounds: copies whose names differed by a coarse time alone would
        // overwrite each other, and the count would fall behind before + 1, + 2, + 3. The running
        // log has to exist again after each round.
        for (int reopens = 1; reopens <= 3; reopens++) {
            QVERIFY(workspace()->reopenFile());
            QCOMPARE(copies().size(), before + reopens);
            QVERIFY(QFileInfo::exists(log.filePath()));
        }
        QVERIFY2(warnings.text().isEmpty(), qPrintable(warnings.text()));
    }

    void closingTheLastViewTakesTheDocumentAndThePanels()
    {
        writeScene(path("v.kelp"), {b2Vec2(0, 0)});
        EditorView* first = openScene(path("v.kelp"));
        workspace()->cloneView();
        QCOMPARE(workspace()->subWindowList().size(), 2);
        EditorDocument* doc = first->getDocument();
        // Two views but one entry: documents are listed once, however many windows show them.
        QCOMPARE(workspace()->openDocuments(), QList<EditorDocument*>{doc});

        workspace()->closeActiveSubWindow();
        QTRY_COMPARE(workspace()->subWindowList().size(), 1);
        // The document lives as long as one of its views. After the next close its pointer must
        // not be used, so the test asks for the list of open documents instead.
        QVERIFY(workspace()->isDocumentOpen(doc));
        // Chosen explicitly, because closeActiveSubWindow() acts on the active window and the test
        // does not rely on the remaining one having become active by itself.
        workspace()->setActiveSubWindow(workspace()->subWindowList().first());
        workspace()->closeActiveSubWindow();
        QTRY_COMPARE(workspace()->subWindowList().size(), 0);
        QVERIFY(workspace()->openDocuments().isEmpty());
        // The panels outlive the view and its document, so their pointers must be cleared when
        // these go; one left set would point at a deleted object.
        QCOMPARE(ui()->itemlistTreeView->attachedView(), nullptr);
        QCOMPARE(ui()->undoStackView->attachedView(), nullptr);
        QCOMPARE(ui()->undoStackView->stack(), nullptr);
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("No selection"));
        QCOMPARE(m_window->contextHelpId(), QStringLiteral("nodocument"));
        QVERIFY(!ui()->action_Save->isEnabled());
        QVERIFY(!ui()->actionEdit_bodies->isEnabled());
    }

    // A player closed while it plays leaves nothing playing: the Player
    // control action, and the toolbar button showing it, read as before any
    // player, with the icon of play.
    void closingAPlayingPlayerOffersToPlay()
    {
        writeScene(path("p.kelp"), {b2Vec2(0, 0)});
        openScene(path("p.kelp"));
        QAction* action = ui()->actionPlay_Pause;
        // QIcon has no comparison of its own, so the icons are compared as images drawn at the
        // same size of 16 pixels.
        auto shows = [action](const char* icon) {
            return action->icon().pixmap(16).toImage()
                   == QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon))).pixmap(16).toImage();
        };
        QTest::mouseClick(ui()->sceneToolbar->widgetForAction(ui()->actionRun), Qt::LeftButton);
        QTRY_VERIFY(workspace()->getActivePlayerView());
        QWidget* button = ui()->sceneToolbar->widgetForAction(action);
        QTRY_VERIFY(button->isEnabled());
        // Clicks when the player is not playing yet, whichever way it starts. The text "&Pause" is
        // the sign that it plays, and clicking then would stop it.
        if (action->text() != QStringLiteral("&Pause"))
            QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(action->text(), QStringLiteral("&Pause"));
        QVERIFY(shows("control-pause"));

        workspace()->closeActiveSubWindow();
        // The editor view the player was started from remains and becomes active. The control
        // returns to its neutral text and icon and is disabled, since no player is left to
        // control.
        QTRY_COMPARE(workspace()->subWindowList().size(), 1);
        QTRY_VERIFY(workspace()->getActiveEditorView());
        QCOMPARE(action->text(), QStringLiteral("&Play / Pause"));
        QVERIFY(shows("control"));
        QVERIFY(!button->isEnabled());
    }

    void closingADocumentAsksOnceForAllItsViews()
    {
        writeScene(path("w.kelp"), {b2Vec2(0, 0)});
        EditorView* view = openScene(path("w.kelp"));
        workspace()->cloneView();
        EditorDocument* doc = view->getDocument();
        edit(doc);
        QVERIFY(doc->hasUnsavedChanges());
        {
            // Cancel must keep both windows, so the question has to come before the first view is
            // closed. Discard then closes both after one answer.
            BoxAnswer cancel(QStringLiteral("Unsaved document"), QStringLiteral("Cancel"));
            ui()->action_CloseDocument->trigger();
            QVERIFY(cancel.answered());
        }
        QCOMPARE(workspace()->subWindowList().size(), 2);
        {
            BoxAnswer discard(QStringLiteral("Unsaved document"), QStringLiteral("Discard"));
            ui()->action_CloseDocument->trigger();
            QVERIFY(discard.answered());
        }
        QTRY_COMPARE(workspace()->subWindowList().size(), 0);
        QVERIFY(workspace()->openDocuments().isEmpty());
    }

    void quittingAsksAboutUnsavedWorkAndRecordsTheSession()
    {
        writeScene(path("s.kelp"), {b2Vec2(0, 0)});
        EditorView* saved = openScene(path("s.kelp"));
        // A new document has no file. It alone gets an edit, so the question on closing is about
        // the untitled scene while s.kelp stays saved.
        workspace()->onFileNew_triggered();
        EditorView* untitled = workspace()->getActiveEditorView();
        QVERIFY(untitled && untitled != saved);
        edit(untitled->getDocument());
        // A marker that no closing would write: finding it after Cancel shows that the session is
        // recorded when the window really closes and not when closing is tried.
        g_lastSessionOpenedFilesList = QStringList{QStringLiteral("kept")};
        {
            BoxAnswer cancel(QStringLiteral("Unsaved documents"), QStringLiteral("Cancel"));
            QVERIFY(!m_window->close());
            QVERIFY(cancel.answered());
        }
        QCOMPARE(workspace()->subWindowList().size(), 2);
        QCOMPARE(g_lastSessionOpenedFilesList, QStringList{QStringLiteral("kept")});
        {
            BoxAnswer exit(QStringLiteral("Unsaved documents"), QStringLiteral("Exit K.E.L.P"));
            QVERIFY(m_window->close());
            QVERIFY(exit.answered());
        }
        QCOMPARE(workspace()->subWindowList().size(), 0);
        // Only a document with a file can be opened again.
        QCOMPARE(g_lastSessionOpenedFilesList, QStringList{path("s.kelp")});
    }

    void quittingWithAnUnsavedLibraryScriptAsks()
    {
        ScriptLibrary library;
        // Declared after the library, so it is undone first: the global pointer gets its old value
        // back before the local library is destroyed.
        ScopedValue<ScriptLibrary*> installed(g_scriptLibrary, &library);
        library.setPanel(m_window.get());
        library.doNew();
        // No scene is open, so the unsaved script is the sole reason for closing to ask.
        library.getActiveEntry()->setDirty(true);
        {
            BoxAnswer cancel(QStringLiteral("Unsaved scripts"), QStringLiteral("Cancel"));
            QVERIFY(!m_window->close());
            QVERIFY(cancel.answered());
        }
        QVERIFY(m_window->isVisible());
        {
            BoxAnswer exit(QStringLiteral("Unsaved scripts"), QStringLiteral("Exit K.E.L.P"));
            QVERIFY(m_window->close());
            QVERIFY(exit.answered());
        }
    }

    void twoDroppedPicturesBecomeTwoImagesInOneStep()
    {
        writeScene(path("p.kelp"), {b2Vec2(0, 0)});
        EditorView* view = openScene(path("p.kelp"));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path("one.png")));
        QVERIFY(picture.save(path("two.png")));
        const int steps = view->getDocument()->getUndoStack()->count();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path("one.png")), QUrl::fromLocalFile(path("two.png"))});
        DocumentCanvas* canvas = view->getCanvas();
        // Away from the middle of the canvas, so a picture put at the centre of the view instead
        // of under the cursor would fail the position check.
        const QPoint inCanvas(canvas->width() / 2 + 40, canvas->height() / 2 - 30);
        // The events go to the workspace's viewport, so the point is taken from canvas coordinates
        // to the screen and from there to the viewport's.
        const QPoint at = workspace()->viewport()->mapFromGlobal(canvas->mapToGlobal(inCanvas));
        // As a drag from a file manager arrives: it enters, moves and drops.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace()->viewport(), &enter);
        // Qt delivers moves and the drop to a widget that has accepted the enter event, so this
        // comes first, as in a real drag.
        QVERIFY(enter.isAccepted());
        QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace()->viewport(), &over);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace()->viewport(), &drop);

        const std::vector<MetaImage*>& images = view->getDocument()->getMetaImages();
        QCOMPARE(int(images.size()), 2);
        // Both images come from one drop, so a single undo takes back the pair.
        QCOMPARE(view->getDocument()->getUndoStack()->count(), steps + 1);
        // The first picture lands under the cursor.
        const b2Vec2 expected = canvas->pixelToWorld(Vector2i(inCanvas.x(), inCanvas.y()));
        const b2Vec2 center = images.front()->getCenter();
        QVERIFY2(std::abs(center.x - expected.x) < 0.05f && std::abs(center.y - expected.y) < 0.05f,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(center.x).arg(center.y).arg(expected.x).arg(expected.y)));
        // The dropped files are added to the scene under the cursor; none of them opens a window
        // of its own.
        QCOMPARE(workspace()->subWindowList().size(), 1);
    }

    void activatingAViewKeepsTheUsersPreferences()
    {
        writeScene(path("f.kelp"), {b2Vec2(0, 0)});
        g_sortItemList = true;
        g_itemListTypeFollowsEditMode = true;
        EditorView* view = openScene(path("f.kelp"));
        workspace()->cloneView();
        // Goes back to the first view after the clone became active. Activating a view sets up the
        // panels again, which must not write over the user's sorting choice.
        workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
        QVERIFY(g_sortItemList);
        // Methods without an item list type of their own leave the list as it is.
        ui()->actionEdit_bodies->trigger();
        QCOMPARE(ui()->itemListTypeComboBox->currentIndex(), 0);
        for (QAction* action : {ui()->actionEdit_world, ui()->actionEdit_vertices}) {
            action->trigger();
            m_window->updateAllToolbarStatusFromActiveSubwindow();
            QCOMPARE(ui()->itemListTypeComboBox->currentIndex(), 0);
        }
        // Joints have a list type of their own, so the index moves from 0 to 2. This shows that
        // following was on all along, and that world and vertices left the list alone by rule.
        ui()->actionEdit_joints->trigger();
        m_window->updateAllToolbarStatusFromActiveSubwindow();
        QCOMPARE(ui()->itemListTypeComboBox->currentIndex(), 2);
        g_itemListTypeFollowsEditMode = false;
    }

    void theCurrentEditModeIsCheckedAndDisabled()
    {
        workspace()->onFileNew_triggered();
        EditorView* view = workspace()->getActiveEditorView();
        view->setEditMethod(EM_JOINT);
        m_window->updateAllToolbarStatusFromActiveSubwindow();
        // The order has to match the numbers of the edit methods, because the loop uses the index
        // as the method: the entry at EM_JOINT must be the joints action, the one that is checked
        // and disabled.
        QAction* const modes[] = {ui()->actionEdit_bodies, ui()->actionEdit_fixtures, ui()->actionEdit_vertices,
                                  ui()->actionEdit_joints, ui()->actionEdit_world,    ui()->actionEdit_images,
                                  ui()->actionEdit_samplers, ui()->actionEdit_objects};
        for (int method = 0; method < 8; ++method) {
            QCOMPARE(modes[method]->isChecked(), method == EM_JOINT);
            QCOMPARE(modes[method]->isEnabled(), method != EM_JOINT);
        }
        // A scene never saved cannot be read again.
        QVERIFY(!ui()->actionReopen->isEnabled());
        QVERIFY(ui()->actionSaveAs->isEnabled());
        QVERIFY(ui()->actionRun->isEnabled());
        QVERIFY(!ui()->actionPlay_Pause->isEnabled());
        QVERIFY(ui()->itemlistDockWidget->windowTitle().startsWith(QStringLiteral("Items (F6) - untitled")));
    }

    void lettersTypedIntoTextFieldsStayThere()
    {
        writeScene(path("k.kelp"), {b2Vec2(0, 0)});
        EditorView* view = openScene(path("k.kelp"));
        // With items selected, G on the canvas starts an operation, as the second half checks. The
        // same letter in the filter field must end up as text and leave the control state at 0.
        view->doSelectAll();
        ui()->action_Show_itemlist->trigger();
        ui()->filterItemsLineEdit->setFocus();
        QTRY_VERIFY(ui()->filterItemsLineEdit->hasFocus());
        QTest::keyClicks(ui()->filterItemsLineEdit, QStringLiteral("gtrs"));
        QCOMPARE(ui()->filterItemsLineEdit->text(), QStringLiteral("gtrs"));
        QCOMPARE(view->getSharedControlState()->word, 0u);

        view->getCanvas()->setFocus();
        QTRY_VERIFY(view->getCanvas()->hasFocus());
        QTest::keyClick(view->getCanvas(), Qt::Key_G);
        // The counterpart of the check above: the same key does act when the canvas has the focus,
        // so the 0 seen for the text field is not for want of something to move.
        QVERIFY(view->getSharedControlState()->word != 0);
        QTest::keyClick(view->getCanvas(), Qt::Key_Escape);
        QCOMPARE(view->getSharedControlState()->word, 0u);
    }

    void documentChangesWaitWhileAJobRuns()
    {
        writeScene(path("j.kelp"), {b2Vec2(0, 0)});
        EditorView* view = openScene(path("j.kelp"));
        EditorDocument* doc = view->getDocument();
        edit(doc);
        {
            // Sets the flag that marks a running job for the length of this block; ScopedValue
            // puts it back at the brace, after which undo and save must work again.
            ScopedValue<bool> inside(g_insideProcessGUIEvents, true);
            QVERIFY(!m_window->canUndoRedoNow());
            QVERIFY(!m_window->canEditItemSelectionNow());
            QVERIFY(!m_window->canEditItemPropertiesNow());
            m_window->onUndo();
            // The step from edit() is still applied: index 1 means that the undo was refused,
            // where an undo carried out would give 0.
            QCOMPARE(doc->getUndoStack()->index(), 1);
            m_window->on_action_Save_triggered();
            QVERIFY(doc->hasUnsavedChanges());
            // No such file was written. The call has to return without trying to open it, and the
            // window count stays at 1.
            m_window->openFiles({path("j2.kelp")});
        }
        QCOMPARE(workspace()->subWindowList().size(), 1);
        QVERIFY(m_window->canUndoRedoNow());
        m_window->on_action_Save_triggered();
        QVERIFY(!doc->hasUnsavedChanges());
    }
};

QTEST_MAIN(TstWorkspace)
#include "tst_workspace.moc"
