#ifndef HELPBROWSER_H
#define HELPBROWSER_H

#include <QString>
#include <QStringList>
#include <QTextBrowser>

class QHelpEngine;
class QHelpSearchEngine;

// A browser of the pages of a help collection, loaded on first use. Web links
// leave the program for the desktop's browser; the help panel's browser also
// searches the collection and remembers the last page it showed.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    static const QString s_pagePrefix;

    explicit HelpBrowser(QWidget* parent = nullptr);
    ~HelpBrowser() override;

    // A new name drops both engines; the next request loads the new collection.
    void setCollectionFile(const QString& file);
    // True when the collection exists and its engine was set up; a missing
    // file logs a warning.
    bool loadHelpFile();
    bool isLoaded() const { return m_helpEngine != nullptr; }
    QHelpEngine* helpEngine() const { return m_helpEngine; }
    // Every help page this browser loads becomes the remembered last page.
    void setRemembersLastPage(bool remember) { m_remembersLastPage = remember; }

    void setupSearchEngine();
    void showHelpPage(const QString& url, bool force);
    void showHelpForKeyword(const QString& id);
    // Starts a phrase search, once indexing has finished;
    // searchResultsReady brings the page of results.
    void doSearch(const QString& term);
    QString searchText() const { return m_searchText; }
    void highlightText(const QString& term);
    // Strips the tags from `text` (in place; a heading or paragraph ends as a
    // blank, every run of white space is one blank) and appends up to three
    // excerpts around `term` to `excerpts`, then a count of the occurrences
    // left out.
    static void gatherExcerpts(const QString& term, QString& text, QStringList& excerpts);
    // The text of a page between its first <h3> and its last </h3>; null without one.
    static QString pageTitle(const QString& html);

    QVariant loadResource(int type, const QUrl& url) override;

signals:
    void searchResultsReady(const QString& html, const QString& term);

public slots:
    void doSetUrl(const QUrl& url);
    void doSetUrlAndHighlight(const QUrl& url);
    void onSearchFinished(int hits);

private:
    void dropEngines();
    void onIndexingFinished();

    QHelpEngine* m_helpEngine = nullptr;
    QHelpSearchEngine* m_searchEngine = nullptr;
    QString m_collectionFile;
    QString m_searchText;
    bool m_remembersLastPage = false;
    bool m_indexing = false;
    // A search asked while indexing runs; started when indexing ends.
    QString m_pendingSearch;
    bool m_searchPending = false;
};

#endif
