/*
 * Tests the help browser against a Qt help collection: search, keyword lookup, highlighting, links
 * and loading, plus the static helpers for excerpts and page titles. The fixture copies the
 * collection to a temporary folder and only names it to the browser; tests load it explicitly,
 * which a search needs, or let the first page request do so. The search helper starts indexing,
 * asks for the term and waits for the result signal, while greenCharacters() reads highlights back
 * from the shown document. The last viewed page is a global, cleared before and after each fixture
 * test.
 */
#include "app/Settings.h"
#include "mainwindow/HelpBrowser.h"
#include "support/testPaths.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHelpEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

// Records the addresses handed to the desktop's web browser.
class WebBrowserRecorder : public QObject
{
    Q_OBJECT
public:
    WebBrowserRecorder()
    {
        // The handler is found by its name at run time, so open must stay a slot of a Q_OBJECT
        // class, which in turn needs the .moc include at the end of the file.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    // The handlers are process-wide; left in place they would point at a destroyed object.
    ~WebBrowserRecorder() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

const QString page(const char* name)
{
    // The full address, so that it can be compared as text with the browser's source().
    return HelpBrowser::s_pagePrefix + QLatin1String(name);
}

// The test collection in a folder of its own: searching writes its index
// beside the collection.
class HelpCollection : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The collection refers to its .qch file instead of holding the pages, so the two are
        // copied together.
        for (const char* name : {"kelphelp_test.qhc", "kelphelp_test.qch"})
            ASSERT_TRUE(QFile::copy(QDir(testHelpDir()).filePath(QLatin1String(name)),
                                    m_dir.filePath(QLatin1String(name))));
        // Only names the file; nothing is loaded until loadHelpFile() or the first page request.
        m_browser.setCollectionFile(collection());
        g_helpBrowserLastViewedPage.clear();
    }
    void TearDown() override { g_helpBrowserLastViewedPage.clear(); }

    QString collection() const { return m_dir.filePath(QStringLiteral("kelphelp_test.qhc")); }

    // The results page of a search started right after indexing began.
    QString search(const QString& term)
    {
        // The signal carries the result page first and the searched term second.
        QSignalSpy ready(&m_browser, &HelpBrowser::searchResultsReady);
        m_browser.setupSearchEngine();
        m_browser.doSearch(term);
        // The results arrive through the event loop once the index can answer, hence the long
        // limit; a timeout returns a text that cannot be taken for a result page.
        if (!ready.wait(20000))
            return QStringLiteral("(no results)");
        EXPECT_EQ(ready.first().at(1).toString(), term);
        return ready.first().at(0).toString();
    }

    // Positions of the characters painted green in the shown page.
    QList<int> greenCharacters()
    {
        QList<int> green;
        for (QTextBlock block = m_browser.document()->begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                // A fragment is a run of characters with one format, so its background holds for
                // its whole length.
                const QTextFragment fragment = it.fragment();
                const QBrush background = fragment.charFormat().background();
                if (background.style() == Qt::SolidPattern && background.color() == QColor(0, 255, 0))
                    for (int i = 0; i < fragment.length(); ++i)
                        green.append(fragment.position() + i);
            }
        return green;
    }

    // Declared before the browser and so destroyed after it: the folder is removed only once the
    // browser is gone.
    QTemporaryDir m_dir;
    HelpBrowser m_browser;
};

TEST_F(HelpCollection, SearchListsTitledHelpPagesWithExcerptsAndSkipsReferenceAndContextPages)
{
    ASSERT_TRUE(m_browser.loadHelpFile());
    const QString results = search(QStringLiteral("hinge"));
    EXPECT_TRUE(results.startsWith(QLatin1String("Found 5 topics<br><br>"))) << results.toStdString();
    for (const char* name : {"bodies.html", "joints.html", "limits.html", "motors.html", "springs.html"})
        EXPECT_TRUE(results.contains(QStringLiteral("<a href=\"%1\"><b>").arg(page(name)))) << name;
    EXPECT_FALSE(results.contains(QLatin1String("script_")));
    EXPECT_FALSE(results.contains(QLatin1String("context_")));
    // The excerpt starts 15 characters before the match: "otor turns the " is 15 long, and the
    // dots mark the cut in front of it.
    EXPECT_TRUE(results.contains(QLatin1String("<b>Motors</b></a><br>&nbsp;&nbsp;&nbsp;...otor turns the hinge.")))
        << results.toStdString();
}

TEST_F(HelpCollection, APageWithoutHeadingCountsAsATopicWithAnEmptyLine)
{
    ASSERT_TRUE(m_browser.loadHelpFile());
    // The hit is counted, but neither a link nor an excerpt is written for it, which leaves just
    // its line break.
    EXPECT_EQ(search(QStringLiteral("wheel")), QStringLiteral("Found 1 topics<br><br><br>"));
}

TEST_F(HelpCollection, ResultPageIsTheSearchEnginesOnlyOutputAfterIndexing)
{
    // Without a loaded collection there is no search engine and no search.
    QSignalSpy ready(&m_browser, &HelpBrowser::searchResultsReady);
    m_browser.setupSearchEngine();
    m_browser.doSearch(QStringLiteral("hinge"));
    // No signal is expected, so a passing run waits out the full 300 ms.
    EXPECT_FALSE(ready.wait(300));
    EXPECT_TRUE(m_browser.searchText().isEmpty());
}

TEST_F(HelpCollection, KeywordShowsItsMappedPageElseTheContextPage)
{
    // The order matters: the third case expects the page that the second one left.
    const struct {
        const char* keyword;
        QString source;
    } cases[] = {
        {"context_editor_body_selected", page("selected_bodies.html")},
        {"context_editor_idle", page("context_editor_idle.html")},
        // Not a context keyword and mapped nowhere: the page stays.
        {"editor_idle", page("context_editor_idle.html")},
    };
    for (const auto& c : cases) {
        m_browser.showHelpForKeyword(QLatin1String(c.keyword));
        EXPECT_EQ(m_browser.source().toString().toStdString(), c.source.toStdString()) << c.keyword;
    }
    EXPECT_TRUE(m_browser.toPlainText().contains(QLatin1String("Idle editor")));
}

TEST_F(HelpCollection, ShowingTheShownPageAgainLoadsItOnlyWhenForced)
{
    // A highlight lives in the loaded document and goes when the page is loaded again, so green
    // characters tell whether a request loaded anything.
    m_browser.showHelpPage(page("bodies.html"), false);
    m_browser.highlightText(QStringLiteral("hinge"));
    ASSERT_FALSE(greenCharacters().isEmpty());
    m_browser.showHelpPage(page("bodies.html"), false);
    EXPECT_FALSE(greenCharacters().isEmpty());
    m_browser.showHelpPage(page("bodies.html"), true);
    EXPECT_TRUE(greenCharacters().isEmpty());
}

TEST_F(HelpCollection, HighlightPaintsEachOccurrenceGreenOverTheTermsLength)
{
    m_browser.showHelpPage(page("dampers.html"), false);
    const QString text = m_browser.toPlainText();
    m_browser.highlightText(QString());
    EXPECT_TRUE(greenCharacters().isEmpty());
    // As a regular expression this is an unclosed group and invalid, so nothing is painted.
    m_browser.highlightText(QStringLiteral("("));
    EXPECT_TRUE(greenCharacters().isEmpty());
    // A pattern longer than its matches marks the pattern's length, up to the end.
    m_browser.highlightText(QStringLiteral("DAMPER [bd]"));
    QList<int> expected;
    for (const char* occurrence : {"damper b", "damper d"}) {
        // An index in the plain text serves as a document position, since a block break takes one
        // character in both.
        const int at = text.indexOf(QLatin1String(occurrence));
        // The pattern is 11 characters long but matches only 8, such as "damper b", so up to three
        // characters after the match turn green too. The match ignores case, as the capitals in
        // the pattern show.
        for (int i = at; i < qMin(at + 11, text.size()); ++i)
            expected.append(i);
    }
    // greenCharacters() goes through the document from start to end, while the occurrences above
    // are looked up in a fixed order of their own.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(greenCharacters(), expected);
}

TEST_F(HelpCollection, ClickedResultLoadsAgainAndHighlightsTheSearchText)
{
    ASSERT_TRUE(m_browser.loadHelpFile());
    // Run for its side effect: the browser keeps the searched text, which the clicked result then
    // highlights.
    search(QStringLiteral("spring"));
    m_browser.showHelpPage(page("springs.html"), false);
    ASSERT_TRUE(greenCharacters().isEmpty());
    m_browser.doSetUrlAndHighlight(QUrl(page("springs.html")));
    // The heading "Springs" and the seven in the text.
    EXPECT_EQ(greenCharacters().size(), 6 * 8);
}

TEST_F(HelpCollection, WebLinksOpenOutsideAndThePageStays)
{
    // Installed before the page is shown, so that an address opened during loading would be
    // recorded.
    WebBrowserRecorder web;
    m_browser.setRemembersLastPage(true);
    m_browser.showHelpPage(page("index.html"), false);
    // The page's picture on the web is not fetched and opens nothing.
    EXPECT_TRUE(web.opened.isEmpty());
    EXPECT_EQ(g_helpBrowserLastViewedPage, page("index.html"));

    // Emitting the signal takes the place of a mouse click and reaches the handler the browser
    // connected to it.
    emit m_browser.anchorClicked(QUrl(QStringLiteral("https://example.org/kelp")));
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/kelp"))});
    EXPECT_EQ(m_browser.source().toString(), page("index.html"));
    EXPECT_TRUE(m_browser.toPlainText().contains(QLatin1String("Welcome")));
    EXPECT_EQ(g_helpBrowserLastViewedPage, page("index.html"));

    // A relative link is followed inside and becomes the last page.
    emit m_browser.anchorClicked(QUrl(QStringLiteral("bodies.html")));
    // The relative name is resolved to a help page, so the source is a full address again.
    EXPECT_EQ(m_browser.source().toString(), page("bodies.html"));
    EXPECT_TRUE(m_browser.toPlainText().contains(QLatin1String("A hinge joins two bodies.")));
    EXPECT_EQ(g_helpBrowserLastViewedPage, page("bodies.html"));
    EXPECT_EQ(web.opened.size(), 1);
}

TEST_F(HelpCollection, OnlyTheRememberingBrowserRecordsTheLastPage)
{
    // The browser is left as constructed; without setRemembersLastPage(true) the global stays as
    // SetUp() cleared it.
    m_browser.showHelpPage(page("bodies.html"), false);
    EXPECT_TRUE(g_helpBrowserLastViewedPage.isEmpty());
}

TEST_F(HelpCollection, ANewCollectionNameDropsTheEnginesAndTheNextRequestLoadsIt)
{
    ASSERT_TRUE(m_browser.loadHelpFile());
    QHelpEngine* engine = m_browser.helpEngine();
    m_browser.setCollectionFile(collection());
    // Naming the same file again is no change, so the engine object is kept.
    EXPECT_EQ(m_browser.helpEngine(), engine);

    // A copy with the same contents, so only the name can cause the switch.
    const QString other = m_dir.filePath(QStringLiteral("other.qhc"));
    ASSERT_TRUE(QFile::copy(collection(), other));
    m_browser.setCollectionFile(other);
    EXPECT_FALSE(m_browser.isLoaded());
    m_browser.showHelpForKeyword(QStringLiteral("context_editor_idle"));
    ASSERT_TRUE(m_browser.isLoaded());
    // Both collections show the same page, so only the file name tells that the new one was
    // loaded.
    EXPECT_EQ(m_browser.helpEngine()->collectionFile(), QFileInfo(other).absoluteFilePath());
    EXPECT_TRUE(m_browser.toPlainText().contains(QLatin1String("Idle editor")));
}

TEST_F(HelpCollection, AMissingOrBrokenCollectionLoadsNothing)
{
    LogCapture log;
    m_browser.setCollectionFile(m_dir.filePath(QStringLiteral("missing.qhc")));
    EXPECT_FALSE(m_browser.loadHelpFile());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[  WARNING]: Could not find help file %1")
                                         .arg(m_dir.filePath(QStringLiteral("missing.qhc")))));
    // With nothing loaded, a page request yields empty data.
    EXPECT_TRUE(m_browser.loadResource(QTextDocument::HtmlResource, QUrl(page("index.html"))).toByteArray().isEmpty());

    QFile broken(m_dir.filePath(QStringLiteral("broken.qhc")));
    // This file exists, so here loading fails because of the contents and not the path.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a collection");
    broken.close();
    m_browser.setCollectionFile(broken.fileName());
    EXPECT_FALSE(m_browser.loadHelpFile());
    EXPECT_FALSE(m_browser.isLoaded());
}

TEST(HelpExcerpts, UpToThreeExcerptsThenTheCountOfTheRest)
{
    // For the six-letter "spring" an excerpt is 36 characters long, the term and twice 15, and
    // starts 15 before the match or at the start of the text. The third match, at 20, gives 5 to
    // 41, with dots on both sides; in the shorter text of 38 characters it reaches the end and has
    // none behind. Seven matches less the three shown leave "4 more". A null cleanedText means
    // that the caller's text is not checked.
    const struct {
        const char* term;
        const char* text;
        QStringList excerpts;
        const char* cleanedText;
    } cases[] = {
        {"spring", "spring 1, spring 2, spring 3, spring 4, spring 5, spring 6, spring 7",
         {"spring 1, spring 2, spring 3, spring...", "spring 1, spring 2, spring 3, spring...",
          "...g 1, spring 2, spring 3, spring 4, s...", "<font color=\"#999999\">(4 more occurrences)</font>"},
         nullptr},
        {"spring", "spring 1, spring 2, spring 3, spring 4",
         {"spring 1, spring 2, spring 3, spring...", "spring 1, spring 2, spring 3, spring...",
          "...g 1, spring 2, spring 3, spring 4", "<font color=\"#999999\">(1 more occurrence)</font>"},
         nullptr},
        // At the very start no leading dots; tags go and blank runs shrink in
        // the caller's text. A heading, a paragraph and a line break of the
        // source part words; a tag inside a word does not.
        {"anchor", "<h3>Anchor</h3>\nanchor  at   <b>the</b> start",
         {"Anchor anchor at the start", "Anchor anchor at the start"}, "Anchor anchor at the start"},
        {"fixture", "<html><body><h3>Vertices</h3><p>A fixture</p><p>has\nve<i>r</i>tices</p></body></html>",
         {"Vertices A fixture has vertices"}, "Vertices A fixture has vertices"},
        {"", "anything", {}, nullptr},
        {"(", "a ( b", {}, nullptr},
    };
    for (const auto& c : cases) {
        // gatherExcerpts() rewrites the text it is given, so each case passes a string of its own.
        QString text = QString::fromUtf8(c.text);
        QStringList excerpts;
        HelpBrowser::gatherExcerpts(QString::fromUtf8(c.term), text, excerpts);
        EXPECT_EQ(excerpts, c.excerpts) << c.text;
        if (c.cleanedText)
            EXPECT_EQ(text, QString::fromUtf8(c.cleanedText));
    }
}

TEST(HelpPageTitle, FromTheFirstHeadingToTheLastAcrossLines)
{
    EXPECT_EQ(HelpBrowser::pageTitle(QStringLiteral("<p>x</p><h3>Bodies</h3><p>y</p>")), QStringLiteral("Bodies"));
    // The match runs on to the last closing tag, so two headings give one title with the tags
    // between them still in it.
    EXPECT_EQ(HelpBrowser::pageTitle(QStringLiteral("<h3>A</h3>\n<h3>B</h3>")), QStringLiteral("A</h3>\n<h3>B"));
    // An h2 is no title, and an empty h3 counts as none: the result is null, not merely empty.
    EXPECT_TRUE(HelpBrowser::pageTitle(QStringLiteral("<h2>A</h2><h3></h3>")).isNull());
}

} // namespace

#include "helpbrowser_test.moc"
