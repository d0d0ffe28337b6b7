/*
 * Checks how a script's name and tags are parsed from the comment lines of its text, and how a
 * library entry picks the name it shows. Each test runs a table of rows through one loop. The
 * parser hands its results back through two variables of the caller, while the entry is filled by
 * its setters first and then asked for its names.
 */
#include "scripttools/ScriptLibraryEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptHeader, NameLines)
{
    struct Row
    {
        const char* text;
        const char* name;
    };
    // The blank between the slashes and the key may hold a line feed, so "//\nName:" counts. A
    // name line cut off by the end of the text does not, and an empty name gives way to a later
    // line that has one.
    const Row rows[] = {
        {"// Name: Align bodies\nvoid main() {}\n", "Align bodies"},
        {"//name:lower\n", "lower"},
        {"//   NAME:   Padded name  \t\n", "Padded name"},
        {"int x = 1; // Name: Behind code\n", "Behind code"},
        {"//\nName: Under bare slashes\n", "Under bare slashes"},
        {"// Name: First\n// Name: Second\n", "First"},
        {"// Name:\n// Name: Second counts\n", "Second counts"},
        {"// Name:    \n", ""},
        {"void main() {}\n// Name: Last line without a line feed", ""},
        {"/ Name: one slash\n", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        // Both variables start out filled, so a parser that left them alone when it found nothing,
        // as with the empty text, would fail here.
        QString name = QStringLiteral("stale");
        QStringList tags{QStringLiteral("stale")};
        ScriptLibraryEntry::findNameAndTagsInScriptFile(QString::fromUtf8(row.text), name, tags);
        EXPECT_EQ(QString::fromUtf8(row.name), name) << row.text;
        EXPECT_TRUE(tags.isEmpty()) << row.text;
    }
}

TEST(ScriptHeader, TagLines)
{
    struct Row
    {
        const char* text;
        QStringList tags;
    };
    // An empty piece vanishes but a blank one stays as an empty tag: "a,,b," gives a and b, while
    // "a,  ,b" gives three tags.
    const Row rows[] = {
        {"// Tags: bodies, joints\n", {"bodies", "joints"}},
        {"// tags:a,,b,\n", {"a", "b"}},
        {"// Tags: a,  ,b\n", {"a", "", "b"}},
        {"// Tags: one\n// Tags: two\n", {"one"}},
        {"// Tags: unterminated", {}},
    };
    for (const Row& row : rows) {
        QString name;
        QStringList tags;
        ScriptLibraryEntry::findNameAndTagsInScriptFile(QString::fromUtf8(row.text), name, tags);
        EXPECT_EQ(row.tags, tags) << row.text;
        EXPECT_TRUE(name.isEmpty());
    }
    // With the tags line ahead of the name line, both must still be found.
    QString name;
    QStringList tags;
    ScriptLibraryEntry::findNameAndTagsInScriptFile(QStringLiteral("// Tags: x\n// Name: Both\n"), name, tags);
    EXPECT_EQ(QStringLiteral("Both"), name);
    EXPECT_EQ(QStringList{QStringLiteral("x")}, tags);
}


// The shown name falls back from the header name to the file name to the
// untitled name; only name() carries the mark of unsaved edits.
TEST(ScriptEntryName, FallbacksAndTheUnsavedMark)
{
    struct Case {
        const char* header;
        const char* file;
        const char* untitled;
        bool dirty;
        const char* name;
        const char* plainName;
    };
    // The untitled name is set in every row, so the rows also show it losing to a header name or a
    // file name. The folder is dropped: "lib/a.ks" shows as "a.ks".
    const Case cases[] = {
        {"Header", "lib/a.ks", "untitled1", false, "Header", "Header"},
        {"Header", "lib/a.ks", "untitled1", true, "* Header", "Header"},
        {"", "lib/a.ks", "untitled1", true, "* a.ks", "a.ks"},
        {"", "", "untitled1", true, "* untitled1", "untitled1"},
        {"", "", "untitled1", false, "untitled1", "untitled1"},
    };
    for (const Case& c : cases) {
        ScriptLibraryEntry entry{QString::fromLatin1(c.file)};
        entry.setName(QString::fromLatin1(c.header));
        entry.setTmpName(QString::fromLatin1(c.untitled));
        entry.setDirty(c.dirty);
        EXPECT_EQ(entry.name(), QString::fromLatin1(c.name)) << c.name;
        EXPECT_EQ(entry.plainName(), QString::fromLatin1(c.plainName)) << c.name;
    }
}

} // namespace
