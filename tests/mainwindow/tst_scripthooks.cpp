// Scripts attached to hook events, run as the user fires the events: digit
// keys, the end of a gesture, exports; and the script panel's Run and
// compile status. The hooks file lives in the test's own working folder.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "app/Settings.h"
#include "app/fileRead.h"
#include "app/jsonparse.h"
#include "app/process.h"
#include "scripting/script_hookdata.h"
#include "scripttools/ScriptHooksManager.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

using windowtest::CurrentFolder;
using windowtest::writeFile;

class TstScriptHooks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    CurrentFolder m_folder;

    Ui::MainWindow* form() { return m_window->form(); }

    // The hooks file, then loaded as at start-up.
    static void hooks(const QByteArray& events)
    {
        writeFile(QString::fromLatin1(ScriptHooksManager::s_hooksFile), "{\"events\": [" + events + "]}");
        g_scriptHooksManager->load();
    }

    // A shown scene with one box at (1, 0).
    EditorView* scene()
    {
        auto* doc = new EditorDocument;
        windowtest::addBox(doc, b2Vec2(1, 0));
        EditorView* view = m_window->showScene(doc);
        // The hooks learn Ctrl and Alt from the keys the view holds.
        m_window->compileScriptNow();
        return view;
    }
    static float bodyX(EditorView* view)
    {
        return windowtest::onlyBody(view->getDocument())->getB2Body()->GetPosition().x;
    }
    static QString lastStep(EditorView* view)
    {
        QUndoStack* stack = view->getDocument()->getUndoStack();
        return stack->text(stack->count() - 1);
    }
    // Nothing of a hook run is left over.
    static void expectAtRest()
    {
        QVERIFY(g_scriptHookData.eventName.isEmpty());
        QVERIFY(g_scriptHookData.manipulationType.isEmpty());
        QVERIFY(!g_scriptHookData.ctrlKeyDown && !g_scriptHookData.altKeyDown);
        QVERIFY(g_scriptHookData.manipulatedBodies.empty() && g_scriptHookData.droppedImages.empty());
        QVERIFY(g_enableRedrawingOfEditorViews);
        QVERIFY(!g_preventPaintEventsForModelDisplays);
        QCOMPARE(g_enableCommandMacro, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QDir().mkpath(QStringLiteral("config"));
        g_scriptHooksManager = new ScriptHooksManager;
    }
    void cleanupTestCase()
    {
        delete g_scriptHooksManager;
        g_scriptHooksManager = nullptr;
    }
    void init()
    {
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        m_window.reset();
        g_scriptHooksManager->refreshEntries();
    }

    // Control+3 runs the KEY_3 script, which learns the key and the modifiers;
    // its edit is one step named after the event.
    void aDigitKeyRunsItsScripts()
    {
        writeFile("key3.ks", "void main() {\n"
                             "  print('event ' + getHookEventName() + ' ctrl ' + (isCtrlKeyDown() ? 'on' : 'off')"
                             " + ' alt ' + (isAltKeyDown() ? 'on' : 'off') + ' lists ' + getDroppedImages().length()"
                             " + getManipulatedBodies().length() + getManipulatedVertices().length()"
                             " + ' type [' + getManipulationType() + ']');\n"
                             "  body b = getAllBodies()[0]; b.setPos(b.pos.x + 1, b.pos.y);\n"
                             "}\n");
        hooks(R"({"trigger": "KEY_3", "scripts": ["key3.ks"]})");
        EditorView* view = scene();
        LogCapture log;
        m_window->pressKey(Qt::Key_3, Qt::ControlModifier, view->getCanvas());
        QVERIFY2(log.text().contains("event KEY_3 ctrl on alt off lists 000 type []"), qPrintable(log.text()));
        QCOMPARE(bodyX(view), 2.0f);
        QCOMPARE(view->getDocument()->getUndoStack()->count(), 1);
        QCOMPARE(lastStep(view), QStringLiteral("script hook [Keypress: 3]"));
        QVERIFY2(view->parentWidget()->windowTitle().endsWith('*'), qPrintable(view->parentWidget()->windowTitle()));
        expectAtRest();
        m_window->screenshot("hooks-key3");
    }

    // A digit without scripts right after an undo keeps the redo step, the
    // clean state and the number of steps.
    void aDigitWithoutScriptsChangesNoHistory()
    {
        EditorView* view = scene();
        QUndoStack* stack = view->getDocument()->getUndoStack();
        QString edit = QStringLiteral("void main() { body b = getAllBodies()[0]; b.setPos(5, 0); }");
        QVERIFY(m_window->executeScript(edit, QString()));
        stack->setClean();
        stack->undo();
        QCOMPARE(stack->index(), 0);
        m_window->pressKey(Qt::Key_7, Qt::NoModifier, view->getCanvas());
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->index(), 0);
        QVERIFY(stack->canRedo());
        QCOMPARE(stack->cleanIndex(), 1);
        expectAtRest();
    }

    // Two scripts on the event each move the body: after the gesture's own
    // step, one step for both, undone at once by Control+Z.
    void twoGestureScriptsAreOneStep()
    {
        writeFile("move.ks", "void main() { body b = getManipulatedBodies()[0];"
                             " print('moved'); b.setPos(b.pos.x + 1, b.pos.y); }\n");
        hooks(R"({"trigger": "BODIES_MANIPULATED", "scripts": ["move.ks", "move.ks"]})");
        EditorView* view = scene();
        MainWindowFixture::clickAt(view, b2Vec2(1, 0));
        QUndoStack* stack = view->getDocument()->getUndoStack();
        const int before = stack->count();
        LogCapture log;
        m_window->pressKey(Qt::Key_G, Qt::NoModifier, view->getCanvas());
        QTest::mouseMove(view->getCanvas()->windowHandle(), MainWindowFixture::pixelOf(view, b2Vec2(3, 0)));
        QTest::mouseClick(view->getCanvas()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          MainWindowFixture::pixelOf(view, b2Vec2(3, 0)));
        QTRY_COMPARE(stack->count(), before + 2);
        QCOMPARE(lastStep(view), QStringLiteral("script hook [Bodies manipulated]"));
        QCOMPARE(log.text().count("moved"), 2);
        const float afterGesture = bodyX(view) - 2;
        QVERIFY2(afterGesture > 2.5f, qPrintable(QString::number(afterGesture)));
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
        QCOMPARE(bodyX(view), afterGesture);
        QCOMPARE(stack->count(), before + 2);
        QCOMPARE(stack->index(), before + 1);
        expectAtRest();
    }

    // The first script is missing: an ERROR names it, the second does not
    // run, and the next edit is a step of its own.
    void aMissingScriptStopsTheEvent()
    {
        writeFile("gone.ks", "void main() {}\n");
        writeFile("second.ks", "void main() { print('second ran'); }\n");
        hooks(R"({"trigger": "KEY_1", "scripts": ["gone.ks", "second.ks"]})");
        QVERIFY(QFile::remove("gone.ks"));
        EditorView* view = scene();
        LogCapture log;
        m_window->pressKey(Qt::Key_1, Qt::NoModifier, view->getCanvas());
        QVERIFY2(log.text().contains("Could not find file 'gone.ks'"), qPrintable(log.text()));
        QVERIFY(!log.text().contains("second ran"));
        expectAtRest();
        QString edit = QStringLiteral("void main() { body b = getAllBodies()[0]; b.setPos(4, 0); }");
        QVERIFY(m_window->executeScript(edit, QStringLiteral("own step")));
        QCOMPARE(lastStep(view), QStringLiteral("own step"));
    }

    // A script missing since the hooks were loaded and scripts that exist
    // but cannot be read (a folder by the name, one past the size limit) are
    // each named in one ERROR at every press of the key, while the others
    // run; one that comes back runs. An event whose only script is missing
    // reports it and leaves the history alone.
    void missingAndUnreadableScriptsAreReportedAndTheOthersRun()
    {
        writeFile("first.ks", "void main() { print('first ran'); body b = getAllBodies()[0]; b.setPos(b.pos.x + 1, b.pos.y); }\n");
        writeFile("last.ks", "void main() { print('last ran'); }\n");
        QVERIFY(QDir().mkdir("folder.ks"));
        {
            QFile big("big.ks");
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(g_maxScriptFileBytes + 1));
        }
        hooks(R"({"trigger": "KEY_6", "scripts": ["gone.ks", "first.ks", "folder.ks", "big.ks", "last.ks"]},)"
              R"({"trigger": "KEY_8", "scripts": ["gone.ks"]})");
        EditorView* view = scene();
        QUndoStack* stack = view->getDocument()->getUndoStack();
        const auto errorsNaming = [](const LogCapture& log, const char* name) {
            return log.lines().filter(QStringLiteral("ERROR")).filter(QLatin1String(name)).size();
        };
        for (int press = 1; press <= 2; ++press) {
            LogCapture log;
            m_window->pressKey(Qt::Key_6, Qt::NoModifier, view->getCanvas());
            QCOMPARE(log.text().count("first ran"), 1);
            QCOMPARE(log.text().count("last ran"), 1);
            for (const char* name : {"gone.ks", "folder.ks", "big.ks"})
                QVERIFY2(errorsNaming(log, name) == 1, qPrintable(QStringLiteral("%1 at press %2:\n%3")
                                                                       .arg(QLatin1String(name)).arg(press).arg(log.text())));
            QVERIFY(log.text().contains("Could not find file 'gone.ks'"));
            QCOMPARE(stack->count(), press);
            QCOMPARE(bodyX(view), 1.0f + press);
            expectAtRest();
        }

        {
            LogCapture log;
            m_window->pressKey(Qt::Key_8, Qt::NoModifier, view->getCanvas());
            QCOMPARE(errorsNaming(log, "gone.ks"), 1);
            QCOMPARE(stack->count(), 2);
        }
        writeFile("gone.ks", "void main() { print('back again'); }\n");
        LogCapture log;
        m_window->pressKey(Qt::Key_8, Qt::NoModifier, view->getCanvas());
        QVERIFY2(log.text().contains("back again"), qPrintable(log.text()));
        QCOMPARE(errorsNaming(log, "gone.ks"), 0);
        expectAtRest();
    }

    // An include on a hook file's first line is found.
    void anIncludeOnTheFirstLineExpands()
    {
        writeFile("lib.ks", "void shift() { body b = getAllBodies()[0]; b.setPos(b.pos.x + 3, b.pos.y); }\n");
        writeFile("uses.ks", "#include \"lib.ks\"\nvoid main() { shift(); }\n");
        hooks(R"({"trigger": "KEY_2", "scripts": ["uses.ks"]})");
        EditorView* view = scene();
        m_window->pressKey(Qt::Key_2, Qt::NoModifier, view->getCanvas());
        QCOMPARE(bodyX(view), 4.0f);
    }

    // Two dropped pictures: one step adding them, one for the hook, which
    // sees both images; afterwards the list is empty again.
    void droppedImagesReachTheHook()
    {
        writeFile("dropped.ks", "void main() { image[]@ images = getDroppedImages();"
                                " print('dropped ' + images.length() + (images[0].valid && images[1].valid ? ' valid' : ''));"
                                " body b = getAllBodies()[0]; b.setPos(7, 0); }\n");
        hooks(R"({"trigger": "IMAGES_DROPPED", "scripts": ["dropped.ks"]})");
        EditorView* view = scene();
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save("one.png"));
        QVERIFY(picture.save("two.png"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QDir::current().filePath("one.png")),
                      QUrl::fromLocalFile(QDir::current().filePath("two.png"))});
        DocumentCanvas* canvas = view->getCanvas();
        QWidget* target = m_window->workspace()->viewport();
        const QPoint at = target->mapFromGlobal(canvas->mapToGlobal(QPoint(canvas->width() / 2, canvas->height() / 2)));
        LogCapture log;
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &over);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QCOMPARE(int(view->getDocument()->getMetaImages().size()), 2);
        QVERIFY2(log.text().contains("dropped 2 valid"), qPrintable(log.text()));
        QUndoStack* stack = view->getDocument()->getUndoStack();
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->text(0), QStringLiteral("add 2 images"));
        QCOMPARE(stack->text(1), QStringLiteral("script hook [Images dropped]"));
        expectAtRest();
    }

    // R turns the selection: the hook runs behind the gesture's step; after
    // it the manipulation type is empty again.
    void aRotateGestureNamesItself()
    {
        writeFile("turned.ks", "void main() { print('turned ' + getManipulatedBodies().length()); }\n");
        hooks(R"({"trigger": "BODIES_MANIPULATED", "scripts": ["turned.ks"]})");
        EditorView* view = scene();
        MainWindowFixture::clickAt(view, b2Vec2(1, 0));
        LogCapture log;
        m_window->pressKey(Qt::Key_R, Qt::NoModifier, view->getCanvas());
        QTest::mouseMove(view->getCanvas()->windowHandle(), MainWindowFixture::pixelOf(view, b2Vec2(1, 3)));
        QTest::mouseClick(view->getCanvas()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          MainWindowFixture::pixelOf(view, b2Vec2(1, 3)));
        QTRY_VERIFY2(log.text().contains("turned 1"), qPrintable(log.text()));
        expectAtRest();
    }

    // A hook fired while another hook's scripts run is refused and leaves
    // the running hook's data alone.
    void aNestedHookIsRefused()
    {
        writeFile("slow.ks", "void main() { int n = 0; for (int i = 0; i < 3000000; i++) n += i % 3;"
                             " print('still ctrl'); print(isCtrlKeyDown()); }\n");
        writeFile("other.ks", "void main() { print('nested ran'); }\n");
        hooks(R"({"trigger": "KEY_4", "scripts": ["slow.ks"]}, {"trigger": "KEY_5", "scripts": ["other.ks"]})");
        EditorView* view = scene();
        LogCapture log;
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        view->getCanvas()->setFocus();
        // Fired from the first events the window pumps while the hook's
        // script (about a second) runs.
        bool fired = false;
        QTimer nested;
        nested.setInterval(0);
        connect(&nested, &QTimer::timeout, m_window.get(), [&] {
            if (!g_insideProcessGUIEvents)
                return;
            nested.stop();
            fired = true;
            m_window->executeKeyHook(5, view->getDocument(), view, false, false);
        });
        nested.start();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_4, Qt::ControlModifier);
        QVERIFY(fired);
        QVERIFY2(QRegularExpression("still ctrl\\n.*true").match(log.text()).hasMatch(), qPrintable(log.text()));
        QVERIFY2(!log.text().contains("nested ran"), qPrintable(log.text()));
        QVERIFY2(log.text().contains("Skipping script hook KEY_5: the scripts of KEY_4 are running"),
                 qPrintable(log.text()));
        expectAtRest();
    }

    // Quick export runs the before-export scripts ahead of the write and the
    // after-export ones behind it.
    void exportHooksRunAroundTheWrite()
    {
        writeFile("add.ks", "void main() { addBody(-1, '{\"type\":\"static\"}'); }\n");
        hooks(R"({"trigger": "BEFORE_EXPORT", "scripts": ["add.ks"]}, {"trigger": "AFTER_EXPORT", "scripts": ["add.ks"]})");
        EditorView* view = scene();
        view->getDocument()->rememberedFiles().rawInfoExport = QDir::current().filePath("out.json");
        form()->actionQuick_export->trigger();
        QFile file("out.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        Json::Value root;
        std::string errors;
        QVERIFY(parseJson(std::string_view(text.constData(), size_t(text.size())), root, errors));
        QCOMPARE(int(root["body"].size()), 2);
        QCOMPARE(view->getDocument()->getBodyCount(), 3);
        expectAtRest();
    }

    // The compile-status button shows the last compile of the panel's text.
    void theCompileStatusFollowsTheLastCompile()
    {
        scene();
        QPlainTextEdit* panel = form()->redezozuviTextEdit;
        panel->setFocus();
        panel->selectAll();
        QTest::keyClicks(panel, QStringLiteral("void main() { addBody( }"));
        QTest::mouseClick(form()->runScriptButton, Qt::LeftButton);
        QCOMPARE(form()->scriptFeedbackButton->text(), QStringLiteral("Status"));
        QCOMPARE(form()->scriptFeedbackButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/cross-circle.png"));
        m_window->screenshot("hooks-status-cross");
        panel->selectAll();
        QTest::keyClicks(panel, QStringLiteral("void main() {}"));
        QTest::mouseClick(form()->runScriptButton, Qt::LeftButton);
        QCOMPARE(m_window->scriptCompileStatusIcon(), QStringLiteral(":/icons/tick-circle.png"));
        m_window->screenshot("hooks-status-tick");
    }

    // A script handed over while a player view is current runs nowhere.
    void executeScriptNeedsAnEditorView()
    {
        EditorView* view = scene();
        m_window->workspace()->addPlayerView(view->getDocument(), view);
        QCoreApplication::processEvents();
        QString script = QStringLiteral("void main() { addBody(-1, '{\"type\":\"static\"}'); }");
        QVERIFY(!m_window->executeScript(script, QString()));
        QCOMPARE(view->getDocument()->getBodyCount(), 1);
    }
};

QTEST_MAIN(TstScriptHooks)
#include "tst_scripthooks.moc"
