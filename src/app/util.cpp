/*
 * Small helpers for display texts, for quoting text in script literals, for file suffixes and
 * dialog filters, and for reading a vector or finding a main function in a text. The quoting
 * functions all end in sanitizeForQuote, which holds the rules; their std::string forms only
 * convert to QString and back. The image suffix tests and filters ask the toolkit for its formats
 * at each call, so they follow the image plugins that are installed.
 */
#include "app/util.h"

#include "app/Settings.h"
#include "app/numberText.h"

#include <QImageReader>
#include <QImageWriter>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

QString hexAddress(const void* pointer)
{
    // Eight is the least width, not a limit: 0x1A2B gives "00001A2B", and a longer address keeps
    // all its digits.
    return QStringLiteral("%1").arg(quintptr(pointer), 8, 16, QLatin1Char('0')).toUpper();
}

QString getUnknownString() { return QObject::tr("unknown"); }
QString getBackupsFolderString() { return QStringLiteral("backups"); }
QString getUntitledString(int n) { return QObject::tr("untitled%1").arg(n); }
QString getTrueFalseString(bool b) { return b ? QObject::tr("true") : QObject::tr("false"); }
QString getMultipleValuesString() { return QObject::tr("(multiple)"); }
QString getUnsetCustomPropertyValueString() { return QObject::tr("(unset)"); }
QString getNotApplicableString() { return QObject::tr("<not applicable>"); }
QString getUnsupportedJointTypeString() { return getMultipleJointTypesString(); }
QString getMultipleJointTypesString() { return QObject::tr("<multiple joint types>"); }
QString getAngleUnitsDisplayString()
{
    return g_angleDisplayDegrees ? QObject::tr("degrees") : QObject::tr("radians");
}
QString getNoBodyForImageString() { return QObject::tr("(none)"); }
QString getNoBodyForSamplerString() { return QObject::tr("(none)"); }

// Doubling every backslash first means the script language reads back exactly
// the text given, so a JSON escape such as backslash-n stays an escape for the
// JSON reader. Raw line feeds would end the literal, and in JSON text they are
// only white space between tokens, so they go.
static QString sanitizeForQuote(QString text, QChar quote)
{
    // This step must come before the quote is escaped, or it would double the backslash added
    // there and the quote would end the literal after all. With the apostrophe as quote, a\b'c
    // becomes a\\b'c here and a\\b\'c at the end.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.remove(QLatin1Char('\n'));
    text.replace(quote, QStringLiteral("\\") + quote);
    return text;
}

QString sanitizeStringForJSON(QString text)
{
    return sanitizeForQuote(text, QLatin1Char('\''));
}

std::string sanitizeStringForJSON(std::string text)
{
    return convertQStringToUTF8String(sanitizeStringForJSON(QString::fromStdString(text)));
}

QString sanitizeStringForJSON_escapeDoubleQuotes(QString text)
{
    return sanitizeForQuote(text, QLatin1Char('"'));
}

std::string sanitizeStringForJSON_escapeDoubleQuotes(std::string text)
{
    return convertQStringToUTF8String(
        sanitizeStringForJSON_escapeDoubleQuotes(QString::fromStdString(text)));
}

std::string convertQStringToUTF8String(QString text)
{
    const QByteArray bytes = text.toUtf8();
    // The size is passed because a string built from the pointer alone would end at the first zero
    // character.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool isAcceptableSuffixForObjectFile(QString suffix)
{
    // The suffix is expected without its dot and is compared with case, unlike the image suffixes
    // below.
    return suffix == QLatin1String("kelp") || suffix == QLatin1String("json");
}

// The toolkit lists its formats in lower case; "PNG" and "Png" name the same one.
static bool formatsAcceptSuffix(const QList<QByteArray>& formats, const QString& suffix)
{
    if (suffix.isEmpty())
        return false;
    return formats.contains(suffix.toUtf8()) || formats.contains(suffix.toUpper().toUtf8())
           || formats.contains(suffix.toLower().toUtf8());
}

bool isAcceptableSuffixForImageFile(QString suffix)
{
    return formatsAcceptSuffix(QImageReader::supportedImageFormats(), suffix);
}

bool isAcceptableSuffixForSamplerOutputFile(QString suffix)
{
    return formatsAcceptSuffix(QImageWriter::supportedImageFormats(), suffix);
}

// For the title "Images" and the formats png and jpg this gives "Images (*.png *.jpg);;PNG files
// (*.png);;JPG files (*.jpg)". Each entry of perFormat brings its own leading ";;", so it can
// follow the first filter directly.
QString getImageFormatsFilterString(const QString& title, const QList<QByteArray>& formats)
{
    QStringList patterns;
    QString perFormat;
    for (const QByteArray& format : formats) {
        const QString name = QString::fromLatin1(format);
        patterns << QStringLiteral("*.") + name;
        perFormat += QStringLiteral(";;%1 files (*.%2)").arg(name.toUpper(), name);
    }
    return QStringLiteral("%1 (%2)%3").arg(title, patterns.join(QLatin1Char(' ')), perFormat);
}

QString getReadableImageFormatsString()
{
    return getImageFormatsFilterString(QStringLiteral("Readable images"),
                                       QImageReader::supportedImageFormats());
}

QString getWriteableImageFormatsString()
{
    return getImageFormatsFilterString(QStringLiteral("Writeable images"),
                                       QImageWriter::supportedImageFormats());
}

QString getReadableObjectFormatsString()
{
    return QStringLiteral("Scene files (*.kelp *.json);;.kelp files (*.kelp);;.json files (*.json)");
}

// Matches the text without parsing it: "void", white space, "main" and an empty pair of
// parentheses, with white space, line breaks included, allowed around the opening one. The word
// boundary in front keeps "avoid main()" from matching.
bool scriptContainsMainFunction(QString script)
{
    // A local object: the script host calls this from worker threads.
    const QRegularExpression mainFunction(QStringLiteral("\\b(void)\\s+(main)\\s*\\(\\s*\\)"));
    return mainFunction.match(script).hasMatch();
}

bool parseVectorValueText(const QString& text, b2Vec2& value)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // The comma always parts the two numbers, even where the locale uses it as decimal separator:
    // "1,5" is the vector (1, 5). split keeps empty parts, so "1,2," has three and is refused
    // here, while "1," has two and fails below on the empty one.
    if (parts.size() != 2)
        return false;
    // Both numbers are read into locals first, so value stays untouched when the second one fails.
    float x = 0;
    float y = 0;
    if (!readRealText(parts[0], x) || !readRealText(parts[1], y))
        return false;
    value.Set(x, y);
    return true;
}
