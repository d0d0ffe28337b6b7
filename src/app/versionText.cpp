/*
 * Formats the running version and compares two version texts by their leading numbers, falling
 * back to plain inequality when either has none.
 */
#include "app/versionText.h"

#include "app/Settings.h"

QString kelpVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(g_kelpVersion.major).arg(g_kelpVersion.minor).arg(g_kelpVersion.revision);
}

std::optional<VersionNumbers> leadingVersionNumbers(const QString& text)
{
    VersionNumbers numbers = {0, 0, 0};
    int at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    for (int i = 0; i < 3; ++i) {
        // Digits only: toInt alone would take signs and blanks.
        int end = at;
        while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
            ++end;
        // A missing first number means no version at all; a missing later one, as after the dot in
        // "2.", keeps its zero.
        if (end == at) {
            if (i == 0)
                return std::nullopt;
            break;
        }
        bool ok = false;
        numbers[size_t(i)] = text.midRef(at, end - at).toInt(&ok);
        if (!ok)
            return std::nullopt;
        if (end >= text.size() || text[end] != QLatin1Char('.'))
            break;
        at = end + 1;
    }
    return numbers;
}

bool isNewerVersion(const QString& latest, const QString& running)
{
    const std::optional<VersionNumbers> latestNumbers = leadingVersionNumbers(latest);
    const std::optional<VersionNumbers> runningNumbers = leadingVersionNumbers(running);
    // Arrays compare element by element from the front, as numbers and not as text, so 1.10.0 is
    // newer than 1.9.5.
    if (latestNumbers && runningNumbers)
        return *latestNumbers > *runningNumbers;
    return latest != running;
}
