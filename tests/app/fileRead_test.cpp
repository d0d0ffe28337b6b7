// The one file reader: what it refuses, and that a failed read is never an
// empty file.
#include "app/fileRead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(FileRead, EachFileIsReadWholeOrRefusedWithItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath("text.ks");
    const QString empty = dir.filePath("empty.ks");
    const QString large = dir.filePath("large.ks");
    {
        // The inner block ends before any read, so the QFile destructors have flushed and closed
        // all three files by the time readRegularFile opens them.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("void main() {}\n");
        QFile none(empty);
        ASSERT_TRUE(none.open(QIODevice::WriteOnly));
        QFile big(large);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte more than the limit of 100 passed to readRegularFile below, so this is the
        // smallest size that must be refused as TooLarge.
        ASSERT_TRUE(big.resize(101));
    }
    const struct {
        QString path;
        FileRefusal refusal;
        QByteArray bytes;
    } cases[] = {
        {text, FileRefusal::None, "void main() {}\n"},
        {empty, FileRefusal::None, ""},
        {dir.filePath("gone.ks"), FileRefusal::Missing, ""},
        {dir.path(), FileRefusal::NotRegular, ""},
        {large, FileRefusal::TooLarge, ""},
        // A regular file by its type (of size 0) whose reads fail.
        {QStringLiteral("/proc/self/mem"), FileRefusal::Unreadable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Starts non-empty, so a refusal that left old content in place would fail the comparison
        // with the empty bytes expected.
        QByteArray bytes = "left over";
        QString message;
        EXPECT_EQ(c.refusal, readRegularFile(c.path, 100, bytes, message));
        EXPECT_EQ(c.bytes, bytes);
        // Tests both directions at once: a refusal must name the path, and a successful read must
        // not.
        EXPECT_EQ(c.refusal != FileRefusal::None, message.contains(c.path)) << message.toStdString();
    }
}

} // namespace
