// The help panels of the main window, driven as a user would: F1, a search,
// a result clicked, a link followed, a restart, and the context help following
// a vertex translation.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"
#include "userWalkthrough.h"

#include "mainwindow/HelpBrowser.h"
#include "items/MetaFixture.h"

#include <QDir>
#include <QDockWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

using namespace windowtest;

// A fresh window is built for each test by init and destroyed by cleanup, while the help state
// lives in globals and in the settings, both of which outlast a window. That is why init resets
// the globals and writes them out before it opens the window. The tests read the two browsers by
// object name and compare their source with page(), and they wait with QTRY checks wherever a key
// or click must first take effect.
class TstHelp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    windowtest::CurrentFolder m_dir;
    Ui::MainWindow* ui() { return m_window->form(); }
    HelpBrowser* helpBrowser() { return m_window->findChild<HelpBrowser*>(QStringLiteral("helpBrowser")); }
    HelpBrowser* contextHelpBrowser()
    {
        return m_window->findChild<HelpBrowser*>(QStringLiteral("contextHelpBrowser"));
    }
    // A browser's source holds the whole address, so the short file name is joined to the same
    // prefix the browser uses before the two are compared.
    static QString page(const char* name) { return HelpBrowser::s_pagePrefix + QLatin1String(name); }

    // The new fixture is constructed before reset() deletes an old one, so a caller that already
    // has a window must destroy it first or two would exist at once.
    void openWindow()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 700).withSubWindows()));
        QVERIFY(m_window->ready());
    }

    // Clicks the first link whose text contains `text` in the browser.
    static void clickLink(QTextBrowser* browser, const QString& text)
    {
        // The search ignores case by default and returns a null cursor when nothing matches, which
        // the next check reports together with the text.
        const QTextCursor found = browser->document()->find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        QTextCursor at(browser->document());
        // One position past the start puts the cursor between the first and second characters, so
        // the click lands inside the link and not on its leading edge.
        at.setPosition(found.selectionStart() + 1);
        browser->ensureCursorVisible();
        // The cursor rectangle is in viewport coordinates, so the mouse events go to the viewport
        // as well.
        const QPoint point = browser->cursorRect(at).center();
        QTest::mouseMove(browser->viewport(), point);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    // Counts the characters with a pure green background, the mark a search result's page puts on
    // the term.
    static int greenCharacters(QTextBrowser* browser)
    {
        int green = 0;
        // A fragment is a run of characters in one format, so adding up the lengths of the green
        // runs gives a count of characters: one marked "hinge" gives 5.
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().background().color() == QColor(0, 255, 0))
                    green += it.fragment().length();
        return green;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        windowtest::copyTestHelpCollection(m_dir);
    }
    void init()
    {
        // An earlier test leaves its last page here and in the settings; writing the cleared
        // values overwrites both, so the tests do not depend on their order.
        g_helpBrowserLastViewedPage.clear();
        g_helpDockWidgetVisible = false;
        g_contextHelpDockWidgetVisible = true;
        writeSettings();
        openWindow();
    }
    void cleanup()
    {
        m_window.reset();
    }

    void f1SearchAndAClickedResultShowTheHighlightedPage()
    {
        // The panel is hidden and its menu command seen unchecked before F1 is pressed, so the
        // panel found visible afterwards was opened by the key.
        ui()->helpDockWidget->hide();
        QTRY_VERIFY(!ui()->action_Show_help->isChecked());
        QTest::keyClick(m_window.get(), Qt::Key_F1);
        QTRY_VERIFY(ui()->helpDockWidget->isVisible());
        // The last viewed page was cleared in init, and in that case the panel opens on the index
        // page.
        QCOMPARE(helpBrowser()->source().toString(), page("index.html"));
        QVERIFY(helpBrowser()->toPlainText().contains(QLatin1String("Welcome")));

        // The second tab, index 1, is the search; opening it must also put the focus in the search
        // field, which is checked before typing.
        QTabBar* tabs = ui()->helpTabWidget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        QTRY_VERIFY(ui()->helpSearchTermLineEdit->hasFocus());
        QTest::keyClicks(ui()->helpSearchTermLineEdit, QStringLiteral("hinge"));
        QTest::keyClick(ui()->helpSearchTermLineEdit, Qt::Key_Return);
        QTRY_VERIFY(ui()->helpSearchResultsBrowser->toPlainText().startsWith(QLatin1String("Found 5 topics")));
        QVERIFY(!ui()->helpSearchResultsBrowser->toPlainText().contains(QLatin1String("script reference")));

        clickLink(ui()->helpSearchResultsBrowser, QStringLiteral("Motors"));
        QTRY_COMPARE(helpBrowser()->source().toString(), page("motors.html"));
        // Five green characters are one marked "hinge", so the term is highlighted once on this
        // page and nothing else is.
        QCOMPARE(greenCharacters(helpBrowser()), 5);
        walkthrough::saveScreenshot(m_window.get(), QStringLiteral("help-search-result"));
        // Following the result also records the page in the global that the settings store, which
        // is what a restart starts from.
        QCOMPARE(g_helpBrowserLastViewedPage, page("motors.html"));
    }

    void aRestartShowsTheLastPageViewed()
    {
        ui()->helpDockWidget->show();
        QTRY_VERIFY(ui()->helpDockWidget->isVisible());
        clickLink(helpBrowser(), QStringLiteral("bodies"));
        QTRY_COMPARE(helpBrowser()->source().toString(), page("bodies.html"));

        // The restart happens inside one process: the window is destroyed, the global emptied and
        // the settings read back. Without the clearing, the page could come from memory and the
        // test would pass with nothing stored.
        m_window.reset();
        g_helpBrowserLastViewedPage.clear();
        readSettings();
        openWindow();
        QCOMPARE(helpBrowser()->source().toString(), page("bodies.html"));
        QVERIFY(helpBrowser()->toPlainText().contains(QLatin1String("A hinge joins two bodies.")));
        walkthrough::saveScreenshot(m_window.get(), QStringLiteral("help-after-restart"));
    }

    void contextHelpFollowsAVertexTranslation()
    {
        auto* doc = new EditorDocument;
        addBox(doc, b2Vec2(0, 0));
        MetaFixture* fixture = *doc->getMetaFixtures().begin();
        // Two neighbouring corners of the box's fixture, so that the vertex mode has a selection
        // for G to move.
        std::set<MetaVertex> vertices{MetaVertex(fixture, 0), MetaVertex(fixture, 1)};
        EditorView* view = m_window->addEditorView(doc);
        view->setEditMethod(EM_VERTEX);
        doc->selectVertices(vertices, ST_REPLACE);
        // The pointer is brought over the canvas before G starts the translation there.
        QTest::mouseMove(view->getCanvas()->windowHandle(), view->getCanvas()->rect().center());
        QTest::keyClick(view->getCanvas(), Qt::Key_G);
        QTRY_COMPARE(contextHelpBrowser()->source().toString(), page("context_editor_vertex_translate.html"));
        QVERIFY(contextHelpBrowser()->toPlainText().contains(QLatin1String("Moving vertices")));
        walkthrough::saveScreenshot(m_window.get(), QStringLiteral("help-context-vertex-translate"));
        // Escape ends the translation but keeps the selection, so the help goes to the page for
        // selected vertices.
        QTest::keyClick(view->getCanvas(), Qt::Key_Escape);
        QTRY_COMPARE(contextHelpBrowser()->source().toString(), page("context_editor_vertex_selected.html"));
    }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
