/*
 * Shows the pages of a Qt help collection, finds pages by keyword and turns full-text searches
 * into a results page. The help engine is loaded when a page or keyword first needs it, while the
 * search engine exists only after setupSearchEngine, which needs the help engine loaded. A search
 * goes from doSearch to onSearchFinished, which emits the results; m_searchText carries the term
 * between them and on to doSetUrlAndHighlight.
 */
#include "mainwindow/HelpBrowser.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "mainwindow/TextOccurrences.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <algorithm>

const QString HelpBrowser::s_pagePrefix = QStringLiteral("qthelp://velomar.kelp/help/");

namespace {

bool isWebAddress(const QString& s)
{
    return s.startsWith(QLatin1String("http://")) || s.startsWith(QLatin1String("https://"));
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // Links go through doSetUrl, so web links never load in here.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::doSetUrl);
}

HelpBrowser::~HelpBrowser()
{
    dropEngines();
}

void HelpBrowser::dropEngines()
{
    // The search engine works on the help engine's data: it goes first.
    delete m_searchEngine;
    m_searchEngine = nullptr;
    delete m_helpEngine;
    m_helpEngine = nullptr;
    // No indexingFinished will come from a deleted engine, so a term waiting for it is dropped as
    // well.
    m_indexing = false;
    m_searchPending = false;
}

void HelpBrowser::setCollectionFile(const QString& file)
{
    if (file == m_collectionFile)
        return;
    m_collectionFile = file;
    // The help engine comes back with the next page or keyword, the search engine only through
    // setupSearchEngine.
    dropEngines();
}

bool HelpBrowser::loadHelpFile()
{
    if (!QFileInfo(m_collectionFile).isFile()) {
        g_log.log(LL_WARNING, tr("Could not find help file %1").arg(m_collectionFile));
        return false;
    }
    // This removes the search engine too, so setupSearchEngine has to follow a load before
    // doSearch works.
    dropEngines();
    m_helpEngine = new QHelpEngine(QFileInfo(m_collectionFile).absoluteFilePath(), this);
    if (m_helpEngine->setupData())
        return true;
    // A null m_helpEngine means not loaded, which lets a later page or keyword try again.
    delete m_helpEngine;
    m_helpEngine = nullptr;
    return false;
}

void HelpBrowser::setupSearchEngine()
{
    delete m_searchEngine;
    m_searchEngine = nullptr;
    m_indexing = false;
    if (!m_helpEngine)
        return;
    m_searchEngine = new QHelpSearchEngine(m_helpEngine);
    connect(m_searchEngine, &QHelpSearchEngine::searchingFinished, this, &HelpBrowser::onSearchFinished);
    connect(m_searchEngine, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    connect(m_searchEngine, &QHelpSearchEngine::indexingFinished, this, &HelpBrowser::onIndexingFinished);
    // Set before indexingStarted arrives, so that a search asked for in between is held back too.
    m_indexing = true;
    m_searchEngine->reindexDocumentation();
}

void HelpBrowser::onIndexingFinished()
{
    // Has to be cleared before doSearch is called below, which would otherwise just store the term
    // again.
    m_indexing = false;
    if (!m_searchPending)
        return;
    m_searchPending = false;
    doSearch(m_pendingSearch);
}

void HelpBrowser::showHelpPage(const QString& url, bool force)
{
    // The browser does not load its own address again by itself.
    if (url != source().toString())
        setSource(QUrl(url));
    else if (force)
        reload();
}

void HelpBrowser::showHelpForKeyword(const QString& id)
{
    if (!m_helpEngine && !loadHelpFile())
        return;
    QList<QHelpLink> links = m_helpEngine->documentsForIdentifier(id);
    if (!links.isEmpty()) {
        // Several pages may share a keyword; the one whose title sorts first is shown, capitals
        // before small letters.
        std::stable_sort(links.begin(), links.end(),
                         [](const QHelpLink& a, const QHelpLink& b) { return a.title < b.title; });
        setSource(links.first().url);
        return;
    }
    // Without a keyword entry, an id such as context_joint leads to the page context_joint.html;
    // other ids leave the current page as it is.
    if (id.contains(QLatin1String("context_")))
        showHelpPage(s_pagePrefix + id + QLatin1String(".html"), false);
}

void HelpBrowser::doSearch(const QString& term)
{
    if (!m_searchEngine)
        return;
    if (m_indexing) {
        // Only the latest term is kept: asking for one and then another during indexing runs the
        // second alone.
        m_pendingSearch = term;
        m_searchPending = true;
        return;
    }
    m_searchText = term;
    // The words are searched as one phrase in quotes, so quotes inside the term are taken out.
    // m_searchText keeps the term as given, for excerpts and highlighting.
    QString phrase = term;
    phrase.remove(QLatin1Char('"'));
    m_searchEngine->search(QLatin1Char('"') + phrase + QLatin1Char('"'));
}

void HelpBrowser::highlightText(const QString& term)
{
    QTextCharFormat format;
    format.setBackground(QBrush(QColor(0, 255, 0)));
    markOccurrences(document(), term, format);
}

void HelpBrowser::gatherExcerpts(const QString& term, QString& text, QStringList& excerpts)
{
    // A tag that ends a line on the page (a heading, a paragraph, a list
    // entry) and a line break of the page's source part words as a blank does.
    static const QRegularExpression blockTag(
        QStringLiteral("<\\s*/?\\s*(h[1-6]|p|br|li|ul|ol|dl|dt|dd|div|table|tr|td|th|pre|blockquote|hr|title|head|body|html)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Block tags must become blanks before the other tags vanish: two list entries "one" and "two"
    // stay apart, while a word partly in bold stays whole. The caller's text is changed in place.
    text.replace(blockTag, QStringLiteral(" "));
    text.remove(anyTag);
    text.replace(blanks, QStringLiteral(" "));
    text = text.trimmed();
    const QRegularExpression pattern(term, QRegularExpression::CaseInsensitiveOption);
    if (term.isEmpty() || !pattern.isValid())
        return;
    const int length = term.size();
    int taken = 0;
    int found = 0;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch match = pattern.match(text, from);
        if (!match.hasMatch())
            break;
        const int at = match.capturedStart();
        if (taken < 3) {
            // Up to 15 characters are kept on either side. A 4-letter term at 20 gives 34
            // characters from 5 on, with dots at both ends; at 10 the excerpt starts at 0 and has
            // no leading dots.
            const int start = qMax(0, at - 15);
            QString excerpt = text.mid(start, length + 30);
            if (length + 29 < excerpt.size())
                excerpt += QLatin1String("...");
            if (start != 0)
                excerpt.prepend(QLatin1String("..."));
            excerpts.append(excerpt);
            ++taken;
        }
        ++found;
        from = at + length;
    }
    // Matches past the third are only counted: 5 found gives "2 more occurrences".
    const int rest = found - taken;
    if (rest > 0)
        excerpts.append(tr("<font color=\"#999999\">(%1 more occurrence%2)</font>")
                            .arg(rest)
                            .arg(rest >= 2 ? QStringLiteral("s") : QString()));
}

QString HelpBrowser::pageTitle(const QString& html)
{
    static const QRegularExpression heading(QStringLiteral("<h3>.+</h3>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = heading.match(html);
    if (!match.hasMatch())
        return QString();
    const QString found = match.captured();
    // Cuts the 4 characters of the opening tag and the 5 of the closing one: a 15-character
    // heading around "Joints" leaves 15 - 9 = 6. A page without a heading gave a null string
    // above, which onSearchFinished tests for.
    return found.mid(4, found.size() - 9);
}

void HelpBrowser::onSearchFinished(int hits)
{
    g_log.log(LL_DEBUG, QStringLiteral("Help search found %1 hits").arg(hits));
    if (!m_searchEngine)
        return;
    const QString skipScript = s_pagePrefix + QLatin1String("script_");
    const QString skipContext = s_pagePrefix + QLatin1String("context_");
    QString page;
    int topics = 0;
    for (const QHelpSearchResult& hit : m_searchEngine->searchResults(0, hits)) {
        const QString address = hit.url().toString();
        g_log.log(LL_DEBUG, QStringLiteral("Hit: %1 -> %2").arg(address, hit.title()));
        // Pages under these two prefixes are neither listed nor counted.
        if (address.startsWith(skipScript) || address.startsWith(skipContext))
            continue;
        QString text = QString::fromUtf8(m_helpEngine->fileData(hit.url()));
        // Read before gatherExcerpts, which strips the tags that the title is found by.
        const QString title = pageTitle(text);
        if (!title.isNull()) {
            g_log.log(LL_DEBUG, QStringLiteral("Title: %1").arg(title));
            page += QStringLiteral("<a href=\"%1\"><b>%2</b></a><br>").arg(address, title);
            QStringList excerpts;
            gatherExcerpts(m_searchText, text, excerpts);
            for (const QString& excerpt : excerpts)
                page += QStringLiteral("&nbsp;&nbsp;&nbsp;%1<br>").arg(excerpt);
        }
        page += QLatin1String("<br>");
        ++topics;
    }
    page.prepend(tr("Found %1 topics").arg(topics) + QLatin1String("<br><br>"));
    emit searchResultsReady(page, m_searchText);
}

void HelpBrowser::doSetUrl(const QUrl& url)
{
    const QString s = url.toString();
    // Web links open in the desktop's browser; others are resolved against the current page, so
    // relative links work.
    if (s.contains(QLatin1String("http://")) || s.contains(QLatin1String("https://"))) {
        QDesktopServices::openUrl(url);
        return;
    }
    setSource(source().resolved(url));
}

void HelpBrowser::doSetUrlAndHighlight(const QUrl& url)
{
    // The forced reload clears marks of an earlier search even on the same page. Highlighting
    // comes second because it marks the document just loaded.
    showHelpPage(url.toString(), true);
    highlightText(m_searchText);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& url)
{
    const QString s = url.toString();
    // Pictures and style sheets pass through here too; the suffix test keeps them from being
    // stored as the last page.
    if (m_remembersLastPage && s.startsWith(QLatin1String("qthelp://")) && s.endsWith(QLatin1String(".html"))) {
        g_helpBrowserLastViewedPage = s;
        writeSettings();
    }
    // A page's pictures never send the user to a web browser.
    if (isWebAddress(s))
        return QByteArray();
    if (!m_helpEngine)
        loadHelpFile();
    // The range covers pages, pictures and style sheets. Other types, or a collection that failed
    // to load, give empty data.
    if (!m_helpEngine || type < QTextDocument::HtmlResource || type > QTextDocument::StyleSheetResource)
        return QByteArray();
    return m_helpEngine->fileData(url.isRelative() ? source().resolved(url) : url);
}
