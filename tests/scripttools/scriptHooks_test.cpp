/*
 * Exercises loading, editing and saving the list of scripts attached to each hook event, and
 * merging that list with changes another writer made to the same file. The fixture gives each test
 * its own working folder and one manager. The event nodes must first be made by load() or
 * refreshEntries(), then scripts are added to them as children, and save() writes the tree back to
 * the hooks file. Where another writer is involved, fileNow() compares the file with the version
 * the manager last knew, and its result goes to mergeFile() before the save. A table test covers
 * the merge rule on plain lists.
 */
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/mergeHookScripts.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The hooks file and its scripts in a working folder of their own.
class ScriptHooks : public testing::Test
{
protected:
    // The old folder is noted before the switch so that TearDown can return to it. The hooks file
    // and script names are relative paths, so they resolve inside the temporary folder. Only a.ks
    // has a name header, which lets tests tell a script named by its header from one named by its
    // file.
    void SetUp() override
    {
        m_previous = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        QDir().mkpath(QStringLiteral("config"));
        write("a.ks", "// Name: Script A\n");
        write("b.ks", "\n");
    }
    // Leaving the folder comes first because m_dir deletes it when the fixture is destroyed, after
    // this call, and some platforms refuse to remove a current folder.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Opening for writing truncates, so a test can call this again to replace a file. A failed
    // assertion here returns from this helper but does not stop the calling test.
    static void write(const QString& name, const QByteArray& text)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void writeHooks(const QByteArray& text) { write(QString::fromLatin1(ScriptHooksManager::s_hooksFile), text); }
    static QByteArray hooksFile()
    {
        QFile file(QString::fromLatin1(ScriptHooksManager::s_hooksFile));
        // The marker keeps a file that cannot be opened distinct from one that is empty, so a byte
        // comparison fails visibly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The script files of an event, in order.
    QStringList scripts(_scriptHookEventType type) const
    {
        // A null node gives an empty list, the same as an event without scripts. Tests that care
        // about the difference check getEventNode() themselves.
        QStringList files;
        const ScriptEventTreeNode* node = m_hooks.getEventNode(type);
        for (int i = 0; node && i < node->childCount(); i++)
            files << node->child(i)->scriptfile();
        return files;
    }
    // Counts the events with at least one script over the whole enum. Tests use it to notice
    // scripts that ended up under an event they did not name.
    int eventsWithScripts() const
    {
        int count = 0;
        for (int i = 0; i < SHE_MAX; i++)
            count += scripts(_scriptHookEventType(i)).isEmpty() ? 0 : 1;
        return count;
    }

    QTemporaryDir m_dir;
    QString m_previous;
    ScriptHooksManager m_hooks;
};

// Until refreshEntries() or load() has run, the root has no children, so even a valid event type
// gives null. Afterwards child i is the event with enum value i, and values just outside the
// range, -1 and SHE_MAX, still give null.
TEST_F(ScriptHooks, BeforeLoadingNoEventIsFound)
{
    EXPECT_EQ(nullptr, m_hooks.getEventNode(KEY_1));
    EXPECT_EQ(0, m_hooks.getEventTreeRootNode()->childCount());
    m_hooks.refreshEntries();
    ASSERT_EQ(SHE_MAX, m_hooks.getEventTreeRootNode()->childCount());
    for (int i = 0; i < SHE_MAX; i++)
        EXPECT_EQ(_scriptHookEventType(i), m_hooks.getEventTreeRootNode()->child(i)->type());
    EXPECT_EQ(nullptr, m_hooks.getEventNode(SHE_MAX));
    EXPECT_EQ(nullptr, m_hooks.getEventNode(_scriptHookEventType(-1)));
}

// load() returns false for an absent file, yet it logs neither an error nor a warning and still
// builds a node for every event, so callers can add scripts right away.
TEST_F(ScriptHooks, WithoutAFileEveryEventIsEmpty)
{
    LogCapture log;
    EXPECT_FALSE(m_hooks.load());
    EXPECT_FALSE(log.text().contains("ERROR") || log.text().contains("WARNING")) << log.text().toStdString();
    for (int i = 0; i < SHE_MAX; i++)
        ASSERT_NE(nullptr, m_hooks.getEventNode(_scriptHookEventType(i)));
    EXPECT_EQ(0, eventsWithScripts());
}

// All rows share one manager, so each load must also drop what the row before it left. For
// example, the comments row leaves b.ks on KEY_2, and the broken JSON that follows must end with
// both events empty although load() fails.
TEST_F(ScriptHooks, Loads)
{
    struct Row
    {
        const char* name;
        const char* text;
        bool result;
        QStringList key1;
        QStringList key2;
        // Text the log must contain; null means that no error may be logged at all.
        const char* error;
    };
    // In the wrong types row, the non-string items 5, null and the nested list are dropped,
    // leaving a.ks for KEY_1. Entries with a trigger that is not a string, or that are not
    // objects, are passed over silently, and a plain string in place of the scripts list counts as
    // no scripts. An unknown trigger string, by contrast, is logged.
    const Row rows[] = {
        {"null events", R"({"events": null})", true, {}, {}, nullptr},
        {"empty events", R"({"events": []})", true, {}, {}, nullptr},
        {"the second of two entries wins",
         R"({"events": [{"trigger": "KEY_1", "scripts": ["a.ks"]}, {"trigger": "KEY_1", "scripts": ["b.ks", "a.ks"]}]})",
         true, {"b.ks", "a.ks"}, {}, nullptr},
        {"an unknown trigger is skipped",
         R"({"events": [{"trigger": "key_1", "scripts": ["a.ks"]}, {"trigger": "KEY_2", "scripts": ["a.ks"]}]})",
         true, {}, {"a.ks"}, "[* ERROR  ]: Ignoring unknown script hook event: key_1"},
        {"no scripts clears the event",
         R"({"events": [{"trigger": "KEY_1", "scripts": ["a.ks"]}, {"trigger": "KEY_1"}]})", true, {}, {}, nullptr},
        {"comments", "// hooks\n{\"events\": [{\"trigger\": \"KEY_2\", /* one */ \"scripts\": [\"b.ks\"]}]}", true, {},
         {"b.ks"}, nullptr},
        {"not JSON", "{\"events\": [", false, {}, {}, "[* ERROR  ]: Failed to parse JSON from file 'config/scripthooks.json' : "},
        {"wrong types",
         R"({"events": [{"trigger": "KEY_1", "scripts": ["a.ks", 5, null, ["b.ks"]]},
                        {"trigger": 7, "scripts": ["b.ks"]}, {"trigger": null}, "KEY_2",
                        {"trigger": "KEY_2", "scripts": "b.ks"}]})",
         true, {"a.ks"}, {}, nullptr},
        {"events not a list", R"({"events": {"trigger": "KEY_1", "scripts": ["a.ks"]}})", true, {}, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeHooks(row.text);
        LogCapture log;
        EXPECT_EQ(row.result, m_hooks.load());
        EXPECT_EQ(row.key1, scripts(KEY_1));
        EXPECT_EQ(row.key2, scripts(KEY_2));
        if (row.error)
            EXPECT_TRUE(log.text().contains(QString::fromUtf8(row.error))) << log.text().toStdString();
        else
            EXPECT_FALSE(log.text().contains("ERROR")) << log.text().toStdString();
        // Each event with expected scripts adds one, so a script stored under any third event
        // makes the count too high.
        EXPECT_EQ(int(!row.key1.isEmpty()) + int(!row.key2.isEmpty()), eventsWithScripts());
    }
}

// The text after "Name:" in the script's first line becomes its display name; a script without
// such a header falls back to its file name.
TEST_F(ScriptHooks, ScriptsAreNamedFromTheirHeader)
{
    writeHooks(R"({"events": [{"trigger": "IMAGES_DROPPED", "scripts": ["a.ks", "b.ks"]}]})");
    ASSERT_TRUE(m_hooks.load());
    const ScriptEventTreeNode* event = m_hooks.getEventNode(IMAGES_DROPPED);
    EXPECT_EQ(QStringLiteral("Script A"), event->child(0)->scriptname());
    EXPECT_EQ(QStringLiteral("b.ks"), event->child(1)->scriptname());
}

// A script missing at start-up stays listed, so that a save does not erase it.
TEST_F(ScriptHooks, AMissingScriptIsKeptAndSavedBack)
{
    writeHooks(R"({"events": [{"trigger": "KEY_3", "scripts": ["gone.ks", "a.ks"]}]})");
    LogCapture log;
    ASSERT_TRUE(m_hooks.load());
    EXPECT_TRUE(log.text().contains("[* ERROR  ]: Could not find script file 'gone.ks' for hook event KEY_3"));
    EXPECT_EQ((QStringList{"gone.ks", "a.ks"}), scripts(KEY_3));
    EXPECT_TRUE(m_hooks.getEventNode(KEY_3)->child(0)->isMissing());
    EXPECT_FALSE(m_hooks.getEventNode(KEY_3)->child(1)->isMissing());
    // One script that exists is enough to make the event runnable; below, with gone.ks alone, it
    // is not.
    EXPECT_TRUE(m_hooks.hasRunnableScript(KEY_3));

    writeHooks(R"({"events": [{"trigger": "KEY_3", "scripts": ["gone.ks"]}]})");
    ASSERT_TRUE(m_hooks.load());
    EXPECT_FALSE(m_hooks.hasRunnableScript(KEY_3));
    ASSERT_TRUE(m_hooks.save());
    // A fresh manager reads back from disk, so the check does not depend on what the first one
    // holds in memory.
    ScriptHooksManager again;
    ASSERT_TRUE(again.load());
    ASSERT_EQ(1, again.getEventNode(KEY_3)->childCount());
    EXPECT_EQ(QStringLiteral("gone.ks"), again.getEventNode(KEY_3)->child(0)->scriptfile());
}

// Pins the exact text of the file. Events without scripts are left out, and when none has any the
// list is written as null, a form load() accepts. Changing the writer's layout or key order breaks
// this test even if the data is the same.
TEST_F(ScriptHooks, SavedBytes)
{
    m_hooks.refreshEntries();
    ASSERT_TRUE(m_hooks.save());
    EXPECT_EQ(QByteArray("{\n  \"events\" : null\n}\n"), hooksFile());

    // No file exists at this path in the test folder; the path is still written just as given.
    m_hooks.getEventNode(KEY_1)->addChild(new ScriptEventTreeNode(QStringLiteral("config/scriptLibrary/a.ks")));
    m_hooks.getEventNode(KEY_1)->addChild(new ScriptEventTreeNode(QStringLiteral("b.ks")));
    ASSERT_TRUE(m_hooks.save());
    EXPECT_EQ(QByteArray("{\n"
                         "  \"events\" : \n"
                         "  [\n"
                         "    {\n"
                         "      \"scripts\" : [ \"config/scriptLibrary/a.ks\", \"b.ks\" ],\n"
                         "      \"trigger\" : \"KEY_1\"\n"
                         "    }\n"
                         "  ]\n"
                         "}\n"),
              hooksFile());
}

// A script may be listed twice for one event, and both the repeat and its place must survive the
// round trip.
TEST_F(ScriptHooks, SaveThenLoadKeepsOrderAndRepeats)
{
    m_hooks.refreshEntries();
    const QStringList afterExport{"b.ks", "a.ks", "b.ks"};
    for (const QString& file : afterExport)
        m_hooks.getEventNode(AFTER_EXPORT)->addChild(new ScriptEventTreeNode(file));
    m_hooks.getEventNode(KEY_0)->addChild(new ScriptEventTreeNode(QStringLiteral("a.ks")));
    ASSERT_TRUE(m_hooks.save());
    ScriptHooksManager loaded;
    ASSERT_TRUE(loaded.load());
    // Every event is compared, not just the two that were filled, so a script read back under the
    // wrong event is caught too.
    for (int i = 0; i < SHE_MAX; i++) {
        const ScriptEventTreeNode* saved = m_hooks.getEventNode(_scriptHookEventType(i));
        const ScriptEventTreeNode* read = loaded.getEventNode(_scriptHookEventType(i));
        ASSERT_EQ(saved->childCount(), read->childCount()) << i;
        for (int j = 0; j < saved->childCount(); j++)
            EXPECT_EQ(saved->child(j)->scriptfile(), read->child(j)->scriptfile());
    }
    // The loop above only shows that the two trees agree. Comparing with the literal list also
    // catches a repeat lost when it was added, since both trees would then lack it.
    EXPECT_EQ(afterExport, [&] {
        QStringList files;
        for (int j = 0; j < loaded.getEventNode(AFTER_EXPORT)->childCount(); j++)
            files << loaded.getEventNode(AFTER_EXPORT)->child(j)->scriptfile();
        return files;
    }());
}

// A target that cannot be written leaves the old file whole.
TEST_F(ScriptHooks, AnUnwritableTargetKeepsTheOldFile)
{
    const QByteArray old = R"({"events": [{"trigger": "KEY_1", "scripts": ["a.ks"]}]})";
    writeHooks(old);
    ASSERT_TRUE(m_hooks.load());
    // Makes the tree differ from the file, so that a save which did get through would change the
    // bytes compared at the end.
    m_hooks.getEventNode(KEY_1)->clear();
    // Write permission is taken from the folder, not from the hooks file itself, which on Unix
    // stops new files from being created in it or renamed into place.
    ASSERT_TRUE(QFile::setPermissions(QStringLiteral("config"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    LogCapture log;
    const bool saved = m_hooks.save();
    // Permissions come back before any assertion can end the test, so the temporary folder can
    // still be emptied and removed.
    QFile::setPermissions(QStringLiteral("config"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (QFileInfo(QStringLiteral("config")).isWritable() && saved)
        GTEST_SKIP() << "the folder stays writable (running as root)";
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.text().contains("[* ERROR  ]: Could not open file 'config/scripthooks.json' for writing."))
        << log.text().toStdString();
    EXPECT_EQ(old, hooksFile());
}

// Started in a folder of one's own: the folder is made, and the hooks last.
TEST_F(ScriptHooks, WithoutTheFolderItIsMade)
{
    // a.ks lies in the working folder and not in config, so it outlives this removal and can be
    // loaded again below.
    ASSERT_TRUE(QDir(QStringLiteral("config")).removeRecursively());
    m_hooks.refreshEntries();
    m_hooks.getEventNode(KEY_1)->addChild(new ScriptEventTreeNode(QStringLiteral("a.ks")));
    LogCapture log;
    EXPECT_TRUE(m_hooks.save());
    EXPECT_FALSE(log.text().contains(QStringLiteral("ERROR"))) << log.text().toStdString();
    ScriptHooksManager restarted;
    ASSERT_TRUE(restarted.load());
    ASSERT_EQ(restarted.getEventNode(KEY_1)->childCount(), 1);
    EXPECT_EQ(restarted.getEventNode(KEY_1)->child(0)->scriptfile(), QStringLiteral("a.ks"));
}

// A file where the folder should be: nothing can be written, and the error says so.
TEST_F(ScriptHooks, AFileInPlaceOfTheFolderIsReported)
{
    ASSERT_TRUE(QDir(QStringLiteral("config")).removeRecursively());
    write(QStringLiteral("config"), "not a folder");
    m_hooks.refreshEntries();
    LogCapture log;
    EXPECT_FALSE(m_hooks.save());
    EXPECT_TRUE(log.text().contains("[* ERROR  ]: Could not open file 'config/scripthooks.json' for writing."))
        << log.text().toStdString();
    // The failed save must not have deleted or replaced the file that stands in its way.
    EXPECT_TRUE(QFileInfo(QStringLiteral("config")).isFile());
}

// move() and canMove() take an offset from the node's present place, not a target index. An offset
// that leads outside the siblings makes canMove() false and move() do nothing, and the root cannot
// move at all.
TEST_F(ScriptHooks, MovingScripts)
{
    m_hooks.refreshEntries();
    ScriptEventTreeNode* event = m_hooks.getEventNode(KEY_5);
    for (const char* file : {"1.ks", "2.ks", "3.ks"})
        event->addChild(new ScriptEventTreeNode(QString(file)));
    ScriptEventTreeNode* first = event->child(0);
    ScriptEventTreeNode* last = event->child(2);
    EXPECT_FALSE(first->canMove(-1));
    EXPECT_FALSE(last->canMove(1));
    EXPECT_FALSE(m_hooks.getEventTreeRootNode()->canMove(0));
    first->move(-1);
    last->move(1);
    EXPECT_EQ((QStringList{"1.ks", "2.ks", "3.ks"}), scripts(KEY_5));
    // A move swaps the two places and does not shift those between: from 1, 2, 3 an offset of 2
    // gives 3, 2, 1, where shifting would give 2, 3, 1.
    first->move(2);
    EXPECT_EQ((QStringList{"3.ks", "2.ks", "1.ks"}), scripts(KEY_5));
    event->removeChild(event->child(1));
    EXPECT_EQ((QStringList{"3.ks", "1.ks"}), scripts(KEY_5));
    // A node that is not a child of the event must be ignored by removeChild(), leaving the count
    // at 2.
    ScriptEventTreeNode stranger(QStringLiteral("x.ks"));
    event->removeChild(&stranger);
    EXPECT_EQ(2, event->childCount());
    EXPECT_EQ(nullptr, event->child(2));
    EXPECT_EQ(nullptr, event->child(-1));
}

} // namespace

namespace {

// If one side equals the base, the other side is taken whole, order included. If both changed, the
// result follows the order of theirs, loses what ours removed, and gets at its end what ours added
// and theirs lacks. So base a, ours a b and theirs a c give a c b.
TEST(MergeHookScripts, JoinsTwoWritersChangesToOneEvent)
{
    struct Row
    {
        const char* name;
        QStringList base;
        QStringList ours;
        QStringList theirs;
        QStringList merged;
    };
    // Repeats are counted, not treated as a set. With base a b a and ours a b, ours removed one a,
    // so theirs a b a c loses its last a and becomes a b c.
    const Row rows[] = {
        {"only theirs changed: theirs, order and all", {"a", "b"}, {"a", "b"}, {"c", "b", "a"}, {"c", "b", "a"}},
        {"only ours changed: ours, order and all", {"a", "b"}, {"b", "a", "c"}, {"a", "b"}, {"b", "a", "c"}},
        {"both the same", {"a"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
        {"each added one", {"a"}, {"a", "b"}, {"a", "c"}, {"a", "c", "b"}},
        {"both added the same one", {"a"}, {"b", "a"}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"ours removed, theirs added", {"a", "b"}, {"b"}, {"a", "b", "c"}, {"b", "c"}},
        {"theirs removed, ours added", {"a", "b"}, {"a", "b", "c"}, {"b"}, {"b", "c"}},
        {"both removed the same one", {"a", "b"}, {"b"}, {"b", "c"}, {"b", "c"}},
        {"ours emptied it", {"a", "b"}, {}, {"a", "b", "c"}, {"c"}},
        {"a repeat removed by ours goes once, the last", {"a", "b", "a"}, {"a", "b"}, {"a", "b", "a", "c"},
         {"a", "b", "c"}},
        {"a repeat added by ours comes once more", {"a"}, {"a", "a"}, {"b", "a"}, {"b", "a", "a"}},
        {"ours reordered while theirs changed: theirs' order", {"a", "b"}, {"b", "a"}, {"a", "b", "c"},
         {"a", "b", "c"}},
        {"from nothing, both added", {}, {"b"}, {"a"}, {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.merged, mergeHookScripts(row.base, row.ours, row.theirs));
    }
}

// A hooks file another writer changed after this kelp read it: the next save
// joins the other writer's hooks with this kelp's.
TEST_F(ScriptHooks, AFileChangedByAnotherWriterIsMergedBeforeSaving)
{
    writeHooks(R"({"events": [{"trigger": "KEY_1", "scripts": ["a.ks"]}]})");
    ASSERT_TRUE(m_hooks.load());
    EXPECT_EQ(ScriptHooksManager::FileState::Known, m_hooks.fileNow().state);

    // A second kelp adds a hook to another event and one to the same event.
    ScriptHooksManager second;
    // Both managers have now read the same version, which becomes the common base for the merge.
    ASSERT_TRUE(second.load());
    second.getEventNode(KEY_2)->addChild(new ScriptEventTreeNode(QStringLiteral("b.ks")));
    second.getEventNode(KEY_1)->addChild(new ScriptEventTreeNode(QStringLiteral("b.ks")));
    ASSERT_TRUE(second.save());

    m_hooks.getEventNode(KEY_3)->addChild(new ScriptEventTreeNode(QStringLiteral("a.ks")));
    // For KEY_1 the base is a.ks, ours is now empty and theirs is a.ks, b.ks. The merge therefore
    // removes a.ks and keeps the added b.ks.
    m_hooks.getEventNode(KEY_1)->clear();
    // Taken after the second manager's save, so it carries that writer's lists per event;
    // mergeFile() works from this result.
    const ScriptHooksManager::FileVersion file = m_hooks.fileNow();
    ASSERT_EQ(ScriptHooksManager::FileState::Changed, file.state);
    EXPECT_EQ(QStringList{"b.ks"}, file.scripts[KEY_2]);
    m_hooks.mergeFile(file);
    EXPECT_EQ(QStringList{"b.ks"}, scripts(KEY_1));
    EXPECT_EQ(QStringList{"b.ks"}, scripts(KEY_2));
    EXPECT_EQ(QStringList{"a.ks"}, scripts(KEY_3));
    // Merging must leave nodes with their display names, not just their file paths.
    EXPECT_EQ(QStringLiteral("Script A"), m_hooks.getEventNode(KEY_3)->child(0)->scriptname());
    // Merged in, the file is the version this kelp knows until the save.
    EXPECT_EQ(ScriptHooksManager::FileState::Known, m_hooks.fileNow().state);
    ASSERT_TRUE(m_hooks.save());
    EXPECT_EQ(ScriptHooksManager::FileState::Known, m_hooks.fileNow().state);

    ScriptHooksManager restarted;
    ASSERT_TRUE(restarted.load());
    for (const auto type : {KEY_1, KEY_2, KEY_3}) {
        ASSERT_EQ(1, restarted.getEventNode(type)->childCount()) << type;
        EXPECT_EQ(type == KEY_3 ? QStringLiteral("a.ks") : QStringLiteral("b.ks"),
                  restarted.getEventNode(type)->child(0)->scriptfile());
    }
}

// A file made by hand while kelp ran with none is another writer's too; so is
// a missing comma mended since kelp could not read the file.
TEST_F(ScriptHooks, AFileThatAppearedOrWasMendedSinceIsMerged)
{
    // Both rounds use the same manager, so the failed load at the start of the second must empty
    // the tree. Otherwise KEY_4 would still hold a.ks from the first round and end with two.
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "mended" : "appeared");
        QFile::remove(QString::fromLatin1(ScriptHooksManager::s_hooksFile));
        // The comma between the trigger and the scripts is left out, so parsing fails.
        if (broken)
            writeHooks(R"({"events": [{"trigger": "KEY_2" "scripts": ["b.ks"]}]})");
        EXPECT_FALSE(m_hooks.load());
        writeHooks(R"({"events": [{"trigger": "KEY_2", "scripts": ["b.ks"]}]})");
        m_hooks.getEventNode(KEY_4)->addChild(new ScriptEventTreeNode(QStringLiteral("a.ks")));
        const ScriptHooksManager::FileVersion file = m_hooks.fileNow();
        // A load that found no file, or one it could not parse, counts as having known no hooks;
        // any readable file seen later is therefore a change to merge.
        ASSERT_EQ(ScriptHooksManager::FileState::Changed, file.state);
        m_hooks.mergeFile(file);
        EXPECT_EQ(QStringList{"b.ks"}, scripts(KEY_2));
        EXPECT_EQ(QStringList{"a.ks"}, scripts(KEY_4));
    }
}

// A file kelp could not read is replaced only when asked to keep it, and then
// its text stays beside it, byte for byte, named after its time.
TEST_F(ScriptHooks, AnUnreadableFileIsKeptBesideWhenReplaced)
{
    const QByteArray handWritten = "{\"events\": [{\"trigger\": \"KEY_2\" \"scripts\": [\"b.ks\"]}]}\n";
    writeHooks(handWritten);
    LogCapture log;
    EXPECT_FALSE(m_hooks.load());
    EXPECT_EQ(0, eventsWithScripts());
    m_hooks.getEventNode(KEY_1)->addChild(new ScriptEventTreeNode(QStringLiteral("a.ks")));

    // fileNow() reports the reason and the name the copy will get without touching the file, which
    // the byte comparison below confirms.
    const ScriptHooksManager::FileVersion file = m_hooks.fileNow();
    ASSERT_EQ(ScriptHooksManager::FileState::Unreadable, file.state);
    EXPECT_TRUE(file.reason.startsWith("Failed to parse JSON from file 'config/scripthooks.json' : "))
        << file.reason.toStdString();
    const QFileInfo info(QString::fromLatin1(ScriptHooksManager::s_hooksFile));
    // The stamp comes from the file's modification time, so it has to be read before save()
    // replaces the file.
    const QString stamp = info.lastModified().toString(QStringLiteral("yyMMdd-HHmmss"));
    const QString keptAs = QStringLiteral("config/scripthooks-%1.json").arg(stamp);
    EXPECT_EQ(keptAs, file.keptAs);
    EXPECT_EQ(handWritten, hooksFile());

    // Passing true asks for the copy to be kept before the new file takes its place.
    ASSERT_TRUE(m_hooks.save(true));
    QFile kept(keptAs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(handWritten, kept.readAll());
    EXPECT_TRUE(log.text().contains(QStringLiteral("The script hooks file kelp could not read is kept as '%1'.")
                                        .arg(keptAs)));
    ScriptHooksManager restarted;
    ASSERT_TRUE(restarted.load());
    ASSERT_EQ(1, restarted.getEventNode(KEY_1)->childCount());
    // Nothing is salvaged from the unparsable text: the new file holds just this manager's hooks,
    // and b.ks for KEY_2 survives in the copy alone.
    EXPECT_EQ(0, restarted.getEventNode(KEY_2)->childCount());
    EXPECT_EQ(ScriptHooksManager::FileState::Known, m_hooks.fileNow().state);
}

// Where no copy can be kept (a folder in the file's place), nothing is replaced.
TEST_F(ScriptHooks, WithoutACopyAnUnreadableFileIsNotReplaced)
{
    // Makes a folder with the hooks file's own name, which can be neither read as a file nor
    // copied as one.
    ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(ScriptHooksManager::s_hooksFile)));
    EXPECT_FALSE(m_hooks.load());
    m_hooks.getEventNode(KEY_1)->addChild(new ScriptEventTreeNode(QStringLiteral("a.ks")));
    ASSERT_EQ(ScriptHooksManager::FileState::Unreadable, m_hooks.fileNow().state);
    LogCapture log;
    EXPECT_FALSE(m_hooks.save(true));
    EXPECT_TRUE(log.text().contains(
        "[* ERROR  ]: Could not keep a copy of 'config/scripthooks.json', so it was not replaced."))
        << log.text().toStdString();
    // The refused save must leave the folder in place.
    EXPECT_TRUE(QFileInfo(QString::fromLatin1(ScriptHooksManager::s_hooksFile)).isDir());
}

} // namespace
