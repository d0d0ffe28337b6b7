#include "app/fileNameCodec.h"

#include <cstring>

namespace {

// The UTF-8 code unit 106 of the registry stays the toolkit's own, for text.
const int s_fileNameCodecMib = -106;
const ushort s_firstEscape = 0xDC80;
const ushort s_lastEscape = 0xDCFF;

// The length of the well-formed UTF-8 sequence at bytes[at], 0 when the bytes
// there form none, -1 when they begin one that the end cuts short.
int sequenceLength(const uchar* bytes, int at, int size)
{
    const uchar lead = bytes[at];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms and no surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // No overlong forms and nothing past U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (at + i >= size)
            return -1;
        const uchar next = bytes[at + i];
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Valid UTF-8 as text; the toolkit's reading drops a byte order mark at the
// start, which a name keeps.
void appendUtf8(QString& text, const char* bytes, int size)
{
    while (size >= 3 && std::memcmp(bytes, "\xef\xbb\xbf", 3) == 0) {
        text += QChar(QChar::ByteOrderMark);
        bytes += 3;
        size -= 3;
    }
    text += QString::fromUtf8(bytes, size);
}

} // namespace

QByteArray FileNameCodec::name() const
{
    return QByteArrayLiteral("UTF-8 file names");
}

int FileNameCodec::mibEnum() const
{
    return s_fileNameCodecMib;
}

QString FileNameCodec::convertToUnicode(const char* in, int length, ConverterState* state) const
{
    // A sequence cut short at the end of the last piece comes first.
    QByteArray held;
    if (state) {
        for (int i = 0; i < state->remainingChars; ++i)
            held.append(char(state->state_data[i]));
        state->remainingChars = 0;
    }
    const QByteArray bytes = held.isEmpty() ? QByteArray::fromRawData(in, length) : held + QByteArray(in, length);
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int size = bytes.size();

    QString text;
    text.reserve(size);
    int runStart = 0;
    int at = 0;
    while (at < size) {
        const int valid = sequenceLength(data, at, size);
        if (valid > 0) {
            at += valid;
            continue;
        }
        appendUtf8(text, bytes.constData() + runStart, at - runStart);
        if (valid < 0 && state) {
            // At most three bytes: a sequence is four long at most.
            for (int i = at; i < size; ++i)
                state->state_data[state->remainingChars++] = data[i];
            return text;
        }
        text += QChar(ushort(s_firstEscape - 0x80 + data[at]));
        runStart = ++at;
    }
    appendUtf8(text, bytes.constData() + runStart, size - runStart);
    return text;
}

QByteArray FileNameCodec::convertFromUnicode(const QChar* in, int length, ConverterState*) const
{
    QByteArray bytes;
    bytes.reserve(length);
    int runStart = 0;
    for (int at = 0; at < length; ++at) {
        const ushort unit = in[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < length && QChar::isLowSurrogate(in[at + 1].unicode())) {
            ++at;
            continue;
        }
        if (unit < s_firstEscape || unit > s_lastEscape)
            continue;
        bytes += QString::fromRawData(in + runStart, at - runStart).toUtf8();
        bytes += char(unit - s_firstEscape + 0x80);
        runStart = at + 1;
    }
    bytes += QString::fromRawData(in + runStart, length - runStart).toUtf8();
    return bytes;
}

void installFileNameCodec()
{
    QTextCodec* locale = QTextCodec::codecForLocale();
    // The toolkit owns every codec made and deletes them at exit.
    if (locale && locale->mibEnum() == 106)
        QTextCodec::setCodecForLocale(new FileNameCodec);
}
