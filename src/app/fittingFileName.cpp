#include "app/fittingFileName.h"

#include <QCryptographicHash>
#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int maxFileNameBytes(const QString& folder)
{
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit > 0)
        return int(qMin(limit, 4096L));
#else
    Q_UNUSED(folder);
#endif
    return 255;
}

QString fittingFileName(const QString& head, const QString& tail, int limit)
{
    const auto bytes = [](const QString& name) { return QFile::encodeName(name).size(); };
    if (bytes(head) + bytes(tail) <= limit)
        return head + tail;
    const QByteArray headBytes = QFile::encodeName(head);
    const QString mark = QLatin1Char('~')
                         + QString::fromLatin1(
                             QCryptographicHash::hash(headBytes, QCryptographicHash::Sha1).toHex().left(8));
    const int room = limit - bytes(mark) - bytes(tail);
    if (room < 1)
        return head + tail;
    // Whole characters go from the end until the rest fits: a pair of
    // surrogates is one character; a lone one stands for a byte of a name
    // that is not UTF-8.
    QString kept = head;
    while (!kept.isEmpty() && bytes(kept) > room) {
        const int last = kept.size() - 1;
        const bool pair = last > 0 && kept.at(last).isLowSurrogate() && kept.at(last - 1).isHighSurrogate();
        kept.chop(pair ? 2 : 1);
    }
    return kept + mark + tail;
}
