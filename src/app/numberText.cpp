#include "app/numberText.h"

#include <QLocale>

#include <cmath>

namespace {

// A locale without digit grouping: with it, "1.000" would be a thousand
// under German and one in the plain notation, "1,000" a thousand in the
// plain one.
QLocale ungrouped(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

template <typename T, typename Read>
bool readEitherNotation(const QString& text, T& value, Read read)
{
    bool ok = false;
    T read1 = read(ungrouped(QLocale()), text, &ok);
    if (!ok)
        read1 = read(ungrouped(QLocale::c()), text, &ok);
    if (!ok)
        return false;
    value = read1;
    return true;
}

} // namespace

bool readIntegerText(const QString& text, int& value)
{
    return readEitherNotation(text, value,
                              [](const QLocale& locale, const QString& t, bool* ok) { return locale.toInt(t, ok); });
}

bool readRealText(const QString& text, float& value)
{
    // The toolkit also reads "inf" and "nan", which are no decimal numbers.
    return readEitherNotation(text, value, [](const QLocale& locale, const QString& t, bool* ok) {
        const float v = locale.toFloat(t, ok);
        *ok = *ok && std::isfinite(v);
        return v;
    });
}

QChar userDecimalPoint()
{
    return QLocale().decimalPoint();
}
