// kelp as a new user meets it: started in an empty folder of their own, with
// the action menus and the manual only in the copies the build puts beside
// the program. The space bar over a scene opens the action menu, whose New
// menu makes a body, also while another panel has the keyboard; the first
// save offers that folder; the manual tells how, and its search finds the page.
#include "userWalkthrough.h"
#include "windowTestSupport.h"
#include "support/testPaths.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/shippedFiles.h"
#include "dialogs/PreferencesDialog.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "mainwindow/HelpBrowser.h"
#include "support/MainWindowFixture.h"
#include "views/ControlState.h"
#include "views/EditorView.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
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
        if (view)
            MainWindowFixture::activatedLongAgo(view);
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
        return menuEntriesDuring([keyboard] { QTest::keyClick(keyboard, Qt::Key_Space); });
    }
    // The entries of the menu that opened while `act` ran, closed again with
    // nothing chosen; none when none opened. A menu runs inside the event
    // that opened it: `act` returns once it closed.
    QStringList menuEntriesDuring(const std::function<void()>& act)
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
        act();
        return entries;
    }

    HelpBrowser* contextHelp() { return m_window->findChild<HelpBrowser*>(QStringLiteral("contextHelpBrowser")); }
    // A page of the manual as plain text, read through the context help
    // panel's browser (the help panel's would remember it as the last page).
    QString manualText(const QString& name)
    {
        const QVariant html = contextHelp()->loadResource(QTextDocument::HtmlResource, QUrl(HelpBrowser::s_pagePrefix + name));
        return QTextDocumentFragment::fromHtml(QString::fromUtf8(html.toByteArray())).toPlainText().simplified();
    }
    QString contextPage() { return contextHelp()->source().toString().remove(HelpBrowser::s_pagePrefix); }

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
        QVERIFY(copyTree(buildDir() + QStringLiteral("/config"), m_program.filePath(QStringLiteral("config"))));
        for (const char* name : {"kelphelp_en.qhc", "kelphelp.qch"})
            QVERIFY(QFile::copy(QDir(buildDir()).filePath(QLatin1String(name)),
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
        // The display gives the window its keyboard back after the menu in
        // its own time; the canvas has the window's focus by then.
        QTRY_VERIFY(view->getCanvas()->hasFocus());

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

    // With "Right click opens action menu in editor views" on and its
    // sub-option as it comes, Space opens no menu: held, it makes a drag with
    // the left button move the scene, and the right button opens the menu.
    // Unticking the sub-option gives Space its menu back. The pages on
    // creating items and on keys say so, naming both options as the Options
    // dialog does, on the page it shows them.
    void theRightClickOptionTakesTheMenuFromSpace()
    {
        ScopedValue<bool> rightClick(g_useRightClickActionMenu, true);
        QVERIFY(g_spacebarMoveScene);
        EditorView* view = newScene();
        QVERIFY(view);
        DocumentCanvas* canvas = view->getCanvas();
        const QPoint at = canvas->mapFromGlobal(restMouseOn(view));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(canvas->hasFocus());
        QCOMPARE(spaceMenuEntries(canvas), QStringList());

        const b2Vec2 centre = canvas->m_viewCenter;
        QCOMPARE(menuEntriesDuring([&] {
                     QTest::keyPress(canvas, Qt::Key_Space);
                     QTest::mousePress(canvas->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                     for (int step = 1; step <= 4; ++step)
                         QTest::mouseMove(canvas->windowHandle(), at + QPoint(20 * step, 0));
                     QTest::mouseRelease(canvas->windowHandle(), Qt::LeftButton, Qt::NoModifier, at + QPoint(80, 0));
                     QTest::keyRelease(canvas, Qt::Key_Space);
                 }),
                 QStringList());
        // The scene follows the pointer: the middle of the view lies further left.
        QVERIFY2(canvas->m_viewCenter.x < centre.x - 0.5f, qPrintable(QString::number(double(canvas->m_viewCenter.x))));
        QCOMPARE(view->getDocument()->getUndoStack()->count(), 0);

        MainWindowFixture::activatedLongAgo(view);
        QVERIFY(menuEntriesDuring([&] {
                    QTest::mouseClick(canvas->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
                }).contains(QStringLiteral("New")));

        ScopedValue<bool> spaceMenu(g_spacebarMoveScene, false);
        QVERIFY(spaceMenuEntries(canvas).contains(QStringLiteral("New")));

        QString tab, rightClickLabel, spaceLabel;
        windowtest::whenShown<PreferencesDialog>(this, [&](PreferencesDialog* dialog) {
            auto* rightClickBox = dialog->findChild<QCheckBox*>(QStringLiteral("rightMouseActionMenu"));
            auto* spaceBox = dialog->findChild<QCheckBox*>(QStringLiteral("spacebarMovesSceneCheckBox"));
            auto* tabs = dialog->findChild<QTabWidget*>();
            if (rightClickBox && spaceBox && tabs) {
                rightClickLabel = rightClickBox->text();
                spaceLabel = spaceBox->text();
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(rightClickBox) && tabs->widget(i)->isAncestorOf(spaceBox))
                        tab = tabs->tabText(i).remove(QLatin1Char('&'));
            }
            dialog->reject();
        });
        walkthrough::chooseFromMenu(m_window.get(), ui()->menu_Tools, ui()->action_Options);
        QTRY_VERIFY(!rightClickLabel.isEmpty());
        QVERIFY(!spaceLabel.isEmpty() && !tab.isEmpty());
        const QString creating = manualText(QStringLiteral("creating.html"));
        for (const QString& said : {QStringLiteral("\"%1\" on the %2 page of Tools, Options").arg(rightClickLabel, tab),
                                    QStringLiteral("\"%1\" is ticked by default").arg(spaceLabel),
                                    QStringLiteral("Space no longer opens the action menu")})
            QVERIFY2(creating.contains(said), qPrintable(said));
        const QString keys = manualText(QStringLiteral("keys.html"));
        for (const QString& said : {QStringLiteral("\"%1\" switched on").arg(rightClickLabel),
                                    QStringLiteral("\"%1\" ticked as it is by default, Space opens no menu").arg(spaceLabel)})
            QVERIFY2(keys.contains(said), qPrintable(said));
    }

    // The context help says what R and E do where they are pressed. In world
    // mode R turns the gravity arrow about the middle of the view: gravity
    // changes its direction, not its strength, the bodies stay, and the undo
    // step is the rotation of gravity. In vertex mode E with nothing
    // selected adds vertices along edges while the page on editing the scene
    // stays, which says so.
    void theContextHelpSaysWhatRAndEDo()
    {
        ScopedValue<bool> contextShown(g_contextHelpDockWidgetVisible, true);
        EditorView* view = newScene();
        QVERIFY(view);
        ui()->contextHelpDockWidget->show();
        EditorDocument* doc = view->getDocument();
        DocumentCanvas* canvas = view->getCanvas();
        newBodyWithBox(view, restMouseOn(view, QPoint(-120, 80)));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(int(doc->getMetaBodies().size()), 1);
        b2Body* body = (*doc->getMetaBodies().begin())->getB2Body();
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 gravity = doc->getWorld()->GetGravity();
        QVERIFY(gravity.Length() > 1);
        QUndoStack* stack = doc->getUndoStack();
        const int steps = stack->count();

        walkthrough::chooseFromMenu(m_window.get(), ui()->menu_Scene, ui()->actionEdit_world);
        QTRY_COMPARE(contextPage(), QStringLiteral("context_editor_idle_world.html"));
        QVERIFY(contextHelp()->toPlainText().contains(QLatin1String("Press R to turn the direction of gravity")));
        m_window->screenshot(QStringLiteral("newuser-context-world"), ui()->contextHelpDockWidget);
        // From right of the middle of the view to above it: a quarter turn
        // counter-clockwise.
        const QPoint middle(canvas->width() / 2, canvas->height() / 2);
        QTest::mouseMove(canvas->windowHandle(), middle + QPoint(150, 0));
        QTest::keyClick(canvas, Qt::Key_R);
        QTRY_COMPARE(view->getSharedControlState()->word, CS_ROTATE);
        QTRY_COMPARE(contextPage(), QStringLiteral("context_editor_world_rotate.html"));
        const QString turning = contextHelp()->toPlainText();
        QVERIFY2(turning.contains(QLatin1String("Turning gravity"))
                     && turning.contains(QLatin1String("gravity keeps its strength and changes only its direction"))
                     && turning.contains(QLatin1String("the items of the scene do not move")),
                 qPrintable(turning));
        QTest::mouseMove(canvas->windowHandle(), middle + QPoint(0, -150));
        m_window->screenshot(QStringLiteral("newuser-context-world-rotate"));
        MainWindowFixture::activatedLongAgo(view);
        QTest::mouseClick(canvas->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, -150));
        QTRY_COMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("rotation of gravity"));
        const b2Vec2 turned = doc->getWorld()->GetGravity();
        QVERIFY2(std::fabs(turned.Length() - gravity.Length()) < 1e-3f && std::fabs(turned.y) < 0.05f * gravity.Length()
                     && std::fabs(turned.x + gravity.y) < 0.05f * gravity.Length(),
                 qPrintable(QStringLiteral("%1, %2").arg(double(turned.x)).arg(double(turned.y))));
        QCOMPARE(body->GetPosition().x, position.x);
        QCOMPARE(body->GetPosition().y, position.y);
        QCOMPARE(body->GetAngle(), 0.0f);
        QTRY_COMPARE(contextPage(), QStringLiteral("context_editor_idle_world.html"));

        // Vertex mode, nothing selected: E adds a vertex where an edge is clicked.
        QTest::keyClick(canvas, Qt::Key_V);
        QTRY_COMPARE(view->getEditMethod(), EM_VERTEX);
        QVERIFY(doc->getSelectedVertices().empty());
        QTRY_COMPARE(contextPage(), QStringLiteral("context_editor_idle.html"));
        MetaFixture* fixture = *doc->getMetaFixtures().begin();
        const int corners = fixture->getNumVertices();
        const b2Vec2 edge = position + b2Vec2(0.5f, 0);
        MainWindowFixture::hover(view, edge);
        QTest::keyClick(canvas, Qt::Key_E);
        QTRY_COMPARE(view->getSharedControlState()->word, CS_INSERT_ON_EDGE);
        QCOMPARE(contextPage(), QStringLiteral("context_editor_idle.html"));
        const QString idle = contextHelp()->toPlainText();
        QVERIFY2(idle.contains(QLatin1String("In vertex mode E adds vertices along the edges of fixtures even with nothing "
                                             "selected, and this page stays")),
                 qPrintable(idle));
        m_window->screenshot(QStringLiteral("newuser-context-vertex-e"));
        MainWindowFixture::clickAt(view, edge);
        QTRY_COMPARE(fixture->getNumVertices(), corners + 1);
        QTest::keyClick(canvas, Qt::Key_Escape);
        QTRY_COMPARE(view->getSharedControlState()->word, 0u);
    }

    // Boxes leave the keyboard with the window: after the first save's file
    // dialog, the quick export's and the box that asks about a file changed
    // on disk, Shift+Space over the view exports at once, without a click
    // into the view first, and opens no menu. (On a display without a window
    // manager nothing else gives the keyboard back when a box closes.)
    void theKeyboardComesBackAfterEachBox()
    {
        g_lastUsedSaveSceneFileDirectory.clear();
        g_lastUsedSaveRawInfoDirectory.clear();
        EditorView* view = newScene();
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        newBodyWithBox(view, restMouseOn(view, QPoint(-60, 0)));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(doc->getBodyCount(), 1);
        // As the keyboard sends them: to the window, whose shortcuts act only
        // while it is the active one.
        const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(m_window->windowHandle(), key, modifiers);
        };
        // Each box is answered once the display has given it the keyboard.
        // Opened by a key the display sent, it gets the keyboard by the key's
        // time; these keys come from the test, and the box asks again.
        const auto takeKeyboard = [](QWidget* box) {
            box->activateWindow();
            return QTest::qWaitFor([box] { return QGuiApplication::focusWindow() == box->windowHandle(); });
        };
        const auto returnInFileDialog = [this, takeKeyboard] {
            windowtest::whenShown<QFileDialog>(this, [takeKeyboard](QFileDialog* dialog) {
                QVERIFY(takeKeyboard(dialog));
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                QTest::keyClick(name, Qt::Key_Return);
            });
        };

        returnInFileDialog();
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!doc->getRealFilename().isEmpty());
        QTRY_VERIFY(m_window->isActiveWindow());
        restMouseOn(view);
        returnInFileDialog();
        QCOMPARE(menuEntriesDuring([&] { press(Qt::Key_Space, Qt::ShiftModifier); }), QStringList());
        const QString exported = doc->rememberedFiles().rawInfoExport;
        QVERIFY(!exported.isEmpty());
        QTRY_VERIFY(QFile::exists(exported));
        QTRY_VERIFY(m_window->isActiveWindow());

        // Another program writes the scene's file; the next save asks first.
        QByteArray other = windowtest::fileBytes(doc->getRealFilename());
        QVERIFY(!other.isEmpty());
        windowtest::writeFile(doc->getRealFilename(), other.append("\n\n"));
        newBodyWithBox(view, restMouseOn(view, QPoint(60, 0)));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(doc->getBodyCount(), 2);
        QString asked;
        windowtest::whenShown<QMessageBox>(this, [&](QMessageBox* box) {
            QVERIFY(takeKeyboard(box));
            asked = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QLatin1String("Replace"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(asked, QStringLiteral("File changed on disk"));
        QTRY_VERIFY(doc->isClean());
        QTRY_VERIFY(m_window->isActiveWindow());
        QVERIFY(QFile::remove(exported));
        restMouseOn(view);
        QCOMPARE(menuEntriesDuring([&] { press(Qt::Key_Space, Qt::ShiftModifier); }), QStringList());
        QTRY_VERIFY(QFile::exists(exported));
        walkthrough::saveScreenshot(m_window.get(), QStringLiteral("newuser-quick-export-after-boxes"));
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
