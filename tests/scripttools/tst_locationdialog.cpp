/*
 * Drives the modal cursor position prompt with key presses and mouse clicks and checks the point
 * it hands back through a b2Vec2 reference. getLocationFromDialog() does not return before the
 * prompt is done, so a test first gives its steps to a ModalDriver, which plays them on the
 * windows as they open. The helpers above the class build such steps as closures, chained in the
 * order prompt, warning box, prompt again. The steps also read g_showingScriptDialog, which has to
 * be set while the prompt is up and clear under the warning box and after the call.
 */
#include "scripttools/locationDialog.h"
#include "scripttools/scriptDialogs.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

static QLineEdit* valueField(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("valueLineEdit"));
}

// Types the text over the selected initial text and presses Enter.
static ModalDriver::Step typeAndEnter(const QString& expectedInitialText, const QString& text)
{
    // The strings are captured by value because the step runs later, when the arguments of this
    // call may be gone.
    return [=](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Set cursor position"));
        QVERIFY(g_showingScriptDialog);
        QLineEdit* field = valueField(dialog);
        QVERIFY(field);
        QCOMPARE(field->text(), expectedInitialText);
        // Nothing clears the field first: were the initial text not selected, "1.5,-2" would be
        // inserted into "3, 4" instead of replacing it.
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

static ModalDriver::Step pressEscape()
{
    return [](QWidget* dialog) {
        QVERIFY(valueField(dialog));
        QTest::keyClick(valueField(dialog), Qt::Key_Escape);
    };
}

static ModalDriver::Step confirmInvalidInputBox(bool* seen)
{
    // The pointer is copied, not the flag, so the bool has to outlive the driver. A window that is
    // no message box leaves the lambda at the QVERIFY and the flag stays false.
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        *seen = true;
        QVERIFY(!g_showingScriptDialog);
        QCOMPARE(box->windowTitle(), QStringLiteral("Invalid input"));
        QCOMPARE(box->text(), QStringLiteral("Please enter two numbers separated by a comma."));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

class TestLocationDialog : public QObject
{
    Q_OBJECT

private slots:
    void acceptsTwoNumbers()
    {
        ModalDriver driver({[](QWidget* dialog) {
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("explanationLabel"));
            QVERIFY(label);
            QCOMPARE(label->text(), QStringLiteral("New position:"));
            typeAndEnter(QStringLiteral("3, 4"), QStringLiteral("1.5,-2"))(dialog);
        }});
        // 9 occurs neither in the initial text nor in the typed one, so a point left unwritten
        // shows up below.
        b2Vec2 location(9, 9);

        QVERIFY(getLocationFromDialog(QStringLiteral("New position:"), QStringLiteral("3, 4"), location));

        QVERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(location.x, 1.5f);
        QCOMPARE(location.y, -2.0f);
        QVERIFY(!g_showingScriptDialog);
    }

    void acceptsTheInitialTextUnchanged()
    {
        ModalDriver driver({[](QWidget* dialog) { QTest::keyClick(valueField(dialog), Qt::Key_Return); }});
        b2Vec2 location(9, 9);

        QVERIFY(getLocationFromDialog(QStringLiteral("New position:"), QStringLiteral("0.25, -7"), location));

        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(location.x, 0.25f);
        QCOMPARE(location.y, -7.0f);
    }

    void rejectsThenAsksAgain_data()
    {
        QTest::addColumn<QString>("invalid");
        QTest::newRow("three numbers") << "1,2,3";
        QTest::newRow("semicolon") << "1;2";
        QTest::newRow("not a number") << "x,2";
        QTest::newRow("trailing comma") << "1,";
    }

    void rejectsThenAsksAgain()
    {
        QFETCH(QString, invalid);
        bool boxSeen = false;
        // The invalid text is expected back as the initial text of the third window, so for "1;2"
        // the second prompt opens with "1;2", not with "0, 0".
        ModalDriver driver({
            typeAndEnter(QStringLiteral("0, 0"), invalid),
            confirmInvalidInputBox(&boxSeen),
            // The new attempt starts with the text just typed.
            typeAndEnter(invalid, QStringLiteral("1.5,-2")),
        });
        b2Vec2 location(9, 9);

        QVERIFY(getLocationFromDialog(QStringLiteral("New position:"), QStringLiteral("0, 0"), location));

        QVERIFY(boxSeen);
        QVERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(location.x, 1.5f);
        QCOMPARE(location.y, -2.0f);
    }

    void escapeCancels()
    {
        ModalDriver driver({pressEscape()});
        // 9 and 8 differ from each other and from the initial 1, 2, so swapped coordinates would
        // show as well as an overwritten point.
        b2Vec2 location(9, 8);

        QVERIFY(!getLocationFromDialog(QStringLiteral("New position:"), QStringLiteral("1, 2"), location));

        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(location.x, 9.0f);
        QCOMPARE(location.y, 8.0f);
        QVERIFY(!g_showingScriptDialog);
    }

    void escapeAfterAnInvalidEntryCancels()
    {
        bool boxSeen = false;
        ModalDriver driver({
            typeAndEnter(QStringLiteral("1, 2"), QStringLiteral("1;2")),
            confirmInvalidInputBox(&boxSeen),
            pressEscape(),
        });
        // A rejected "1;2" must not leave half a result behind: the point has to survive the
        // failed attempt as well as the cancel.
        b2Vec2 location(9, 8);

        QVERIFY(!getLocationFromDialog(QStringLiteral("New position:"), QStringLiteral("1, 2"), location));

        QVERIFY(boxSeen);
        QVERIFY(driver.allStepsDone());
        QCOMPARE(location.x, 9.0f);
        QCOMPARE(location.y, 8.0f);
    }
};

QTEST_MAIN(TestLocationDialog)
#include "tst_locationdialog.moc"
