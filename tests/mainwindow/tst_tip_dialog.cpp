// Tips: the form, the "don't tell me again" box by every way of closing, the
// preference and the settings file it writes, and queued tips one at a time.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "app/UserInterface.h"
#include "mainwindow/TipDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

using namespace windowtest;

namespace {

// The flag as the settings file holds it.
QVariant storedTip(const char* key)
{
    // A key the file lacks comes back as an invalid QVariant, whose toBool() is false, the same as
    // for a ticked tip. The unticked row, which expects true, is the one that needs the key to be
    // there.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"), QStringLiteral("kelp"));
    return settings.value(QLatin1String(key));
}

// Travels through the test data as an int, so that the column needs no metatype of its own.
enum class Close { Ok, TitleBar };

// Answers each tip as it shows: ticks the box as told and closes it; the
// titles are recorded, and whether another tip was open at the same time.
class TipAnswer : public QObject
{
public:
    TipAnswer(bool tick, Close how) : m_tick(tick), m_how(how)
    {
        // A tip shown directly holds its caller until it is closed, so the answer has to come from
        // a timer, which keeps firing in the dialog's own event loop. Create the TipAnswer before
        // the call that shows the tip.
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(20);
    }
    QStringList titles;
    bool overlapped = false;

private:
    // Handles one tip per tick of the timer. Were several visible, the last one found would be
    // answered and the others left for later ticks.
    void poll()
    {
        int open = 0;
        TipDialog* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<TipDialog*>(widget); shown && shown->isVisible()) {
                open++;
                tip = shown;
            }
        }
        // Stays true once set, so a test can check it after the tips are gone.
        overlapped = overlapped || open > 1;
        if (!tip)
            return;
        // Recorded before the box is ticked and the tip closed: a title in the list does not yet
        // mean that the flag has changed.
        titles << tip->windowTitle();
        // The default click point is the widget's centre, which in a box wider than its text can
        // miss the part that reacts. A point near the left edge hits it.
        if (m_tick)
            QTest::mouseClick(tip->findChild<QCheckBox*>(QStringLiteral("stopTellingMeCheckBox")), Qt::LeftButton,
                              Qt::NoModifier, QPoint(5, 5));
        // The key goes to the dialog itself, and QDialog answers Return by pressing its default
        // button. close() takes the path of the title bar's button, without OK.
        if (m_how == Close::Ok)
            QTest::keyClick(tip, Qt::Key_Return);
        else
            tip->close();
    }
    bool m_tick;
    Close m_how;
    QTimer m_timer;
};

} // namespace

class TstTipDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

private slots:
    // Runs before every data row too. The flags are globals and outlive the window, so a ticked
    // row would otherwise leave its tip off for the next one.
    void init()
    {
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
        g_showTip_bodyMassChangesFixtureDensity = true;
        g_showTip_need32BitCollisionMasks = true;
        // Puts the file in step with the flags just set, so that a false read later comes from the
        // test itself.
        writeSettings();
    }
    void cleanup() { m_window.reset(); }

    void theFormHasItsNamesSizeAndFocus()
    {
        // Opened with show(), which returns at once, and with no TipAnswer around to close it
        // during the checks.
        TipDialog tip(m_window.get(), QStringLiteral("Body mass"), QStringLiteral("one<br>two"));
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        QCOMPARE(tip.objectName(), QStringLiteral("TipDialog"));
        QCOMPARE(tip.windowTitle(), QStringLiteral("Body mass"));
        QVERIFY(tip.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout")));
        auto* label = tip.findChild<QLabel*>(QStringLiteral("label"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("one<br>two"));
        // With AutoText the label decides by content: the <br> makes it rich text, so the tip
        // breaks into two lines.
        QVERIFY(Qt::mightBeRichText(label->text()) && label->textFormat() == Qt::AutoText);
        auto* box = tip.findChild<QCheckBox*>(QStringLiteral("stopTellingMeCheckBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("I knew that, don't tell me again."));
        auto* buttons = tip.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QCOMPARE(buttons->buttons().size(), 1);
        QCOMPARE(tip.size(), QSize(400, 200));
        // Equal limits mean that the user cannot resize the form.
        QCOMPARE(tip.minimumSize(), tip.maximumSize());
        QVERIFY(tip.isModal());
        QCOMPARE(tip.focusWidget(), static_cast<QWidget*>(buttons->button(QDialogButtonBox::Ok)));
        saveScreenshot(&tip, "tip-dialog");
    }

    void aTickedTipIsNotShownAgain_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("how");
        QTest::newRow("ticked, OK") << true << int(Close::Ok);
        QTest::newRow("ticked, title bar") << true << int(Close::TitleBar);
        QTest::newRow("unticked, OK") << false << int(Close::Ok);
    }
    void aTickedTipIsNotShownAgain()
    {
        QFETCH(bool, tick);
        QFETCH(int, how);
        TipAnswer answer(tick, Close(how));
        // Queued, as setting a body's mass does.
        userInterface().queueTip(QStringLiteral("Body mass"), QStringLiteral("m"),
                                 &g_showTip_bodyMassChangesFixtureDensity);
        QTRY_COMPARE(answer.titles.size(), 1);
        // The flag and the file are read only once the queue is empty, as the title is recorded
        // before the tip closes.
        QTRY_COMPARE(m_window->delayedDialogCount(), 0);
        QCOMPARE(g_showTip_bodyMassChangesFixtureDensity, !tick);
        QCOMPARE(storedTip("tips/bodymasschangesfixturedensity").toBool(), !tick);

        // Direct, as picking a new body for a joint does: the caller keeps the flag.
        QCOMPARE(m_window->showTip(QStringLiteral("Select body for joint"), QStringLiteral("j")), tick);

        userInterface().queueTip(QStringLiteral("Body mass"), QStringLiteral("m"),
                                 &g_showTip_bodyMassChangesFixtureDensity);
        // For a ticked tip the count may be zero from the start, so the wait of about five polls
        // gives an unwanted tip time to show.
        QTest::qWait(100);
        QTRY_COMPARE(m_window->delayedDialogCount(), 0);
        // Ticked: one queued and one direct tip, the last one dropped, makes 2. Unticked: all
        // three show.
        QCOMPARE(answer.titles.size(), tick ? 2 : 3);
    }

    // Picking a new body for a selected joint tells how once, until ticked.
    void theJointBodyTipGoesOnceTicked_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("ticked") << true;
        QTest::newRow("unticked") << false;
    }
    void theJointBodyTipGoesOnceTicked()
    {
        QFETCH(bool, tick);
        g_showTip_selectNewBodyForJoint = true;
        // init() leaves this flag alone, so the test sets and stores it itself.
        writeSettings();
        m_window->workspace()->onFileNew_triggered();
        EditorView* view = m_window->workspace()->getActiveEditorView();
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        view->changeItemsWholesale([&] {
            MetaBody* a = addBox(doc, b2Vec2(0, 0));
            MetaBody* b = addBox(doc, b2Vec2(3, 0));
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            QVERIFY(doc->addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                                          .arg(doc->getIDOfBody(a))
                                          .arg(doc->getIDOfBody(b))));
        });
        TipAnswer answer(tick, Close::Ok);
        for (int pick = 0; pick < 2; pick++) {
            // The pick switches the view to EM_BODY, so each round must return to joints before
            // selecting.
            view->setEditMethod(EM_JOINT);
            view->doSelectAll();
            view->doJointBodyAChange();
            QCOMPARE(view->getEditMethod(), EM_BODY);
            // Esc ends the pick.
            QTest::keyClick(view->getCanvas(), Qt::Key_Escape);
        }
        // Compared without waiting: each tip has to be answered within its round. The parentheses
        // keep the macro from splitting the list at its comma.
        QCOMPARE(answer.titles, tick ? QStringList{"Select body for joint"}
                                     : (QStringList{"Select body for joint", "Select body for joint"}));
        QCOMPARE(g_showTip_selectNewBodyForJoint, !tick);
        QCOMPARE(storedTip("tips/selectnewbodyforjoint").toBool(), !tick);
        g_showTip_selectNewBodyForJoint = true;
    }

    void tipsQueuedTogetherShowOneAfterTheOther()
    {
        TipAnswer answer(true, Close::Ok);
        userInterface().queueTip(QStringLiteral("Body mass"), QStringLiteral("m"),
                                 &g_showTip_bodyMassChangesFixtureDensity);
        // The second tip has a flag of its own, so ticking the first does not drop it.
        userInterface().queueTip(QStringLiteral("Collision bitplanes"), QStringLiteral("c"),
                                 &g_showTip_need32BitCollisionMasks);
        QTRY_COMPARE(answer.titles, (QStringList{"Body mass", "Collision bitplanes"}));
        QVERIFY(!answer.overlapped);
        QVERIFY(!g_showTip_bodyMassChangesFixtureDensity);
        QVERIFY(!g_showTip_need32BitCollisionMasks);
    }

    void aTipTickedWhileAnotherWaitedIsDropped()
    {
        TipAnswer answer(true, Close::Ok);
        userInterface().queueTip(QStringLiteral("Body mass"), QStringLiteral("m"),
                                 &g_showTip_bodyMassChangesFixtureDensity);
        // Both are queued while the flag is still true. Ticking the first clears it, and the
        // second is dropped when its turn comes, leaving one title.
        userInterface().queueTip(QStringLiteral("Body mass"), QStringLiteral("m"),
                                 &g_showTip_bodyMassChangesFixtureDensity);
        QTRY_COMPARE(m_window->delayedDialogCount(), 0);
        QTest::qWait(100);
        QCOMPARE(answer.titles, QStringList{"Body mass"});
    }
};

QTEST_MAIN(TstTipDialog)
#include "tst_tip_dialog.moc"
