/*
 * Reads committed cell values into numbers, pairs, points and colours, or refuses them with a
 * logged message and a queued box. The rules build on each other: the innermost one that fails
 * reports the refusal, and the outer ones pass its empty result on, so one input gives at most one
 * box. The finite helpers are silent, which lets rules that read several parts report once for the
 * whole input.
 */
#include "inspector/inputRules.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/numberText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {
// Pi divided by 180.
constexpr float s_radiansPerDegree = 0.017453292f;

// The macro only marks the text for translation; the lookup happens when a refusal is shown. Both
// must use the context "EditorView", or the translation isn't found. %1 receives the input as the
// user gave it.
const char* const s_numberMessage =
    QT_TRANSLATE_NOOP("EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter a number.");
const char* const s_nonNegativeMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter a non-negative value.");
const char* const s_rangeMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter a number from %2 to %3.");
const char* const s_integerMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter an integer number.");
const char* const s_sizeMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter a whole number from 1 to %2.");
const char* const s_pairMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter two numbers separated by a comma.");
const char* const s_scenePointMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter two numbers separated by a "
                  "comma, each from %2 to %3.");
const char* const s_colorMessage = QT_TRANSLATE_NOOP(
    "EditorView", "The property could not be set with this input:\n\n%1\n\nPlease enter four numbers (RGBA) separated "
                  "by a comma, or a six-character hexadecimal string.");

// Six significant digits are written, which hides the float's rounding: 0.1f gives "0.1".
QString boundText(float bound)
{
    return QString::number(double(bound));
}

void refuse(const QString& text)
{
    g_log.log(LL_ERROR, text);
    userInterface().queueMessageBox(UserInterface::Warning, QCoreApplication::translate("EditorView", "Invalid input"),
                                    text);
}

// By the rule of every number box: the point, or the decimal comma of the
// user's language, and never a thousands separator.
std::optional<float> finite(const QString& text)
{
    float v = 0;
    if (!readRealText(text, v))
        return std::nullopt;
    return v;
}

std::optional<float> finite(const QVariant& value)
{
    return finite(value.toString());
}

// What a rule read (nothing when it refused), unless it lies outside the
// range from lowest to highest: then refused with the range in the message.
std::optional<float> keptWithin(const QVariant& value, std::optional<float> v, bool within, float lowest,
                                float highest)
{
    // An empty v was already reported by the rule that read it, so it is passed on without a
    // second box. Callers compute within as false in that case, which is why v is tested first.
    if (!v || within)
        return v;
    // The three arguments are filled in by one call, so a "%2" typed by the user stays text and
    // isn't taken for a placeholder.
    refuse(QCoreApplication::translate("EditorView", s_rangeMessage)
               .arg(value.toString(), boundText(lowest), boundText(highest)));
    return std::nullopt;
}
} // namespace

void refuseInput(const char* message, const QVariant& value)
{
    refuse(QCoreApplication::translate("EditorView", message).arg(value.toString()));
}

std::optional<float> readNumber(const QVariant& value)
{
    const std::optional<float> v = finite(value);
    if (!v)
        refuseInput(s_numberMessage, value);
    return v;
}

std::optional<float> readNonNegativeNumber(const QVariant& value)
{
    const std::optional<float> v = readNumber(value);
    // Text that is no number was already refused by readNumber; this adds the message for a number
    // such as -5.
    if (v && *v < 0) {
        refuseInput(s_nonNegativeMessage, value);
        return std::nullopt;
    }
    return v;
}

std::optional<float> readNumberWithin(const QVariant& value, const ValueRange& range)
{
    const std::optional<float> v = readNumber(value);
    return keptWithin(value, v, v && range.holds(*v), range.lowest, range.highest);
}

std::optional<float> readAngle(const QVariant& value)
{
    // With degrees on display, "90" gives about 1.5708; otherwise the number is taken as radians
    // unchanged.
    const std::optional<float> v = readNumber(value);
    if (v && g_angleDisplayDegrees)
        return *v * s_radiansPerDegree;
    return v;
}

std::optional<long long> readInteger(const QVariant& value, long long min, long long max)
{
    bool ok = false;
    long long v = 0;
    // Bool and integer variants are read directly, since a bool's text is "true" or "false" and
    // would not parse as a number. Everything else goes through its text, so "2.5" is refused
    // rather than rounded.
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        v = value.toLongLong(&ok);
        break;
    default:
        // Text: whole numbers only, blanks around them allowed.
        v = value.toString().trimmed().toLongLong(&ok);
        break;
    }
    // The number is held as long long and compared before a caller narrows it: 4294967296 is
    // refused here, where a cast to int would make it 0.
    if (!ok || v < min || v > max) {
        refuseInput(s_integerMessage, value);
        return std::nullopt;
    }
    return v;
}

std::optional<int> readSize(const QVariant& value, int max)
{
    bool ok = false;
    const long long v = value.toString().trimmed().toLongLong(&ok);
    if (!ok || v < 1 || v > max) {
        refuse(QCoreApplication::translate("EditorView", s_sizeMessage).arg(value.toString()).arg(max));
        return std::nullopt;
    }
    // The cast is exact, because v is at least 1 and no greater than max, itself an int.
    return (int)v;
}

std::optional<b2Vec2> readPair(const QVariant& value)
{
    // Empty parts are kept so that "1,,2" counts as three parts and is refused. The comma always
    // separates here: "1,5" is the pair 1 and 5, and a decimal part needs the point.
    const QStringList parts = value.toString().split(',', Qt::KeepEmptyParts);
    if (parts.size() == 2) {
        const std::optional<float> x = finite(parts[0]), y = finite(parts[1]);
        if (x && y)
            return b2Vec2(*x, *y);
    }
    refuseInput(s_pairMessage, value);
    return std::nullopt;
}

std::optional<b2Vec2> readScenePoint(const QVariant& value)
{
    const std::optional<b2Vec2> p = readPair(value);
    if (p && !isScenePoint(*p)) {
        refuse(QCoreApplication::translate("EditorView", s_scenePointMessage)
                   .arg(value.toString(), boundText(-s_maxSceneCoordinate), boundText(s_maxSceneCoordinate)));
        return std::nullopt;
    }
    return p;
}

std::optional<float> readSceneCoordinate(const QVariant& value, bool nonNegative)
{
    const std::optional<float> v = nonNegative ? readNonNegativeNumber(value) : readNumber(value);
    // With nonNegative a negative number has already been refused with its own message, so the
    // range message, starting at 0, is left for numbers beyond the limit.
    return keptWithin(value, v, v && isSceneCoordinate(*v), nonNegative ? 0.f : -s_maxSceneCoordinate,
                      s_maxSceneCoordinate);
}

std::optional<QColor> readColor(const QVariant& value)
{
    const QString text = value.toString();
    const QStringList parts = text.split(',', Qt::KeepEmptyParts);
    if (parts.size() == 4) {
        int c[4];
        bool good = true;
        // Stops at the first bad part. The entries of c after it stay unset, but they are read
        // only when all four parts were good.
        for (int i = 0; i < 4 && good; i++) {
            const std::optional<float> v = finite(parts[i]);
            // Truncated toward zero, as the colour dialog sends whole numbers.
            good = v && std::trunc(*v) >= 0 && std::trunc(*v) <= 255;
            // Cast only after the range test, as converting a float outside int's range is
            // undefined. "255.9" becomes 255 and "256" is refused.
            c[i] = good ? (int)*v : 0;
        }
        if (good)
            return QColor(c[0], c[1], c[2], c[3]);
    } else if (parts.size() == 1) {
        // "#FF8000" becomes "ff8000" and gives an opaque colour. Lower case comes first because
        // the pattern accepts only small letters.
        QString hex = text.toLower();
        if (hex.size() == 7 && hex.startsWith('#'))
            hex.remove(0, 1);
        static const QRegularExpression s_hex(QStringLiteral("^[a-f0-9]{6}$"));
        if (s_hex.match(hex).hasMatch())
            return QColor(QStringLiteral("#") + hex);
    }
    refuseInput(s_colorMessage, value);
    return std::nullopt;
}
