// Names that kelp makes from a name the user chose, within the system's limit.
#include "app/fittingFileName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

int bytes(const QString& name) { return QFile::encodeName(name).size(); }

TEST(FittingFileName, ANameThatFitsIsHeadAndTail)
{
    EXPECT_EQ(QStringLiteral("level.kelp-backups"), fittingFileName("level.kelp", "-backups", 255));
    const QString longest(247, QLatin1Char('a'));
    EXPECT_EQ(longest + "-backups", fittingFileName(longest, "-backups", 255));
}

// Cut short: as many whole characters of the head as fit, "~", eight hex
// digits that tell heads apart, the tail; exactly the limit where the
// characters allow, and never a character cut in two.
TEST(FittingFileName, ALongerNameIsCutShortKeepingHeadsApart)
{
    const QString emoji = QStringLiteral("\U0001F600"); // four bytes, two UTF-16 units
    const struct {
        const char* what;
        QString head;
        int expectedBytes;
    } cases[] = {
        {"one byte over", QString(248, QLatin1Char('a')), 255},
        {"plain letters", QString(300, QLatin1Char('a')), 255},
        {"two-byte letters", QString(130, QChar(0xe9)), 255},
        {"two-byte letters after a plain one", QLatin1Char('a') + QString(130, QChar(0xe9)), 254},
        {"four-byte letters", emoji.repeated(70), 253},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fitted = fittingFileName(c.head, "-backups", 255);
        EXPECT_EQ(c.expectedBytes, bytes(fitted)) << fitted.toStdString();
        const QRegularExpression form(QStringLiteral("^(.*)~[0-9a-f]{8}-backups$"));
        const QRegularExpressionMatch match = form.match(fitted);
        ASSERT_TRUE(match.hasMatch()) << fitted.toStdString();
        EXPECT_TRUE(c.head.startsWith(match.captured(1)));
        EXPECT_EQ(fitted, QString::fromUtf8(fitted.toUtf8())); // no half of a pair
        EXPECT_EQ(fitted, fittingFileName(c.head, "-backups", 255));

        // Heads that differ only past the cut give names of their own.
        QString other = c.head;
        other.chop(2);
        other += QStringLiteral("zz");
        const QString otherFitted = fittingFileName(other, "-backups", 255);
        EXPECT_EQ(bytes(otherFitted), bytes(fitted));
        EXPECT_NE(otherFitted, fitted);
    }
}

TEST(FittingFileName, ATailLeavingNoRoomGivesHeadAndTail)
{
    const QString tail = QLatin1Char('.') + QString(250, QLatin1Char('x'));
    EXPECT_EQ(QStringLiteral("s") + tail, fittingFileName("s", tail, 255));
}

TEST(FittingFileName, TheLimitIsTheFileSystems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(255, maxFileNameBytes(dir.path()));
    EXPECT_EQ(255, maxFileNameBytes(dir.filePath("not there yet")));
}

} // namespace
