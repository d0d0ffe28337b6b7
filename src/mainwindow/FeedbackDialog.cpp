/*
 * Collects a feedback form, posts it and reads the server's answer without blocking the window. A
 * screenshot starts in newScreenshot, which hides the dialog and sets a timer, and ends in
 * shootScreen, which stores the picture and shows the dialog again. Sending goes from
 * on_sendButton_clicked through the network manager's finished signal to serviceRequestFinished.
 * Both flows disable the controls at their start, so their ends have to enable them again unless
 * the form is done with.
 */
#include "mainwindow/FeedbackDialog.h"

#include "app/Log.h"
#include "app/kelpServer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/feedbackForm.h"
#include "ui_FeedbackDialog.h"
#include "views/plainNumberBoxes.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QTimer>

std::function<void()> FeedbackDialog::s_beep = [] { QApplication::beep(); };
int FeedbackDialog::s_delaySecondMs = 1000;

FeedbackDialog::FeedbackDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::FeedbackDialog)
{
    // setupUi also connects the on_ slots by object and signal name, so renaming a widget or such
    // a slot breaks the link without a compile error.
    ui->setupUi(this);
    usePlainNumbers(this);
    // The index of the chosen entry is sent as the category, 0 for a usage question up to 3 for
    // other, so the order matters.
    ui->messageCategory->addItems(
        {tr("Usage question"), tr("Feature request"), tr("Bug report"), tr("Other")});

    m_sendingMessageBox = new QMessageBox(this);
    m_sendingMessageBox->setStandardButtons(QMessageBox::NoButton);
    m_sendingMessageBox->setWindowTitle(tr("Sending feedback"));
    m_sendingMessageBox->setIcon(QMessageBox::NoIcon);
    m_sendingMessageBox->setText(tr("Contacting server..."));

    ui->screenshotLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->screenshotLabel->setAlignment(Qt::AlignCenter);
    // The preview takes the main window's proportions at a height of 160: 1600 by 900 gives 160 *
    // 1600 / 900 = 284 in whole numbers. The height test prevents a division by zero.
    if (g_mainWindow && g_mainWindow->height() > 0)
        ui->screenshotLabel->setMinimumSize(160 * g_mainWindow->width() / g_mainWindow->height(), 160);
    ui->screenshotGroupBox->hide();
    // shootScreen ends with show(), so constructing the dialog also opens it, after the first
    // picture is taken.
    shootScreen();
    ui->delaySpinBox->setValue(1);
    resize(560, 200);
}

FeedbackDialog::~FeedbackDialog()
{
    // Aborting reports the end at once; nothing of this half-gone window may hear it.
    for (QNetworkAccessManager* manager : findChildren<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly)) {
        disconnect(manager, nullptr, this, nullptr);
        // A send makes a manager of its own, and replies are children of their manager, hence the
        // nested search.
        for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>())
            reply->abort();
    }
}

void FeedbackDialog::on_cancelButton_clicked()
{
    reject();
}

void FeedbackDialog::on_attachScreenshotCheckBox_toggled(bool checked)
{
    ui->screenshotGroupBox->setVisible(checked);
}

void FeedbackDialog::on_newScreenshotButton_clicked()
{
    newScreenshot();
}

void FeedbackDialog::showAgain()
{
    // Showing the dialog now could put it into the picture; m_grabbing holds from newScreenshot
    // until shootScreen is done.
    if (m_grabbing)
        return;
    show();
    raise();
    activateWindow();
}

void FeedbackDialog::newScreenshot()
{
    m_grabbing = true;
    hide();
    enableControls(false);
    // A delay of 3 waits 3 * 1000 ms. With 0 the grab still runs from the event loop, after this
    // method has returned. With this as context, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(ui->delaySpinBox->value() * s_delaySecondMs, this, &FeedbackDialog::shootScreen);
}

void FeedbackDialog::shootScreen()
{
    if (ui->delaySpinBox->value() != 0 && s_beep)
        s_beep();
    // Emptied first: without a main window it stays null, which updateScreenshotLabel and
    // on_sendButton_clicked both test for.
    m_screenshot = QPixmap();
    if (g_mainWindow)
        m_screenshot = grabAsShown(g_mainWindow);
    updateScreenshotLabel();
    enableControls(true);
    m_grabbing = false;
    show();
}

QPixmap FeedbackDialog::grabAsShown(QWidget* window)
{
    // Drawn widget by widget, the scene's GL canvases come out black: the
    // screen has them as the user sees them.
    QScreen* screen = window->screen();
    if (screen && window->isVisible() && !window->isMinimized())
        return screen->grabWindow(window->winId(), 0, 0, window->width(), window->height());
    // A hidden or minimized window is not on the screen to be copied, so its widgets are rendered
    // instead.
    return window->grab(QRect(0, 0, window->width(), window->height()));
}

void FeedbackDialog::updateScreenshotLabel()
{
    if (m_screenshot.isNull())
        return;
    // Only the label's copy is scaled; m_screenshot keeps its full size for sending. A 1600 by 900
    // picture in a 300 by 160 label becomes 284 by 160.
    ui->screenshotLabel->setPixmap(
        m_screenshot.scaled(ui->screenshotLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void FeedbackDialog::enableControls(bool enable)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->messageCategory, ui->messageDetails, ui->cancelButton, ui->sendButton, ui->label, ui->label_2,
             ui->newScreenshotButton, ui->delaySpinBox, ui->attachScreenshotCheckBox})
        widget->setEnabled(enable);
}

void FeedbackDialog::on_sendButton_clicked()
{
    FeedbackFields fields;
    fields.category = ui->messageCategory->currentIndex();
    fields.message = ui->messageDetails->toPlainText();
    fields.contact = ui->contactLineEdit->text();
    fields.attachScreenshot = ui->attachScreenshotCheckBox->isChecked();
    // A ticked box without a picture leaves screenshotPng empty. The buffer writes the PNG
    // straight into that field, in memory.
    if (fields.attachScreenshot && !m_screenshot.isNull()) {
        QBuffer buffer(&fields.screenshotPng);
        buffer.open(QIODevice::WriteOnly);
        m_screenshot.save(&buffer, "PNG");
    }
    const FeedbackBody body = feedbackBody(fields);

    enableControls(false);
    // The box has no button; serviceRequestFinished hides it, and until then it blocks input to
    // the form.
    m_sendingMessageBox->setWindowModality(Qt::WindowModal);
    m_sendingMessageBox->show();

    QNetworkRequest request(kelpServerPage(QStringLiteral("/kelp/feedback.php")));
    // The boundary has to be the one the body was built with, or the server cannot split the
    // fields.
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + body.boundary);
    request.setRawHeader("Content-Length", QByteArray::number(body.bytes.size()));
    // A server that accepts and stays silent would otherwise leave the box up for good.
    request.setTransferTimeout(g_kelpServerTimeoutMs);
    auto* manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &FeedbackDialog::serviceRequestFinished);
    // Returns at once; success, failure and timeout alike arrive through the finished signal.
    manager->post(request, body.bytes);
    g_log.log(LL_DEBUG, "Started feedback submission");
}

void FeedbackDialog::serviceRequestFinished(QNetworkReply* reply)
{
    // Deferred, because the reply is still emitting its signal and is read further down.
    reply->deleteLater();
    g_log.log(LL_DEBUG, QStringLiteral("Finished feedback submission, error:%1").arg(int(reply->error())));
    m_sendingMessageBox->hide();

    QMessageBox box(this);
    box.setStandardButtons(QMessageBox::Ok);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::RichText);
    // The default server is no real one: there is nobody to write to then.
    const QString support = kelpSupportAddress();
    const QString failure =
        support.isEmpty()
            ? tr("<p>There was a problem sending the message. The server may be temporarily unavailable, in which "
                 "case you could try again later.<br><br>Sorry for the inconvenience.</p>")
            : tr("<p>There was a problem sending the message. The server may be temporarily unavailable, in which "
                 "case you could try again later. If the problem persists, please send an email to %1.<br><br>Sorry "
                 "for the inconvenience.</p>")
                  .arg(support.toHtmlEscaped());
    // Failure is the default wording; only the Rejected and Received cases below replace it.
    box.setWindowTitle(tr("Error contacting server"));
    box.setText(failure);

    // Network errors, the timeout included, end here: the controls come back and the typed text is
    // kept for another try.
    if (reply->error() != QNetworkReply::NoError) {
        box.exec();
        enableControls(true);
        return;
    }
    const QByteArray body = reply->readAll();
    g_log.log(LL_DEBUG, QStringLiteral("  response: %1").arg(QString::fromUtf8(body)));
    QString reason;
    QString errors;
    const FeedbackOutcome outcome = feedbackOutcome(body, reason, errors);
    switch (outcome) {
    case FeedbackOutcome::NotJson:
        g_log.log(LL_DEBUG, QStringLiteral("Feedback : failed to parse JSON : %1").arg(errors));
        break;
    case FeedbackOutcome::NoSuccessValue:
        g_log.log(LL_DEBUG, "Feedback : failed to find success value in JSON");
        break;
    case FeedbackOutcome::Failed:
        g_log.log(LL_DEBUG, "Feedback : message send failed");
        break;
    case FeedbackOutcome::Rejected:
        g_log.log(LL_DEBUG, "Feedback : message rejected");
        box.setWindowTitle(tr("Message problem"));
        // The server's words are shown as they are, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(reason);
        break;
    case FeedbackOutcome::Received:
        g_log.log(LL_DEBUG, "Feedback : message sent ok");
        box.setWindowTitle(tr("Message received"));
        box.setText(tr("<p>Your feedback has been received - thankyou!</p>"));
        break;
    }
    box.exec();
    // Set only once the server has taken the message; the controls then stay disabled, as the form
    // closes. Other outcomes leave it open and usable.
    m_sent = outcome == FeedbackOutcome::Received;
    if (m_sent)
        accept();
    else
        enableControls(true);
}
