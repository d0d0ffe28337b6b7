#include "mainwindow/CheckVersionDialog.h"

#include "app/Log.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/kelpServer.h"
#include "app/versionText.h"
#include "mainwindow/ReleaseNotesItemModel.h"
#include "ui_CheckVersionDialog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

CheckVersionDialog::CheckVersionDialog(QWidget* parent)
    : QDialog(parent)
    , m_http(new QNetworkAccessManager(this))
    , m_releaseNotesModel(new ReleaseNotesItemModel)
    , ui(new Ui::CheckVersionDialog)
{
    ui->setupUi(this);
    ui->currentVersionLabel->setText(kelpVersionText());
    ui->rnotesTableView->setModel(m_releaseNotesModel.get());
    ui->releaseNotesLabel->hide();
    ui->thisIsLatestLabel->hide();
    ui->downloadLinkLabel->hide();
    ui->rnotesTableView->hide();
    const QUrl download = kelpDownloadPageUrl();
    ui->downloadLinkLabel->setText(
        tr("A newer version of K.E.L.P is available at ") +
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(download.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                 download.toString(QUrl::RemoveScheme).mid(2).toHtmlEscaped()));
    resize(640, 100);
    fetchLatestVersion();
}

CheckVersionDialog::~CheckVersionDialog()
{
    // Aborting reports the end at once; nothing of this half-gone window may hear it.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        delete m_reply;
    }
    delete m_http;
}

void CheckVersionDialog::fetchLatestVersion()
{
    QUrl url = kelpServerPage(QStringLiteral("/kelp/latestversion.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("myversion"), kelpVersionText());
    url.setQuery(query);
    QNetworkRequest request(url);
    // A server that accepts and stays silent would otherwise leave "Checking..." up for good.
    request.setTransferTimeout(g_kelpServerTimeoutMs);
    m_reply = m_http->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &CheckVersionDialog::onReplyFinished);
    g_log.log(LL_DEBUG, "Started version check");
}

void CheckVersionDialog::onReplyFinished()
{
    // An error status still brings a body, which is read like any other; only
    // no answer at all is an error.
    const bool answered = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    updateForm(m_reply->error() != QNetworkReply::NoError && !answered);
    m_reply->deleteLater();
    m_reply = nullptr;
}

void CheckVersionDialog::showStatus(const QString& text)
{
    ui->latestVersionLabel->setText(text);
}

void CheckVersionDialog::updateForm(bool error)
{
    m_releaseNotesModel->clear();
    g_log.log(LL_DEBUG, QStringLiteral("Finished version check, error:%1").arg(error ? 1 : 0));
    if (error || !m_reply) {
        showStatus(QStringLiteral("Error contacting server."));
        return;
    }
    const QByteArray body = m_reply->readAll();
    g_log.log(LL_DEBUG, QStringLiteral("  response: %1").arg(QString::fromUtf8(body)));

    Json::Value root;
    std::string errors;
    if (!parseJson(body.toStdString(), root, errors, false)) {
        g_log.log(LL_DEBUG, QStringLiteral("Failed to parse JSON : %1").arg(QString::fromStdString(errors)));
        showStatus(QStringLiteral("Error parsing response."));
        return;
    }
    const Json::Value& latestValue = jsonMember(root, "latestVersion");
    const QString latest = latestValue.isString() ? QString::fromStdString(latestValue.asString()) : QString();
    const std::optional<VersionNumbers> latestNumbers = parseVersionText(latest);
    const std::optional<VersionNumbers> running = parseVersionText(kelpVersionText());
    if (!latestNumbers || !running) {
        showStatus(QStringLiteral("Error finding value."));
        return;
    }
    showStatus(latest);
    m_releaseNotesModel->setupDataFromJson(root);
    // Only a newer version is worth a download: an older answer or another
    // spelling of this one is not.
    if (*latestNumbers > *running) {
        ui->releaseNotesLabel->show();
        ui->downloadLinkLabel->show();
        ui->rnotesTableView->show();
    } else {
        ui->thisIsLatestLabel->show();
        resize(640, 100);
    }
    ui->rnotesTableView->resizeRowsToContents();
}

void CheckVersionDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ui->rnotesTableView->resizeRowsToContents();
}
