#ifndef FEEDBACKDIALOG_H
#define FEEDBACKDIALOG_H

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <memory>

class QMessageBox;
class QNetworkReply;

namespace Ui {
class FeedbackDialog;
}

// A topic, a contact, a message and perhaps a screenshot of the main window,
// posted to the server as one form; a box tells how it went. Closed before it
// was sent (Cancel, Escape, the close button), it keeps what was typed in it
// for the next time it is shown.
class FeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FeedbackDialog(QWidget* parent = nullptr);
    ~FeedbackDialog() override;

    Ui::FeedbackDialog* form() const { return ui.get(); }
    QMessageBox* sendingMessageBox() const { return m_sendingMessageBox; }
    const QPixmap& screenshot() const { return m_screenshot; }
    // Whether the server took the message: the form is done with.
    bool wasSent() const { return m_sent; }
    // Shows the form again as it was left, in front; while a screenshot is
    // being taken it is left to show itself once it is done.
    void showAgain();

    // The grab's sound, and the length of one second of its delay; tests
    // silence and shorten them.
    static std::function<void()> s_beep;
    static int s_delaySecondMs;

public slots:
    void on_cancelButton_clicked();
    void on_sendButton_clicked();
    void serviceRequestFinished(QNetworkReply* reply);
    void newScreenshot();
    void shootScreen();
    void updateScreenshotLabel();
    void on_attachScreenshotCheckBox_toggled(bool checked);
    void on_newScreenshotButton_clicked();

private:
    void enableControls(bool enable);
    // The window as the screen shows it, scene views included.
    static QPixmap grabAsShown(QWidget* window);

    QMessageBox* m_sendingMessageBox;
    QPixmap m_screenshot;
    bool m_grabbing = false;
    bool m_sent = false;
    std::unique_ptr<Ui::FeedbackDialog> ui;
};

#endif
