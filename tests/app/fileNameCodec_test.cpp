#include "app/fileNameCodec.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>


namespace {

// The toolkit owns every codec made; one for all the tests.
FileNameCodec& codec()
{
    static FileNameCodec* s_codec = new FileNameCodec;
    return *s_codec;
}

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

// Names as the system may hold them: valid UTF-8 (one to four bytes a
// character, a byte order mark, a NUL), and bytes that form no character:
// Latin-1, a cut sequence, overlong forms, encoded surrogates, past U+10FFFF.
const QByteArray s_names[] = {
    QByteArray("plain.ks"),
    QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a.ks"),
    QByteArray("\xef\xbb\xbf" "bom"),
    QByteArray("nul\0inside", 10),
    QByteArray("caf\xe9.ks"),
    QByteArray("cut\xe2\x82"),
    QByteArray("\xe2\x82" "a"),
    QByteArray("over\xc0\xaf" "long\xe0\x80\xaf"),
    QByteArray("surrogate\xed\xa0\x80\xed\xbf\xbf"),
    QByteArray("beyond\xf4\x90\x80\x80\xf5\xff"),
    QByteArray("\x80\xbf\xfe\xff"),
};

TEST(FileNameCodec, EveryNameComesBackAsTheSameBytes)
{
    for (const QByteArray& name : s_names) {
        SCOPED_TRACE(hex(name));
        const QString text = codec().toUnicode(name);
        EXPECT_EQ(hex(codec().fromUnicode(text)), hex(name));
        // Valid UTF-8 reads as UTF-8; a name that is not differs from what
        // UTF-8 makes of it only where its bytes are not UTF-8.
        if (QString::fromUtf8(name).toUtf8() == name)
            EXPECT_EQ(text, QString::fromUtf8(name));
    }
    // Random bytes, most of them no UTF-8.
    QRandomGenerator random(59);
    for (int i = 0; i < 2000; ++i) {
        QByteArray name(int(random.bounded(1, 12)), '\0');
        for (char& byte : name)
            byte = char(random.bounded(256));
        ASSERT_EQ(hex(codec().fromUnicode(codec().toUnicode(name))), hex(name));
    }
}

TEST(FileNameCodec, InvalidBytesBecomeLoneSurrogatesAndTextKeepsItsPairs)
{
    EXPECT_EQ(codec().toUnicode(QByteArray("caf\xe9")), QStringLiteral("caf") + QChar(0xdce9));
    // A character outside the basic plane is a pair, even where its low half
    // is one an escape would use.
    const QString pair = QString::fromUcs4(U"\U00010480");
    ASSERT_EQ(pair.at(1).unicode(), 0xdc80);
    EXPECT_EQ(hex(codec().fromUnicode(pair)), hex(pair.toUtf8()));
    // Text from elsewhere with other lone surrogates is written as UTF-8 writes it.
    const QString lone = QStringLiteral("a") + QChar(0xd800);
    EXPECT_EQ(hex(codec().fromUnicode(lone)), hex(lone.toUtf8()));
}

TEST(FileNameCodec, ASequenceSplitBetweenPiecesIsReadWhole)
{
    // Streams are read in pieces, with a state between them.
    const QByteArray text("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a \xe9.");
    for (int cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        QTextCodec::ConverterState state;
        const QString first = codec().toUnicode(text.constData(), cut, &state);
        const QString second = codec().toUnicode(text.constData() + cut, text.size() - cut, &state);
        EXPECT_EQ(first + second, codec().toUnicode(text));
        EXPECT_EQ(state.remainingChars, 0);
    }
    // A piece that ends inside a sequence keeps its last bytes for the next.
    QTextCodec::ConverterState state;
    EXPECT_EQ(codec().toUnicode("cut\xf0\x9f\x8c", 6, &state), QStringLiteral("cut"));
    EXPECT_EQ(state.remainingChars, 3);
}

} // namespace
