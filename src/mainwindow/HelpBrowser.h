#ifndef HELPBROWSER_H
#define HELPBROWSER_H

#include <QString>
#include <QTextBrowser>

class QHelpEngine;

// A browser of the pages of a help collection. It keeps its help engine,
// whose contents tree the help panel shows beside it.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    ~HelpBrowser() override;

    void setCollectionFile(const QString& file) { m_collectionFile = file; }
    // True when the collection exists and its engine was set up; otherwise
    // logs a warning.
    bool loadHelpFile();
    bool isLoaded() const { return m_loaded; }
    QHelpEngine* helpEngine() const { return m_engine; }
    void setupSearchEngine();

    void showHelpPage(const QString& url, bool highlight);
    void showHelpForKeyword(const QString& keyword);
    // Starts a search; when it finishes the window shows the result page.
    void doSearch(const QString& term);
    QString lastSearchTerm() const { return m_searchTerm; }

    QVariant loadResource(int type, const QUrl& name) override;

public slots:
    void doSetUrlAndHighlight(const QUrl& url);

private:
    void onSearchFinished(int hits);

    QString m_collectionFile;
    QHelpEngine* m_engine = nullptr;
    bool m_loaded = false;
    bool m_searchReady = false;
    QString m_searchTerm;
};

#endif
