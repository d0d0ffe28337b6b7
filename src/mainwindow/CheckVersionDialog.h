#ifndef CHECKVERSIONDIALOG_H
#define CHECKVERSIONDIALOG_H

#include <QDialog>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class ReleaseNotesItemModel;

namespace Ui {
class CheckVersionDialog;
}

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
    void onReplyFinished();
    // Shows a plain status text instead of a version.
    void showStatus(const QString& text);

    QNetworkAccessManager* m_http;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<ReleaseNotesItemModel> m_releaseNotesModel;
    std::unique_ptr<Ui::CheckVersionDialog> ui;
};

#endif
