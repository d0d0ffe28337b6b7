/*
 * Converts an option text as its type demands and keeps only whether that worked. Vec2 and color
 * texts are split at commas first, and their parts share the float check.
 */
#include "dialogs/validateComboboxValue.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {
// QString::toFloat also takes words such as "inf" and "nan" with ok set; finite adds the test that
// refuses them.
bool isFloat(const QString& text, bool finite)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && (!finite || std::isfinite(value));
}

bool allFloats(const QStringList& parts, bool finite)
{
    for (const QString& part : parts) {
        if (!isFloat(part, finite))
            return false;
    }
    return true;
}
} // namespace

bool validateComboboxValue(_customPropertyType type, const QString& text)
{
    switch (type) {
    case CPT_INT: {
        bool ok = false;
        text.toInt(&ok, 10);
        return ok;
    }
    case CPT_FLOAT:
        return isFloat(text, true);
    case CPT_STRING:
        return true;
    case CPT_VEC2: {
        // Empty parts are kept so that a stray comma counts: "1,2," gives three parts and is
        // refused.
        const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
        return parts.size() == 2 && allFloats(parts, true);
    }
    case CPT_COLOR: {
        const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (parts.size() == 4)
            return allFloats(parts, false);
        // Matched against the lower-case copy, so "FF8000" passes as "ff8000".
        static const QRegularExpression hex(QStringLiteral("\\A[a-f0-9]+\\z"));
        const QString lower = text.toLower();
        return parts.size() == 1 && lower.size() == 6 && hex.match(lower).hasMatch();
    }
    default:
        return false;
    }
}
