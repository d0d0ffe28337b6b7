// Giving both sides of a joint one body asks in a box over the main window;
// the answer is given with a real click on its buttons.
#include "support/MainWindowFixture.h"

#include "items/MetaBody.h"
#include "items/MetaJoint.h"

#include <QMessageBox>
#include <QTimer>

namespace {

// What the box showed when it came up, and the button clicked on it.
struct SeenBox {
    // The defaults differ from what the test expects, so a record that was never filled in cannot
    // pass.
    bool seen = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

void answerWhenShown(QMessageBox::StandardButton button, SeenBox* seen)
{
    // A zero timer fires only once an event loop runs, here the box's own loop, so this has to be
    // queued before the call that opens the box. The record is written through the pointer and
    // must outlive the answer.
    QTimer::singleShot(0, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // No modal message box is up yet, so try again on a later pass of the event loop.
            answerWhenShown(button, seen);
            return;
        }
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->parent = box->parentWidget();
        // Click last: it closes the box, so everything read from it is copied first.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

} // namespace

class TestJointBodyQuestion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
    }

    void cleanupTestCase() { m_window.reset(); }

    void answers_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No leaves the joint") << false;
        QTest::newRow("Yes switches its bodies") << true;
    }

    void answers()
    {
        QFETCH(bool, yes);
        EditorDocument doc;
        MetaBody* ground = doc.addBody(-1, QStringLiteral(R"({"type":"static"})"));
        MetaBody* wheel = doc.addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":1,"y":0}})"));
        // The hinge starts with ground as body A and wheel as body B.
        MetaJoint* joint = doc.addJoint(-1, QStringLiteral(R"({"type":"revolute","name":"hinge","bodyA":%1,"bodyB":%2})")
                                                .arg(doc.getIDOfBody(ground))
                                                .arg(doc.getIDOfBody(wheel)));
        QVERIFY(joint);
        // Counted after the setup, so only steps added by the question matter below.
        const int steps = doc.getUndoStack()->count();

        SeenBox seen;
        answerWhenShown(yes ? QMessageBox::Yes : QMessageBox::No, &seen);
        ItemSet<MetaItem> one{joint};
        // Wheel is already body B, so making it body A as well raises the question. The call must
        // return true for either answer.
        QVERIFY(doc.setBodyAOfJoints(one, wheel));

        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("Invalid joint setting"));
        QCOMPARE(seen.text, QStringLiteral("The same body cannot be set for both bodies of a joint.\n"
                                           "Would you like to switch bodyA and bodyB for joint 'hinge'?"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.parent, static_cast<QWidget*>(m_window.get()));
        // Yes gives A = wheel, B = ground; No keeps A = ground, B = wheel.
        QCOMPARE(joint->getBodyA(), yes ? wheel : ground);
        QCOMPARE(joint->getBodyB(), yes ? ground : wheel);
        // The Box2D joint has to agree with the item, not just the item's own record.
        QCOMPARE(joint->getB2Joint()->GetBodyA(), (yes ? wheel : ground)->getB2Body());
        // Switching both bodies is a single undo step, and No adds none.
        QCOMPARE(doc.getUndoStack()->count(), steps + (yes ? 1 : 0));
    }

private:
    std::unique_ptr<MainWindowFixture> m_window;
};

QTEST_MAIN(TestJointBodyQuestion)
#include "tst_jointbodyquestion.moc"
