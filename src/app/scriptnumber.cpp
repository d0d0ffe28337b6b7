/*
 * Writes a float as text for scripts or for people; both forms share the wording of finite values
 * and differ only for NaN and the infinities.
 */
#include "app/scriptnumber.h"

#include <cmath>

QString floatToScriptString(float v)
{
    if (std::isnan(v))
        return QStringLiteral("(0.0f*(1e38f*1e38f))");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("(1e38f*1e38f)") : QStringLiteral("(-1e38f*1e38f)");
    // Both zeros compare equal to 0, so only the sign bit tells them apart.
    if (v == 0 && std::signbit(v))
        return QStringLiteral("-0.0");
    return QString::number(double(v), 'g', 9);
}

QString floatToMessageText(float v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return floatToScriptString(v);
}
