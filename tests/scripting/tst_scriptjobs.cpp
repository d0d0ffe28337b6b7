// Script jobs under the interactive window: the waiting dialog comes only for
// long jobs, the user can stop a script that never ends with a real click on
// Cancel, and nothing else takes input while a job runs. Jobs are held at a
// line of their script until the test lets them go, and the wait for a job is
// followed by its polls, so that nothing here depends on how fast the
// machine is.
#include "scripting/WaitingDialog.h"
#include "support/JobGate.h"
#include "support/MainWindowFixture.h"
#include "support/WaitPolls.h"

#include <angelscript.h>

#include <QPushButton>
#include <QTimer>

#include <memory>
#include <vector>

using namespace AngelScript;

namespace {

JobGate s_gate;

void holdNative()
{
    s_gate.hold();
}

WaitingDialog* waitingDialog(QWidget* window)
{
    return window->findChild<WaitingDialog*>();
}

// Notes the poll at which a waiting dialog is shown, and which were shown.
class DialogShows : public QObject
{
public:
    explicit DialogShows(const WaitPolls& polls) : m_polls(polls) { qApp->installEventFilter(this); }
    ~DialogShows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WaitingDialog*>(watched))
            atPoll.push_back(m_polls.count() - 1);
        return false;
    }
    std::vector<int> atPoll;

private:
    const WaitPolls& m_polls;
};

} // namespace

class TestScriptJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_app.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_app->ready());
        asIScriptEngine* engine = m_app->detachedDoc()->getScriptEngine();
        QVERIFY(engine->RegisterGlobalFunction("void hold()", asFUNCTION(holdNative), asCALL_CDECL) >= 0);
    }

    void cleanupTestCase() { m_app.reset(); }

    void init() { s_gate.reset(); }
    void cleanup() { QVERIFY(!s_gate.timedOut()); }

    // The dialog shows at the fifth poll of the wait: a job that ends
    // before it never shows one, however long that took here.
    void aJobEndingBeforeTheFifthPollShowsNoDialog()
    {
        WaitPolls polls;
        DialogShows shows(polls);
        QVERIFY(run("setGravity(3, 4);"));
        QCOMPARE(int(shows.atPoll.size()), polls.count() >= 5 ? 1 : 0);
        QCOMPARE(m_app->detachedDoc()->getWorld()->GetGravity(), b2Vec2(3, 4));
    }

    void aLongJobShowsTheCallersTextUntilItEnds()
    {
        WaitPolls polls;
        DialogShows shows(polls);
        Seen late;
        bool visibleToTheEnd = true;
        polls.onPoll = [&](int poll) {
            if (!shows.atPoll.empty())
                visibleToTheEnd = visibleToTheEnd && look().visible;
            if (poll == 6) {
                late = look();
                s_gate.release();
            }
        };
        QVERIFY(run("hold(); setGravity(1, 2);", QStringLiteral("Tidying the scene...")));
        // Shown once, at the fifth poll, and kept until the job ended.
        QCOMPARE(shows.atPoll, std::vector<int>{4});
        QVERIFY(visibleToTheEnd);
        QVERIFY(late.visible);
        QCOMPARE(late.label, QStringLiteral("Tidying the scene..."));
        QVERIFY(late.cancelVisible);
        // Gone with the job, which ran to its end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!waitingDialog(m_app.get()));
        QCOMPARE(m_app->detachedDoc()->getWorld()->GetGravity(), b2Vec2(1, 2));
    }

    // The dialog takes the focus while it shows; when it goes, the window the
    // user worked in has it back, window manager or not.
    void theWindowIsActiveAgainAfterTheDialog()
    {
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        WaitPolls polls;
        bool dialogActive = false;
        polls.onPoll = [&](int poll) {
            WaitingDialog* dialog = waitingDialog(m_app.get());
            if (dialog && dialog->isVisible())
                dialogActive = dialogActive || dialog->isActiveWindow();
            if (poll >= 5 && dialogActive)
                s_gate.release();
        };
        QVERIFY(run("hold();"));
        QVERIFY(dialogActive);
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
    }

    void cancelStopsAScriptThatNeverEnds()
    {
        WaitPolls polls;
        bool clicked = false;
        polls.onPoll = [&](int) {
            WaitingDialog* dialog = waitingDialog(m_app.get());
            if (clicked || !dialog || !dialog->isVisible())
                return;
            clicked = true;
            // Clicked from inside the pump, as the user's click arrives.
            QTimer::singleShot(0, dialog, [dialog] { QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton); });
        };
        QVERIFY(!run("setGravity(5, 5); while (true) {}"));
        QVERIFY(clicked);
        // The edit before the cancel stays, as one step.
        QCOMPARE(m_app->detachedDoc()->getWorld()->GetGravity(), b2Vec2(5, 5));
        // And the editor goes on: the next job runs.
        QVERIFY(run("setGravity(6, 6);"));
        QCOMPARE(m_app->detachedDoc()->getWorld()->GetGravity(), b2Vec2(6, 6));
    }

    void onlyTheWaitingDialogTakesInputDuringAJob()
    {
        QPushButton other(QStringLiteral("Elsewhere"));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        int clicks = 0;
        connect(&other, &QPushButton::clicked, [&] { clicks++; });
        WaitPolls polls;
        bool tried = false;
        polls.onPoll = [&](int poll) {
            if (poll == 0)
                QTimer::singleShot(0, &other, [&] {
                    QTest::mouseClick(&other, Qt::LeftButton);
                    tried = true;
                });
            else if (tried)
                s_gate.release();
        };
        QVERIFY(run("hold();"));
        QVERIFY(tried);
        QCOMPARE(clicks, 0);
        QTest::mouseClick(&other, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

private:
    // What the waiting dialog showed, looked at from inside the job's pumping.
    struct Seen {
        bool visible = false;
        QString label;
        bool cancelVisible = false;
    };

    bool run(const char* script, const QString& waitingText = QStringLiteral("Running script..."))
    {
        return EditorDocument::runScript_oneOffContext(m_app->detachedDoc(), QString::fromUtf8(script), QString(),
                                                       waitingText);
    }

    Seen look()
    {
        Seen seen;
        if (WaitingDialog* dialog = waitingDialog(m_app.get())) {
            seen.visible = dialog->isVisible();
            seen.label = dialog->labelText();
            seen.cancelVisible = dialog->cancelButton()->isVisible();
        }
        return seen;
    }

    std::unique_ptr<MainWindowFixture> m_app;
};

QTEST_MAIN(TestScriptJobs)
#include "tst_scriptjobs.moc"
