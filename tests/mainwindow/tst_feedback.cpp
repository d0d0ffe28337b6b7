// The feedback form against a server of the test's own on 127.0.0.1: the
// multipart body it posts, the box each answer brings, the controls around
// it, the screenshot, and the one form the Help menu keeps with what was
// typed in it until it is sent.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "app/kelpServer.h"
#include "app/versionText.h"
#include "localHttpServer.h"
#include "mainwindow/FeedbackDialog.h"
#include "ui_FeedbackDialog.h"
#include "userWalkthrough.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Drives the feedback form through the main window while m_server plays the other end, giving
// whatever mode and response a test sets and keeping the raw requests for the checks. The box that
// reports the outcome is handled from a timer: watchForTheBox starts it, checkForTheBox copies the
// box into m_seen, sets m_answered and presses OK. A test therefore starts the watch before it
// lets events run towards an answer, then waits for m_answered. Posted bodies are taken apart by
// parseMultipart into parts whose headers and values stay raw bytes. The server, the timer and the
// environment variable last for the whole run; init gives each test a new window and an empty
// request list.
struct FormPart
{
    QByteArray headers;
    QByteArray value;
};

// The parts of a multipart body by name, in order; empty when the body does
// not close properly.
QList<QPair<QByteArray, FormPart>> parseMultipart(const QByteArray& body, const QByteArray& boundary)
{
    QList<QPair<QByteArray, FormPart>> parts;
    // With a boundary of X the parts are separated by lines of --X, and the last line is --X--.
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith("\r\n" + delimiter + "--\r\n"))
        return parts;
    // Past the first delimiter and its line end, to the first part's headers.
    int at = delimiter.size() + 2;
    while (true) {
        // The line end before a delimiter belongs to the delimiter, so it is searched for as well
        // and left out of the value.
        const int next = body.indexOf("\r\n" + delimiter, at);
        const QByteArray part = body.mid(at, next - at);
        // A blank line ends the headers; the 4 below is the length of its two line ends.
        const int split = part.indexOf("\r\n\r\n");
        FormPart parsed{part.left(split), part.mid(split + 4)};
        // Takes the first match, 6 characters long. The field's name has to stand before any file
        // name in the header, as filename=" contains the same characters.
        const int nameAt = parsed.headers.indexOf("name=\"") + 6;
        parts.append({parsed.headers.mid(nameAt, parsed.headers.indexOf('"', nameAt) - nameAt), parsed});
        // For X and the body --X, H, blank line, V, --X--: at starts at 5, next is 11, the part is
        // the 6 bytes from 5 on, and at becomes 11 + 2 + 3 = 16, where the two dashes end the
        // loop.
        at = next + 2 + delimiter.size();
        if (body.mid(at, 2) == "--")
            break;
        // Another part follows: skip the line end after the delimiter.
        at += 2;
    }
    return parts;
}

// Typing as a keyboard would, any script: a key event per character, Return for a line end.
void typeText(QWidget* widget, const QString& text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two events.
    // Key_unknown carries the text without needing a key for it, which is how the Japanese gets
    // in.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// On its mark: a wide check box's middle may lie past its text.
void clickBox(QWidget* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

} // namespace

class TstFeedback : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    std::unique_ptr<MainWindowFixture> m_window;
    // Counted by the s_beep hook that initTestCase installs; init sets it back to 0 before the
    // window is made.
    int m_beeps = 0;

    // The box the answer brings: its title and text, and the form's
    // controls while it shows; then OK.
    struct Seen
    {
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        // Starts as true so that the check for a disabled Send button fails unless a box was
        // really seen.
        bool sendEnabled = true;
    };
    Seen m_seen;
    // Set by checkForTheBox and cleared by watchForTheBox; the tests wait on it.
    bool m_answered = false;
    QString m_boxShotName; // when set, the box is kept as a picture
    QTimer m_boxWatch;

    // Looked up afresh on each call, since the command may keep the form or replace it; null while
    // the window has none.
    FeedbackDialog* form() { return m_window->findChild<FeedbackDialog*>(); }

    static QByteArray json(const QByteArray& text) { return LocalHttpServer::reply(200, "application/json", text); }

    // Forgets the last box, so a second send in the same test cannot pass on the first one's
    // answer.
    void watchForTheBox()
    {
        m_answered = false;
        m_seen = Seen();
        m_boxWatch.start();
    }

    void checkForTheBox()
    {
        // The box is a top-level window of its own, so it is looked for among all of the
        // application's windows.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // The box shown during the request is a QMessageBox too; its title keeps it from being
            // taken for the answer.
            if (!box || !box->isVisible() || box->windowTitle() == QLatin1String("Sending feedback"))
                continue;
            // Copied before OK is pressed, because the state of the Send button while the box is
            // up is part of what the tests check.
            m_seen = {box->windowTitle(), box->text(), box->textFormat(), form()->form()->sendButton->isEnabled()};
            m_answered = true;
            // Stopped before the picture and the click, both of which may run events: another tick
            // would find the same box again.
            m_boxWatch.stop();
            if (!m_boxShotName.isEmpty())
                walkthrough::saveScreenshot(box, m_boxShotName);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            // The list was made before the box closed, so it is not walked any further.
            return;
        }
    }

    // Triggers the action directly, without the menu. Returns null when there is no form or it
    // does not reach the screen in time, so callers check the result first.
    FeedbackDialog* openForm()
    {
        m_window->form()->actionSend_feedback->trigger();
        FeedbackDialog* dialog = form();
        return dialog && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Keeps a proxy set on the machine from taking the requests meant for 127.0.0.1.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Listening comes before the address is asked for and put into the environment below,
        // where the form finds it.
        QVERIFY(m_server.listen());
        qputenv("KELP_SERVER_URL", m_server.url().toEncoded());
        // Short, so that the tests with a silent server get their failure in under a second,
        // within the default wait of QTRY_VERIFY.
        g_kelpServerTimeoutMs = 700;
        FeedbackDialog::s_beep = [this] { ++m_beeps; };
        // One second of the screenshot delay lasts 50 ms here, so a delay of 3 takes about 150 ms.
        FeedbackDialog::s_delaySecondMs = 50;
        m_boxWatch.setInterval(20);
        connect(&m_boxWatch, &QTimer::timeout, this, &TstFeedback::checkForTheBox);
    }

    void init()
    {
        m_server.mode = LocalHttpServer::Mode::Answer;
        // The tests count requests from 0 and read the first one by its index, so none may be left
        // from the test before.
        m_server.requests.clear();
        m_server.disconnects = 0;
        m_beeps = 0;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(900, 600)));
        QVERIFY(m_window->ready());
    }

    void cleanup()
    {
        // The timer goes before the window: a tick after the reset would look for the form through
        // a null m_window.
        m_boxWatch.stop();
        m_boxShotName.clear();
        m_window.reset();
    }

    void postsTheFormAsMultipartInUtf8_data()
    {
        QTest::addColumn<bool>("attach");
        QTest::newRow("without screenshot") << false;
        QTest::newRow("with screenshot") << true;
    }

    void postsTheFormAsMultipartInUtf8()
    {
        QFETCH(bool, attach);
        FeedbackDialog* dialog = openForm();
        QVERIFY(dialog);
        const Ui::FeedbackDialog* ui = dialog->form();
        // Hidden until the box is ticked, in both rows.
        QVERIFY(!ui->screenshotGroupBox->isVisible());
        if (attach) {
            clickBox(ui->attachScreenshotCheckBox);
            QVERIFY(ui->screenshotGroupBox->isVisible());
        }
        ui->messageCategory->setFocus();
        // Two steps down from the first entry give index 2, the value expected for the category in
        // the posted form.
        QTest::keyClick(ui->messageCategory, Qt::Key_Down);
        QTest::keyClick(ui->messageCategory, Qt::Key_Down);
        QCOMPARE(ui->messageCategory->currentText(), QStringLiteral("Bug report"));
        QTest::mouseClick(ui->contactLineEdit, Qt::LeftButton);
        typeText(ui->contactLineEdit, QStringLiteral("山田 <yamada@example.test>"));
        QTest::mouseClick(ui->messageDetails->viewport(), Qt::LeftButton);
        // Lines that begin with two dashes look like the start of a delimiter. The boundary has to
        // differ from them, or the message would be cut short when parsed; the other lines need
        // UTF-8 to survive.
        const QString message = QStringLiteral("物理が止まります。\n--\n--%1\n--\nÄnde").arg(QStringLiteral("kelp-"));
        typeText(ui->messageDetails, message);
        QCOMPARE(ui->messageDetails->toPlainText(), message);

        m_server.response = json(R"({"success": "yes"})");
        watchForTheBox();
        QTest::mouseClick(ui->sendButton, Qt::LeftButton);
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, QStringLiteral("Message received"));

        QCOMPARE(m_server.requests.size(), 1);
        const QByteArray request = m_server.requests[0];
        QVERIFY(request.startsWith("POST /kelp/feedback.php HTTP/1.1\r\n"));
        const QByteArray body = LocalHttpServer::body(request);
        // The header counts bytes, not characters: each Japanese character here takes three in
        // UTF-8.
        QCOMPARE(LocalHttpServer::header(request, "Content-Length").toInt(), body.size());
        const QByteArray type = LocalHttpServer::header(request, "Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary="));
        // The first equals sign is the one after the word boundary, as the check above made sure
        // of the text before it.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        QVERIFY(!boundary.isEmpty());

        const auto parts = parseMultipart(body, boundary);
        QStringList names;
        for (const auto& part : parts)
            names << QString::fromLatin1(part.first);
        QStringList expected = {"action", "platform", "version", "category", "contact", "message"};
        // Index 5 is where message stands, so the screenshot goes between contact and message. The
        // order of the parts is compared, not just their names.
        if (attach)
            expected.insert(5, QStringLiteral("screenshot"));
        QCOMPARE(names, expected);
        // Gives an empty part for a name that was not sent, so the comparison fails with a message
        // instead of reading past the list.
        const auto value = [&](const char* name) {
            for (const auto& part : parts)
                if (part.first == name)
                    return part.second;
            return FormPart();
        };
        QCOMPARE(value("action").value, "feedback.php");
        QCOMPARE(value("platform").value, "Lin");
        QCOMPARE(value("version").value, kelpVersionText().toLatin1());
        QCOMPARE(value("category").value, "2");
        QCOMPARE(QString::fromUtf8(value("contact").value), QStringLiteral("山田 <yamada@example.test>"));
        QCOMPARE(QString::fromUtf8(value("message").value), message);
        QVERIFY(value("message").headers.contains("Content-Type: text/plain; charset=UTF-8"));
        if (attach) {
            const FormPart screenshot = value("screenshot");
            QVERIFY(screenshot.headers.contains("filename=\"screenshot.png\""));
            QVERIFY(screenshot.headers.contains("Content-Type: image/png"));
            const QImage image = QImage::fromData(screenshot.value, "PNG");
            // The picture covers the whole main window, not just the canvas or the form.
            QCOMPARE(image.size(), m_window->size());
        }
        // Received: the form is done with.
        QTRY_VERIFY(!dialog->isVisible());
        // Send stays off in a form whose message was taken, so the same message cannot be sent
        // from it twice.
        QVERIFY(!ui->sendButton->isEnabled());
    }

    // The same round as the multipart test, but begun from the real Help menu in an active window,
    // keeping pictures of the form and the answer box. The body is searched for the message's
    // bytes here, not parsed.
    void theHelpMenuSendsFeedbackInJapaneseWithAScreenshot()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        walkthrough::chooseFromMenu(m_window.get(), m_window->form()->menu_Help, m_window->form()->actionSend_feedback);
        FeedbackDialog* dialog = form();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const Ui::FeedbackDialog* ui = dialog->form();
        clickBox(ui->attachScreenshotCheckBox);
        QVERIFY(ui->screenshotGroupBox->isVisible());
        QTest::mouseClick(ui->contactLineEdit, Qt::LeftButton);
        typeText(ui->contactLineEdit, QStringLiteral("山田 <yamada@example.test>"));
        QTest::mouseClick(ui->messageDetails->viewport(), Qt::LeftButton);
        const QString message = QStringLiteral("関節の限界が表示されません。\n再生すると物体が止まります。");
        typeText(ui->messageDetails, message);
        walkthrough::saveScreenshot(dialog, QStringLiteral("feedback-form"));

        m_server.response = json(R"({"success": "yes"})");
        // Set before the watch starts, as checkForTheBox reads it the moment it finds the box;
        // cleanup clears it for the next test.
        m_boxShotName = QStringLiteral("feedback-received");
        watchForTheBox();
        QTest::mouseClick(ui->sendButton, Qt::LeftButton);
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, QStringLiteral("Message received"));
        QCOMPARE(m_server.requests.size(), 1);
        const QByteArray body = LocalHttpServer::body(m_server.requests[0]);
        QVERIFY(body.contains(message.toUtf8()));
        QVERIFY(body.contains("filename=\"screenshot.png\""));
    }

    void eachAnswerBringsItsBox_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // empty: the failure text
        // Passed as an int and cast back in the test, which spares registering the enum with Qt's
        // meta types for the data table.
        const int answer = int(LocalHttpServer::Mode::Answer);
        const QString received = QStringLiteral("Message received");
        const QString failed = QStringLiteral("Error contacting server");
        QTest::newRow("yes") << answer << json(R"({"success": "yes"})") << received
                             << "<p>Your feedback has been received - thankyou!</p>";
        // A rejected value of null counts as absent, text turns the answer into a problem box, and
        // a number makes the whole answer a failure.
        QTest::newRow("rejected null") << answer << json(R"({"success": "yes", "rejected": null})") << received
                                       << "<p>Your feedback has been received - thankyou!</p>";
        QTest::newRow("rejected text") << answer << json(R"({"success": "yes", "rejected": "<b>Too long</b> ✗"})")
                                       << "Message problem" << "<b>Too long</b> ✗";
        QTest::newRow("rejected number") << answer << json(R"({"success": "yes", "rejected": 3})") << failed << "";
        QTest::newRow("not JSON") << answer << LocalHttpServer::reply(200, "text/html", "<html>hi</html>") << failed
                                  << "";
        QTest::newRow("no success") << answer << json(R"({"rejected": "x"})") << failed << "";
        QTest::newRow("array root") << answer << json(R"(["yes"])") << failed << "";
        // Success is the exact string yes: another case, a boolean or another word brings the
        // failure box, as a missing field does.
        QTest::newRow("Yes") << answer << json(R"({"success": "Yes"})") << failed << "";
        QTest::newRow("true") << answer << json(R"({"success": true})") << failed << "";
        QTest::newRow("ok") << answer << json(R"({"success": "ok"})") << failed << "";
        // The body is that of a good answer, so it is the status alone that makes this one fail.
        QTest::newRow("500") << answer << LocalHttpServer::reply(500, "application/json", R"({"success": "yes"})")
                             << failed << "";
        // In these two modes no response is sent, so the row's response is empty: the server drops
        // the connection here, and in the next row says nothing until the form's own time-out.
        QTest::newRow("hang-up") << int(LocalHttpServer::Mode::HangUp) << QByteArray() << failed << "";
        QTest::newRow("time-out") << int(LocalHttpServer::Mode::Silent) << QByteArray() << failed << "";
    }

    void eachAnswerBringsItsBox()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, response);
        QFETCH(QString, title);
        QFETCH(QString, text);
        m_server.mode = LocalHttpServer::Mode(mode);
        m_server.response = response;
        FeedbackDialog* dialog = openForm();
        QVERIFY(dialog);
        const Ui::FeedbackDialog* ui = dialog->form();
        QTest::mouseClick(ui->sendButton, Qt::LeftButton);
        // While it waits: the buttonless box up, the controls but the contact off.
        QVERIFY(dialog->sendingMessageBox()->isVisible());
        QVERIFY(dialog->sendingMessageBox()->buttons().isEmpty());
        QCOMPARE(dialog->sendingMessageBox()->text(), QStringLiteral("Contacting server..."));
        QVERIFY(!ui->sendButton->isEnabled() && !ui->messageDetails->isEnabled() && !ui->cancelButton->isEnabled());
        QVERIFY(ui->contactLineEdit->isEnabled());

        watchForTheBox();
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, title);
        // The failure text is compared by its beginning and the support address, not word for
        // word.
        if (text.isEmpty()) {
            QVERIFY(m_seen.text.startsWith(QLatin1String("<p>There was a problem sending the message.")));
            QVERIFY(m_seen.text.contains(kelpSupportAddress()));
        } else {
            QCOMPARE(m_seen.text, text);
        }
        // The server's text is shown as plain text, so the tags in the row's message appear as
        // typed and are not rendered.
        if (title == QLatin1String("Message problem"))
            QCOMPARE(m_seen.format, Qt::PlainText);
        // From the copy made while the answer box was up: the controls come back after OK, not
        // before.
        QVERIFY(!m_seen.sendEnabled);
        QVERIFY(!dialog->sendingMessageBox()->isVisible());
        const bool received = title == QLatin1String("Message received");
        // A message that was received closes the form; after a failure it stays open with its
        // controls on again, ready for another try.
        QTRY_COMPARE(dialog->isVisible(), !received);
        QCOMPARE(ui->sendButton->isEnabled(), !received);
        QCOMPARE(ui->attachScreenshotCheckBox->isEnabled(), !received);
    }

    void sendsAgainAfterAFailure()
    {
        m_server.response = LocalHttpServer::reply(500, "text/plain", "down");
        FeedbackDialog* dialog = openForm();
        QVERIFY(dialog);
        watchForTheBox();
        QTest::mouseClick(dialog->form()->sendButton, Qt::LeftButton);
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, QStringLiteral("Error contacting server"));
        // The button must be on again before the second half can click it.
        QVERIFY(dialog->form()->sendButton->isEnabled());

        m_server.response = json(R"({"success": "yes"})");
        watchForTheBox();
        QTest::mouseClick(dialog->form()->sendButton, Qt::LeftButton);
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, QStringLiteral("Message received"));
        // The second click made a request of its own, one more after the failed one.
        QCOMPARE(m_server.requests.size(), 2);
    }

    // Chosen again while it waits for the server, the command shows the same
    // form: the request goes on and its answer comes to it.
    void choosingTheCommandMidRequestKeepsTheForm()
    {
        // With no answer coming, the request stays open until the time-out, which leaves time to
        // choose the command in the middle of it.
        m_server.mode = LocalHttpServer::Mode::Silent;
        // A QPointer turns null when the form is deleted, which is how a replaced form would show.
        QPointer<FeedbackDialog> first = openForm();
        QVERIFY(first);
        QTest::mouseClick(first->form()->messageDetails->viewport(), Qt::LeftButton);
        typeText(first->form()->messageDetails, QStringLiteral("Still there?"));
        QTest::mouseClick(first->form()->sendButton, Qt::LeftButton);
        // Waits until the server has the request, so the command below is really chosen while one
        // is under way.
        QTRY_COMPARE(m_server.requests.size(), 1);
        watchForTheBox();
        m_window->form()->actionSend_feedback->trigger();
        QVERIFY(first);
        QCOMPARE(form(), first.data());
        QCOMPARE(m_window->findChildren<FeedbackDialog*>().size(), 1);
        // A form that dropped its request and started over would have closed the connection, and
        // the server counts that.
        QCOMPARE(m_server.disconnects, 0);
        // The time-out reaches this form, which keeps its text for another try.
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, QStringLiteral("Error contacting server"));
        QVERIFY(first->isVisible());
        QVERIFY(first->form()->sendButton->isEnabled());
        QCOMPARE(first->form()->messageDetails->toPlainText(), QStringLiteral("Still there?"));
    }

    // What was typed survives choosing Help > Send feedback again and closing
    // the form with Escape; once the server took the message, the command
    // opens an empty form.
    void theFormKeepsWhatWasTypedUntilItIsSent()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        const auto choose = [this] {
            walkthrough::chooseFromMenu(m_window.get(), m_window->form()->menu_Help,
                                        m_window->form()->actionSend_feedback);
        };
        choose();
        // Held by QPointer because the last part of the test waits for this very form to be
        // deleted.
        QPointer<FeedbackDialog> dialog = form();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // A window manager gives a new window the keyboard; Xvfb has none.
        dialog->activateWindow();
        // The main window counts as the form's too: the keyboard's window itself.
        const auto hasKeyboard = [&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); };
        QTRY_VERIFY(hasKeyboard());
        const Ui::FeedbackDialog* ui = dialog->form();
        ui->messageCategory->setFocus();
        // One step down from the first entry, to the Feature request that the lambda below
        // expects.
        QTest::keyClick(ui->messageCategory, Qt::Key_Down);
        QTest::mouseClick(ui->contactLineEdit, Qt::LeftButton);
        typeText(ui->contactLineEdit, QStringLiteral("me@example.test"));
        QTest::mouseClick(ui->messageDetails->viewport(), Qt::LeftButton);
        const QString message = QStringLiteral("The joints list is empty.\nAfter undo, too.");
        typeText(ui->messageDetails, message);
        // A failing check inside a lambda returns from the lambda alone, so each call is followed
        // by a look at currentTestFailed, which ends the test itself.
        const auto unchanged = [&] {
            QCOMPARE(form(), dialog.data());
            QCOMPARE(m_window->findChildren<FeedbackDialog*>().size(), 1);
            QVERIFY(dialog->isVisible());
            QCOMPARE(ui->messageCategory->currentText(), QStringLiteral("Feature request"));
            QCOMPARE(ui->contactLineEdit->text(), QStringLiteral("me@example.test"));
            QCOMPARE(ui->messageDetails->toPlainText(), message);
        };

        // Chosen again while it shows: it takes the keyboard back from the
        // main window.
        m_window->activateWindow();
        // The main window must really have the keyboard first; otherwise the form could still hold
        // it, and the later check would prove nothing.
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_window->windowHandle());
        choose();
        unchanged();
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(hasKeyboard());

        // Closed with Escape, and chosen again: it comes back with the keyboard, as it was.
        QCOMPARE(QApplication::focusWidget(), ui->messageDetails);
        // Sent to the widget with the focus, as a keyboard would: Escape has to get from the text
        // field to the form that closes on it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        choose();
        QTRY_VERIFY(dialog->isVisible());
        unchanged();
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(hasKeyboard());
        walkthrough::saveScreenshot(dialog, QStringLiteral("feedback-form-again"));

        // Sent: the next form is a new, empty one.
        m_server.response = json(R"({"success": "yes"})");
        watchForTheBox();
        QTest::mouseClick(ui->sendButton, Qt::LeftButton);
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_seen.title, QStringLiteral("Message received"));
        QTRY_VERIFY(!dialog->isVisible());
        // value(0) gives an empty request if none came, so the count fails instead of the index. A
        // count of 1 shows the message went out once, whole, after all the reopening.
        QCOMPARE(LocalHttpServer::body(m_server.requests.value(0)).count(message.toUtf8()), 1);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        choose();
        // The old form is deleted, not emptied and used again. form() is called after this, so it
        // cannot find the old one.
        QTRY_VERIFY(dialog.isNull());
        FeedbackDialog* next = form();
        QVERIFY(next);
        QVERIFY(QTest::qWaitForWindowExposed(next));
        QCOMPARE(next->form()->messageDetails->toPlainText(), QString());
        QCOMPARE(next->form()->contactLineEdit->text(), QString());
        QCOMPARE(next->form()->messageCategory->currentIndex(), 0);
    }

    // The scene's canvas is drawn by the graphics card: the PNG sent has it
    // as the screen shows it, grid and body at their places, not black.
    void theScreenshotSentShowsTheScene()
    {
        auto* doc = new EditorDocument;
        windowtest::addBox(doc, b2Vec2(0, 0));
        doc->generateMetaItemTrees();
        EditorView* view = m_window->addEditorView(doc);
        DocumentCanvas* canvas = view->getCanvas();
        canvas->m_viewCenter.Set(0, 0);
        // Eight units from top to bottom around (0, 0), so y runs from -4 to 4 and the points
        // probed below lie inside the view.
        canvas->m_viewVerticalSpan = 8;
        // No hover mark: the mouse away from the window.
        QCursor::setPos(m_window->frameGeometry().bottomRight() + QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(canvas));
        canvas->update();
        // The scene's pixel at a world point (the canvas shows x from about -2 to 2, y from -4 to 4).
        const auto pixelAt = [&](const QImage& image, b2Vec2 p) {
            const Vector2i pixel = canvas->worldToPixel(p);
            // The canvas counts pixel rows from the bottom and an image from the top: in a canvas
            // 400 high, row 0 becomes row 399.
            const QPoint point(pixel.x, canvas->height() - 1 - pixel.y);
            // A point outside gives 0, which no pixel of an RGB32 image equals, as their alpha
            // reads as 255. An empty grab gives 0 for both points compared, so the wait below goes
            // on.
            return image.rect().contains(point) ? image.pixel(point) : QRgb(0);
        };
        const QRect onScreen(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
        // Declared outside the wait so that the last grab, the one that showed the box, is still
        // there for the comparison of all pixels at the end.
        QImage screen;
        // Until the frame is on the screen: the box apart from the background.
        QTRY_VERIFY_WITH_TIMEOUT(
            (screen = QGuiApplication::primaryScreen()
                          ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32),
             pixelAt(screen, b2Vec2(0.3f, -0.3f)) != pixelAt(screen, b2Vec2(1.5f, 2.5f))),
            10000);

        // Opening the form already takes the picture, before the form shows, so the form does not
        // cover the scene in it.
        FeedbackDialog* dialog = openForm();
        QVERIFY(dialog);
        clickBox(dialog->form()->attachScreenshotCheckBox);
        m_server.response = json(R"({"success": "yes"})");
        watchForTheBox();
        QTest::mouseClick(dialog->form()->sendButton, Qt::LeftButton);
        QTRY_VERIFY(m_answered);
        QCOMPARE(m_server.requests.size(), 1);
        const QByteArray body = LocalHttpServer::body(m_server.requests[0]);
        // Looks for the signature a PNG starts with, in the raw body; the headers of the parts
        // stand before it, so it cannot be at 0.
        const int png = body.indexOf("\x89PNG");
        QVERIFY(png > 0);
        // The bytes run on past the picture into the message part; a PNG says where it ends, so
        // the rest is not decoded.
        const QImage shot = QImage::fromData(body.mid(png), "PNG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), m_window->size());
        // Cuts the canvas out of the window's picture, so that pixelAt can use the canvas's own
        // coordinates on it.
        const QImage scene = shot.copy(QRect(canvas->mapTo(m_window.get(), QPoint(0, 0)), canvas->size()));

        const auto at = [&](b2Vec2 p) { return pixelAt(scene, p); };
        // Between the grid's lines, away from the body: the canvas's background.
        const QRgb background = at(b2Vec2(1.5f, 2.5f));
        // A second empty spot of the same colour, so the background is not a lucky hit on some
        // mark.
        QCOMPARE(at(b2Vec2(1.5f, 1.5f)), background);
        // The box's fill, off its middle's marks.
        QVERIFY(at(b2Vec2(0.3f, -0.3f)) != background);
        // The grid line at x = 1, dotted: drawn along it, nothing beside it.
        int onLine = 0, beside = 0;
        // About 80 samples, kept between the grid lines at y = 1 and y = 2 so that they do not
        // count. The line is dotted, so more than 10 hits are enough, while x = 1.5 must have
        // none.
        for (float y = 1.1f; y < 1.9f; y += 0.01f) {
            onLine += at(b2Vec2(1, y)) != background;
            beside += at(b2Vec2(1.5f, y)) != background;
        }
        QVERIFY2(onLine > 10 && beside == 0, qPrintable(QStringLiteral("%1 on, %2 beside").arg(onLine).arg(beside)));
        // And the whole of it as the screen shows it.
        int same = 0;
        for (int y = 0; y < scene.height(); ++y)
            for (int x = 0; x < scene.width(); ++x)
                same += scene.pixel(x, y) == screen.pixel(x, y);
        // One pixel in a hundred may differ: of 150000 pixels, 148500 have to be the same.
        QVERIFY2(same >= scene.width() * scene.height() * 99 / 100,
                 qPrintable(QStringLiteral("%1 of %2").arg(same).arg(scene.width() * scene.height())));
    }

    // While the server is the default one, which never answers, the failure
    // names no address to write to.
    void theDefaultServerOffersNoAddress()
    {
        // Kept to be put back, as the variable is set once for the whole run and the other tests
        // rely on it.
        const QByteArray local = qgetenv("KELP_SERVER_URL");
        qunsetenv("KELP_SERVER_URL");
        FeedbackDialog* dialog = openForm();
        QVERIFY(dialog);
        watchForTheBox();
        QTest::mouseClick(dialog->form()->sendButton, Qt::LeftButton);
        // Allows more time than the default 5 seconds, since this request does not go to the
        // test's own server.
        QTRY_VERIFY_WITH_TIMEOUT(m_answered, 20000);
        // Put back before the checks, as a failing one leaves the test at once.
        qputenv("KELP_SERVER_URL", local);
        QCOMPARE(m_seen.title, QStringLiteral("Error contacting server"));
        QVERIFY2(!m_seen.text.contains(QLatin1String("support@")) && !m_seen.text.contains(QLatin1String("email")),
                 qPrintable(m_seen.text));
        QVERIFY(m_seen.text.contains(QLatin1String("try again later")));
    }

    void screenshotsBeepAndGrabTheWholeWindow()
    {
        FeedbackDialog* dialog = openForm();
        QVERIFY(dialog);
        // The first grab is made before the form shows.
        QCOMPARE(m_beeps, 1);
        QCOMPARE(dialog->screenshot().size(), m_window->size());
        const Ui::FeedbackDialog* ui = dialog->form();
        clickBox(ui->attachScreenshotCheckBox);
        QVERIFY(ui->screenshotGroupBox->isVisible());
        QVERIFY(!ui->screenshotLabel->pixmap(Qt::ReturnByValue).isNull());
        // Another size than at the first grab, so the new picture can be told from the old one by
        // its size alone.
        m_window->resize(m_window->width() + 100, m_window->height() + 50);
        const QSize grown = m_window->size();
        ui->delaySpinBox->setValue(3);
        QTest::mouseClick(ui->newScreenshotButton, Qt::LeftButton);
        // The form is away for the length of the delay and comes back once the picture is taken;
        // Send stays off meanwhile.
        QVERIFY(!dialog->isVisible());
        QVERIFY(!ui->sendButton->isEnabled());
        QTRY_VERIFY(dialog->isVisible());
        // One beep for each grab: the one on opening and this one.
        QCOMPARE(m_beeps, 2);
        QCOMPARE(dialog->screenshot().size(), grown);
        QVERIFY(ui->sendButton->isEnabled());
        clickBox(ui->attachScreenshotCheckBox);
        QVERIFY(!ui->screenshotGroupBox->isVisible());
        QTest::mouseClick(ui->cancelButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }
};

// Runs the private slots, with initTestCase once at the start and init and cleanup around each
// test and data row.
QTEST_MAIN(TstFeedback)
#include "tst_feedback.moc"
