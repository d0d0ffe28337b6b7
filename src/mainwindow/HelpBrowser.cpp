#include "mainwindow/HelpBrowser.h"

#include "app/Log.h"
#include "mainwindow/MainWindow.h"

#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>

HelpBrowser::HelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
}

HelpBrowser::~HelpBrowser()
{
    delete m_engine;
}

bool HelpBrowser::loadHelpFile()
{
    if (m_loaded)
        return true;
    if (!QFileInfo(m_collectionFile).isFile()) {
        g_log.log(LL_WARNING, tr("Could not find help file %1").arg(m_collectionFile));
        return false;
    }
    if (!m_engine)
        m_engine = new QHelpEngine(QFileInfo(m_collectionFile).absoluteFilePath());
    if (!m_engine->setupData()) {
        g_log.log(LL_WARNING, tr("Could not find help file %1").arg(m_collectionFile));
        return false;
    }
    m_loaded = true;
    return true;
}

void HelpBrowser::setupSearchEngine()
{
    if (!m_loaded || m_searchReady)
        return;
    m_searchReady = true;
    QHelpSearchEngine* search = m_engine->searchEngine();
    connect(search, &QHelpSearchEngine::searchingFinished, this, &HelpBrowser::onSearchFinished);
    search->reindexDocumentation();
}

void HelpBrowser::showHelpPage(const QString& url, bool highlight)
{
    if (highlight)
        doSetUrlAndHighlight(QUrl(url));
    else
        setSource(QUrl(url));
}

void HelpBrowser::showHelpForKeyword(const QString& keyword)
{
    if (!loadHelpFile())
        return;
    const QList<QHelpLink> links = m_engine->documentsForKeyword(keyword);
    if (!links.isEmpty()) {
        setSource(links.first().url);
        return;
    }
    if (keyword.contains(QLatin1String("context_")))
        setSource(QUrl(QStringLiteral("qthelp://velomar.kelp/help/%1.html").arg(keyword)));
}

void HelpBrowser::doSearch(const QString& term)
{
    if (!m_searchReady)
        return;
    m_searchTerm = term;
    m_engine->searchEngine()->search(QLatin1Char('"') + term + QLatin1Char('"'));
}

void HelpBrowser::onSearchFinished(int hits)
{
    QHelpSearchEngine* search = m_engine->searchEngine();
    const QVector<QHelpSearchResult> results = search->searchResults(0, hits);
    QString page = tr("Found %1 topics").arg(results.size()) + QStringLiteral("<br><br>");
    for (const QHelpSearchResult& result : results)
        page += QStringLiteral("<a href=\"%1\">%2</a><br>")
                    .arg(result.url().toString(), result.title().toHtmlEscaped());
    if (g_mainWindow)
        g_mainWindow->setSearchResultDisplay(page, m_searchTerm);
}

void HelpBrowser::doSetUrlAndHighlight(const QUrl& url)
{
    setSource(url);
    if (!m_searchTerm.isEmpty())
        find(m_searchTerm);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (m_engine && name.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}
