// The version check against a server of the test's own on 127.0.0.1: the
// request it sends, how each kind of reply shows, the release notes table,
// and a window closed while it waits.
#include "app/kelpServer.h"
#include "app/versionText.h"
#include "localHttpServer.h"
#include "mainwindow/CheckVersionDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ReleaseNotesItemModel.h"
#include "ui_CheckVersionDialog.h"
#include "ui_MainWindow.h"
#include "userWalkthrough.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QDesktopServices>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

// Takes the place of the web browser. QDesktopServices calls the handler by the name of its slot,
// so open must stay a slot that takes one QUrl.
class WebRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// All tests share one server. A test sets the server's response or mode first and then makes its
// dialog, because the dialog sends its request without being asked. The helpers build the JSON and
// wait for the outcome, which is read from the label, the visible widgets and the notes model.
class TstCheckVersion : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;

    // Both arguments are put in as raw JSON, so a caller can send a wrong type: json("2") sends
    // {"latestVersion": 2}, while a text has to come through quoted.
    static QByteArray json(const QByteArray& latest, const QByteArray& notes = QByteArray())
    {
        QByteArray text = "{\"latestVersion\": " + latest;
        // A null array, the default, leaves the notes member out. An array that is empty but not
        // null would still write the member name with no value after it.
        if (!notes.isNull())
            text += ", \"notes\": " + notes;
        return LocalHttpServer::reply(200, "application/json", text + "}");
    }

    // Nothing is escaped, so the text must hold no quotation mark, backslash or control character.
    static QByteArray quoted(const QString& text) { return '"' + text.toUtf8() + '"'; }

    // Returns null if the window does not appear or the label still says it is checking after ten
    // seconds, so callers verify the pointer before they use it. The server's reply must be set
    // before the call.
    static std::unique_ptr<CheckVersionDialog> openAndWait()
    {
        auto dialog = std::make_unique<CheckVersionDialog>();
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        // A changed label is the sign that the request has ended, well or badly. Ten seconds is
        // far above the 700 ms time-out set in initTestCase, so a silent server ends in an error
        // label and not in a null return.
        if (!QTest::qWaitFor(
                [&] { return dialog->form()->latestVersionLabel->text() != QLatin1String("Checking..."); }, 10000))
            return nullptr;
        return dialog;
    }

private slots:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_server.listen());
        // This follows listen, since the server's port is chosen there. The dialogs find the test
        // server through this variable, so a test that changes it has to put it back.
        qputenv("KELP_SERVER_URL", m_server.url().toEncoded());
        // Short, so that the tests with a silent server end soon, yet long enough for a local
        // reply.
        g_kelpServerTimeoutMs = 700;
    }

    // Runs before each test and each data row, so the counts below concern one dialog only. The
    // response is not reset: a test that leaves the mode at Answer sets its own.
    void init()
    {
        m_server.mode = LocalHttpServer::Mode::Answer;
        m_server.requests.clear();
        m_server.disconnects = 0;
    }

    void opensWithTheRunningVersionAndAsksForTheLatest()
    {
        // With no reply coming, the label keeps its first text while the checks run.
        m_server.mode = LocalHttpServer::Mode::Silent;
        // The dialog is not shown here, so the request counted below must come from its
        // construction.
        CheckVersionDialog dialog;
        const Ui::CheckVersionDialog* ui = dialog.form();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Check for updates"));
        QCOMPARE(ui->currentVersionLabel->text(), kelpVersionText());
        QCOMPARE(ui->latestVersionLabel->text(), QStringLiteral("Checking..."));
        QCOMPARE(dialog.size(), QSize(640, 100));
        // The macro leaves the test if no request arrives, so requests[0] exists in the next line.
        QTRY_COMPARE(m_server.requests.size(), 1);
        const QByteArray requestLine = m_server.requests[0].left(m_server.requests[0].indexOf("\r\n"));
        QCOMPARE(requestLine, "GET /kelp/latestversion.php?myversion=" + kelpVersionText().toLatin1() + " HTTP/1.1");
    }

    // Each row gives the bytes sent, the label's text, which group of widgets shows, and the
    // number of notes in the model.
    void showsEachKindOfReply_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("label");
        // "latest", "newer" or "" (none of the hidden widgets shown)
        QTest::addColumn<QString>("shown");
        // Counted in the model and not in the table: the row "equal" expects 2 although the table
        // stays hidden.
        QTest::addColumn<int>("rows");

        const QByteArray running = quoted(kelpVersionText());
        // The result is dereferenced unchecked, so the running version has to begin with numbers
        // that can be read. The rows are built from them to stay right when the version changes.
        const auto [major, minor, patch] = *leadingVersionNumbers(kelpVersionText());
        const QString newer = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch + 1);
        // Takes one from the first number that is not zero and sets those after it to 99: 2.0.5
        // gives 1.99.99, 0.3.1 gives 0.2.99 and 0.0.4 gives 0.0.3. The 99s show that a larger
        // later number does not outweigh a smaller earlier one.
        const QString older = major > 0   ? QStringLiteral("%1.99.99").arg(major - 1)
                              : minor > 0 ? QStringLiteral("0.%1.99").arg(minor - 1)
                                          : QStringLiteral("0.0.%1").arg(patch - 1);
        // The same version in another spelling: 1.4.2 becomes " 1.04.2 ". It must compare as equal
        // by its numbers, while the label keeps the spaces and the zero.
        const QString padded = QStringLiteral(" %1.0%2.%3 ").arg(major).arg(minor).arg(patch);
        // The second note has only a version and still counts as a row.
        const QByteArray twoNotes = R"([{"version": "v", "category": "c", "details": "d", "category_id": 1},
                                        {"version": "w"}])";

        QTest::newRow("equal") << json(running, twoNotes) << kelpVersionText() << "latest" << 2;
        QTest::newRow("equal, written otherwise") << json(quoted(padded)) << padded << "latest" << 0;
        QTest::newRow("newer") << json(quoted(newer), twoNotes) << newer << "newer" << 2;
        // One number is enough to compare: with 1.4.2 running, "2" is newer.
        QTest::newRow("newer major only") << json(quoted(QString::number(major + 1))) << QString::number(major + 1)
                                          << "newer" << 0;
        QTest::newRow("older") << json(quoted(older), twoNotes) << older << "latest" << 2;
        // Any text is shown; what can be compared is.
        QTest::newRow("beta") << json("\"1.0 beta\"", twoNotes) << "1.0 beta" << "newer" << 2;
        // Text after the numbers does not take part in the comparison, so a beta of the running
        // version is not offered as newer.
        QTest::newRow("running version's beta") << json(quoted(kelpVersionText() + QStringLiteral(" beta")))
                                                << kelpVersionText() + QStringLiteral(" beta") << "latest" << 0;
        QTest::newRow("letters after a number") << json("\"2.x\"", twoNotes) << "2.x" << "newer" << 2;
        QTest::newRow("four numbers") << json("\"1.2.3.4\"") << "1.2.3.4" << "newer" << 0;
        // There is no leading number to compare, and such a text is offered as newer. It also
        // shows why the label must be plain text: the tags have to appear as written.
        QTest::newRow("rich text version") << json("\"<b>9</b>\"") << "<b>9</b>" << "newer" << 0;
        QTest::newRow("no numbers, the running text") << json("\"beta\"") << "beta" << "newer" << 0;
        QTest::newRow("no notes") << json(quoted(newer)) << newer << "newer" << 0;
        // The list is read up to the first element that is not an object, so "b" is never reached
        // and one row is left.
        QTest::newRow("null element ends the notes")
            << json(quoted(newer), R"([{"version": "a"}, null, {"version": "b"}])") << newer << "newer" << 1;
        // The version must be a JSON string. A number is not converted, and neither widget group
        // is shown.
        QTest::newRow("number as version") << json("2") << "Error finding value." << "" << 0;
        QTest::newRow("null version") << json("null") << "Error finding value." << "" << 0;
        QTest::newRow("no version") << LocalHttpServer::reply(200, "application/json", "{\"notes\": []}")
                                    << "Error finding value." << "" << 0;
        // This parses, so the error is about the missing value and not about the response.
        QTest::newRow("array root") << LocalHttpServer::reply(200, "application/json", "[\"9.9.9\"]")
                                    << "Error finding value." << "" << 0;
        // Notes of the wrong type are dropped without harm to the version, which is still shown
        // and compared.
        QTest::newRow("notes an object") << json(quoted(newer), R"({"version": "a"})") << newer << "newer" << 0;
        QTest::newRow("text note ends the notes")
            << json(quoted(newer), R"([{"version": "a"}, "b", {"version": "c"}])") << newer << "newer" << 1;
        QTest::newRow("HTML page") << LocalHttpServer::reply(200, "text/html", "<html><body>Hello</body></html>")
                                   << "Error parsing response." << "" << 0;
        // The HTTP status does not decide: a 404 whose body is readable JSON is shown just like a
        // 200.
        QTest::newRow("404 with JSON")
            << LocalHttpServer::reply(404, "application/json", "{\"latestVersion\": " + quoted(newer) + "}")
            << newer << "newer" << 0;
        QTest::newRow("404 with HTML")
            << LocalHttpServer::reply(404, "text/html", "<html><body>Not Found</body></html>")
            << "Error parsing response." << "" << 0;
        QTest::newRow("empty body") << LocalHttpServer::reply(200, "application/json", "")
                                    << "Error parsing response." << "" << 0;
    }

    void showsEachKindOfReply()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        m_server.response = response;
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        const Ui::CheckVersionDialog* ui = dialog->form();
        QCOMPARE(ui->latestVersionLabel->text(), label);
        // Checked for every row, since the text comes from the server and could hold markup.
        QCOMPARE(ui->latestVersionLabel->textFormat(), Qt::PlainText);
        // Where shown is empty, this and the loop below both expect hidden widgets, so an error
        // leaves only the label.
        QCOMPARE(ui->thisIsLatestLabel->isVisible(), shown == QLatin1String("latest"));
        // The casts give the braced list one element type; without them the loop could not deduce
        // it from three widget classes.
        for (QWidget* widget : {(QWidget*)ui->releaseNotesLabel, (QWidget*)ui->downloadLinkLabel,
                                (QWidget*)ui->rnotesTableView})
            QCOMPARE(widget->isVisible(), shown == QLatin1String("newer"));
        QCOMPARE(dialog->releaseNotesModel()->rowCount(), rows);
        // It shrinks to 640 x 100, or as near as its contents allow.
        if (shown == QLatin1String("latest"))
            QCOMPARE(dialog->size(), QSize(640, qMax(100, dialog->minimumSizeHint().height())));
    }

    void withoutAnAnswerTheServerCannotBeContacted_data()
    {
        // The mode travels as an int and is cast back in the test, so the enum need not be known
        // to Qt's meta-type system.
        QTest::addColumn<int>("mode");
        QTest::newRow("hangs up") << int(LocalHttpServer::Mode::HangUp);
        QTest::newRow("silent past the time-out") << int(LocalHttpServer::Mode::Silent);
    }

    void withoutAnAnswerTheServerCannotBeContacted()
    {
        QFETCH(int, mode);
        m_server.mode = LocalHttpServer::Mode(mode);
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        // A request the server hung up on is sent once more before it fails.
        QVERIFY(!m_server.requests.isEmpty());
        QCOMPARE(dialog->form()->latestVersionLabel->text(), QStringLiteral("Error contacting server."));
        QVERIFY(!dialog->form()->thisIsLatestLabel->isVisible());
        QVERIFY(!dialog->form()->rnotesTableView->isVisible());
    }

    // A port that was free a moment ago and has no listener refuses the connection, which must
    // read the same as a server that hangs up.
    void aClosedPortCannotBeContacted()
    {
        QTcpServer closed;
        // Port 0 lets the system pick a free one.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // Read before close, after which serverPort returns 0.
        const QByteArray url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()).toLatin1();
        closed.close();
        qputenv("KELP_SERVER_URL", url);
        const auto dialog = openAndWait();
        // Put back before the check of the dialog: a failed QVERIFY returns at once, and the tests
        // after it would then ask the closed port.
        qputenv("KELP_SERVER_URL", m_server.url().toEncoded());
        QVERIFY(dialog);
        QCOMPARE(dialog->form()->latestVersionLabel->text(), QStringLiteral("Error contacting server."));
    }

    void notesShowAsPlainTextInUtf8AndTheLinkOpensOutside()
    {
        WebRecorder web;
        // Clicks on http links now reach web and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &web, "open");
        const auto [major, minor, patch] = *leadingVersionNumbers(kelpVersionText());
        // Newer than the running version, because the link shows only then.
        const QString newer = QStringLiteral("%1.%2.%3").arg(major + 1).arg(minor).arg(patch);
        m_server.response = json(quoted(newer), QStringLiteral(R"([{"version": "%1", "category": "Größe 日本",
                                 "details": "<b>neu</b> é", "category_id": 4}])").arg(newer).toUtf8());
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        const QAbstractItemModel* model = dialog->releaseNotesModel();
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Größe 日本"));
        // The bold tags stay in the text: only list tags are turned into lines, and the cell holds
        // the rest as it came.
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("<b>neu</b> é"));

        QLabel* link = dialog->form()->downloadLinkLabel;
        const QUrl download = kelpDownloadPageUrl();
        QVERIFY(link->text().startsWith(QLatin1String("A newer version of K.E.L.P is available at ")));
        QVERIFY(link->text().contains(QStringLiteral(">%1</a>").arg(download.toString().mid(7))));
        // The link ends the label's text.
        const QFontMetrics metrics(link->font());
        // The width of the words before the link plus 12 pixels lands inside the link's first
        // letters, at half the label's height. If the sentence changes, it has to change here too,
        // or the click misses.
        const QPoint onLink(metrics.horizontalAdvance(QStringLiteral("A newer version of K.E.L.P is available at ")) + 12,
                            link->height() / 2);
        QTest::mouseMove(link, onLink);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onLink);
        QTRY_COMPARE(web.opened, QList<QUrl>{download});
        // The recorder is local to this test, so the handler is taken away before it goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // A reply that never ends and one longer than the limit are abandoned as
    // unreadable, the first as soon as the limit is read: the request is
    // aborted, what was sent stays near the limit, and Escape closes the window.
    void aReplyPastTheLimitIsAbandoned_data()
    {
        QTest::addColumn<bool>("endless");
        QTest::newRow("without end") << true;
        QTest::newRow("a 22 MB note") << false;
    }

    void aReplyPastTheLimitIsAbandoned()
    {
        QFETCH(bool, endless);
        // Not among the values that init resets.
        m_server.endlessBytesSent = 0;
        if (endless) {
            m_server.mode = LocalHttpServer::Mode::Endless;
        } else {
            // One note of two million list lines.
            const QByteArray lines = QByteArray("<li>line</li>").repeated(2000000);
            // One list line is 13 bytes, so two million make 26,000,000. The JSON is well formed
            // and its version valid, which leaves the length as the only ground for refusing it.
            m_server.response = json(quoted(QStringLiteral("9.9.9")), "[{\"details\": \"<ul>" + lines + "</ul>\"}]");
            QVERIFY(m_server.response.size() > 22000000);
        }
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        QCOMPARE(dialog->form()->latestVersionLabel->text(), QStringLiteral("Error parsing response."));
        // Nothing of a reply that was cut off is used, not even the version at its start.
        QCOMPARE(dialog->releaseNotesModel()->rowCount(), 0);
        QVERIFY(!dialog->form()->rnotesTableView->isVisible());
        QTRY_COMPARE(m_server.disconnects, 1);
        if (endless) {
            const qint64 sent = m_server.endlessBytesSent;
            // An unchanged count after 200 ms shows that the server has stopped sending and not
            // merely slowed down.
            QTest::qWait(200);
            QCOMPARE(m_server.endlessBytesSent, sent);
            // Eight times the limit leaves room for bytes already in the socket buffers when the
            // request is aborted.
            QVERIFY2(sent < 8 * g_maxVersionReplyBytes, qPrintable(QString::number(sent)));
        }
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    }

    // Many notes, one of a hundred thousand lines and one of a single long
    // line, within the limit: shown cut, each cut said; the window opens
    // with them and answers Escape.
    void longNotesShowCut()
    {
        QByteArray notes = "[{\"version\": \"9.9.9\", \"details\": \"<ul>" +
                           QByteArray("<li>line</li>").repeated(100000) + "</ul>\"}, {\"details\": \"" +
                           QByteArray("word ").repeated(100000) + "\"}";
        // With the two long notes above this makes 302, the number the last row's text is worked
        // out from.
        for (int i = 0; i < 300; ++i)
            notes += ", {\"details\": \"note\"}";
        m_server.response = json(quoted(QStringLiteral("9.9.9")), notes + "]");
        // Above the limit the reply would be abandoned unread and no cutting would be tested.
        QVERIFY(m_server.response.size() < g_maxVersionReplyBytes);
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        const QAbstractItemModel* model = dialog->releaseNotesModel();
        // The extra row holds the count of the notes left out.
        QCOMPARE(model->rowCount(), g_maxReleaseNotes + 1);
        const QString lines = model->index(0, 2).data().toString();
        // The last line break stands before the notice, so there are as many breaks as lines kept.
        QCOMPARE(lines.count(QLatin1Char('\n')), g_maxReleaseNoteLines);
        QVERIFY2(lines.endsWith(QLatin1String("\n(99902 more lines left out)")), qPrintable(lines.right(60)));
        const QString words = model->index(1, 2).data().toString();
        // 100000 times "word " is 500,000 characters. The first 2000 words fill the 10,000 that
        // are kept, which leaves 490,000.
        QCOMPARE(words, QStringLiteral("word ").repeated(2000) + QStringLiteral("\n(490000 more characters left out)"));
        QCOMPARE(model->index(g_maxReleaseNotes, 2).data().toString(),
                 QStringLiteral("(%1 more notes left out)").arg(302 - g_maxReleaseNotes));
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    }

    // Notes of several lines each show whole: the window grows from its
    // starting size until the table holds them, and every row is as tall as
    // its lines.
    void newerNotesCanBeRead()
    {
        QByteArray notes = "[";
        for (int i = 0; i < 3; ++i)
            notes += QByteArray(i ? "," : "") + R"({"version": "9.9.9", "category": "Fix", "details": "First<ul><li>a</li><li>b</li><li>c</li></ul>"})";
        m_server.response = json(quoted(QStringLiteral("9.9.9")), notes + "]");
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        QTableView* table = dialog->form()->rnotesTableView;
        QVERIFY(table->isVisible());
        // The window grows in height only.
        QCOMPARE(dialog->width(), 640);
        const QFontMetrics metrics(table->font());
        int rows = 0;
        for (int row = 0; row < 3; ++row) {
            // The text becomes "First", a blank line, then a, b and c: five lines at least,
            // without the break that closes the list.
            QVERIFY(table->rowHeight(row) >= 5 * metrics.lineSpacing());
            rows += table->rowHeight(row);
        }
        // Waits, since the window may still be growing when the label has changed.
        QTRY_VERIFY(table->viewport()->height() >= rows);
        // Grown, still on the screen.
        const QRect available = dialog->screen()->availableGeometry();
        // The frame counts as well, so the title bar must also be on the screen. The message gives
        // position and size if it is not.
        QVERIFY2(available.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(dialog->frameGeometry().x()).arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width()).arg(dialog->frameGeometry().height())));
        walkthrough::saveScreenshot(dialog.get(), QStringLiteral("checkversion-notes"));
    }

    void closedWhileWaitingAbandonsTheRequest()
    {
        m_server.mode = LocalHttpServer::Mode::Silent;
        auto dialog = std::make_unique<CheckVersionDialog>();
        dialog->show();
        // The request has to reach the server before the window closes, or there would be none to
        // abandon.
        QTRY_COMPARE(m_server.requests.size(), 1);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // Escape only hides the window; here it is destroyed as well, while its request is still
        // open.
        dialog.reset();
        QTRY_COMPARE(m_server.disconnects, 1);
        // Past the time-out nothing of the closed window is reached.
        QTest::qWait(g_kelpServerTimeoutMs + 200);
    }

    void okCloses()
    {
        m_server.response = json(quoted(kelpVersionText()));
        const auto dialog = openAndWait();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Tells OK from Escape, which would end with Rejected.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // The one test that goes through the main window. The dialog is made by the menu action, so
    // the test has to find it among the modal widgets.
    void theHelpMenuFindsANewerVersion()
    {
        const auto [major, minor, patch] = *leadingVersionNumbers(kelpVersionText());
        const QString newer = QStringLiteral("%1.%2.%3").arg(major).arg(minor + 1).arg(patch);
        m_server.response = json(quoted(newer), QStringLiteral(R"([
            {"version": "%1", "category": "New", "details": "Joints show their limits<ul><li>revolute</li><li>prismatic</li></ul>", "category_id": 1},
            {"version": "%1", "category": "Fix", "details": "Undo keeps the selection", "category_id": 4}])").arg(newer).toUtf8());
        MainWindow window;
        g_mainWindow = &window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString seen;
        // No valid count, so a dialog that was never read cannot pass as one without notes.
        int rows = -1;
        QTimer watch;
        // The dialog is modal and may keep the menu call from returning until it closes. The
        // timer, started before that call, looks for it every 20 ms, reads it once the reply is
        // in, and closes it.
        connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CheckVersionDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->form()->latestVersionLabel->text() == QLatin1String("Checking..."))
                return;
            // Stopped first, so that events handled during the screenshot or the key press do not
            // run this a second time. It is also what the test waits for below.
            watch.stop();
            seen = dialog->form()->latestVersionLabel->text();
            rows = dialog->releaseNotesModel()->rowCount();
            walkthrough::saveScreenshot(dialog, QStringLiteral("checkversion"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        watch.start(20);
        walkthrough::chooseFromMenu(&window, window.form()->menu_Help, window.form()->actionCheck_for_updates);
        QTRY_VERIFY(!watch.isActive());
        QCOMPARE(seen, newer);
        QCOMPARE(rows, 2);
        // The window is local to this test, so the global pointer must not outlive it.
        g_mainWindow = nullptr;
    }

    void processHTMLTurnsListTagsIntoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The list opens with two breaks, each item gets four spaces and its own line, and one
        // more break closes the list.
        QTest::newRow("list") << "<ul><li>A</li><li>B</li></ul>" << "\n\n    A\n    B\n\n";
        QTest::newRow("line ends") << "a\r\nb\r\n" << "a\nb\n";
        // Tags are matched in lower case only, so the capital UL stays as text.
        QTest::newRow("other tags stay") << "<b>x</b><UL>" << "<b>x</b><UL>";
        QTest::newRow("plain") << "plain" << "plain";
    }

    void processHTMLTurnsListTagsIntoLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Changes the string in place; text is this row's own copy.
        ReleaseNotesItemModel::processHTML(text);
        QCOMPARE(text, expected);
    }

    void notesTableCells()
    {
        ReleaseNotesItemModel model;
        // Attached before the model is filled, so that it watches the filling and the emptying and
        // reports broken model rules as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Json::Value root;
        std::string errors;
        // The second note lacks every shown field. The third has each with a wrong type, and its
        // category_id is text and not a number.
        const std::string reply = R"({"notes": [
            {"version": "1.2", "category": "Fix", "details": "<ul><li>A</li></ul>", "date": "2026", "category_id": 2},
            {"category_id": 9},
            {"version": 3, "category": null, "details": ["x"], "category_id": "2"}]})";
        QVERIFY(Json::Reader().parse(reply, root));
        model.setupDataFromJson(root);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("1.2"));
        QCOMPARE(model.index(0, 1).data(Qt::StatusTipRole).toString(), QStringLiteral("Fix"));
        QCOMPARE(model.index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("\n\n    A\n\n"));
        // The date has no column, but is kept in the note.
        QCOMPARE(model.notes()[0].date, QStringLiteral("2026"));
        QCOMPARE(model.index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(QStringLiteral("#cfcff9")));
        for (int row : {1, 2}) {
            for (int column = 0; column < 3; ++column)
                QCOMPARE(model.index(row, column).data().toString(), QStringLiteral("?"));
            // Neither 9 nor the text "2" selects a colour, so both rows fall back to white.
            QCOMPARE(model.index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
        }
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(60, 22));
        // With no hint for the details, the view measures the text itself, which lets a row grow
        // with its lines.
        QVERIFY(!model.index(0, 2).data(Qt::SizeHintRole).isValid());
        QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Details"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(80, 22));

        // Without notes the rows from before are removed: filling replaces and does not append.
        model.setupDataFromJson(Json::Value(Json::objectValue));
        QCOMPARE(model.rowCount(), 0);
    }

    // Each text is cut to its lines, then to its characters; at the bounds
    // nothing is cut.
    void notesAreCutToTheirBounds_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("shown");
        const QString line = QStringLiteral("x\n");
        // The break at the end of the last line does not start another line, so this text is
        // exactly at the bound.
        QTest::newRow("lines at the bound") << line.repeated(g_maxReleaseNoteLines) << line.repeated(g_maxReleaseNoteLines);
        // The "y" is one line too many. It is replaced by the notice, which follows the break
        // after the last line kept.
        QTest::newRow("one line more") << line.repeated(g_maxReleaseNoteLines) + "y"
                                       << line.repeated(g_maxReleaseNoteLines - 1) + "x\n(1 more line left out)";
        QTest::newRow("characters at the bound") << QString(g_maxReleaseNoteCharacters, 'c')
                                                 << QString(g_maxReleaseNoteCharacters, 'c');
        // Two characters over, so the notice counts 2, and the text before it is exactly as long
        // as the bound.
        QTest::newRow("characters past it") << QString(g_maxReleaseNoteCharacters + 2, 'c')
                                            << QString(g_maxReleaseNoteCharacters, 'c') + "\n(2 more characters left out)";
    }

    void notesAreCutToTheirBounds()
    {
        QFETCH(QString, details);
        QFETCH(QString, shown);
        Json::Value root;
        root["notes"][0]["details"] = details.toStdString();
        // The version is cut by the same rule as the details. One character over also checks the
        // singular in the notice.
        root["notes"][0]["version"] = QString(g_maxReleaseNoteCharacters + 1, 'v').toStdString();
        ReleaseNotesItemModel model;
        model.setupDataFromJson(root);
        QCOMPARE(model.index(0, 2).data().toString(), shown);
        QVERIFY(model.index(0, 0).data().toString().endsWith(QLatin1String("(1 more character left out)")));
    }
};

QTEST_MAIN(TstCheckVersion)
#include "tst_checkversion.moc"
