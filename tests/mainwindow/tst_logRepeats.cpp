// Files that ask for thousands of error lines: a scene of refused definition
// names and a hooks file naming missing scripts. The log panel and the log
// file show the first few and one line for the rest, and the window answers.
#include "mainwindow/windowTestSupport.h"

#include "mainwindow/LogTextBrowser.h"
#include "scripttools/ScriptHooksManager.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

using windowtest::CurrentFolder;
using windowtest::writeFile;

class TstLogRepeats : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    CurrentFolder m_folder;

    Ui::MainWindow* ui() { return m_window->form(); }

    // The panel's lines that hold the text.
    QStringList panelLines(const QString& text)
    {
        QStringList lines;
        for (QTextBlock block = ui()->logTextBrowser->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().contains(text))
                lines << block.text();
        }
        return lines;
    }
    // Without the time stamp, as the log file's lines read after their label.
    static QString withoutTime(const QString& line) { return line.mid(line.indexOf(QLatin1String(": ")) + 2); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QDir().mkpath(QStringLiteral("config"));
    }
    void init()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 700)));
        QVERIFY(m_window->ready());
        ui()->logDockWidget->show();
        ui()->logTextBrowser->clear();
    }
    void cleanup() { m_window.reset(); }

    // Three thousand definitions the scene file cannot have.
    void refusedDefinitionsAreSummarised()
    {
        QByteArray definitions;
        for (int i = 0; i < 3000; i++)
            definitions += (i ? "," : "") + QByteArray("{\"class\":\"body\",\"name\":\"no.") + QByteArray::number(i)
                           + "\",\"type\":\"int\"}";
        writeFile("refusals.kelp", "{\"customPropertyDefs\":[" + definitions
                                       + "],\"metaworld\":{\"metabody\":[{\"id\":1,\"type\":\"dynamic\"}]}}");
        LogCapture log;
        m_window->openFiles({m_folder.filePath("refusals.kelp")});
        QTRY_VERIFY(ui()->workspace->getActiveEditorView());

        const QString summary = QStringLiteral("... and %L1 more definitions refused").arg(3000 - g_logRepeatsShown);
        const QStringList refused = panelLines(QStringLiteral("Could not add property 'no."));
        QCOMPARE(refused.size(), g_logRepeatsShown);
        QVERIFY2(withoutTime(refused.first()).startsWith("Could not add property 'no.0' to class 'body'"),
                 qPrintable(refused.first()));
        QCOMPARE(panelLines(summary).size(), 1);
        QVERIFY2(panelLines(QStringLiteral("no.2999")).isEmpty(), "the last refusals are only counted");

        QCOMPARE(log.lines().filter(QStringLiteral("Could not add property 'no.")).size(), g_logRepeatsShown);
        QCOMPARE(log.lines().count(QStringLiteral("[* ERROR  ]: ") + summary), 1);
        windowtest::saveScreenshot(m_window.get(), "log-refused-definitions");
    }

    // A hooks file naming two thousand scripts that are not there, read as at
    // start-up.
    void missingHookScriptsAreSummarised()
    {
        QByteArray scripts;
        for (int i = 0; i < 2000; i++)
            scripts += (i ? "," : "") + QByteArray("\"missing") + QByteArray::number(i) + ".ks\"";
        writeFile(QString::fromLatin1(ScriptHooksManager::s_hooksFile),
                  "{\"events\":[{\"trigger\":\"KEY_1\",\"scripts\":[" + scripts + "]},{\"trigger\":\"KEY_2\",\"scripts\":["
                      + scripts + "]}]}");
        ScriptHooksManager hooks;
        LogCapture log;
        QVERIFY(hooks.load());
        const QString summary = QStringLiteral("... and %L1 more hook scripts not found").arg(4000 - g_logRepeatsShown);
        QCOMPARE(panelLines(QStringLiteral("Could not find script file")).size(), g_logRepeatsShown);
        QCOMPARE(panelLines(summary).size(), 1);
        QCOMPARE(log.lines().filter(QStringLiteral("Could not find script file")).size(), g_logRepeatsShown);
        QCOMPARE(log.lines().count(QStringLiteral("[* ERROR  ]: ") + summary), 1);
        windowtest::saveScreenshot(m_window.get(), "log-missing-hooks");
    }
};

QTEST_MAIN(TstLogRepeats)
#include "tst_logRepeats.moc"
