// kelp as a new user meets it: started in an empty folder of their own, with
// the action menus and the manual only in the copies the build puts beside
// the program. The space bar over a scene opens the action menu, whose New
// menu makes a body, also while another panel has the keyboard; the first
// save offers that folder; the manual tells how, and its search finds the page.
#include "userWalkthrough.h"
#include "windowTestSupport.h"

#include "app/Settings.h"
#include "app/shippedFiles.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "mainwindow/HelpBrowser.h"
#include "support/MainWindowFixture.h"
#include "views/EditorView.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUndoStack>

namespace {

// The folder's tree copied into another.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int copied = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
        ++copied;
    }
    return copied > 0;
}

QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Pointer events on the menu's own window, as the display sends them.
void clickEntry(QMenu* menu, QAction* action)
{
    // A menu takes no notice of the first move after it opened.
    const QPoint p = menu->actionGeometry(action).center();
    QTest::mouseMove(menu->windowHandle(), p + QPoint(1, 0));
    QTest::mouseMove(menu->windowHandle(), p);
    QTest::qWait(20);
    QTest::mousePress(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
}

// The popup menu open on top, once it shows.
QMenu* openMenu()
{
    QMenu* menu = nullptr;
    QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }, 10000);
    return menu;
}

} // namespace

class TstNewUser : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;    // the empty folder kelp starts in
    QTemporaryDir m_program; // what is beside the program
    QString m_previousFolder;
    std::unique_ptr<MainWindowFixture> m_window;

    Ui::MainWindow* ui() { return m_window->form(); }

    // File > New scene with the mouse; the new scene's view.
    EditorView* newScene()
    {
        walkthrough::chooseFromMenu(m_window.get(), ui()->menuFile, ui()->action_New);
        EditorView* view = nullptr;
        QTest::qWaitFor([&] { return (view = m_window->activeEditorView()) != nullptr; }, 10000);
        // A press right after a view became active only activates it.
        QTest::qWait(300);
        return view;
    }
    static QPoint restMouseOn(EditorView* view, QPoint offset = QPoint())
    {
        DocumentCanvas* canvas = view->getCanvas();
        const QPoint at = canvas->mapToGlobal(canvas->rect().center() + offset);
        QCursor::setPos(at);
        QTest::qWaitFor([&] { return QCursor::pos() == at; }, 5000);
        // The move as the display reports it to the canvas's own window.
        QTest::mouseMove(canvas->windowHandle(), canvas->mapFromGlobal(at));
        return at;
    }
    // Space, pressed where the keyboard is: the entries of the menu it
    // opened (closed again, nothing chosen), none when it opened none.
    QStringList spaceMenuEntries(QWidget* keyboard)
    {
        QStringList entries;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            watch.stop();
            for (QAction* action : menu->actions())
                entries << action->text();
            menu->close();
        });
        watch.start(20);
        // The menu runs inside the key's handling: the press returns once it closed.
        QTest::keyClick(keyboard, Qt::Key_Space);
        return entries;
    }

    // A click where the mouse rests, then Space, New, Body with box.
    void newBodyWithBox(EditorView* view, QPoint at)
    {
        QTest::mouseClick(view->getCanvas(), Qt::LeftButton, Qt::NoModifier, view->getCanvas()->mapFromGlobal(at));
        QTRY_VERIFY(view->getCanvas()->hasFocus());

        bool chosen = false;
        QTimer::singleShot(0, this, [&] {
            QMenu* menu = openMenu();
            QVERIFY(menu);
            QAction* newMenu = entry(menu, QStringLiteral("New"));
            QVERIFY(newMenu && newMenu->menu());
            walkthrough::saveScreenshot(menu, QStringLiteral("newuser-space-menu"));
            clickEntry(menu, newMenu);
            QTRY_VERIFY(newMenu->menu()->isVisible());
            QAction* box = entry(newMenu->menu(), QStringLiteral("Body with box"));
            QVERIFY(box && box->isEnabled());
            clickEntry(newMenu->menu(), box);
            chosen = true;
        });
        QTest::keyClick(view->getCanvas(), Qt::Key_Space);
        QTRY_VERIFY(chosen);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_program.isValid());
        QVERIFY(copyTree(QStringLiteral(KELP_BUILD_DIR "/config"), m_program.filePath(QStringLiteral("config"))));
        for (const char* name : {"kelphelp_en.qhc", "kelphelp.qch"})
            QVERIFY(QFile::copy(QDir(QStringLiteral(KELP_BUILD_DIR)).filePath(QLatin1String(name)),
                                m_program.filePath(QLatin1String(name))));
        setShippedFilesFolder(m_program.path());
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_home.path());
        g_backupFolderLocation.clear();
        g_useRightClickActionMenu = false;
        g_maximizeAfterOpeningDocument = true;
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(m_previousFolder);
        setShippedFilesFolder(QString());
    }
    void init()
    {
        // Backups where a new user's are: none in the folder kelp starts in.
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1100, 800).withUsersBackupFolder()));
        QVERIFY(m_window->ready());
        m_window->loadCustomMenuActions();
    }
    void cleanup() { m_window.reset(); }

    // Space over the new scene, New, Body with box: one body where the mouse
    // rests, as one undo step; the empty folder stays as it was.
    void spaceNewBodyWithBoxMakesABody()
    {
        EditorView* view = newScene();
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        // Away from the scene's origin, where a body would stand by default.
        const QPoint at = restMouseOn(view, QPoint(90, -60));
        newBodyWithBox(view, at);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(int(doc->getMetaBodies().size()), 1);
        MetaBody* body = *doc->getMetaBodies().begin();
        QCOMPARE(int(doc->getMetaFixtures().size()), 1);
        // Where the mouse rests, give or take the snap of a pixel or two.
        const Vector2i made = view->getCanvas()->worldToPixel(body->getB2Body()->GetPosition());
        const QPoint mouse = view->getCanvas()->mapFromGlobal(at);
        const QPoint shown(made.x, view->getCanvas()->height() - made.y);
        QVERIFY2((shown - mouse).manhattanLength() <= 3,
                 qPrintable(QStringLiteral("body at %1, %2, mouse at %3, %4").arg(shown.x()).arg(shown.y())
                                .arg(mouse.x()).arg(mouse.y())));
        QUndoStack* stack = doc->getUndoStack();
        QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("new body with box"));
        walkthrough::saveScreenshot(m_window.get(), QStringLiteral("newuser-body-made"));
        QCOMPARE(QDir(m_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // With the keyboard in the Items panel, Space over the scene still opens
    // the action menu there; a field that takes text keeps its blank.
    void spaceGoesToTheViewUnderTheMouse()
    {
        EditorView* view = newScene();
        QVERIFY(view);
        QTreeView* items = ui()->itemlistTreeView;
        QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTRY_VERIFY(items->hasFocus());
        restMouseOn(view);
        QVERIFY(spaceMenuEntries(items).contains(QStringLiteral("New")));
        QVERIFY(view->getCanvas()->hasFocus());

        QLineEdit* filter = ui()->filterItemsLineEdit;
        QTest::mouseClick(filter, Qt::LeftButton);
        QTRY_VERIFY(filter->hasFocus());
        restMouseOn(view);
        QTest::keyClicks(filter, QStringLiteral("a"));
        QCOMPARE(spaceMenuEntries(filter), QStringList());
        QCOMPARE(filter->text(), QStringLiteral("a "));
        QVERIFY(filter->hasFocus());
    }

    // The first Ctrl+S of a new scene, with nothing remembered, offers the
    // folder kelp was started in, whatever folder the program lies in; Return
    // saves the scene there.
    void theFirstSaveGoesWhereKelpWasStarted()
    {
        g_lastUsedSaveSceneFileDirectory.clear();
        g_lastUsedOpenSceneFileDirectory.clear();
        EditorView* view = newScene();
        QVERIFY(view);
        // Save is offered once there is something to keep.
        newBodyWithBox(view, restMouseOn(view));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(view->getDocument()->getBodyCount(), 1);
        const QString untitled = view->getDocument()->getUntitledName() + QStringLiteral(".kelp");
        QString offered;
        windowtest::whenShown<QFileDialog>(this, [&](QFileDialog* dialog) {
            walkthrough::saveScreenshot(dialog, QStringLiteral("newuser-first-save"));
            offered = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            QCOMPARE(name->text(), untitled);
            QTest::keyClick(name, Qt::Key_Return);
        });
        view->getCanvas()->setFocus();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        const QString saved = QDir(m_home.path()).filePath(untitled);
        QTRY_VERIFY(QFile::exists(saved));
        QCOMPARE(QFileInfo(offered).canonicalFilePath(), QFileInfo(m_home.path()).canonicalFilePath());
        QCOMPARE(view->getDocument()->getRealFilename(), saved);
        // The other tests start from an empty folder.
        for (const QFileInfo& entry : QDir(m_home.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
    }

    // The manual has a page on creating items: the empty scene's context
    // help leads there, and searching for "create", "body" or "new" finds it.
    void theManualTellsHowToCreateItems()
    {
        g_contextHelpDockWidgetVisible = true;
        EditorView* view = newScene();
        QVERIFY(view);
        auto* context = m_window->findChild<HelpBrowser*>(QStringLiteral("contextHelpBrowser"));
        QVERIFY(context);
        ui()->contextHelpDockWidget->show();
        QTRY_COMPARE(context->source().toString(), HelpBrowser::s_pagePrefix + QStringLiteral("context_editor_idle.html"));
        QVERIFY(context->toPlainText().contains(QLatin1String("Creating items")));
        QVERIFY(context->toHtml().contains(QLatin1String("creating.html")));

        ui()->helpDockWidget->show();
        QTRY_VERIFY(ui()->helpDockWidget->isVisible());
        QTabBar* tabs = ui()->helpTabWidget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        QLineEdit* term = ui()->helpSearchTermLineEdit;
        QTRY_VERIFY(term->hasFocus());
        for (const char* word : {"create", "body", "new"}) {
            term->selectAll();
            QTest::keyClicks(term, QLatin1String(word));
            ui()->helpSearchResultsBrowser->clear();
            QTest::keyClick(term, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(ui()->helpSearchResultsBrowser->toPlainText().startsWith(QLatin1String("Found")),
                                     20000);
            QVERIFY2(ui()->helpSearchResultsBrowser->toHtml().contains(QLatin1String("creating.html")),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(word),
                                                            ui()->helpSearchResultsBrowser->toPlainText())));
        }
        walkthrough::saveScreenshot(m_window.get(), QStringLiteral("newuser-manual-search"));
    }
};

QTEST_MAIN(TstNewUser)
#include "tst_newuser.moc"
