/*
 * Runs the texture cache on real image files in a temporary directory and checks it through the
 * fields of the textures and the lines it logs. Asking for a path loads it once and counts the
 * users; releasing the last use drops the entry, and a refresh reloads in place, so pointers
 * already handed out stay usable. The fixture sends the global log to a file, and reading that
 * file also empties it, so the tests drain it just before the step they check. Releases from other
 * threads need a later cleanup on the GUI thread. The last test checks the size calculation alone.
 */
#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "items/TextureManager.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <set>
#include <thread>
#include <vector>

namespace {

// Each test logs DEBUG and up into its own file; the globals are restored after.
class TextureCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedLevel = g_log.m_minLevel;
        m_savedDebug = g_showDebugMessages;
        m_savedNi = g_nonInteractive;
        m_savedVerbose = g_niVerbose;
        g_log.m_minLevel = LL_DEBUG;
        g_showDebugMessages = true;
        g_nonInteractive = false;
        g_niVerbose = false;
        g_log.setFile(m_dir.filePath("test.log").toStdString(), true);
    }
    void TearDown() override
    {
        // The log is moved off the test file first, because m_dir deletes its directory when the
        // fixture is destroyed after this method.
        g_log.setFile(std::string(), true);
        g_log.m_minLevel = m_savedLevel;
        g_showDebugMessages = m_savedDebug;
        g_nonInteractive = m_savedNi;
        g_niVerbose = m_savedVerbose;
        // Reset to false without a saved value, so a test that stops early cannot leave loading
        // switched off for the next one.
        g_disableTextureUpdate = false;
    }

    // "[label]: text" of every line logged so far; the log is emptied.
    QStringList takeMessages()
    {
        QFile file(m_dir.filePath("test.log"));
        QStringList lines;
        // ReadWrite keeps the content and still allows the resize to zero. If the file can't be
        // opened, the list is simply empty.
        if (file.open(QIODevice::ReadWrite)) {
            // The nine characters before the label are cut off, so that whole lines can be
            // compared.
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
                lines << line.mid(9);
            file.resize(0);
        }
        return lines;
    }

    // Replaces a file of the same name, which the refresh tests rely on. The format is passed
    // explicitly, so the content does not depend on the suffix. The returned full path is also the
    // one that appears in the log lines.
    QString writeImage(const QString& name, int width, int height, const char* format = "PNG")
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir m_dir;
    int m_savedLevel = 0;
    bool m_savedDebug = false, m_savedNi = false, m_savedVerbose = false;
};

QString debugLine(const QString& text)
{
    return QStringLiteral("[  DEBUG  ]: ") + text;
}

TEST_F(TextureCache, SharesOneLoadAmongUsersAndLogsByMode)
{
    struct Mode
    {
        const char* name;
        bool nonInteractive;
        bool verbose;
        bool cacheLines;
        bool loadingLines;
    };
    // The two kinds of line follow different rules: interactive mode logs both, the plain command
    // line neither, and the verbose command line only the loading lines, not those about the
    // cache.
    const Mode modes[] = {
        {"interactive", false, false, true, true},
        {"command line", true, false, false, false},
        {"verbose command line", true, true, false, true},
    };
    const QString path = writeImage("a.png", 2, 1);
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        g_nonInteractive = mode.nonInteractive;
        g_niVerbose = mode.verbose;
        takeMessages();
        {
            // The manager lives in an inner block so that its destructor has logged its line
            // before the messages are read.
            TextureManager manager(nullptr);
            SmartTexture* first = manager.getTexture(path);
            SmartTexture* second = manager.getTexture(path);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first, second);
            EXPECT_TRUE(first->m_valid);
            EXPECT_EQ(first->m_imageWidth, 2);
            EXPECT_EQ(first->m_imageHeight, 1);
            manager.releaseTexture(first);
            manager.releaseTexture(second);
            manager.releaseTexture(manager.getTexture(path)); // gone, so loaded again
        }

        QStringList expected;
        auto add = [&](bool when, const QString& text) {
            if (when)
                expected << debugLine(text.arg(path));
        };
        // Round 0 is the pair of users: one load, one cache hit, two decrements, then the removal.
        // Round 1 is the single use after that, with no hit and one decrement. Interactive mode
        // thus expects 6 + 4 lines and the closing one, 11 in all.
        for (int round = 0; round < 2; ++round) {
            add(mode.loadingLines, "Loading image '%1'");
            add(mode.cacheLines, "Loaded image '%1'");
            if (round == 0) {
                add(mode.cacheLines, "Found image '%1' in cache");
                add(mode.cacheLines, "Decremented reference for image '%1'");
            }
            add(mode.cacheLines, "Decremented reference for image '%1'");
            add(mode.cacheLines, "Removing image '%1' from cache");
        }
        // Expected in all three modes, as the mode flags do not silence it. The zeros stand for
        // the null document, and 0 entries shows that the releases emptied the cache.
        expected << debugLine("Destroying texture manager for EditorDocument 00000000 with 0 entries");
        EXPECT_EQ(takeMessages(), expected);
    }
}

TEST_F(TextureCache, UnreadableFileGivesPlaceholderUntilRefreshed)
{
    QFile broken(m_dir.filePath("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM not really a bitmap");
    broken.close();
    QFile text(m_dir.filePath("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture here");
    text.close();

    // Missing files and files with unreadable content must end alike, for both suffixes: a texture
    // marked invalid, a 64 by 64 placeholder and an error in the log.
    for (const char* name : {"absent.png", "absent.bmp", "broken.bmp", "text.png"}) {
        SCOPED_TRACE(name);
        const QString path = m_dir.filePath(name);
        TextureManager manager(nullptr);
        takeMessages();
        SmartTexture* texture = manager.getTexture(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->m_valid);
        EXPECT_EQ(texture->m_imageWidth, 64);
        EXPECT_EQ(texture->m_imageHeight, 64);
        EXPECT_TRUE(takeMessages().contains(
            QStringLiteral("[* ERROR  ]: Could not load image file '%1'").arg(path)));

        // The entry stays, so a file written later replaces the placeholder.
        EXPECT_FALSE(manager.refreshTextures());
        // For the absent names there is nothing to remove, so the result is ignored.
        QFile::remove(path);
        writeImage(name, 3, 2, QString(name).endsWith("bmp") ? "BMP" : "PNG");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is pushed a minute ahead so that the change is seen even if the file system's
        // timestamps are too coarse to tell two quick writes apart. QFile can set it only while
        // the file is open.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        EXPECT_TRUE(manager.refreshTextures());
        // The same pointer now shows the new picture: the refresh fills the existing texture and
        // does not hand out another.
        EXPECT_TRUE(texture->m_valid);
        EXPECT_EQ(texture->m_imageWidth, 3);
        EXPECT_EQ(texture->m_imageHeight, 2);
        // A second call finds nothing new, so the reload must have taken note of the new file
        // time.
        EXPECT_FALSE(manager.refreshTextures());
        manager.releaseTexture(texture);
    }
}

TEST_F(TextureCache, RefreshReloadsOnlyWhatChanged)
{
    const QString gone = writeImage("gone.png", 2, 1);
    const QString newer = writeImage("newer.png", 2, 1);
    const QString same = writeImage("same.png", 2, 1);
    TextureManager manager(nullptr);
    SmartTexture* goneTexture = manager.getTexture(gone);
    SmartTexture* newerTexture = manager.getTexture(newer);
    SmartTexture* sameTexture = manager.getTexture(same);
    // A texture without a file takes part to show that a refresh passes over it.
    SmartTexture* anonymous = manager.getTexture();

    QFile::remove(gone);
    writeImage("newer.png", 4, 3);
    QFile file(newer);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    takeMessages();
    // A vanished file counts as a change once: this call swaps in the placeholder, and the later
    // call returns false although the file is still missing.
    EXPECT_TRUE(manager.refreshTextures());
    const QStringList messages = takeMessages();
    EXPECT_TRUE(messages.contains(debugLine("Refreshing image '%1'").arg(gone)));
    EXPECT_TRUE(messages.contains(debugLine("Refreshing image '%1'").arg(newer)));
    EXPECT_FALSE(messages.contains(debugLine("Refreshing image '%1'").arg(same)));
    EXPECT_FALSE(goneTexture->m_valid); // the placeholder now
    EXPECT_EQ(newerTexture->m_imageWidth, 4);
    EXPECT_EQ(newerTexture->m_imageHeight, 3);
    EXPECT_TRUE(sameTexture->m_valid);
    EXPECT_EQ(sameTexture->m_imageWidth, 2);
    EXPECT_FALSE(manager.refreshTextures());
    for (SmartTexture* texture : {goneTexture, newerTexture, sameTexture, anonymous})
        manager.releaseTexture(texture);
}

TEST_F(TextureCache, OnlyExactBmpSuffixesUseTheBitmapReader)
{
    const struct
    {
        const char* name;
        const char* loader;
    } cases[] = {
        {"a.bmp", "Loading BMP '%1'"},
        {"b.BMP", "Loading BMP '%1'"},
        {"c.Bmp", "Loading image '%1'"},
        {"d.png", "Loading image '%1'"},
    };
    TextureManager manager(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeImage(c.name, 2, 1, QString(c.name).endsWith("png") ? "PNG" : "BMP");
        takeMessages();
        SmartTexture* texture = manager.getTexture(path);
        EXPECT_TRUE(texture->m_valid);
        // value(0) gives an empty string when nothing was logged, so a missing line fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(takeMessages().value(0), debugLine(QString(c.loader).arg(path)));
    }
}

TEST_F(TextureCache, EmptyNamesAnonymousAndForeignTextures)
{
    TextureManager manager(nullptr);
    // An empty name gives null, whereas the call without a name below gives a blank texture of
    // width 0 that must be released like the others.
    EXPECT_EQ(manager.getTexture(QString()), nullptr);

    SmartTexture* anonymous = manager.getTexture();
    ASSERT_NE(anonymous, nullptr);
    EXPECT_FALSE(anonymous->m_valid);
    EXPECT_EQ(anonymous->m_imageWidth, 0);
    manager.updateTexture(anonymous); // no file: nothing to reload
    EXPECT_EQ(anonymous->m_imageWidth, 0);
    manager.releaseTexture(anonymous);

    // This texture lives on the stack and was never handed out by the manager, so releasing it may
    // only log a warning and must not delete it. The calls with null have to do nothing.
    SmartTexture foreign;
    manager.releaseTexture(nullptr);
    manager.updateTexture(nullptr);
    manager.updateTexture(&foreign);
    takeMessages();
    manager.releaseTexture(&foreign);
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("[  WARNING]: Could not find texture in cache "));
}

TEST_F(TextureCache, DisabledLoadingIsCompletedByUpdateTexture)
{
    const QString path = writeImage("a.png", 2, 1);
    TextureManager manager(nullptr);
    // With loading off, the entry is made but not filled: its size is 0 by 0, not the 64 by 64 of
    // a failed load. The flag is needed only during getTexture.
    g_disableTextureUpdate = true;
    SmartTexture* texture = manager.getTexture(path);
    g_disableTextureUpdate = false;
    EXPECT_FALSE(texture->m_valid);
    EXPECT_EQ(texture->m_imageWidth, 0);
    EXPECT_EQ(texture->m_imageHeight, 0);

    takeMessages();
    manager.updateTexture(texture);
    EXPECT_EQ(takeMessages(), QStringList({debugLine("Refreshing image '%1'").arg(path),
                                           debugLine("Loading image '%1'").arg(path)}));
    EXPECT_TRUE(texture->m_valid);
    EXPECT_EQ(texture->m_imageWidth, 2);

    // Unconditional: the same file is read again, and a new picture is taken up.
    writeImage("a.png", 5, 4);
    // No file time is moved ahead here, unlike in the refresh tests, because updateTexture reads
    // the file whether or not it looks changed.
    manager.updateTexture(texture);
    EXPECT_EQ(texture->m_imageWidth, 5);
    EXPECT_EQ(texture->m_imageHeight, 4);
    manager.releaseTexture(texture);
}

TEST_F(TextureCache, ReleaseOffTheGuiThreadWaitsForClearDeletedTextures)
{
    const QString path = writeImage("a.png", 2, 1);
    TextureManager manager(nullptr);
    SmartTexture* texture = manager.getTexture(path);
    // Each thread is joined at once, so the steps run strictly in order; what is tested is which
    // thread makes the call, not a race. The release drops the entry but leaves the object for the
    // GUI thread to delete.
    std::thread([&] { manager.releaseTexture(texture); }).join();
    std::thread([&] { manager.clearDeletedTextures(); }).join(); // not the GUI thread: kept
    // Still alive: reading it would be a use after free otherwise.
    EXPECT_EQ(texture->m_imageWidth, 2);
    // On the GUI thread the waiting texture is really deleted, so the pointer must not be used
    // after this line.
    manager.clearDeletedTextures();

    // The entry went with the last reference, so the file is loaded afresh.
    takeMessages();
    manager.releaseTexture(manager.getTexture(path));
    EXPECT_TRUE(takeMessages().contains(debugLine("Loaded image '%1'").arg(path)));
}

TEST_F(TextureCache, ConcurrentUsersShareOneEntry)
{
    const QString path = writeImage("a.png", 2, 1);
    TextureManager manager(nullptr);
    takeMessages();
    // Sized before the threads start, so each one writes only its own element and the vector never
    // moves.
    std::vector<SmartTexture*> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = manager.getTexture(path); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<SmartTexture*>(got.begin(), got.end()).size(), 1u);

    // All threads have been joined, which must come before clearing: destroying a joinable
    // std::thread ends the program.
    threads.clear();
    for (SmartTexture* texture : got)
        threads.emplace_back([&, texture] { manager.releaseTexture(texture); });
    for (std::thread& t : threads)
        t.join();
    manager.clearDeletedTextures();

    const QStringList messages = takeMessages();
    EXPECT_EQ(messages.count(debugLine("Loading image '%1'").arg(path)), 1);
    // Of the 8 calls one loads and the other 7 find the entry, even when they arrive during the
    // load. The 8 releases remove it once.
    EXPECT_EQ(messages.count(debugLine("Found image '%1' in cache").arg(path)), 7);
    EXPECT_EQ(messages.count(debugLine("Removing image '%1' from cache").arg(path)), 1);
}

TEST(SubTextureDimensions, PowersOfTwoAboveTheSizeUpTo1024)
{
    const struct
    {
        QSize size;
        QSize expected;
    } cases[] = {
        {{100, 50}, {128, 64}}, {{64, 64}, {128, 128}}, {{1500, 700}, {1024, 1024}},
        {{1023, 1024}, {1024, 1024}}, {{0, -3}, {1, 1}}, {{1, 2}, {2, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmartTexture::calculateSubTextureDimensions(c.size), c.expected) << c.size.width() << "x" << c.size.height();
}

} // namespace
