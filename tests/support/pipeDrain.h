#ifndef PIPEDRAIN_H
#define PIPEDRAIN_H

#include <QByteArray>

#include <unistd.h>

// Everything a pipe's reader end holds now (its writer has closed it).
inline QByteArray drain(int reader)
{
    QByteArray all;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(reader, buffer, sizeof buffer)) > 0)
        all.append(buffer, int(count));
    return all;
}

#endif
