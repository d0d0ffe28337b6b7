#include "app/sameFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A folder of one scene and the ways to name it, made the current folder
// while the test runs, as the folder a user works in.
class SameFile : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        touch("scene.kelp");
        touch("other.kelp");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
        ASSERT_TRUE(QFile::link("scene.kelp", "rel.kelp"));
        ASSERT_TRUE(QFile::link(path("scene.kelp"), "abs.kelp"));
        ASSERT_TRUE(QFile::link("rel.kelp", "chain.kelp"));
        ASSERT_TRUE(QFile::link("sub", "subLink"));
        ASSERT_TRUE(QFile::link("later.kelp", "dangling.kelp"));
        ASSERT_EQ(0, ::link(QFile::encodeName(path("scene.kelp")).constData(),
                            QFile::encodeName(path("hard.kelp")).constData()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    void touch(const QString& name) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(SameFile, NamesLeadToTheFileAWriteWouldReplace)
{
    const struct {
        const char* a;
        QString b;
        bool same;
    } cases[] = {
        {"scene.kelp", "scene.kelp", true},
        {"scene.kelp", "./scene.kelp", true},
        {"scene.kelp", "sub/../scene.kelp", true},
        {"scene.kelp", path("scene.kelp"), true},
        {"scene.kelp", "rel.kelp", true},
        {"scene.kelp", "abs.kelp", true},
        {"scene.kelp", path("chain.kelp"), true},
        {"rel.kelp", "chain.kelp", true},
        // Files not there yet: the folder through its link, a link to one.
        {"sub/new.json", path("subLink/new.json"), true},
        {"dangling.kelp", "later.kelp", true},
        {"scene.kelp", "other.kelp", false},
        {"scene.kelp", "sub/scene.kelp", false},
        {"new.json", "sub/new.json", false},
        {"dangling.kelp", "scene.kelp", false},
        // Another name of the same file, by device and inode.
        {"scene.kelp", "hard.kelp", true},
        {"rel.kelp", "hard.kelp", true},
        {"scene.kelp", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b.toStdString());
        EXPECT_EQ(c.same, namesSameFile(QString::fromLatin1(c.a), c.b));
        EXPECT_EQ(c.same, namesSameFile(c.b, QString::fromLatin1(c.a)));
    }
}

} // namespace
