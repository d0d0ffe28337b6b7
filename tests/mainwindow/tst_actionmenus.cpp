// The custom action menus as a user meets them: folders under
// config/actionMenu in the working folder, read again when a layout changes,
// filling Scene > Actions and the editor view's right-click menu; each entry
// runs its script as one undo step. With KELP_SCREENSHOT_DIR set, the open
// menus are saved there as pictures.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"
#include "support/testPaths.h"

#include "mainwindow/CustomAction.h"
#include "mainwindow/displayKeys.h"
#include "scripttools/CustomActionMenuItem.h"
#include "scripttools/ScriptHooksManager.h"
#include "views/DocumentCanvas.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>

namespace {

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void layout(const QString& folder, const QByteArray& children)
{
    write(QStringLiteral("config/actionMenu/%1/layout.json").arg(folder), "{\"children\": [" + children + "]}");
}

QByteArray action(const char* name, const char* file, const QByteArray& more = QByteArray())
{
    return QByteArray("{\"type\": \"action\", \"name\": \"") + name + "\", \"file\": \"" + file + "\"" + more + "}";
}

// The texts of a menu's entries, sub-menus as "name>" followed by their own.
QStringList texts(QMenu* menu)
{
    QStringList all;
    for (QAction* entry : menu->actions()) {
        if (entry->menu())
            all << entry->text() + QLatin1Char('>') << texts(entry->menu());
        else
            all << entry->text();
    }
    return all;
}

QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Pointer events on the menu's own window, as the display sends them.
void hoverAt(QMenu* menu, QAction* action)
{
    // A menu takes no notice of the first move after it opened.
    const QPoint p = menu->actionGeometry(action).center();
    QTest::mouseMove(menu->windowHandle(), p + QPoint(1, 0));
    QTest::mouseMove(menu->windowHandle(), p);
    QTRY_COMPARE(menu->activeAction(), action);
}

void clickEntry(QMenu* menu, QAction* action)
{
    hoverAt(menu, action);
    const QPoint p = menu->actionGeometry(action).center();
    QTest::mousePress(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
}

} // namespace

class TstActionMenus : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QTemporaryDir m_folder;
    QString m_previousFolder;
    bool m_rightClickMenu = false;
    bool m_debugMessages = false;

    Ui::MainWindow* form() { return m_window->form(); }

    // A shown scene of bodies at the points, none selected.
    EditorView* scene(std::initializer_list<b2Vec2> bodies = {})
    {
        auto* doc = new EditorDocument;
        for (b2Vec2 p : bodies)
            windowtest::addBox(doc, p);
        return m_window->showScene(doc);
    }
    static b2Vec2 worldOf(EditorView* view, QPoint pixel)
    {
        const QPoint back = MainWindowFixture::pixelOf(view, b2Vec2(0, 0));
        const float perPixel = view->getCanvas()->m_viewVerticalSpan / float(view->getCanvas()->height());
        return b2Vec2(float(pixel.x() - back.x()) * perPixel, float(back.y() - pixel.y()) * perPixel);
    }
    // Right-clicks at p and runs drive while the menu shows; the menu is
    // closed afterwards if drive left it open. False when no menu showed.
    bool rightClick(EditorView* view, b2Vec2 p, const std::function<void(QMenu*)>& drive)
    {
        bool shown = false;
        QMetaObject::Connection c = connect(view, &EditorView::contextMenuShowing, this, [&](QMenu* menu) {
            shown = true;
            QTimer::singleShot(100, menu, [menu, &drive] {
                drive(menu);
                if (menu->isVisible())
                    menu->close();
            });
        });
        MainWindowFixture::clickAt(view, p, Qt::RightButton);
        disconnect(c);
        return shown;
    }
    // Opens Scene > Actions with the mouse.
    void openSceneActions()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMenuBar* bar = m_window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(form()->menu_Scene->menuAction()).center());
        QTRY_VERIFY(form()->menu_Scene->isVisible());
        hoverAt(form()->menu_Scene, form()->menu_Actions->menuAction());
        QTRY_VERIFY(form()->menu_Actions->isVisible());
    }
    void closeMenus()
    {
        form()->menu_Actions->close();
        form()->menu_Scene->close();
        QTRY_VERIFY(!form()->menu_Scene->isVisible());
    }
    // One opening of the Actions menu, as its pop-up does it.
    QStringList openActionsOnce()
    {
        QMenu* menu = form()->menu_Actions;
        menu->popup(m_window->mapToGlobal(QPoint(50, 50)));
        const QStringList shown = texts(menu);
        menu->hide();
        return shown;
    }
    int undoSteps(EditorView* view) { return view->getDocument()->getUndoStack()->count(); }
    QString lastStep(EditorView* view)
    {
        QUndoStack* stack = view->getDocument()->getUndoStack();
        return stack->text(stack->count() - 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
        g_scriptHooksManager = new ScriptHooksManager;
        m_rightClickMenu = g_useRightClickActionMenu;
        m_debugMessages = g_showDebugMessages;
        g_showDebugMessages = true;
    }
    void cleanupTestCase()
    {
        delete g_scriptHooksManager;
        g_scriptHooksManager = nullptr;
        g_useRightClickActionMenu = m_rightClickMenu;
        g_showDebugMessages = m_debugMessages;
        QDir::setCurrent(m_previousFolder);
    }
    void init()
    {
        QDir(QStringLiteral("config")).removeRecursively();
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        m_window.reset();
        g_useRightClickActionMenu = m_rightClickMenu;
    }

    // Folders in character order ("B" before "a"), sub-menus in file order;
    // a folder renamed to end in "-" leaves at the next opening; an unchanged
    // set of layouts is not read again, a touched one is.
    void foldersAreReadInOrderAndAgainWhenTheyChange()
    {
        layout("a", action("from a", "x"));
        layout("B", "{\"type\": \"menu\", \"name\": \"Sub\", \"children\": [" + action("inner", "x") + "]}," +
                        action("from B", "x"));
        QCOMPARE(openActionsOnce(), (QStringList{"Sub>", "inner", "from B", "from a"}));

        LogCapture log;
        QCOMPARE(openActionsOnce(), (QStringList{"Sub>", "inner", "from B", "from a"}));
        QVERIFY2(log.text().contains("Returning from loadCustomMenuActions because nothing has changed."),
                 qPrintable(log.text()));
        QVERIFY(!log.text().contains("Rebuilding action menu"));

        QFile touched(QStringLiteral("config/actionMenu/a/layout.json"));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        touched.close();
        {
            LogCapture touchedLog;
            openActionsOnce();
            QVERIFY2(touchedLog.text().contains(
                         "somethingChanged because file time is newer on config/actionMenu/a/layout.json"),
                     qPrintable(touchedLog.text()));
        }

        QVERIFY(QDir(QStringLiteral("config/actionMenu")).rename(QStringLiteral("B"), QStringLiteral("B-")));
        LogCapture renamedLog;
        QCOMPARE(openActionsOnce(), QStringList{"from a"});
        QVERIFY2(renamedLog.text().contains("Ignoring action menu: B-"), qPrintable(renamedLog.text()));
        QCOMPARE(m_window->customMenuLayoutFiles(), QStringList{"config/actionMenu/a/layout.json"});

        QVERIFY(QDir(QStringLiteral("config/actionMenu/a")).removeRecursively());
        QCOMPARE(openActionsOnce(), QStringList{"No actions registered"});
        QVERIFY(!entry(form()->menu_Actions, QStringLiteral("No actions registered"))->isEnabled());
    }

    // A broken layout warns at every opening while a good folder beside it
    // still fills the menu.
    void aBrokenLayoutWarnsAtEachOpening()
    {
        layout("good", action("fine", "x"));
        write(QStringLiteral("config/actionMenu/bad/layout.json"), "{ \"children\": [ ");
        for (int i = 0; i < 2; i++) {
            LogCapture log;
            QCOMPARE(openActionsOnce(), QStringList{"fine"});
            QVERIFY2(log.text().contains("Failed to parse file 'config/actionMenu/bad/layout.json' : "),
                     qPrintable(log.text()));
        }
    }

    // Elements of the wrong JSON types are passed over and the rest loads;
    // nothing throws.
    void wrongTypesAreSkipped()
    {
        write(QStringLiteral("config/actionMenu/top/layout.json"), "[1, 2]");
        write(QStringLiteral("config/actionMenu/kids/layout.json"), "{\"children\": {\"type\": \"action\"}}");
        layout("mixed", "null, 5, \"text\", [1],"
                        "{\"type\": \"action\", \"name\": 7, \"file\": \"x\"},"
                        "{\"type\": \"action\", \"name\": \"no file\", \"file\": [\"x\"]},"
                        "{\"type\": \"Action\", \"name\": \"wrong case\", \"file\": \"x\"},"
                        "{\"type\": \"menu\", \"name\": \"bad kids\", \"children\": \"none\"},"
                        "{\"type\": \"action\", \"name\": \"text bound\", \"file\": \"x\", \"minBodies\": \"2\","
                        " \"desc\": 3}");
        QCOMPARE(openActionsOnce(), (QStringList{"bad kids>", "text bound"}));
        EditorView* view = scene();
        // The text bound counts as none: enabled with no body selected.
        openActionsOnce();
        QVERIFY(entry(form()->menu_Actions, QStringLiteral("text bound"))->isEnabled());
        Q_UNUSED(view);
    }

    // Bounds on the selection, each row a layout's bounds, the bodies
    // selected and whether the entry is enabled.
    void boundsEnableEntries_data()
    {
        QTest::addColumn<QByteArray>("bounds");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exactly one body, one") << QByteArray(", \"minBodies\": 1, \"maxBodies\": 1") << 1 << true;
        QTest::newRow("exactly one body, none") << QByteArray(", \"minBodies\": 1, \"maxBodies\": 1") << 0 << false;
        QTest::newRow("exactly one body, two") << QByteArray(", \"minBodies\": 1, \"maxBodies\": 1") << 2 << false;
        QTest::newRow("no body allowed, none") << QByteArray(", \"maxBodies\": 0") << 0 << true;
        QTest::newRow("no body allowed, one") << QByteArray(", \"maxBodies\": 0") << 1 << false;
        QTest::newRow("an object bound is ignored") << QByteArray(", \"minObjects\": 3") << 0 << true;
        QTest::newRow("a joint bound with bodies") << QByteArray(", \"minJoints\": 1") << 2 << false;
    }
    void boundsEnableEntries()
    {
        QFETCH(QByteArray, bounds);
        QFETCH(int, selected);
        QFETCH(bool, enabled);
        layout("f", action("bounded", "x", bounds));
        EditorView* view = scene({b2Vec2(-3, 0), b2Vec2(3, 0)});
        EditorDocument* doc = view->getDocument();
        std::vector<MetaBody*> bodies(doc->getMetaBodies().begin(), doc->getMetaBodies().end());
        // Shift held adds to the selection. It is held on the display, which
        // the canvas asks whenever a job (the script's compile after a pause)
        // has run meanwhile.
        windowtest::DisplayKeys keys;
        QVERIFY2(keys.available(), "the display takes no keys from tests (its test extension)");
        DocumentCanvas* canvas = view->getCanvas();
        for (int i = 0; i < selected; i++) {
            // The canvas takes Shift from the moves too, so it goes down
            // after the move onto the body.
            const b2Vec2 p = bodies[size_t(i)]->getB2Body()->GetPosition();
            canvas->setFocus();
            QTRY_VERIFY(canvas->hasFocus());
            QTest::mouseMove(canvas->windowHandle(), MainWindowFixture::pixelOf(view, p));
            const Qt::KeyboardModifiers modifiers = i > 0 ? Qt::ShiftModifier : Qt::NoModifier;
            if (i > 0) {
                QVERIFY(keys.press(Qt::Key_Shift));
                QTRY_VERIFY(canvas->m_keysDown.count(Qt::Key_Shift));
            }
            MainWindowFixture::activatedLongAgo(view);
            QTest::mouseClick(canvas->windowHandle(), Qt::LeftButton, modifiers, MainWindowFixture::pixelOf(view, p));
            if (i > 0) {
                QVERIFY(keys.release(Qt::Key_Shift));
                QTRY_VERIFY(!canvas->m_keysDown.count(Qt::Key_Shift));
            }
        }
        QCOMPARE(doc->getSelectedBodyCount(), selected);
        openActionsOnce();
        QCOMPARE(entry(form()->menu_Actions, QStringLiteral("bounded"))->isEnabled(), enabled);
    }

    // Without a view every action is disabled; an item asked without a view
    // or for a view without a document says yes.
    void withoutAViewEverythingIsDisabled()
    {
        layout("f", action("any", "x") + "," + action("bounded", "x", ", \"minBodies\": 1"));
        QMenu menu;
        m_window->buildCustomMenu(nullptr, &menu);
        QCOMPARE(texts(&menu), (QStringList{"any", "bounded"}));
        for (QAction* entry : menu.actions())
            QVERIFY(!entry->isEnabled());
        CustomActionMenuItem item(QStringLiteral("f"), QStringLiteral("t"), QStringLiteral("f/t"), QString());
        item.addValidCondition({0, 0, 1});
        QVERIFY(item.shouldBeEnabled(nullptr));
        EditorView* view = scene();
        QVERIFY(!item.shouldBeEnabled(view));
    }

    // Ten openings of a menu with sub-menus leave one set of them.
    void openingsDoNotPileUpSubMenus()
    {
        layout("f", "{\"type\": \"menu\", \"name\": \"One\", \"children\": [{\"type\": \"menu\", \"name\": \"Two\","
                    " \"children\": [" + action("deep", "x") + "]}]}," +
                        "{\"type\": \"menu\", \"name\": \"Three\", \"children\": []}");
        for (int i = 0; i < 10; i++)
            openActionsOnce();
        QCOMPARE(form()->menu_Actions->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
        QCOMPARE(form()->menu_Actions->findChildren<QMenu*>().size(), 3);
        QCOMPARE(form()->menu_Actions->findChildren<CustomAction*>().size(), 1);
    }

    // Scene > Actions, a click on an entry: its edits are one undo step
    // named by "desc", or "script execution" without; during the run the
    // script sees its bare folder, and "" after.
    void sceneActionsRunAsOneStep()
    {
        write(QStringLiteral("config/actionMenu/tools/sub/two.ks"),
              "#include \"helper.ks\"\nvoid main() { print('folder [' + getCurrentActionMenuFolder() + ']');"
              " two(); }\n");
        write(QStringLiteral("config/actionMenu/tools/sub/helper.ks"),
              "\nvoid two() { addBody(-1, '{\"type\":\"static\"}'); addBody(-1, '{\"type\":\"static\"}'); }\n");
        layout("tools", action("Two bodies", "sub/two", ", \"desc\": \"add two bodies\"") + "," +
                            action("Plain", "sub/two"));
        EditorView* view = scene();
        LogCapture log;
        openSceneActions();
        m_window->screenshot("actions-scene-menu");
        clickEntry(form()->menu_Actions, entry(form()->menu_Actions, QStringLiteral("Two bodies")));
        QTRY_COMPARE(view->getDocument()->getBodyCount(), 2);
        QCOMPARE(undoSteps(view), 1);
        QCOMPARE(lastStep(view), QStringLiteral("add two bodies"));
        QVERIFY2(log.text().contains("folder [tools]"), qPrintable(log.text()));
        QCOMPARE(m_window->getLastExecutedCustomActionMenuFolder(), QString());
        QString after = QStringLiteral("void main() { print('after [' + getCurrentActionMenuFolder() + ']'); }");
        QVERIFY(m_window->executeScript(after, QString()));
        QVERIFY2(log.text().contains("after []"), qPrintable(log.text()));

        openSceneActions();
        clickEntry(form()->menu_Actions, entry(form()->menu_Actions, QStringLiteral("Plain")));
        QTRY_COMPARE(view->getDocument()->getBodyCount(), 4);
        QCOMPARE(lastStep(view), QStringLiteral("script execution"));
        closeMenus();
    }

    // A missing script file: an ERROR naming it, nothing runs.
    void aMissingScriptIsAnError()
    {
        layout("tools", action("Gone", "gone"));
        EditorView* view = scene();
        LogCapture log;
        openActionsOnce();
        entry(form()->menu_Actions, QStringLiteral("Gone"))->trigger();
        QVERIFY2(log.text().contains("Could not find file 'config/actionMenu/tools/gone.ks'"), qPrintable(log.text()));
        QCOMPARE(undoSteps(view), 0);
    }

    // As a new user: right-click on empty canvas, New, Body with box, from
    // the repository's own actions: a box at the mouse, one undo step, and
    // Control+Z takes it away. Joining needs two selected bodies.
    void theShippedActionsMakeABoxAtTheMouse()
    {
        const QString shipped = testDataDir() + QStringLiteral("/../../config/actionMenu");
        QDirIterator files(shipped, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile source(path);
            QVERIFY(source.open(QIODevice::ReadOnly));
            write(QStringLiteral("config/actionMenu/") + QDir(shipped).relativeFilePath(path), source.readAll());
        }
        g_useRightClickActionMenu = true;
        EditorView* view = scene();
        EditorDocument* doc = view->getDocument();
        const b2Vec2 at(2, 1);
        bool clicked = false;
        QVERIFY(rightClick(view, at, [&](QMenu* menu) {
            QAction* newMenu = entry(menu, QStringLiteral("New"));
            QVERIFY(newMenu && newMenu->menu());
            QAction* join = entry(menu, QStringLiteral("Join two selected bodies"));
            QVERIFY(join && join->menu());
            for (QAction* joint : join->menu()->actions())
                QVERIFY2(!joint->isEnabled(), qPrintable(joint->text()));
            hoverAt(menu, newMenu);
            QTRY_VERIFY(newMenu->menu()->isVisible());
            m_window->screenshot("actions-right-click-new");
            QAction* box = entry(newMenu->menu(), QStringLiteral("Body with box"));
            QVERIFY(box && box->isEnabled());
            clickEntry(newMenu->menu(), box);
            clicked = true;
        }));
        QVERIFY(clicked);
        QTRY_COMPARE(doc->getBodyCount(), 1);
        QCOMPARE(undoSteps(view), 1);
        QCOMPARE(lastStep(view), QStringLiteral("new body with box"));
        MetaBody* body = windowtest::onlyBody(doc);
        QVERIFY(body);
        const b2Vec2 mouse = worldOf(view, MainWindowFixture::pixelOf(view, at));
        QVERIFY2(b2Distance(body->getB2Body()->GetPosition(), mouse) < 0.05f,
                 qPrintable(QStringLiteral("%1, %2").arg(double(body->getB2Body()->GetPosition().x))
                                .arg(double(body->getB2Body()->GetPosition().y))));
        QCOMPARE(int(doc->getMetaFixtures().size()), 1);

        view->getCanvas()->setFocus();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(doc->getBodyCount(), 0);
    }

    // An action and a KEY_1 hook ask yes/no and a number, answered with keys.
    void actionsAndHooksAskTheUser()
    {
        const QByteArray ask = "void main() { if (queryYesNo('Add bodies?')) {"
                               " int n = int(queryNumericValue('How many?', 1));"
                               " for (int i = 0; i < n; i++) addBody(-1, '{\"type\":\"static\"}'); } }\n";
        write(QStringLiteral("config/actionMenu/ask/ask.ks"), ask);
        layout("ask", action("Ask", "ask", ", \"desc\": \"asked\""));
        write(QStringLiteral("config/scripthooks.json"),
              "{\"events\": [{\"trigger\": \"KEY_1\", \"scripts\": [\"config/actionMenu/ask/ask.ks\"]}]}");
        g_scriptHooksManager->load();
        const auto answers = [](const char* count) {
            return std::vector<ModalDriver::Step>{
                [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
                [count](QWidget* dialog) {
                    QLineEdit* field = dialog->findChild<QLineEdit*>();
                    QVERIFY(field);
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(field, QString::fromLatin1(count));
                    QTest::keyClick(field, Qt::Key_Return);
                }};
        };
        EditorView* view = scene();
        {
            ModalDriver driver(answers("3"));
            openActionsOnce();
            entry(form()->menu_Actions, QStringLiteral("Ask"))->trigger();
            QVERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
        }
        QCOMPARE(view->getDocument()->getBodyCount(), 3);
        QCOMPARE(lastStep(view), QStringLiteral("asked"));
        {
            ModalDriver driver(answers("2"));
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            view->getCanvas()->setFocus();
            QTest::keyClick(m_window->windowHandle(), Qt::Key_1);
            QVERIFY(driver.allStepsDone());
        }
        QCOMPARE(view->getDocument()->getBodyCount(), 5);
        QCOMPARE(undoSteps(view), 2);
        QFile::remove(QStringLiteral("config/scripthooks.json"));
        g_scriptHooksManager->load();
    }
};

QTEST_MAIN(TstActionMenus)
#include "tst_actionmenus.moc"
