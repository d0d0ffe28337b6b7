// Script jobs under the interactive window: the waiting dialog comes only for
// long jobs, the user can stop a script that never ends with a real click on
// Cancel, and nothing else takes input while a job runs.
#include "scripting/WaitingDialog.h"
#include "support/InteractiveWindow.h"

#include <angelscript.h>

#include <QElapsedTimer>
#include <QPushButton>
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
        m_app.reset(new InteractiveWindow);
        QVERIFY(m_app->exposed());
        asIScriptEngine* engine = m_app->doc->getScriptEngine();
        QVERIFY(engine->RegisterGlobalFunction("void sleep(int)", asFUNCTION(sleepNative), asCALL_CDECL) >= 0);
    }

    void cleanupTestCase() { m_app.reset(); }

    void shortJobsNeverShowTheDialog()
    {
        bool shown = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (WaitingDialog* dialog = waitingDialog(m_app->window.get()))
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
        // The job ran to its end; how soon after is not this test's to time.
        QVERIFY(clock.elapsed() >= 2000);
        QVERIFY(!early.visible);
        QVERIFY(late.visible);
        QCOMPARE(late.label, QStringLiteral("Tidying the scene..."));
        QVERIFY(late.cancelVisible);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!waitingDialog(m_app->window.get()));
        QCOMPARE(m_app->doc->getWorld()->GetGravity(), b2Vec2(1, 2));
    }

    void cancelStopsAScriptThatNeverEnds()
    {
        QElapsedTimer sinceClick;
        QTimer::singleShot(800, [&] {
            WaitingDialog* dialog = waitingDialog(m_app->window.get());
            QVERIFY(dialog && dialog->isVisible());
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            sinceClick.start();
        });
        QVERIFY(!run("setGravity(5, 5); while (true) {}"));
        QVERIFY(sinceClick.isValid());
        QVERIFY(sinceClick.elapsed() < 1000);
        // The edit before the cancel stays, as one step.
        QCOMPARE(m_app->doc->getWorld()->GetGravity(), b2Vec2(5, 5));
        // And the editor goes on: the next job runs.
        QVERIFY(run("setGravity(6, 6);"));
        QCOMPARE(m_app->doc->getWorld()->GetGravity(), b2Vec2(6, 6));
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
        return EditorDocument::runScript_oneOffContext(m_app->doc.get(), QString::fromUtf8(script), QString(), waitingText);
    }

    Seen look()
    {
        Seen seen;
        if (WaitingDialog* dialog = waitingDialog(m_app->window.get())) {
            seen.visible = dialog->isVisible();
            seen.label = dialog->labelText();
            seen.cancelVisible = dialog->cancelButton()->isVisible();
        }
        return seen;
    }

    std::unique_ptr<InteractiveWindow> m_app;
};

QTEST_MAIN(TestScriptJobs)
#include "tst_scriptjobs.moc"
