/*
 * Checks that a FolderChangeWatch reports changes made in the folders given to it, stays quiet
 * otherwise, and answers that something may have changed when it cannot know. Each test starts
 * from a WatchedTree, whose constructor writes the files first and starts the watch afterwards, so
 * a new tree reports nothing. The test then touches the disk and asks mayHaveChanged(); once true,
 * the answer holds until restart(). The tests are compiled on Linux only.
 */
#include "app/FolderChangeWatch.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

#ifdef Q_OS_LINUX

namespace {

// A folder with a subfolder, both watched, and a subfolder below that is not;
// a file in each.
struct WatchedTree
{
    WatchedTree()
    {
        EXPECT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sub/deeper")));
        write("top.ks", "top");
        write("sub/inner.ks", "inner");
        write("sub/deeper/deep.ks", "deep");
        // Needed before the watchFolder() calls: a watch that was never started answers true, and
        // the tests must begin with a quiet one.
        m_watch.restart();
        m_watch.watchFolder(QFile::encodeName(m_dir.path()));
        m_watch.watchFolder(QFile::encodeName(path("sub")));
    }
    // The "watched folder moved away" case puts sub beside the temporary folder, where
    // QTemporaryDir's own clean-up does not reach it.
    ~WatchedTree() { QDir(m_dir.path() + "-moved").removeRecursively(); }
    QString path(const char* relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }
    void write(const char* relative, const QByteArray& content, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(path(relative));
        EXPECT_TRUE(file.open(mode));
        file.write(content);
    }

    // Declared before the watch and so destroyed after it: the temporary folder is removed only
    // once the watch is gone.
    QTemporaryDir m_dir;
    FolderChangeWatch m_watch;
};

struct Change
{
    const char* what;
    std::function<void(WatchedTree&)> make;
};

TEST(FolderChangeWatch, EveryKindOfChangeInAWatchedFolderIsSeen)
{
    const Change changes[] = {
        {"file written in place", [](WatchedTree& t) { t.write("sub/inner.ks", "more", QIODevice::Append); }},
        {"file made", [](WatchedTree& t) { t.write("sub/new.ks", "new"); }},
        {"file removed", [](WatchedTree& t) { QFile::remove(t.path("top.ks")); }},
        {"file renamed", [](WatchedTree& t) { QFile::rename(t.path("sub/inner.ks"), t.path("sub/x.ks")); }},
        {"time set",
         [](WatchedTree& t) {
             QFile file(t.path("top.ks"));
             // ReadWrite does not truncate, so the content stays as it was and the time, set a
             // minute ahead, is what differs.
             file.open(QIODevice::ReadWrite);
             file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
         }},
        {"permissions set", [](WatchedTree& t) { ::chmod(QFile::encodeName(t.path("top.ks")).constData(), 0); }},
        {"folder made", [](WatchedTree& t) { QDir(t.path("sub")).mkdir("more"); }},
        {"watched folder removed", [](WatchedTree& t) { QDir(t.path("sub")).removeRecursively(); }},
        {"watched folder moved away",
         [](WatchedTree& t) { QDir().rename(t.path("sub"), t.m_dir.path() + "-moved"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // A new tree for each change, since some of them remove or move the watched folder itself.
        WatchedTree tree;
        // Without this, a watch that always answered true would pass the checks after the change.
        ASSERT_FALSE(tree.m_watch.mayHaveChanged());
        change.make(tree);
        EXPECT_TRUE(tree.m_watch.mayHaveChanged());
        // Seen once, kept until the watch starts over.
        EXPECT_TRUE(tree.m_watch.mayHaveChanged());
        tree.m_watch.restart();
        EXPECT_FALSE(tree.m_watch.mayHaveChanged());
    }
}

TEST(FolderChangeWatch, ReadingIsNoChangeAndOnlyWatchedFoldersAreSeen)
{
    WatchedTree tree;
    QFile file(tree.path("sub/inner.ks"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("inner"));
    file.close();
    QDir(tree.m_dir.path()).entryList();
    EXPECT_FALSE(tree.m_watch.mayHaveChanged());

    // Two levels down was never watched: its folder reports to no one here.
    tree.write("sub/deeper/deep.ks", "changed");
    EXPECT_FALSE(tree.m_watch.mayHaveChanged());
}

TEST(FolderChangeWatch, WhatCannotBeWatchedIsNeverTrusted)
{
    WatchedTree tree;
    FolderChangeWatch& watch = tree.m_watch;
    watch.distrust();
    EXPECT_TRUE(watch.mayHaveChanged());

    // A missing folder, and a file system whose contents change on their own.
    for (const QByteArray& folder : {QFile::encodeName(tree.path("missing")), QByteArray("/proc")}) {
        SCOPED_TRACE(folder.constData());
        watch.restart();
        // A restarted watch without folders answers false, so the true below comes from
        // watchFolder() alone. In the first round this also shows that restart() ends the distrust
        // set above.
        EXPECT_FALSE(watch.mayHaveChanged());
        watch.watchFolder(folder);
        EXPECT_TRUE(watch.mayHaveChanged());
    }

    // Never started: nothing is watched, so nothing can be promised.
    FolderChangeWatch fresh;
    EXPECT_TRUE(fresh.mayHaveChanged());
}

} // namespace

#endif
