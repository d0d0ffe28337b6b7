/*
 * Derives the server's page and support addresses from one base, read from the environment anew on
 * each call.
 */
#include "app/kelpServer.h"

#include <QByteArray>

const char* const s_defaultKelpServerUrl = "http://kelp-updates.invalid";

int g_kelpServerTimeoutMs = 30000;

QUrl kelpServerUrl()
{
    // A variable set but empty counts as unset.
    const QByteArray fromEnvironment = qgetenv("KELP_SERVER_URL");
    return QUrl(QString::fromUtf8(fromEnvironment.isEmpty() ? QByteArray(s_defaultKelpServerUrl) : fromEnvironment));
}

QUrl kelpServerPage(const QString& path)
{
    QUrl url = kelpServerUrl();
    QString base = url.path();
    // A base path "/a/" and "/kelp/x" give "/a/kelp/x", without a doubled slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

QUrl kelpDownloadPageUrl()
{
    return kelpServerPage(QStringLiteral("/kelp/download/"));
}

QString kelpSupportAddress()
{
    const QString host = kelpServerUrl().host();
    // Only hosts are compared, so the default host with another port or path gives none too.
    if (host.isEmpty() || host == QUrl(QString::fromLatin1(s_defaultKelpServerUrl)).host())
        return QString();
    return QStringLiteral("support@%1").arg(host);
}
