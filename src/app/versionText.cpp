#include "app/versionText.h"

#include "app/Settings.h"

#include <QStringList>

#include <algorithm>

QString kelpVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(g_kelpVersion.major).arg(g_kelpVersion.minor).arg(g_kelpVersion.revision);
}

std::optional<VersionNumbers> parseVersionText(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 3)
        return std::nullopt;
    VersionNumbers numbers = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // toInt alone would take signs and blanks.
        if (part.isEmpty() || std::any_of(part.begin(), part.end(), [](QChar c) { return c < '0' || c > '9'; }))
            return std::nullopt;
        bool ok = false;
        numbers[i] = part.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}
