#include "app/fileStamp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
}

// Another writer's change of the same size may land in the same clock tick:
// give it a modification time of its own, as a later second would.
void setModifiedTime(const QString& path, time_t seconds)
{
    struct utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(FileStamp, TellsEachKindOfOtherWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.kelp");
    writeText(path, "first");
    setModifiedTime(path, 1000000);
    const FileStamp seen = FileStamp::of(path);
    ASSERT_TRUE(seen.exists);
    EXPECT_EQ(seen, FileStamp::of(path));
    EXPECT_FALSE(fileChangedSince(path, seen));

    // Rewritten in place, same size, another time.
    writeText(path, "other");
    setModifiedTime(path, 1000001);
    EXPECT_TRUE(fileChangedSince(path, seen));

    // Replaced by rename (as atomic writers do), same size and time.
    const FileStamp rewritten = FileStamp::of(path);
    const QString other = dir.filePath("other.tmp");
    writeText(other, "third");
    setModifiedTime(other, 1000001);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_TRUE(fileChangedSince(path, rewritten));

    // Grown in place with the time put back.
    const FileStamp renamed = FileStamp::of(path);
    writeText(path, "third and more");
    setModifiedTime(path, 1000001);
    EXPECT_TRUE(fileChangedSince(path, renamed));
}

TEST(FileStamp, NothingRememberedOrFileGoneIsNoChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.kelp");
    EXPECT_FALSE(FileStamp::of(path).exists);
    EXPECT_FALSE(FileStamp::of(QString()).exists);

    writeText(path, "text");
    EXPECT_FALSE(fileChangedSince(path, FileStamp())); // never read: no one else's version

    const FileStamp seen = FileStamp::of(path);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(fileChangedSince(path, seen));
}

TEST(FileStamp, FollowsLinks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.kelp");
    const QString link = dir.filePath("scene.kelp");
    writeText(target, "text");
    ASSERT_TRUE(QFile::link("real.kelp", link));
    EXPECT_EQ(FileStamp::of(link), FileStamp::of(target));

    const FileStamp seen = FileStamp::of(link);
    writeText(target, "changed text");
    EXPECT_TRUE(fileChangedSince(link, seen));
}
