// The About dialog: its version lines, its title bar, Escape and Close, and
// its acknowledgements page from the program's resources.
#include "app/Settings.h"
#include "mainwindow/AboutDialog.h"
#include "mainwindow/MainWindow.h"
#include "ui_AboutDialog.h"
#include "ui_MainWindow.h"
#include "userWalkthrough.h"

#include <angelscript.h>
#include <box2d/box2d.h>

#include <QDesktopServices>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

// Exercises the dialog both built directly and opened through the main window's menu, reading its
// widgets through form(). WebRecorder takes the place of the desktop's browser: registered for
// https, it collects the URLs that reach QDesktopServices so a test can compare them. clickLink
// turns link text into a real mouse click on the page. The test slots build their own windows and
// can run in any order; what reaches beyond them is the process-wide URL handler and g_mainWindow,
// both reset at the end of the slot that sets them.
class WebRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TstAbout : public QObject
{
    Q_OBJECT

    // Clicks the first link whose text starts with `text`.
    static void clickLink(QTextBrowser* browser, const QString& text)
    {
        const QTextCursor found = browser->document()->find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        // find() returns a cursor with the match selected. A fresh cursor one character in has no
        // selection and lies inside the link, not on its edge: a match starting at 120 gives
        // position 121.
        QTextCursor at(browser->document());
        at.setPosition(found.selectionStart() + 1);
        browser->setTextCursor(at);
        // Scrolling comes before cursorRect(), whose result is in viewport coordinates and shifts
        // with the scroll position.
        browser->ensureCursorVisible();
        const QPoint point = browser->cursorRect(at).center();
        QTest::mouseMove(browser->viewport(), point);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

private slots:
    void labelsNameTheRunningVersions()
    {
        AboutDialog dialog;
        const Ui::AboutDialog* ui = dialog.form();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About K.E.L.P"));
        QCOMPARE(ui->versionLabel->text(), QStringLiteral("K.E.L.P editor %1.%2.%3")
                                               .arg(g_kelpVersion.major)
                                               .arg(g_kelpVersion.minor)
                                               .arg(g_kelpVersion.revision));
        QVERIFY(ui->qtVersion->text().startsWith(QLatin1String("Qt 5.15.")));
        QCOMPARE(ui->box2dVersion->text(), QStringLiteral("Box2D 2.4.1"));
        // The prefix pins the release series; the next comparison pins the full string to the
        // library actually linked.
        QVERIFY(ui->angelscriptVersion->text().startsWith(QLatin1String("Angelscript 2.35")));
        QCOMPARE(ui->angelscriptVersion->text(),
                 QStringLiteral("Angelscript %1").arg(QLatin1String(AngelScript::asGetLibraryVersion())));
        // Tests are linked without the program's stamp.
        QCOMPARE(ui->buildtimeLabel->text(), QStringLiteral("Build time unknown"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::CustomizeWindowHint);
    }

    void pageLoadsFromTheResourcesAndWebLinksOpenOutside()
    {
        WebRecorder web;
        // The slot is found by its name at run time, so renaming open() would still compile but
        // break this.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
        AboutDialog dialog;
        QTextBrowser* page = dialog.form()->acknowledgmentsTextBrowser;
        QCOMPARE(page->source(), QUrl(QStringLiteral("qrc:/acknowledgements.html")));
        for (const char* text : {"Qt", "Box2D", "AngelScript", "JsonCpp", "CGAL", "GMP", "Bayazit", "GNOME Project",
                                 "GNU General Public License, version 3 or later"})
            QVERIFY2(page->toPlainText().contains(QLatin1String(text)), text);
        // Loaded directly because a missing style sheet would leave the page's plain text
        // unchanged.
        QVERIFY(!page->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("qrc:/style-ack.css")))
                     .toByteArray()
                     .isEmpty());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickLink(page, QStringLiteral("CGAL"));
        // Comparing the whole list also catches a link opened twice.
        QTRY_COMPARE(web.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.cgal.org/"))});
        // The unchanged source shows the browser did not follow the web link itself.
        QCOMPARE(page->source(), QUrl(QStringLiteral("qrc:/acknowledgements.html")));

        // The licence text, from the program itself.
        clickLink(page, QStringLiteral("Read the licence text."));
        QTRY_VERIFY(page->toPlainText().contains(QLatin1String("GNU GENERAL PUBLIC LICENSE")));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void escapeAndCloseBothClose()
    {
        for (bool escape : {true, false}) {
            AboutDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.form()->buttonBox->button(QDialogButtonBox::Close), Qt::LeftButton);
            QTRY_VERIFY(!dialog.isVisible());
        }
    }

    void theHelpMenuOpensIt()
    {
        MainWindow window;
        g_mainWindow = &window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString seenVersion;
        QTimer watch;
        // The dialog is modal, so a timer started before the menu choice drives it from inside its
        // event loop.
        connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, since the wait below processes events and another 20 ms tick would
            // re-enter this lambda.
            watch.stop();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            seenVersion = dialog->form()->versionLabel->text();
            walkthrough::saveScreenshot(dialog, QStringLiteral("about"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        watch.start(20);
        walkthrough::chooseFromMenu(&window, window.form()->menu_Help, window.form()->actionAbout);
        QTRY_VERIFY(!watch.isActive());
        // A failed check in the lambda leaves only the lambda; seenVersion then stays empty and
        // fails here.
        QVERIFY(seenVersion.startsWith(QLatin1String("K.E.L.P editor ")));
        // The window is a local, so the global must not outlive it.
        g_mainWindow = nullptr;
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
