// Keys held with Ctrl, Alt or Meta that reach the scene view, as they do when
// the window's command for them is disabled: a saved scene with a selected
// body, then the window's shortcuts with their actions disabled and the
// view's own keys with each modifier. No tool starts, no step is recorded
// and the scene stays as saved.
#include "mainwindow/windowTestSupport.h"

#include "support/MainWindowFixture.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace windowtest;

class TstStrayKeys : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_window;
    EditorView* m_view = nullptr;

    QString scene() const { return m_dir.filePath(QStringLiteral("keys.kelp")); }
    EditorDocument* doc() { return m_view->getDocument(); }
    uint32_t word() { return m_view->getSharedControlState()->word; }
    QWindow* canvasWindow() { return m_view->getCanvas()->windowHandle(); }
    QPoint pixelOf(b2Vec2 p) { return MainWindowFixture::pixelOf(m_view, p); }
    // Through the window system to the focused canvas, as the keyboard sends it.
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        m_view->getCanvas()->setFocus();
        QTRY_VERIFY(m_view->getCanvas()->hasFocus());
        QTest::keyClick(m_window->windowHandle(), Qt::Key(key), modifiers);
    }
    // A menu of the menu bar opened by Alt and its letter is the menu bar's
    // own; any other popup would be the view's.
    bool closeMenuBarPopup()
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return true;
        const bool ours = popup->parentWidget() == m_window->menuBar();
        popup->close();
        return ours;
    }
    // The window's commands whose keys hold Ctrl, Alt or Meta, with their
    // enabled state; the test disables them so that their keys reach the view.
    std::vector<std::pair<QAction*, bool>> commandsWithModifiers()
    {
        std::vector<std::pair<QAction*, bool>> commands;
        for (QAction* action : m_window->findChildren<QAction*>()) {
            const QKeySequence keys = action->shortcut();
            const int modifiers = keys.isEmpty() ? 0 : keys[0] & int(Qt::KeyboardModifierMask);
            if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                commands.emplace_back(action, action->isEnabled());
        }
        return commands;
    }
    // Two commands may share keys (Run and Reload): all are off at once.
    static void disable(const std::vector<std::pair<QAction*, bool>>& commands)
    {
        for (const auto& command : commands)
            command.first->setEnabled(false);
    }
    static void restore(const std::vector<std::pair<QAction*, bool>>& commands)
    {
        for (const auto& command : commands)
            command.first->setEnabled(command.second);
    }
    QByteArray savedFile() { return fileBytes(scene()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_maximizeAfterOpeningDocument = true;
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1100, 800)));
        QVERIFY(m_window->ready());
    }
    void cleanupTestCase() { m_window.reset(); }
    // A saved scene with one box at the origin, shown, the box selected.
    void init()
    {
        writeScene(scene(), {b2Vec2(0, 0)});
        auto* opened = new EditorDocument(scene(), nullptr);
        QVERIFY(opened->isValid());
        m_view = m_window->addEditorView(opened);
        m_view->getCanvas()->m_viewCenter.Set(0, 0);
        m_view->getCanvas()->m_viewVerticalSpan = 10;
        QCoreApplication::processEvents();
        MainWindowFixture::clickAt(m_view, b2Vec2(0, 0));
        QVERIFY(m_view->haveSelection());
    }
    void cleanup()
    {
        if (m_view)
            doc()->setClean();
        m_window->workspace()->closeAllSubWindows();
        QTRY_VERIFY(m_window->workspace()->subWindowList().isEmpty());
        m_view = nullptr;
    }

    // The user's way in: Ctrl+S saves the selection step away, the second
    // Ctrl+S finds Save disabled. No scaling starts, and the mouse and a
    // click afterwards leave the saved scene as it is.
    void ctrlSTwiceWithASelectionStartsNothing()
    {
        QVERIFY(m_window->form()->action_Save->isEnabled());
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!m_window->form()->action_Save->isEnabled());
        const QByteArray saved = savedFile();
        const Json::Value scene = doc()->writeMetaworld(m_dir.path());

        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(word(), 0u);
        QVERIFY2(!m_window->statusBar()->currentMessage().contains(QLatin1String("Scaling")),
                 qPrintable(m_window->statusBar()->currentMessage()));
        QCOMPARE(savedFile(), saved);
        QTest::mouseMove(canvasWindow(), pixelOf(b2Vec2(1, 1)));
        QTest::mouseMove(canvasWindow(), pixelOf(b2Vec2(2, 2)));
        QTest::mouseClick(canvasWindow(), Qt::LeftButton, Qt::NoModifier, pixelOf(b2Vec2(2, 2)));
        QCOMPARE(word(), 0u);
        QVERIFY(!doc()->hasUnsavedChanges());
        QVERIFY(doc()->writeMetaworld(m_dir.path()) == scene);
    }

    // Every shortcut of the window that holds Ctrl, Alt or Meta, its action
    // disabled, pressed over the selected box while idle and while moving it.
    void disabledShortcutsReachNoTool()
    {
        const auto commands = commandsWithModifiers();
        QVERIFY2(commands.size() >= 14, qPrintable(QString::number(commands.size())));
        const Json::Value before = doc()->writeMetaworld(m_dir.path());
        for (bool moving : {false, true}) {
            if (moving) {
                press(Qt::Key_G, Qt::NoModifier);
                QCOMPARE(word(), uint32_t(CS_TRANSLATE));
            }
            const uint32_t tool = word();
            for (const auto& command : commands) {
                disable(commands);
                const int combination = command.first->shortcut()[0];
                const QString what = QStringLiteral("%1 (%2)%3")
                                         .arg(command.first->objectName(), command.first->shortcut().toString(),
                                              moving ? " while moving" : "");
                const int steps = doc()->getUndoStack()->count();
                press(combination & ~int(Qt::KeyboardModifierMask),
                      Qt::KeyboardModifiers(combination & int(Qt::KeyboardModifierMask)));
                QVERIFY2(word() == tool, qPrintable(what));
                QVERIFY2(m_view->getEditMethod() == EM_BODY, qPrintable(what));
                QVERIFY2(doc()->getUndoStack()->count() == steps, qPrintable(what));
                QVERIFY2(!QApplication::activePopupWidget() && !QApplication::activeModalWidget(), qPrintable(what));
                QVERIFY2(m_window->workspace()->subWindowList().size() == 1, qPrintable(what));
            }
        }
        restore(commands);
        press(Qt::Key_Escape, Qt::NoModifier);
        QCOMPARE(word(), 0u);
        QVERIFY(doc()->writeMetaworld(m_dir.path()) == before);
    }

    // The view's own keys, each with Ctrl, Alt, Meta and two of them held,
    // idle and while moving the box, the window's commands on those keys
    // disabled: none acts. Alt with a letter may open a menu of the menu bar
    // instead, which is the bar's and is closed again. Escape is the
    // exception: it ends the move whatever is held with it.
    void theViewsKeysWithModifiersDoNothing()
    {
        const int keys[] = {Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F,     Qt::Key_G,      Qt::Key_T,
                            Qt::Key_L, Qt::Key_M, Qt::Key_R, Qt::Key_S,     Qt::Key_X,      Qt::Key_Y,
                            Qt::Key_Space, Qt::Key_Delete, Qt::Key_Backspace};
        const Qt::KeyboardModifiers modifierSets[] = {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier,
                                                      Qt::ControlModifier | Qt::ShiftModifier,
                                                      Qt::ControlModifier | Qt::AltModifier};
        const Json::Value before = doc()->writeMetaworld(m_dir.path());
        const int steps = doc()->getUndoStack()->count();
        const auto commands = commandsWithModifiers();
        for (bool moving : {false, true}) {
            if (moving)
                press(Qt::Key_G, Qt::NoModifier);
            const uint32_t tool = word();
            for (int key : keys) {
                for (Qt::KeyboardModifiers modifiers : modifierSets) {
                    disable(commands);
                    const QString what = QStringLiteral("%1%2").arg(QKeySequence(key | int(modifiers)).toString(),
                                                                   moving ? " while moving" : "");
                    press(key, modifiers);
                    QVERIFY2(closeMenuBarPopup(), qPrintable(what));
                    QVERIFY2(word() == tool, qPrintable(what));
                    QVERIFY2(m_view->getEditMethod() == EM_BODY, qPrintable(what));
                    QVERIFY2(doc()->getUndoStack()->count() == steps, qPrintable(what));
                    QVERIFY2(m_view->haveSelection(), qPrintable(what));
                }
            }
        }
        for (Qt::KeyboardModifiers modifiers : modifierSets) {
            disable(commands);
            const QString what = QKeySequence(Qt::Key_Escape | int(modifiers)).toString();
            press(Qt::Key_Escape, modifiers);
            QVERIFY2(word() == 0, qPrintable(what));
            press(Qt::Key_G, Qt::NoModifier);
            QCOMPARE(word(), uint32_t(CS_TRANSLATE));
        }
        press(Qt::Key_Escape, Qt::NoModifier);
        restore(commands);
        QVERIFY(doc()->writeMetaworld(m_dir.path()) == before);
        // The same keys without a command modifier still work.
        press(Qt::Key_S, Qt::NoModifier);
        QCOMPARE(word(), uint32_t(CS_SCALE));
        press(Qt::Key_X, Qt::ShiftModifier);
        QCOMPARE(word(), uint32_t(CS_SCALE | CS_LOCK_X));
        press(Qt::Key_Escape, Qt::NoModifier);
        QCOMPARE(word(), 0u);
    }
};

QTEST_MAIN(TstStrayKeys)
#include "tst_stray_keys.moc"
