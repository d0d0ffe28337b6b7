// The first start, with no settings yet (each test program has a settings
// folder of its own): every panel is shown exactly when its stored
// preference says so, its show action agrees, and the first F1 shows the
// manual. A second start finds the same agreement.
#include "mainwindow/windowTestSupport.h"

#include "mainwindow/HelpBrowser.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QDockWidget>
#include <QSettings>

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
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F9);
        QTRY_VERIFY(ui()->contextHelpDockWidget->isVisible());
        expectPanelsAgree();

        // The next start shows what this one left.
        quitWindow(m_window);
        startFromSettingsFile(m_window);
        QVERIFY(ui()->helpDockWidget->isVisible());
        expectPanelsAgree();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F1);
        QTRY_VERIFY(!ui()->helpDockWidget->isVisible());
        expectPanelsAgree();
        quitWindow(m_window);
    }
};

QTEST_MAIN(TstFirstStart)
#include "tst_first_start.moc"
