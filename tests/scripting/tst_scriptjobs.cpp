// Script jobs under the interactive window: the waiting dialog comes only for
// long jobs, the user can stop a script that never ends with a real click on
// Cancel, and nothing else takes input while a job runs.
#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"
#include "scripting/WaitingDialog.h"

#include <angelscript.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace AngelScript;

namespace {

void sleepNative(int ms)
{
    QThread::msleep((unsigned long)ms);
}

// What the waiting dialog showed, looked at from inside the job's pumping.
struct Seen {
    bool visible = false;
    QString label;
    bool cancelVisible = false;
};

WaitingDialog* waitingDialog(QWidget* window)
{
    return window->findChild<WaitingDialog*>();
}

} // namespace

class TestScriptJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        g_backupFolderLocation = m_dir.path();
        g_nonInteractive = false;
        g_textAreaMutex = &m_textMutex;
        m_window.reset(new MainWindow);
        g_mainWindow = m_window.get();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_doc.reset(new EditorDocument);
        asIScriptEngine* engine = m_doc->getScriptEngine();
        QVERIFY(engine->RegisterGlobalFunction("void sleep(int)", asFUNCTION(sleepNative), asCALL_CDECL) >= 0);
    }

    void cleanupTestCase()
    {
        m_doc.reset();
        m_window.reset();
        g_mainWindow = nullptr;
        g_textAreaMutex = nullptr;
        g_nonInteractive = true;
    }

    void shortJobsNeverShowTheDialog()
    {
        bool shown = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (WaitingDialog* dialog = waitingDialog(m_window.get()))
                shown = shown || dialog->isVisible();
        });
        watch.start(10);
        QVERIFY(run("sleep(300);"));
        QVERIFY(!shown);
    }

    void aLongJobShowsTheCallersTextUntilItEnds()
    {
        Seen early, late;
        QTimer::singleShot(250, [&] { early = look(); });
        QTimer::singleShot(1200, [&] { late = look(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run("sleep(2000); setGravity(1, 2);", QStringLiteral("Tidying the scene...")));
        QVERIFY(clock.elapsed() < 2600);
        QVERIFY(!early.visible);
        QVERIFY(late.visible);
        QCOMPARE(late.label, QStringLiteral("Tidying the scene..."));
        QVERIFY(late.cancelVisible);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!waitingDialog(m_window.get()));
        QCOMPARE(m_doc->getWorld()->GetGravity(), b2Vec2(1, 2));
    }

    void cancelStopsAScriptThatNeverEnds()
    {
        QElapsedTimer sinceClick;
        QTimer::singleShot(800, [&] {
            WaitingDialog* dialog = waitingDialog(m_window.get());
            QVERIFY(dialog && dialog->isVisible());
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            sinceClick.start();
        });
        QVERIFY(!run("setGravity(5, 5); while (true) {}"));
        QVERIFY(sinceClick.isValid());
        QVERIFY(sinceClick.elapsed() < 1000);
        // The edit before the cancel stays, as one step.
        QCOMPARE(m_doc->getWorld()->GetGravity(), b2Vec2(5, 5));
        // And the editor goes on: the next job runs.
        QVERIFY(run("setGravity(6, 6);"));
        QCOMPARE(m_doc->getWorld()->GetGravity(), b2Vec2(6, 6));
    }

    void onlyTheWaitingDialogTakesInputDuringAJob()
    {
        QPushButton other(QStringLiteral("Elsewhere"));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        int clicks = 0;
        connect(&other, &QPushButton::clicked, [&] { clicks++; });
        QTimer::singleShot(200, [&] { QTest::mouseClick(&other, Qt::LeftButton); });
        QVERIFY(run("sleep(600);"));
        QCOMPARE(clicks, 0);
        QTest::mouseClick(&other, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

private:
    bool run(const char* script, const QString& waitingText = QStringLiteral("Running script..."))
    {
        return EditorDocument::runScript_oneOffContext(m_doc.get(), QString::fromUtf8(script), QString(), waitingText);
    }

    Seen look()
    {
        Seen seen;
        if (WaitingDialog* dialog = waitingDialog(m_window.get())) {
            seen.visible = dialog->isVisible();
            seen.label = dialog->labelText();
            seen.cancelVisible = dialog->cancelButton()->isVisible();
        }
        return seen;
    }

    QTemporaryDir m_dir;
    QMutex m_textMutex{QMutex::Recursive};
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<EditorDocument> m_doc;
};

QTEST_MAIN(TestScriptJobs)
#include "tst_scriptjobs.moc"
