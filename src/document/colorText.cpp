/*
 * Parses typed tint text into a QColor and gates the result. The number of comma-separated parts
 * picks the form: four are channels, one is hex. Any other count, or a part that fails, ends in
 * the invalid QColor that acceptTintColor then refuses.
 */
#include "document/colorText.h"

#include "app/Log.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

QColor colorFromTintText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 4) {
        // One decimal point anywhere makes all four channels fractions: "1,0,0,0.5" gives 255, 0,
        // 0 and 127 (127.5 truncated), while "1,0,0,1" stays 1, 0, 0 and 1.
        const bool fractions = text.contains(QLatin1Char('.'));
        int channels[4];
        for (int i = 0; i < 4; i++) {
            bool ok = false;
            float v = parts[i].trimmed().toFloat(&ok);
            if (!ok || !std::isfinite(v))
                return QColor();
            if (fractions)
                v *= 255;
            // Truncated toward zero, as the text always was; out of range is refused, not wrapped.
            const float truncated = std::trunc(v);
            if (truncated < 0 || truncated > 255)
                return QColor();
            channels[i] = (int)truncated;
        }
        return QColor(channels[0], channels[1], channels[2], channels[3]);
    }
    if (parts.size() == 1) {
        QString hex = text.trimmed().toLower();
        if (hex.size() == 7 && hex.startsWith(QLatin1Char('#')))
            hex = hex.mid(1);
        static const QRegularExpression sixDigits(QStringLiteral("^[a-f0-9]{6}$"));
        if (sixDigits.match(hex).hasMatch())
            return QColor(QLatin1Char('#') + hex);
    }
    return QColor();
}

bool acceptTintColor(const QColor& color, const QString& text)
{
    if (color.isValid())
        return true;
    g_log.log(LL_WARNING, QObject::tr("Ignoring invalid color: %1").arg(text));
    return false;
}
