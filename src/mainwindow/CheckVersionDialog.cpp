#include "mainwindow/CheckVersionDialog.h"

#include "app/Log.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/kelpServer.h"
#include "app/versionText.h"
#include "mainwindow/ReleaseNotesItemModel.h"
#include "ui_CheckVersionDialog.h"

#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QUrlQuery>

namespace {

// A version text is a few characters; a longer one would widen the window
// past the screen.
const int s_maxShownVersionCharacters = 100;
// The notes table shows at least this many pixels of notes once they show.
const int s_notesMinimumHeight = 120;

QString shownVersion(const QString& text)
{
    if (text.size() <= s_maxShownVersionCharacters)
        return text;
    return text.left(s_maxShownVersionCharacters) + QChar(0x2026);
}

} // namespace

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
    // The network layer holds no more than this unread, so an endless reply
    // waits on the socket until it is read here (and refused).
    m_reply->setReadBufferSize(256 * 1024);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > g_maxVersionReplyBytes)
            abandonTooLargeReply();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &CheckVersionDialog::onReplyData);
    connect(m_reply, &QNetworkReply::finished, this, &CheckVersionDialog::onReplyFinished);
    g_log.log(LL_DEBUG, "Started version check");
}

void CheckVersionDialog::onReplyData()
{
    if (!m_reply)
        return;
    m_body += m_reply->read(g_maxVersionReplyBytes + 1 - m_body.size());
    if (m_body.size() > g_maxVersionReplyBytes)
        abandonTooLargeReply();
}

void CheckVersionDialog::abandonTooLargeReply()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
    m_body.clear();
    m_releaseNotesModel->clear();
    g_log.log(LL_DEBUG, QStringLiteral("Finished version check, error:0"));
    g_log.log(LL_DEBUG, QStringLiteral("Version check reply longer than %1 bytes: abandoned").arg(g_maxVersionReplyBytes));
    showStatus(QStringLiteral("Error parsing response."));
}

void CheckVersionDialog::onReplyFinished()
{
    onReplyData();
    if (!m_reply)
        return;
    // An error status still brings a body, which is read like any other; only
    // no answer at all is an error.
    const bool answered = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    updateForm(m_reply->error() != QNetworkReply::NoError && !answered);
    m_reply->deleteLater();
    m_reply = nullptr;
    m_body.clear();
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
    const QByteArray& body = m_body;
    QString logged = QString::fromUtf8(body.left(g_maxLoggedVersionReplyBytes));
    if (body.size() > g_maxLoggedVersionReplyBytes)
        logged += QStringLiteral(" (%1 more bytes)").arg(body.size() - g_maxLoggedVersionReplyBytes);
    g_log.log(LL_DEBUG, QStringLiteral("  response: %1").arg(logged));

    Json::Value root;
    std::string errors;
    if (!parseJson(std::string_view(body.constData(), size_t(body.size())), root, errors, false)) {
        g_log.log(LL_DEBUG, QStringLiteral("Failed to parse JSON : %1").arg(QString::fromStdString(errors)));
        showStatus(QStringLiteral("Error parsing response."));
        return;
    }
    const Json::Value& latestValue = jsonMember(root, "latestVersion");
    if (!latestValue.isString()) {
        showStatus(QStringLiteral("Error finding value."));
        return;
    }
    const QString latest = QString::fromStdString(latestValue.asString());
    showStatus(shownVersion(latest));
    m_releaseNotesModel->setupDataFromJson(root);
    // Only a newer version is worth a download: an older answer or another
    // spelling of this one is not.
    if (isNewerVersion(latest, kelpVersionText())) {
        ui->releaseNotesLabel->show();
        ui->downloadLinkLabel->show();
        ui->rnotesTableView->show();
        growToShowNotes();
    } else {
        ui->thisIsLatestLabel->show();
        resize(640, 100);
        ui->rnotesTableView->resizeRowsToContents();
    }
}

void CheckVersionDialog::growToShowNotes()
{
    QTableView* table = ui->rnotesTableView;
    table->resizeRowsToContents();
    int wanted = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int row = 0; row < m_releaseNotesModel->rowCount(); ++row)
        wanted += table->rowHeight(row);
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    table->setMinimumHeight(qBound(s_notesMinimumHeight, wanted, qMax(s_notesMinimumHeight, available.height() / 2)));
    resize(width(), qMax(height(), minimumSizeHint().height()));
    // Grown downwards, it would reach past the screen's foot: up it goes.
    const int below = frameGeometry().bottom() - available.bottom();
    if (below > 0)
        move(x(), qMax(available.top(), y() - below));
}

void CheckVersionDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ui->rnotesTableView->resizeRowsToContents();
}
