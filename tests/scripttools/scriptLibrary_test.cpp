#include "scripttools/ScriptLibrary.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/shippedFiles.h"
#include "document/EditorDocument.h"
#include "scripttools/ScriptLibraryPanel.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Records what the library asks of the panel and answers its dialogs from a script.
class FakePanel : public ScriptLibraryPanel
{
public:
    QString getScriptText() const override { return text; }
    void refreshScriptLibraryCombobox() override { calls << QStringLiteral("refill"); }
    void selectCurrentScriptLibraryEntryInCombobox() override { calls << QStringLiteral("select"); }
    void updateScriptLibraryComboboxNames() override { calls << QStringLiteral("names"); }
    void updateScriptLibraryButtons() override { calls << QStringLiteral("buttons"); }
    QStringList askScriptFilesToOpen(const QString&, const QString& folder, const QString&) override
    {
        dialogFolder = folder;
        return toOpen;
    }
    QString askScriptFileToSave(const QString&, const QString& folder, const QString&) override
    {
        dialogFolder = folder;
        return saveAs;
    }
    bool askOverwriteOpenScript(const QString& title, const QString&) override
    {
        calls << title;
        return overwrite;
    }
    void showScriptSaveFailure(const QString& title, const QString&) override { calls << title; }
    bool askToReplaceChangedScriptFile(const QString& path) override
    {
        askedToReplace << path;
        return replace;
    }

    QString text;
    QStringList toOpen;
    QString saveAs;
    bool overwrite = false;
    bool replace = false;
    QStringList askedToReplace;
    QStringList calls;
    QString dialogFolder; // where the last dialog started
};

class ScriptLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldFolder = g_scriptLibraryFolder;
        m_oldTags = g_scriptTags;
        m_oldOpenFolder = g_lastUsedScriptOpenFileDirectory;
        g_scriptLibraryFolder = m_dir.path();
        g_scriptTags.clear();
        m_library.setPanel(&m_panel);
    }
    void TearDown() override
    {
        g_scriptLibraryFolder = m_oldFolder;
        g_scriptTags = m_oldTags;
        g_lastUsedScriptOpenFileDirectory = m_oldOpenFolder;
    }

    QString write(const QString& relative, const QByteArray& content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Modification times may not tick between two writes in a test.
    void touchLater(const QString& path, int seconds)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_dir;
    QString m_oldFolder;
    QStringList m_oldTags;
    QString m_oldOpenFolder;
    FakePanel m_panel;
    ScriptLibrary m_library;
};

TEST_F(ScriptLibraryTest, ScanOrderIsCaseSensitiveMixedAndSkipsHiddenAndLoops)
{
    write(QStringLiteral("c.ks"), "");
    write(QStringLiteral("a.ks"), "");
    write(QStringLiteral("A.KS"), "");
    write(QStringLiteral("B/x.ks"), "");
    write(QStringLiteral("notes.txt"), "");
    write(QStringLiteral(".hidden.ks"), "");
    write(QStringLiteral(".hid/z.ks"), "");
    ASSERT_TRUE(QFile::link(m_dir.path(), m_dir.filePath(QStringLiteral("B/loop"))));
    // Neither is a file to read: a pipe would block the scan's reads.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.ks"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nowhere")), m_dir.filePath(QStringLiteral("dangling.ks"))));

    const QString root = QDir(m_dir.path()).absolutePath();
    const QStringList expected = QStringList() << root + "/A.KS" << root + "/B/x.ks" << root + "/a.ks"
                                               << root + "/c.ks";
    // However the folder is spelled, the paths found are absolute and clean.
    for (const QString& spelled : {m_dir.path(), m_dir.path() + "/", m_dir.path() + "/B/.."}) {
        QStringList found;
        findScriptsInLibrary(spelled, found);
        EXPECT_EQ(found, expected) << spelled.toStdString();
    }

    QStringList none;
    findScriptsInLibrary(m_dir.filePath(QStringLiteral("missing")), none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ScriptLibraryTest, RefreshReloadsOnlyChangedCleanFiles)
{
    const QString path = write(QStringLiteral("one.ks"), "// Name: One\n// Tags: t1\n");
    m_library.refreshEntries();
    ASSERT_EQ(m_library.getEntryCount(), 1);
    ScriptLibraryEntry* entry = m_library.getEntry(0);
    EXPECT_EQ(entry->name(), QStringLiteral("One"));
    EXPECT_TRUE(m_panel.calls.contains(QStringLiteral("refill")));

    // Nothing changed: no reload, no refill.
    m_panel.calls.clear();
    entry->setText(QStringLiteral("kept"));
    m_library.refreshEntries();
    EXPECT_EQ(entry->text(), QStringLiteral("kept"));
    EXPECT_FALSE(m_panel.calls.contains(QStringLiteral("refill")));
    EXPECT_EQ(m_library.getEntryCount(), 1);

    // Changed on disk while holding unsaved edits: the edits win, and the user is told.
    write(QStringLiteral("one.ks"), "// Name: Two\n");
    touchLater(path, 10);
    entry->setDirty(true);
    {
        LogCapture log;
        m_library.refreshEntries();
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARNING")));
        EXPECT_TRUE(log.text().contains(path));
    }
    EXPECT_EQ(entry->text(), QStringLiteral("kept"));
    EXPECT_TRUE(entry->dirty());

    // Changed and clean: reloaded, header read again, combobox refilled.
    entry->setDirty(false);
    m_panel.calls.clear();
    m_library.refreshEntries();
    EXPECT_EQ(entry->text(), QStringLiteral("// Name: Two\n"));
    EXPECT_EQ(entry->name(), QStringLiteral("Two"));
    EXPECT_TRUE(m_panel.calls.contains(QStringLiteral("refill")));
    EXPECT_EQ(m_library.getEntryCount(), 1);
}

TEST_F(ScriptLibraryTest, OneFileOneEntryWhateverThePath)
{
    const QString path = write(QStringLiteral("sub/s.ks"), "x");
    ScriptLibraryEntry* opened = m_library.openFile(m_dir.filePath(QStringLiteral("sub/../sub/s.ks")));
    EXPECT_EQ(m_library.openFile(path), opened);
    m_library.refreshEntries();
    EXPECT_EQ(m_library.getEntryCount(), 1);
    EXPECT_EQ(m_library.getEntryByFile(path), opened);
    EXPECT_EQ(m_library.getEntryByFile(m_dir.filePath(QStringLiteral("other.ks"))), nullptr);
}

// A file linked to, and a folder linked to, are each scanned once; every
// spelling of the file finds its one entry.
TEST_F(ScriptLibraryTest, LinksToAFileOrFolderMakeNoSecondEntry)
{
    const QString real = write(QStringLiteral("real/x.ks"), "// Name: X\n");
    ASSERT_TRUE(QFile::link(real, m_dir.filePath(QStringLiteral("alias.ks"))));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("real")), m_dir.filePath(QStringLiteral("folderlink"))));
    const QString root = QDir(m_dir.path()).absolutePath();

    QStringList found;
    findScriptsInLibrary(m_dir.path(), found);
    EXPECT_EQ(found, QStringList() << root + "/alias.ks" << root + "/folderlink/x.ks");

    m_library.refreshEntries();
    ASSERT_EQ(m_library.getEntryCount(), 1);
    ScriptLibraryEntry* entry = m_library.getEntry(0);
    EXPECT_EQ(entry->file(), root + "/alias.ks");
    EXPECT_EQ(entry->name(), QStringLiteral("X"));
    EXPECT_EQ(m_library.getEntryByFile(real), entry);
    EXPECT_EQ(m_library.openFile(root + "/folderlink/x.ks"), entry);
}

// Tags of a script opened from elsewhere join the set at the next rescan,
// though the library folder did not change; chosen tags no script carries
// are dropped all the same.
TEST_F(ScriptLibraryTest, RescanKeepsTheTagSetWhole)
{
    write(QStringLiteral("lib/in.ks"), "// Tags: inside\n");
    const QString outside = write(QStringLiteral("out.ks"), "// Tags: outside\n");
    g_scriptLibraryFolder = m_dir.filePath(QStringLiteral("lib"));
    m_library.refreshEntries();
    EXPECT_EQ(m_library.allTags(), QSet<QString>{QStringLiteral("inside")});

    m_library.openFile(outside);
    m_panel.calls.clear();
    m_library.refreshEntries();
    EXPECT_EQ(m_library.allTags(), (QSet<QString>{QStringLiteral("inside"), QStringLiteral("outside")}));
    EXPECT_EQ(m_panel.calls, QStringList{QStringLiteral("buttons")});

    g_scriptTags = QStringList() << QStringLiteral("outside") << QStringLiteral("gone");
    m_panel.calls.clear();
    m_library.refreshEntries();
    EXPECT_EQ(g_scriptTags, QStringList{QStringLiteral("outside")});
    EXPECT_EQ(m_panel.calls, QStringList{QStringLiteral("buttons")});
}

TEST_F(ScriptLibraryTest, UntitledNamesCountUpNewerFirst)
{
    ScriptLibrary::s_untitledNameCounter = 1;
    m_library.doNew();
    m_library.doNew();
    ASSERT_EQ(m_library.getEntryCount(), 2);
    EXPECT_EQ(m_library.getEntry(0)->name(), QStringLiteral("untitled2"));
    EXPECT_EQ(m_library.getEntry(1)->name(), QStringLiteral("untitled1"));
    EXPECT_EQ(m_library.getActiveEntry(), m_library.getEntry(0));
    EXPECT_FALSE(m_library.hasUnsavedScripts());
    EXPECT_EQ(m_library.getEntryCount_realSavedEntriesOnly(), 0);
    EXPECT_EQ(m_library.getEntry_realSavedEntriesOnly(0), nullptr);
}

TEST_F(ScriptLibraryTest, EditingMarksTheActiveEntryOnce)
{
    m_library.doNew();
    ScriptLibraryEntry* entry = m_library.getActiveEntry();
    m_panel.calls.clear();
    // As the script panel hands each keystroke's text over.
    entry->setText(QStringLiteral("v"));
    m_library.onScriptTextChanged();
    entry->setText(QStringLiteral("vo"));
    m_library.onScriptTextChanged();
    EXPECT_TRUE(entry->dirty());
    EXPECT_TRUE(entry->name().startsWith(QStringLiteral("* ")));
    EXPECT_TRUE(m_library.hasUnsavedScripts());
    EXPECT_EQ(m_panel.calls, QStringList() << QStringLiteral("names") << QStringLiteral("buttons"));
}

// The mark says the text is not what the file holds: typed (or undone) back
// to the file's text, as last read or written, the script is clean again.
TEST_F(ScriptLibraryTest, TextTypedBackToTheFilesIsClean)
{
    const QByteArray held("// Name: Stack of boxes\nvoid main() {}\n");
    const QString path = write(QStringLiteral("stack.ks"), held);
    ScriptLibraryEntry* entry = m_library.openFile(path);
    m_library.setActiveEntry(entry);
    const auto type = [&](const QString& text) {
        entry->setText(text);
        m_library.onScriptTextChanged();
    };
    const QString original = QString::fromUtf8(held);
    m_panel.calls.clear();
    type(original + QStringLiteral("x"));
    EXPECT_TRUE(entry->dirty());
    EXPECT_TRUE(m_library.hasUnsavedScripts());
    type(original);
    EXPECT_FALSE(entry->dirty());
    EXPECT_EQ(entry->name(), QStringLiteral("Stack of boxes"));
    EXPECT_FALSE(m_library.hasUnsavedScripts());
    // The combo box's names and the Save button follow each change of the mark.
    EXPECT_EQ(m_panel.calls, QStringList() << QStringLiteral("names") << QStringLiteral("buttons")
                                           << QStringLiteral("names") << QStringLiteral("buttons"));

    // After a save the saved text is the clean one, the old one an edit.
    const QString saved = original + QStringLiteral("// saved\n");
    type(saved);
    m_panel.text = saved;
    m_library.doSave();
    EXPECT_FALSE(entry->dirty());
    type(original);
    EXPECT_TRUE(entry->dirty());
    type(saved);
    EXPECT_FALSE(entry->dirty());

    // A file holds the text up to a NUL: that part alone is its text.
    m_panel.text = QStringLiteral("one") + QChar(0) + QStringLiteral("two");
    type(m_panel.text);
    m_library.doSave();
    EXPECT_EQ(read(path), QByteArray("one"));
    type(QStringLiteral("one"));
    EXPECT_FALSE(entry->dirty());

    // A script without a file is clean while it holds nothing.
    m_library.doNew();
    ScriptLibraryEntry* untitled = m_library.getActiveEntry();
    untitled->setText(QStringLiteral("x"));
    m_library.onScriptTextChanged();
    EXPECT_TRUE(untitled->dirty());
    untitled->setText(QString());
    m_library.onScriptTextChanged();
    EXPECT_FALSE(untitled->dirty());
}

TEST_F(ScriptLibraryTest, SavingAnUntitledScript)
{
    m_library.doNew();
    ScriptLibraryEntry* entry = m_library.getActiveEntry();
    entry->setDirty(true);
    m_panel.text = QStringLiteral("// Name: Saved\n// Tags: a, b\n");

    // Cancelled: nothing written, nothing said.
    m_panel.calls.clear();
    m_library.doSave();
    EXPECT_TRUE(entry->dirty());
    EXPECT_TRUE(entry->file().isEmpty());
    EXPECT_TRUE(m_panel.calls.isEmpty());

    // Into a folder that cannot exist: dirty and untitled kept, an ERROR and a box.
    m_panel.saveAs = write(QStringLiteral("plain"), "") + QStringLiteral("/x.ks");
    {
        LogCapture log;
        m_library.doSave();
        EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR")));
    }
    EXPECT_TRUE(entry->dirty());
    EXPECT_TRUE(entry->file().isEmpty());
    EXPECT_EQ(m_panel.calls, QStringList() << QStringLiteral("Save failed"));

    m_panel.saveAs = m_dir.filePath(QStringLiteral("saved.ks"));
    m_library.doSave();
    EXPECT_EQ(read(m_panel.saveAs), m_panel.text.toUtf8());
    EXPECT_FALSE(entry->dirty());
    EXPECT_EQ(entry->file(), m_panel.saveAs);
    EXPECT_EQ(entry->name(), QStringLiteral("Saved"));
    EXPECT_EQ(m_library.allTags(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(m_library.getEntryByFile(m_panel.saveAs), entry);
}

// A relative library folder is the working folder's, else the one shipped
// beside the program; the open and save dialogs start in the folder last
// used, else in the library's, never in the working folder by default.
TEST_F(ScriptLibraryTest, TheLibraryFolderAndWhereItsDialogsStart)
{
    QTemporaryDir working, program;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    setShippedFilesFolder(program.path());
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("lib")));
    QFile shipped(program.filePath(QStringLiteral("lib/shipped.ks")));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.close();
    const struct {
        const char* lastUsed;
        QString library;
        bool ownCopy; // a folder of that name in the working folder
        QString start;
    } cases[] = {
        {"", m_dir.path(), false, m_dir.path()},
        {"/elsewhere", m_dir.path(), false, QStringLiteral("/elsewhere")},
        {"", QStringLiteral("lib"), false, program.filePath(QStringLiteral("lib"))},
        {"", QStringLiteral("lib"), true, working.filePath(QStringLiteral("lib"))},
    };
    for (const auto& c : cases) {
        g_lastUsedScriptOpenFileDirectory = QLatin1String(c.lastUsed);
        g_scriptLibraryFolder = c.library;
        if (c.ownCopy)
            ASSERT_TRUE(QDir(working.path()).mkpath(QStringLiteral("lib")));
        m_library.doOpen();
        EXPECT_EQ(m_panel.dialogFolder, c.start) << c.lastUsed << " " << c.library.toStdString();
        m_library.doNew();
        m_library.doSave();
        EXPECT_EQ(m_panel.dialogFolder, c.start) << c.lastUsed << " " << c.library.toStdString();
    }
    // The shipped folder's scripts are the library while the working folder has none.
    QDir(working.filePath(QStringLiteral("lib"))).removeRecursively();
    m_library.refreshEntries();
    EXPECT_TRUE(m_library.getEntryByFile(QFileInfo(shipped).absoluteFilePath()));
    setShippedFilesFolder(QString());
    QDir::setCurrent(previous);
}

TEST_F(ScriptLibraryTest, SaveFailureOfAFileKeepsTheEdits)
{
    const QString path = write(QStringLiteral("gone/s.ks"), "old");
    ScriptLibraryEntry* entry = m_library.openFile(path);
    m_library.setActiveEntry(entry);
    entry->setDirty(true);
    ASSERT_TRUE(QDir(m_dir.filePath(QStringLiteral("gone"))).removeRecursively());
    m_panel.text = QStringLiteral("new");
    m_library.doSave();
    EXPECT_TRUE(entry->dirty());
    EXPECT_TRUE(m_panel.calls.contains(QStringLiteral("Save failed")));
}

TEST_F(ScriptLibraryTest, SavingOverAnOpenFile)
{
    const QString path = write(QStringLiteral("held.ks"), "// Name: Held\n// Tags: h\n");
    ScriptLibraryEntry* held = m_library.openFile(path);
    m_library.doNew();
    ScriptLibraryEntry* untitled = m_library.getActiveEntry();
    untitled->setDirty(true);
    m_panel.text = QStringLiteral("// Name: Other\nnew text\n");
    m_panel.saveAs = path;

    // Cancel leaves both as they were.
    m_library.doSave();
    EXPECT_EQ(m_library.getEntryCount(), 2);
    EXPECT_EQ(m_library.getActiveEntry(), untitled);
    EXPECT_TRUE(untitled->dirty());
    EXPECT_EQ(read(path), QByteArray("// Name: Held\n// Tags: h\n"));

    // Another program wrote the open file since: that is asked too.
    const QByteArray theirs = "// Name: Held\n// Tags: h\n// theirs\n";
    write(QStringLiteral("held.ks"), theirs);
    m_panel.overwrite = true;
    m_library.doSave();
    EXPECT_EQ(m_panel.askedToReplace, QStringList{path});
    EXPECT_EQ(read(path), theirs);
    EXPECT_EQ(m_library.getEntryCount(), 2);
    EXPECT_TRUE(untitled->dirty());

    m_panel.replace = true;
    m_library.doSave();
    ASSERT_EQ(m_library.getEntryCount(), 1);
    EXPECT_EQ(m_library.getEntry(0), held);
    EXPECT_EQ(m_library.getActiveEntry(), held);
    EXPECT_EQ(held->text(), m_panel.text);
    EXPECT_EQ(read(path), m_panel.text.toUtf8());
    EXPECT_EQ(held->name(), QStringLiteral("Held"));
    EXPECT_EQ(held->tags(), QStringList{QStringLiteral("h")});
    // Still readable: the editor shows it until it switches.
    EXPECT_TRUE(untitled->file().isEmpty());
}

// Another program wrote the file between kelp's read and its save: the save
// asks first, naming the file. Cancel keeps both the version on disk and the
// unsaved edits; Replace writes; kelp's own write is no one else's.
TEST_F(ScriptLibraryTest, SavingOverAnotherWritersVersionAsksFirst)
{
    const QString path = write(QStringLiteral("mine.ks"), "// mine\n");
    m_library.refreshEntries();
    ScriptLibraryEntry* entry = m_library.getEntryByFile(path);
    ASSERT_TRUE(entry);
    m_library.setActiveEntry(entry);
    const auto edit = [&](const QString& text) {
        m_panel.text = text;
        entry->setDirty(true);
    };

    edit(QStringLiteral("// mine\n// first\n"));
    m_library.doSave();
    EXPECT_TRUE(m_panel.askedToReplace.isEmpty());
    EXPECT_FALSE(entry->dirty());

    edit(QStringLiteral("// mine\n// second\n"));
    write(QStringLiteral("mine.ks"), "// theirs\n");
    m_library.doSave();
    EXPECT_EQ(m_panel.askedToReplace, QStringList{path});
    EXPECT_EQ(read(path), QByteArray("// theirs\n"));
    EXPECT_TRUE(entry->dirty());
    EXPECT_EQ(entry->text(), QStringLiteral("// mine\n// second\n"));
    // Its edits keep the newer file out of a rescan; the next save asks again.
    m_library.refreshEntries();
    EXPECT_EQ(entry->text(), QStringLiteral("// mine\n// second\n"));

    m_panel.replace = true;
    m_library.doSave();
    EXPECT_EQ(m_panel.askedToReplace.size(), 2);
    EXPECT_EQ(read(path), QByteArray("// mine\n// second\n"));
    EXPECT_FALSE(entry->dirty());

    m_panel.askedToReplace.clear();
    edit(QStringLiteral("// mine\n// third\n"));
    m_library.doSave();
    EXPECT_TRUE(m_panel.askedToReplace.isEmpty());
    EXPECT_EQ(read(path), QByteArray("// mine\n// third\n"));
}

// A file opened from outside the library folder is read again by a rescan
// (walking or not) and by opening it again once another writer changed it,
// as long as it holds no unsaved edits.
TEST_F(ScriptLibraryTest, AFileFromElsewhereIsReadAgainWhileItHasNoEdits)
{
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("x.ks"));
    const auto rewrite = [&](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    rewrite("// Name: First\n");
    ScriptLibraryEntry* entry = m_library.openFile(path);
    m_library.refreshEntries();
    EXPECT_EQ(entry->name(), QStringLiteral("First"));

    m_panel.calls.clear();
    rewrite("// Name: Second\n// Tags: s\n");
    m_library.refreshEntries();
    EXPECT_EQ(entry->text(), QStringLiteral("// Name: Second\n// Tags: s\n"));
    EXPECT_EQ(entry->name(), QStringLiteral("Second"));
    EXPECT_TRUE(m_library.allTags().contains(QStringLiteral("s")));
    EXPECT_TRUE(m_panel.calls.contains(QStringLiteral("refill")));
    EXPECT_EQ(m_panel.calls.last(), QStringLiteral("buttons"));

    entry->setDirty(true);
    rewrite("// Name: Third, a longer one\n");
    m_library.refreshEntries();
    EXPECT_FALSE(m_library.readAgainIfChanged(entry));
    EXPECT_EQ(entry->name(), QStringLiteral("* Second"));

    entry->setDirty(false);
    EXPECT_EQ(m_library.openFile(path), entry);
    EXPECT_EQ(entry->name(), QStringLiteral("Third, a longer one"));
    // Read once: nothing new to read until the next change; a file gone is no change.
    EXPECT_FALSE(m_library.readAgainIfChanged(entry));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(m_library.readAgainIfChanged(entry));
    EXPECT_EQ(entry->name(), QStringLiteral("Third, a longer one"));
}

// A rescan that read the shown script again shows it again, not the scratch-pad.
TEST_F(ScriptLibraryTest, ARescanKeepsTheShownScript)
{
    const QString path = write(QStringLiteral("shown.ks"), "// one\n");
    m_library.refreshEntries();
    ScriptLibraryEntry* entry = m_library.getEntryByFile(path);
    m_library.setActiveEntry(entry);
    write(QStringLiteral("shown.ks"), "// two, longer\n");
    touchLater(path, 10);
    m_panel.calls.clear();
    m_library.refreshEntries();
    EXPECT_EQ(entry->text(), QStringLiteral("// two, longer\n"));
    EXPECT_EQ(m_library.getActiveEntry(), entry);
    EXPECT_EQ(m_panel.calls.mid(0, 2), (QStringList{QStringLiteral("refill"), QStringLiteral("select")}));
}

TEST_F(ScriptLibraryTest, ChosenTagsNoEntryCarriesArePruned)
{
    write(QStringLiteral("t.ks"), "// Tags: kept\n");
    g_scriptTags = QStringList() << QStringLiteral("gone") << QStringLiteral("kept") << QStringLiteral("gone2");
    m_library.refreshEntries();
    EXPECT_EQ(g_scriptTags, QStringList{QStringLiteral("kept")});
}

TEST_F(ScriptLibraryTest, TextStopsAtNul)
{
    const QString path = write(QStringLiteral("nul.ks"), QByteArray("before\0after", 12));
    ScriptLibraryEntry* entry = m_library.openFile(path);
    EXPECT_EQ(entry->text(), QStringLiteral("before"));
    entry->setText(QStringLiteral("one") + QChar(0) + QStringLiteral("two"));
    ASSERT_TRUE(m_library.saveFile(entry, path));
    EXPECT_EQ(read(path), QByteArray("one"));
}

TEST_F(ScriptLibraryTest, MissingFileStillBecomesAnEntry)
{
    LogCapture log;
    ScriptLibraryEntry* entry = m_library.openFile(m_dir.filePath(QStringLiteral("absent.ks")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Could not find file")));
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(entry->name(), QStringLiteral("absent.ks"));
}

TEST_F(ScriptLibraryTest, OpenTakesTheDialogsFilesLastActive)
{
    const QString a = write(QStringLiteral("o/a.ks"), "a");
    const QString b = write(QStringLiteral("o/b.ks"), "b");
    m_panel.toOpen = QStringList() << a << b;
    m_library.doOpen();
    ASSERT_EQ(m_library.getEntryCount(), 2);
    EXPECT_EQ(m_library.getEntry(0)->file(), b);
    EXPECT_EQ(m_library.getActiveEntry(), m_library.getEntry(0));
    EXPECT_EQ(g_lastUsedScriptOpenFileDirectory, QFileInfo(a).absolutePath());
    EXPECT_EQ(m_panel.calls.last(), QStringLiteral("select"));
}

// A rescan with nothing changed under the library folder looks at no file;
// any change, however deep, or a library folder that is now another, makes it
// look at them all again. A linked file can change unreported: with one in
// the library every rescan looks.
TEST_F(ScriptLibraryTest, RescanLooksAtTheFilesOnlyAfterAChange)
{
    ScopedValue<bool> debug(g_showDebugMessages, true);
    const auto scanned = [this] {
        LogCapture log;
        m_library.refreshEntries();
        return int(log.text().count(QStringLiteral("Found script file in library")));
    };
    const QString deep = write(QStringLiteral("lib/a/b/deep.ks"), "// Name: Deep\n");
    write(QStringLiteral("lib/top.ks"), "");
    write(QStringLiteral("lib2/other.ks"), "");
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("lib")), m_dir.filePath(QStringLiteral("current"))));
    g_scriptLibraryFolder = m_dir.filePath(QStringLiteral("current"));

    EXPECT_EQ(scanned(), 2);
    EXPECT_EQ(scanned(), 0);

    write(QStringLiteral("lib/a/b/deep.ks"), "// Name: Deeper\n");
    touchLater(deep, 10);
    EXPECT_EQ(scanned(), 2);
    ScriptLibraryEntry* entry = m_library.getEntryByFile(deep);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), QStringLiteral("Deeper"));
    EXPECT_EQ(scanned(), 0);

    ASSERT_TRUE(QDir(m_dir.filePath(QStringLiteral("lib/a"))).mkdir(QStringLiteral("new")));
    EXPECT_EQ(scanned(), 2);
    EXPECT_EQ(scanned(), 0);

    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("current"))));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("lib2")), m_dir.filePath(QStringLiteral("current"))));
    EXPECT_EQ(scanned(), 1);
    EXPECT_EQ(m_library.getEntryCount(), 3);
    EXPECT_EQ(scanned(), 0);

    ASSERT_TRUE(QFile::link(deep, m_dir.filePath(QStringLiteral("lib2/alias.ks"))));
    EXPECT_EQ(scanned(), 2);
    EXPECT_EQ(scanned(), 2);
}

} // namespace
