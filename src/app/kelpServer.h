#ifndef KELPSERVER_H
#define KELPSERVER_H

#include <QString>
#include <QUrl>

// The one server the version check and the feedback form talk to. The
// default host never resolves, so nothing leaves the machine unless
// KELP_SERVER_URL names a real server.
extern const char* const s_defaultKelpServerUrl;

// How long a request may wait for data before it counts as a network error;
// tests shorten it.
extern int g_kelpServerTimeoutMs;

// The base address: KELP_SERVER_URL when set, else the default.
QUrl kelpServerUrl();
// An endpoint or page on that server, path from its root ("/kelp/...").
QUrl kelpServerPage(const QString& path);
QUrl kelpDownloadPageUrl();
// Support at the server's host; none while the server is the default one,
// whose host never resolves.
QString kelpSupportAddress();

#endif
