// The program started on a settings file from a stranger, an older monitor
// or a lost disk: stored window sizes and positions come back on the screen,
// a pipe as the settings file neither blocks the start nor is replaced, a
// damaged one is kept beside it and the person told once, and a
// last session of thousands of missing scenes is one box, after which Ctrl+Q
// quits. Screenshots go to KELP_SCREENSHOT_DIR when it is set.
#include "mainwindow/windowTestSupport.h"

#include "dialogs/PreferencesDialog.h"
#include "dialogs/SceneSettingsDialog.h"
#include "scripttools/ScriptHooksDialog.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/SettingsFolder.h"

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <random>

#include <sys/stat.h>

using namespace windowtest;

class TstHostileSettings : public QObject
{
    Q_OBJECT

private:
    SettingsFolder m_settings;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_window;

    QString settingsFile() const { return m_settings.settingsFile(); }
    void writeSettingsFile(const QByteArray& text) { QVERIFY(m_settings.write(text)); }

    static void verifyOnScreen(QWidget* window)
    {
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY2(screen.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                .arg(window->metaObject()->className())
                                .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
    }
    // The dialog and its OK button wholly on the screen.
    static void verifyReachable(QDialog* dialog)
    {
        verifyOnScreen(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QAbstractButton* ok = buttons->buttons().first();
        const QRect global(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        QVERIFY(ok->isVisible());
        QVERIFY(dialog->screen()->availableGeometry().contains(global));
    }

    // The dialog a click opens, looked at and left with Escape.
    template <typename T>
    void verifyDialogOpenedBy(std::function<void()> open, const char* screenshot)
    {
        bool seen = false;
        ModalDriver driver({[&](QWidget* window) {
            auto* dialog = qobject_cast<T*>(window);
            QVERIFY(dialog);
            seen = true;
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            saveScreenshot(dialog, screenshot);
            verifyReachable(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }});
        open();
        QTRY_VERIFY(driver.allStepsDone());
        QTRY_VERIFY(!visibleDialog<T>());
        QVERIFY(seen);
        QCOMPARE(driver.m_unexpectedWindows, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid() && m_dir.isValid());
        g_maximizeAfterOpeningDocument = true;
    }

    void cleanup()
    {
        quitWindow(m_window);
        QFile::remove(settingsFile());
    }

    // A monitor no longer attached, and sizes up to the toolkit's limit.
    void storedGeometryComesBackOnTheScreen()
    {
        writeSettingsFile("[mainwindow]\n"
                          "pos=@Point(5000 4000)\n"
                          "size=@Size(2000000000 2000000000)\n"
                          "[preferencesdialog]\n"
                          "width=4000\n"
                          "height=3000\n"
                          "[scenesettingsdialog]\n"
                          "width=32767\n"
                          "height=32767\n"
                          "[scripthooksdialog]\n"
                          "width=100000\n"
                          "height=100000\n");
        startFromSettingsFile(m_window);
        verifyOnScreen(m_window.get());
        saveScreenshot(m_window.get(), "hostile-main-window");
        // Out of every range: the default, with a word in the log panel.
        QCOMPARE(g_scriptHookSetupDialogWidth, 760);
        QVERIFY(m_window->logTextBrowser()->toPlainText().contains(
            QStringLiteral("The settings file holds a value for 'scripthooksdialog/width' that cannot be used")));

        Ui::MainWindow* form = m_window->form();
        verifyDialogOpenedBy<PreferencesDialog>([&] { clickMenu(*m_window, form->menu_Tools, form->action_Options); },
                                                "hostile-options");
        // What the dialog was fitted to is what it stores.
        QVERIFY(g_preferencesDialogWidth <= m_window->screen()->availableGeometry().width());

        const QString scene = m_dir.filePath(QStringLiteral("scene.kelp"));
        writeScene(scene, {b2Vec2(0, 0)});
        m_window->openFiles({scene});
        QTRY_VERIFY(m_window->workspace()->getActiveEditorView());
        verifyDialogOpenedBy<SceneSettingsDialog>([&] { clickMenu(*m_window, form->menu_Scene, form->actionSceneSettings); },
                                                  "hostile-scene-settings");

        auto* hooks = m_window->findChild<QToolButton*>(QStringLiteral("openScriptHooksDialogButton"));
        QVERIFY(hooks);
        if (!hooks->isVisible()) {
            QTest::keyClick(m_window.get(), Qt::Key_F8);
            auto* library = m_window->findChild<QToolButton*>(QStringLiteral("scriptLibraryButton"));
            QTRY_VERIFY(library && library->isVisible());
            if (!hooks->isVisible())
                QTest::mouseClick(library, Qt::LeftButton);
        }
        QTRY_VERIFY(hooks->isVisible());
        verifyDialogOpenedBy<ScriptHooksDialog>([&] { QTest::mouseClick(hooks, Qt::LeftButton); },
                                                "hostile-script-hooks");
    }

    void aPipeAsTheSettingsFileNeitherBlocksTheStartNorIsReplaced()
    {
        QVERIFY(QDir(m_settings.path()).mkpath(QStringLiteral("velomar")));
        QCOMPARE(::mkfifo(QFile::encodeName(settingsFile()).constData(), 0600), 0);
        g_maxSceneFileBackups = 10;
        startFromSettingsFile(m_window);
        QCOMPARE(g_maxSceneFileBackups, 10);
        QVERIFY(m_window->logTextBrowser()->toPlainText().contains(
            QStringLiteral("The settings file '%1' is not a regular file.").arg(settingsFile())));
        quitWindow(m_window);
        struct stat node {};
        QCOMPARE(::lstat(QFile::encodeName(settingsFile()).constData(), &node), 0);
        QVERIFY(S_ISFIFO(node.st_mode));
    }

    // Random bytes as the settings file: kept beside it before the start
    // writes it anew, and told in a box and in the log panel; the next start
    // finds a file it reads whole and says nothing.
    void aDamagedSettingsFileIsKeptAndToldOnce()
    {
        std::mt19937 generator(84);
        QByteArray junk;
        for (int i = 0; i < 3000; ++i)
            junk += char(generator() & 0xff);
        writeSettingsFile(junk);

        QString shown;
        ModalDriver driver({[&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            shown = box->text();
            saveScreenshot(box, "damaged-settings");
            QTest::keyClick(box, Qt::Key_Return);
        }});
        startFromSettingsFile(m_window);
        QTRY_VERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);

        const QDir folder = QFileInfo(settingsFile()).dir();
        const QStringList kept = folder.entryList({QStringLiteral("kelp-*.ini")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString copy = folder.filePath(kept[0]);
        QCOMPARE(fileBytes(copy), junk);
        QVERIFY2(shown.contains(copy), qPrintable(shown));
        QVERIFY(m_window->logTextBrowser()->toPlainText().contains(copy));
        quitWindow(m_window);

        startFromSettingsFile(m_window);
        // A box the start queued would be open by now: the window showing ran
        // the events that open it.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!m_window->logTextBrowser()->toPlainText().contains(QStringLiteral("cannot read")));
        QCOMPARE(folder.entryList({QStringLiteral("kelp-*.ini")}, QDir::Files), kept);
        for (const QString& name : kept)
            QFile::remove(folder.filePath(name));
    }

    void aSessionOfThousandsOfMissingScenesIsOneBoxAndCtrlQQuits()
    {
        QStringList session;
        for (int i = 0; i < 5000; ++i)
            session << m_dir.filePath(QStringLiteral("gone-%1.kelp").arg(i));
        g_openMostRecentFileAfterStartup = true;
        g_lastSessionOpenedFilesList = session;
        writeSettings();
        g_openMostRecentFileAfterStartup = false;
        g_lastSessionOpenedFilesList.clear();

        QString shown;
        ModalDriver driver({[&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            shown = box->text();
            saveScreenshot(box, "missing-session");
            QTest::keyClick(box, Qt::Key_Escape);
        }});
        startFromSettingsFile(m_window);
        QTRY_VERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        QVERIFY2(shown.startsWith(QStringLiteral("5000 files do not exist:\n%1\n").arg(session[0])), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("\n%1\n... and 4990 more.").arg(session[9])), qPrintable(shown));
        QVERIFY(m_window->logTextBrowser()->toPlainText().contains(QStringLiteral("5000 files do not exist:")));

        QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!m_window->isVisible());
        g_openMostRecentFileAfterStartup = false;
        g_lastSessionOpenedFilesList.clear();
        writeSettings();
    }
};

QTEST_MAIN(TstHostileSettings)
#include "tst_hostile_settings.moc"
