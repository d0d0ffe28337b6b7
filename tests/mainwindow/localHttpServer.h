/*
 * Serves canned replies from the test's own event loop: listen() hooks up the signals, and each
 * accepted socket gathers bytes until complete() finds a whole request. That request goes into
 * requests before mode decides what happens to the socket. Both mode and response are read at that
 * moment, so a test can change them between requests.
 */
#ifndef LOCALHTTPSERVER_H
#define LOCALHTTPSERVER_H

// A one-file HTTP server on 127.0.0.1 for the dialogs that talk to the
// program's server: it records each request whole (head and body by its
// Content-Length) and then answers, stays silent, hangs up, or answers with
// a body of no stated length that never ends (until the client hangs up).

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LocalHttpServer
{
public:
    enum class Mode { Answer, Silent, HangUp, Endless };

    Mode mode = Mode::Answer;
    QByteArray response;
    QList<QByteArray> requests;
    int disconnects = 0;
    qint64 endlessBytesSent = 0;

    bool listen()
    {
        // Port 0 lets the system pick a free port, so url() is usable only after this has
        // succeeded.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting clients, so the queue is drained until it
            // gives null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                    ++disconnects;
                    // Deleted later, not here, because the socket is still emitting this signal.
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, buffer] {
                    // TCP may split a request anywhere, so the pieces add up in a buffer kept per
                    // connection.
                    buffer->append(socket->readAll());
                    if (!complete(*buffer))
                        return;
                    requests.append(*buffer);
                    buffer->clear();
                    if (mode == Mode::Answer) {
                        socket->write(response);
                        // Closes only once the pending response is written, whereas abort() below
                        // drops the connection at once.
                        socket->disconnectFromHost();
                    } else if (mode == Mode::HangUp) {
                        socket->abort();
                    } else if (mode == Mode::Endless) {
                        sendWithoutEnd(socket);
                    }
                });
            }
        });
        return true;
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    static QByteArray reply(int status, const QByteArray& contentType, const QByteArray& body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
               "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    static QByteArray head(const QByteArray& request) { return request.left(request.indexOf("\r\n\r\n")); }
    static QByteArray body(const QByteArray& request) { return request.mid(request.indexOf("\r\n\r\n") + 4); }

    static QByteArray header(const QByteArray& request, const QByteArray& name)
    {
        // Splitting at '\n' leaves a '\r' that trimmed() removes: "content-length: 12\r" has its
        // colon at 14 and yields "12".
        for (const QByteArray& line : head(request).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }

private:
    // A JSON text that never closes, written as fast as the client reads it.
    void sendWithoutEnd(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                      "{\"latestVersion\": \"9.9.9\", \"notes\": [");
        // 20 bytes times 4096 make 81,920 per piece, so filling pauses at 327,680 unsent bytes.
        const QByteArray piece = QByteArray("{\"details\": \"more\"},").repeated(4096);
        QPointer<QTcpSocket> guarded(socket);
        auto more = [this, guarded, piece] {
            // Kept to a few pieces ahead of what the system took.
            while (guarded && guarded->state() == QAbstractSocket::ConnectedState && guarded->bytesToWrite() < 4 * piece.size()) {
                guarded->write(piece);
                endlessBytesSent += piece.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    static bool complete(const QByteArray& buffer)
    {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QByteArray length = header(buffer, "Content-Length");
        // With the blank line at 60 and a Content-Length of 10, the request is whole at 74 bytes;
        // without that header it ends with its head.
        return length.isEmpty() || buffer.size() - (end + 4) >= length.toInt();
    }

    // Declared last and so destroyed first: its child sockets can still emit disconnected while
    // they die, and that handler counts into a member above.
    QTcpServer m_server;
};

#endif
