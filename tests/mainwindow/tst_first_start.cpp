// The first start, with no settings yet (each test program has a settings
// folder of its own): every panel is shown exactly when its stored
// preference says so, its show action agrees, and the first F1 shows the
// manual, in a panel whose tabs and page can be read. A second start finds
// the same agreement, and the help panel where the first one left it.
#include "mainwindow/windowTestSupport.h"

#include "mainwindow/HelpBrowser.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QDockWidget>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>

class TstFirstStart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    windowtest::CurrentFolder m_dir;

    Ui::MainWindow* ui() { return m_window->form(); }

    static bool stored(const char* key)
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"),
                           QStringLiteral("kelp"));
        return settings.value(QLatin1String(key)).toBool();
    }
    // Each panel: shown, its action checked, its stored preference, all one.
    void expectPanelsAgree()
    {
        const struct {
            QDockWidget* dock;
            QAction* action;
            const char* key;
        } panels[] = {
            {ui()->helpDockWidget, ui()->action_Show_help, "toolbars/helpvisible"},
            {ui()->contextHelpDockWidget, ui()->action_Show_contextHelp, "toolbars/contexthelpvisible"},
            {ui()->itemlistDockWidget, ui()->action_Show_itemlist, "toolbars/itemlistvisible"},
            {ui()->inspectorDockWidget, ui()->action_Show_inspectorPanel, "toolbars/inspectorvisible"},
            {ui()->redezozuviDockWidget, ui()->action_Show_script, "toolbars/scriptvisible"},
            {ui()->undoStackDockWidget, ui()->action_Show_UndoStack, "toolbars/undostackvisible"},
            {ui()->logDockWidget, ui()->action_Show_log, "toolbars/logvisible"},
        };
        for (const auto& panel : panels) {
            const QString what = panel.dock->objectName();
            QVERIFY2(panel.dock->isVisible() == stored(panel.key), qPrintable(what));
            QVERIFY2(panel.action->isChecked() == stored(panel.key), qPrintable(what));
        }
    }

    // Both tabs of the help panel whole, and a page wide enough to read.
    void expectHelpReadable()
    {
        QTabWidget* tabs = ui()->helpTabWidget;
        QTRY_VERIFY(tabs->isVisible());
        m_window->screenshot(QStringLiteral("first-start-help"));
        QVERIFY2(tabs->width() >= tabs->tabBar()->sizeHint().width(),
                 qPrintable(QStringLiteral("tabs %1 wide, %2 needed").arg(tabs->width())
                                .arg(tabs->tabBar()->sizeHint().width())));
        auto* manual = m_window->findChild<HelpBrowser*>(QStringLiteral("helpBrowser"));
        QVERIFY2(manual->width() >= 400 && manual->height() >= 300,
                 qPrintable(QStringLiteral("page %1 x %2").arg(manual->width()).arg(manual->height())));
        QVERIFY(m_window->screen()->availableGeometry().contains(ui()->helpDockWidget->frameGeometry()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        windowtest::copyTestHelpCollection(m_dir);
    }

    void theFirstF1ShowsTheManual()
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"),
                           QStringLiteral("kelp"));
        QVERIFY2(!QFile::exists(settings.fileName()), qPrintable(settings.fileName()));
        startFromSettingsFile(m_window);
        QVERIFY(!ui()->helpDockWidget->isVisible());
        QVERIFY(!ui()->contextHelpDockWidget->isVisible());
        QVERIFY(ui()->itemlistDockWidget->isVisible());
        expectPanelsAgree();

        QTest::keyClick(m_window->windowHandle(), Qt::Key_F1);
        QTRY_VERIFY(ui()->helpDockWidget->isVisible());
        auto* manual = m_window->findChild<HelpBrowser*>(QStringLiteral("helpBrowser"));
        QVERIFY(manual);
        QVERIFY(manual->toPlainText().contains(QLatin1String("Welcome")));
        QVERIFY(stored("toolbars/helpvisible"));
        expectPanelsAgree();
        expectHelpReadable();
        const QRect helpPlace = ui()->helpDockWidget->geometry();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F9);
        QTRY_VERIFY(ui()->contextHelpDockWidget->isVisible());
        expectPanelsAgree();

        // The next start shows what this one left.
        quitWindow(m_window);
        startFromSettingsFile(m_window);
        QVERIFY(ui()->helpDockWidget->isVisible());
        expectPanelsAgree();
        QVERIFY(ui()->helpDockWidget->isFloating());
        QCOMPARE(ui()->helpDockWidget->geometry(), helpPlace);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F1);
        QTRY_VERIFY(!ui()->helpDockWidget->isVisible());
        expectPanelsAgree();
        quitWindow(m_window);
    }
};

QTEST_MAIN(TstFirstStart)
#include "tst_first_start.moc"
