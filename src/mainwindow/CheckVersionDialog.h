#ifndef CHECKVERSIONDIALOG_H
#define CHECKVERSIONDIALOG_H

#include <QByteArray>
#include <QDialog>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class ReleaseNotesItemModel;

namespace Ui {
class CheckVersionDialog;
}

// The largest reply read: a reply is a version and a few notes, while plain
// HTTP lets anyone on the way send one without end. A longer one is
// abandoned as a reply that cannot be read.
constexpr qint64 g_maxVersionReplyBytes = qint64(4) * 1024 * 1024;
// How much of a reply the DEBUG line "  response: %1" shows.
constexpr int g_maxLoggedVersionReplyBytes = 64 * 1024;

// Asks the server which version is the latest as soon as it opens, and shows
// it beside the running one; for a newer one also the download page and the
// release notes.
class CheckVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CheckVersionDialog(QWidget* parent = nullptr);
    ~CheckVersionDialog() override;

    Ui::CheckVersionDialog* form() const { return ui.get(); }
    ReleaseNotesItemModel* releaseNotesModel() const { return m_releaseNotesModel.get(); }

public slots:
    // error: no answer came at all (no host, refused, lost, timed out).
    void updateForm(bool error);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fetchLatestVersion();
    // Takes what arrived, abandoning a reply past the limit.
    void onReplyData();
    void onReplyFinished();
    void abandonTooLargeReply();
    // Shows a plain status text instead of a version.
    void showStatus(const QString& text);
    // Grows the window so that the notes can be read, within the screen.
    void growToShowNotes();

    QNetworkAccessManager* m_http;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_body;
    std::unique_ptr<ReleaseNotesItemModel> m_releaseNotesModel;
    std::unique_ptr<Ui::CheckVersionDialog> ui;
};

#endif
