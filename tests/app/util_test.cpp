/*
 * Checks the application's free helper functions: escaping text for script literals, rotating
 * time-stamped copies, resolving names, filters, small parsers and atomic writes. Table-driven
 * tests loop over local cases and stream the input into the failure text, so a failing row can be
 * told from its neighbours. Two helpers carry state: one runs escaped text through a real
 * AngelScript engine, the other is a fixture with a temporary folder of its own for each test.
 * Tests that touch the disk set up their files first, call the helper, then compare the whole
 * folder listing, so stray or lost files show up as well as wrong contents.
 */
#include "app/Settings.h"
#include "app/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <angelscript.h>
#include <angelscript/scriptstdstring.h>
#include <json/json.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>

using namespace AngelScript;

// Readable names in failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// ---------------------------------------------------------------- display texts

TEST(DisplayTexts, NumberedAndSwitchedTexts)
{
    EXPECT_EQ(getUntitledString(3), QStringLiteral("untitled3"));
    EXPECT_EQ(getBackupsFolderString(), QStringLiteral("backups"));
    EXPECT_EQ(getUnsupportedJointTypeString(), QStringLiteral("<multiple joint types>"));
    EXPECT_EQ(getMultipleJointTypesString(), QStringLiteral("<multiple joint types>"));

    // The flag is global, so its value is put back at the end for tests that run later in the same
    // process. The checks in between are EXPECT, not ASSERT: a failure must not return before the
    // flag is restored.
    const bool saved = g_angleDisplayDegrees;
    g_angleDisplayDegrees = true;
    EXPECT_EQ(getAngleUnitsDisplayString(), QStringLiteral("degrees"));
    g_angleDisplayDegrees = false;
    EXPECT_EQ(getAngleUnitsDisplayString(), QStringLiteral("radians"));
    g_angleDisplayDegrees = saved;
}

// ---------------------------------------------------------------- sanitisers

// Reads a string literal the way a script does: compiles it with the script
// engine and returns the resulting string value, or nothing when it does not
// compile.
class ScriptLiteralReader
{
public:
    // The engine keeps a raw pointer to m_messages, so a reader has to stay where it was built; a
    // copy would share the engine and release it twice.
    ScriptLiteralReader()
        : m_engine(asCreateScriptEngine(ANGELSCRIPT_VERSION))
    {
        // Set before the string type is registered, so that errors from the registration are
        // collected too.
        m_engine->SetMessageCallback(asFUNCTION(onMessage), &m_messages, asCALL_CDECL);
        // AngelScript has no string type of its own. Without this the declaration compiled in
        // read() would not build.
        RegisterStdString(m_engine);
    }
    ~ScriptLiteralReader() { m_engine->ShutDownAndRelease(); }

    // Wraps the literal in a one-line script with a single global constant and lets the engine
    // evaluate it. The literal must bring its own quotes. An empty result means the script did not
    // compile, and the reason is then in m_messages.
    std::optional<std::string> read(const std::string& literal)
    {
        // Creating the module anew replaces one left under the same name by a failed build, which
        // returns before Discard, so one reader can be used for many literals.
        asIScriptModule* module = m_engine->GetModule("literal", asGM_ALWAYS_CREATE);
        const std::string code = "const string value = " + literal + ";\n";
        module->AddScriptSection("literal", code.data(), code.size());
        if (module->Build() < 0)
            return std::nullopt;
        const int index = module->GetGlobalVarIndexByName("value");
        // The address points into storage owned by the module, so the string is copied out before
        // the module is discarded.
        std::string value = *static_cast<std::string*>(module->GetAddressOfGlobalVar(index));
        module->Discard();
        return value;
    }

    // Public so that tests can add it to their failure text. It grows over the reader's life and
    // is not cleared between reads, so it may also hold messages of earlier literals.
    std::string m_messages;

private:
    // The second parameter is the pointer given to SetMessageCallback, here the address of
    // m_messages, and is cast back to that exact type.
    static void onMessage(const asSMessageInfo* message, void* messages)
    {
        *static_cast<std::string*>(messages) += std::string(message->message) + "\n";
    }

    // Owned: created in the constructor, released in the destructor.
    asIScriptEngine* m_engine;
};

// Pairs the quote with the sanitiser that escapes it. Double quotes inside the text stay bare,
// which is fine because they do not end this literal.
static std::string inApostrophes(const std::string& text)
{
    return "'" + sanitizeStringForJSON(text) + "'";
}

// The counterpart for the other quote: here the double quote is escaped and an apostrophe stays
// bare.
static std::string inDoubleQuotes(const std::string& text)
{
    return "\"" + sanitizeStringForJSON_escapeDoubleQuotes(text) + "\"";
}

// As log lines show addresses: upper case, at least eight digits, all of them.
TEST(DisplayTexts, AddressesInHexadecimal)
{
    // The short value 0xabc is padded to 00000ABC, while the twelve digits of the last row must
    // not be cut to eight. That row needs 64-bit pointers, as a narrower quintptr would drop its
    // upper digits.
    const struct {
        quintptr address;
        const char* text;
    } cases[] = {
        {0, "00000000"},
        {0xabc, "00000ABC"},
        {0xdeadbeef, "DEADBEEF"},
        {quintptr(0x7f12345678ab), "7F12345678AB"},
    };
    // These pointers refer to no object, so hexAddress may print them but must not read through
    // them.
    for (const auto& c : cases)
        EXPECT_EQ(hexAddress(reinterpret_cast<const void*>(c.address)), QLatin1String(c.text)) << c.text;
}

TEST(Sanitizer, EscapesForApostropheLiterals)
{
    // Both columns are C++ literals, so one backslash in the text is written as two here: the
    // input it's has to become it\'s, with a single backslash added. The raw line feed of the
    // third row is dropped, not escaped.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"it's", "it\\'s"},
        {"a\\b", "a\\\\b"},
        {"line1\nline2", "line1line2"},
        {"{\"a\":\"x\\ny\"}", "{\"a\":\"x\\\\ny\"}"},  // the JSON escape survives as an escape
        {"say \"hi\"", "say \"hi\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeStringForJSON(std::string(c.input)), c.expected) << c.input;
        // The QString overload has to give the same result as the std::string one for the same
        // row.
        EXPECT_EQ(sanitizeStringForJSON(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    }
}

TEST(Sanitizer, EscapesForDoubleQuoteLiterals)
{
    // The apostrophe is left alone here, the line feed vanishes and the final backslash is
    // doubled.
    EXPECT_EQ(sanitizeStringForJSON_escapeDoubleQuotes(std::string("say \"it's\"\n\\")), "say \\\"it's\\\"\\\\");
    EXPECT_EQ(sanitizeStringForJSON_escapeDoubleQuotes(QStringLiteral("say \"it's\"\n\\")),
              QStringLiteral("say \\\"it's\\\"\\\\"));
}

TEST(Sanitizer, NarrowFormKeepsUtf8)
{
    // Holds a two-byte and a three-byte UTF-8 letter. Working byte by byte must leave their bytes
    // as they are and add just one backslash, before the apostrophe.
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC's";
    EXPECT_EQ(sanitizeStringForJSON(text), "caf\xC3\xA9 \xE2\x82\xAC\\'s");
}

TEST(Sanitizer, ScriptLiteralGivesBackTheText)
{
    ScriptLiteralReader reader;
    const std::string texts[] = {
        "plain",
        "it's",
        "a \"quoted\" word",
        "back\\slash",
        "trailing backslash\\",
        "\\'",
        "\\n is two characters here",
        "\\\\n",
        "tab\\tand \\u00e9 escapes",
        "caf\xC3\xA9",
    };
    for (const std::string& text : texts) {
        // An empty optional is unequal to a string, so a literal that does not compile fails here
        // as well, with the engine's messages shown.
        EXPECT_EQ(reader.read(inApostrophes(text)), text) << text << "\n" << reader.m_messages;
        EXPECT_EQ(reader.read(inDoubleQuotes(text)), text) << text << "\n" << reader.m_messages;
    }
}

TEST(Sanitizer, RawLineFeedsAreDroppedNotLeftToBreakTheLiteral)
{
    ScriptLiteralReader reader;
    EXPECT_EQ(reader.read(inApostrophes("one\ntwo\n")), std::string("onetwo")) << reader.m_messages;
    EXPECT_EQ(reader.read(inDoubleQuotes("one\ntwo\n")), std::string("onetwo")) << reader.m_messages;
}

TEST(Sanitizer, JsonTextSurvivesTheScriptLiteral)
{
    // The name holds a real line feed and tab, which the JSON writer turns into escapes; the list
    // entry is a backslash and an n, whose backslash the writer doubles. Both kinds have to
    // survive a second round of escaping.
    Json::Value item;
    item["name"] = "it's a \"body\"\nsecond line\\with backslash\ttab caf\xC3\xA9";
    item["list"][0] = "\\n";
    item["x"] = 1.5;

    // An empty indentation gives JSON on one line; a tab gives JSON with raw line feeds between
    // its elements.
    for (const char* indentation : {"", "\t"}) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = indentation;
        const std::string json = Json::writeString(writer, item);
        // Makes sure the text really contains an escape; without one the rest would prove nothing
        // about escapes.
        ASSERT_NE(json.find("\\n"), std::string::npos);

        ScriptLiteralReader reader;
        for (const std::string& literal : {inApostrophes(json), inDoubleQuotes(json)}) {
            const std::optional<std::string> scriptValue = reader.read(literal);
            ASSERT_TRUE(scriptValue.has_value()) << literal << "\n" << reader.m_messages;
            // Only the one-line form comes back byte for byte. The indented form loses the line
            // feeds between its elements, which JSON treats as mere white space, so for it the
            // parsed value below is what counts.
            if (indentation[0] == '\0')
                EXPECT_EQ(*scriptValue, json);

            Json::Value parsed;
            std::string errors;
            std::unique_ptr<Json::CharReader> jsonReader(Json::CharReaderBuilder().newCharReader());
            ASSERT_TRUE(jsonReader->parse(scriptValue->data(), scriptValue->data() + scriptValue->size(),
                                          &parsed, &errors))
                << errors << "\n" << *scriptValue;
            EXPECT_EQ(parsed, item) << *scriptValue;
        }
    }
}

TEST(Utf8Conversion, KeepsEveryByte)
{
    EXPECT_EQ(convertQStringToUTF8String(QString::fromUtf8("caf\xC3\xA9")), "caf\xC3\xA9");
    // QStringLiteral takes its length from the array, so the zero in the middle is kept; the size
    // check below confirms it before the conversion is tested.
    const QString withZero(QStringLiteral("a\0b"));
    ASSERT_EQ(withZero.size(), 3);
    // The length is given because a std::string built from the bare literal would stop at the zero
    // and hold just "a".
    EXPECT_EQ(convertQStringToUTF8String(withZero), std::string("a\0b", 3));
}

// ---------------------------------------------------------------- time-stamped copies

class Backups : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a folder
    // that could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Creates or overwrites a file and gives it a chosen modification time, on which both the
    // stamps in names and the pruning order depend. The ASSERTs leave this helper, not the calling
    // test.
    void makeFile(const QString& name, const QDateTime& modified, const QByteArray& content = "x")
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(content);
        file.flush(); // a write at close would stamp the file again
        // Qt sets the time through the open file, so this has to come before the file is closed by
        // its destructor.
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime)) << name.toStdString();
    }

    // Hidden files are listed too, so that leftovers with a leading dot are noticed; folders are
    // not. The order is by name, which lets tests with a single expected file use ElementsAre.
    QStringList files() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }

    // Builds a local time. The stamps expected in file names repeat these digits, so the tests
    // hold in whatever time zone they run.
    static QDateTime at(int year, int month, int day, int hour, int minute, int second)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }

    QTemporaryDir m_dir;
};

TEST_F(Backups, RenameAppendsTheModificationTime)
{
    // 2021-01-05 09:08:07 becomes 210105-090807, each part padded to two digits. A name without a
    // suffix still gets the dot, hence "notes-180101-090500." below.
    makeFile("level1-scriptLog.ks", at(2021, 1, 5, 9, 8, 7));
    makeFile("notes", at(2018, 1, 1, 9, 5, 0));

    EXPECT_TRUE(renameExistingFileAppendModifiedTime(path("level1-scriptLog.ks")));
    EXPECT_TRUE(renameExistingFileAppendModifiedTime(path("notes")));

    EXPECT_THAT(files(), testing::UnorderedElementsAre("level1-scriptLog-210105-090807.ks",
                                                       "notes-180101-090500."));
}

// A log rotated twice within one second keeps both copies.
TEST_F(Backups, RenameNeverReplacesAnExistingCopy)
{
    // The stamp a.ks should get, 090807, is taken, and so is the next second, 090808. The copy
    // therefore has to end up as 090809.
    makeFile("a.ks", at(2021, 1, 5, 9, 8, 7), "new");
    makeFile("a-210105-090807.ks", at(2021, 1, 5, 9, 8, 7), "old");
    makeFile("a-210105-090808.ks", at(2021, 1, 5, 9, 8, 8), "older still");

    EXPECT_TRUE(renameExistingFileAppendModifiedTime(path("a.ks")));

    // Names alone would not show an overwritten copy, so the contents are compared: the two
    // earlier copies keep their text and the new one lands in the free name.
    const struct {
        const char* name;
        QByteArray text;
    } kept[] = {{"a-210105-090807.ks", "old"}, {"a-210105-090808.ks", "older still"}, {"a-210105-090809.ks", "new"}};
    for (const auto& copy : kept) {
        QFile file(path(copy.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << copy.name;
        EXPECT_EQ(file.readAll(), copy.text) << copy.name;
    }
    EXPECT_FALSE(QFile::exists(path("a.ks")));
}

TEST_F(Backups, RenameOfAMissingFileFails)
{
    // A missing source gives false and creates nothing, as the empty listing shows.
    EXPECT_FALSE(renameExistingFileAppendModifiedTime(path("missing.ks")));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Backups, KeepsTheNewestSiblingsAndLeavesOtherFilesAlone)
{
    makeFile("level1-scriptLog.ks", at(2022, 1, 1, 0, 0, 0));
    QStringList siblings;
    for (int day = 1; day <= 12; ++day) {
        // Pads the day to two digits, so day 1 gives 210101 and day 12 gives 210112.
        const QString name = QStringLiteral("level1-scriptLog-2101%1-000000.ks").arg(day, 2, 10, QLatin1Char('0'));
        makeFile(name, at(2021, 1, day, 0, 0, 0));
        siblings << name;
    }
    // Older than every sibling, so they would go first if they were taken for siblings.
    const QStringList lookalikes = {
        "level1-scriptLog-200101-000000.KS",
        "level1-scriptLog-200101-000000.Ks",
        "level1-scriptLog-20010-000000.ks",
        "level1-scriptLog-200101-0000000.ks",
        "level1-scriptLog-200101-000000.ks.bak",
        "level1-scriptLog-2001a1-000000.ks",
        "xlevel1-scriptLog-200101-000000.ks",
        "other-200101-000000.ks",
    };
    // Each name breaks one part of the pattern: letter case of the suffix, number of digits, a
    // letter among the digits, text after the suffix or another base name. Two of them differ only
    // in case, so the file system must tell upper from lower case for both to exist.
    for (const QString& name : lookalikes)
        makeFile(name, at(2000, 1, 1, 0, 0, 0));
    // A folder whose name fits the pattern, and which must be left in place.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("level1-scriptLog-190101-000000.ks"));

    deleteExtraSiblingsOfFile(path("level1-scriptLog.ks"), 10);

    // Of twelve siblings ten stay, so days 1 and 2 go and mid(2) is the rest. The unstamped file
    // itself is neither counted nor deleted.
    QStringList expected = lookalikes + siblings.mid(2);
    expected << "level1-scriptLog.ks";
    EXPECT_THAT(files(), testing::UnorderedElementsAreArray(expected));
    EXPECT_TRUE(QFileInfo(path("level1-scriptLog-190101-000000.ks")).isDir());
}

TEST_F(Backups, OrderIsByModificationTimeNotByName)
{
    // The stamps in the names contradict the file times on purpose: by name 990101 would be the
    // newest, by modification time it is 000101, from 3 January.
    makeFile("s-990101-000000.json", at(2020, 1, 1, 0, 0, 0));
    makeFile("s-000101-000000.json", at(2020, 1, 3, 0, 0, 0));
    makeFile("s-500101-000000.json", at(2020, 1, 2, 0, 0, 0));

    deleteExtraSiblingsOfFile(path("s.json"), 1);

    EXPECT_THAT(files(), testing::ElementsAre("s-000101-000000.json"));
}

TEST_F(Backups, KeepOfZeroOrLessRemovesEverySibling)
{
    // The files are made again in each round, because the round before has deleted the siblings. A
    // negative count has to act like zero.
    for (int keep : {0, -3}) {
        makeFile("s-210101-000000.kelp", at(2021, 1, 1, 0, 0, 0));
        makeFile("s-210102-000000.kelp", at(2021, 1, 2, 0, 0, 0));
        makeFile("s.kelp", at(2021, 1, 3, 0, 0, 0));

        deleteExtraSiblingsOfFile(path("s.kelp"), keep);

        EXPECT_THAT(files(), testing::ElementsAre("s.kelp")) << keep;
    }
}

TEST_F(Backups, BaseNamesAndSuffixesAreMatchedAsPlainText)
{
    // Characters with a meaning in regular expressions must match only themselves: read as
    // patterns, a+b would also match aab, lev.el would match levXel, and the suffix k+ would match
    // kk. For a name without a suffix, the sibling ends in a bare dot, so a .txt file does not
    // belong to it.
    const struct {
        const char* file;
        const char* sibling;
        const char* lookalike;
    } cases[] = {
        {"a+b.kelp", "a+b-210101-000000.kelp", "aab-200101-000000.kelp"},
        {"lev.el.kelp", "lev.el-210101-000000.kelp", "levXel-200101-000000.kelp"},
        {"s(1)[2].kelp", "s(1)[2]-210101-000000.kelp", "s1-200101-000000.kelp"},
        {"s.k+", "s-210101-000000.k+", "s-200101-000000.kk"},
        {"notes", "notes-210101-000000.", "notes-200101-000000.txt"},
    };
    for (const auto& c : cases) {
        makeFile(c.sibling, at(2021, 1, 1, 0, 0, 0));
        makeFile(c.lookalike, at(2020, 1, 1, 0, 0, 0));

        // The file named here is not in the folder at all; its siblings are still found from the
        // path alone.
        deleteExtraSiblingsOfFile(path(c.file), 0);

        EXPECT_THAT(files(), testing::ElementsAre(c.lookalike)) << c.file;
        // Clears the folder for the next row, whose listing must hold one name.
        QFile::remove(path(c.lookalike));
    }
}

TEST_F(Backups, RotationKeepsTheNewestCopies)
{
    // What the document does with its script log before starting a new one.
    for (int day = 1; day <= 4; ++day) {
        // With two copies kept, the third round drops the copy of 1 March and the fourth that of 2
        // March, leaving those of the 3rd and 4th.
        makeFile("log.ks", at(2021, 3, day, 12, 0, 0));
        ASSERT_TRUE(renameExistingFileAppendModifiedTime(path("log.ks")));
        deleteExtraSiblingsOfFile(path("log.ks"), 2);
    }
    EXPECT_THAT(files(), testing::UnorderedElementsAre("log-210303-120000.ks", "log-210304-120000.ks"));
}

// ---------------------------------------------------------------- file names

TEST(ResolvedFilename, RelativeToTheDocumentFolder)
{
    // The name is joined to the document's folder and then tidied: from /home/u/scenes,
    // ../shared/./b//a.png gives /home/u/shared/b/a.png. An absolute name ignores the document but
    // is tidied too. Without a document the name stays relative, and a leading .. that has nothing
    // to cancel is kept.
    const struct {
        const char* document;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/home/u/scenes/level1.kelp", "images/a.png", "/home/u/scenes/images/a.png"},
        {"/home/u/scenes/level1.kelp", "a.png", "/home/u/scenes/a.png"},
        {"/home/u/scenes/level1.kelp", "../shared/./b//a.png", "/home/u/shared/b/a.png"},
        {"/home/u/scenes/level1.kelp", "/abs//x/../a.png", "/abs/a.png"},
        {"/level1.kelp", "a.png", "/a.png"},
        {"", "images/a.png", "images/a.png"},
        {"", "a.png", "a.png"},
        {"", "./a.png", "a.png"},
        {"", "../a.png", "../a.png"},
        {"level1.kelp", "a.png", "a.png"},
        {"scenes/level1.kelp", "a.png", "scenes/a.png"},
        {"/s/level1.kelp", "bilder/caf\xC3\xA9.png", "/s/bilder/caf\xC3\xA9.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvedFilename(QString::fromUtf8(c.document), c.name), QString::fromUtf8(c.expected))
            << "document '" << c.document << "', name '" << c.name << "'";
}

// ---------------------------------------------------------------- suffixes and filters

TEST(FileSuffixes, SceneFilesAreKelpOrJsonInLowerCase)
{
    for (const char* suffix : {"kelp", "json"})
        EXPECT_TRUE(isAcceptableSuffixForObjectFile(suffix)) << suffix;
    // The match is exact: other letter case, an empty suffix and a trailing space are refused.
    for (const char* suffix : {"KELP", "Json", "", "kelp ", "ks", "png"})
        EXPECT_FALSE(isAcceptableSuffixForObjectFile(suffix)) << suffix;
}

TEST(FileSuffixes, ImageSuffixesFollowTheToolkitFormatsInAnyCase)
{
    // Which formats exist depends on the image plugins Qt finds at run time, so the lists are
    // asked for, not written out.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QList<QByteArray> writeable = QImageWriter::supportedImageFormats();
    // Guards against empty lists, with which the loop below would pass without checking anything.
    ASSERT_TRUE(readable.contains("png"));
    ASSERT_TRUE(writeable.contains("png"));

    for (const QByteArray& format : readable) {
        const QString name = QString::fromLatin1(format);
        const QString mixed = name.left(1).toUpper() + name.mid(1);
        for (const QString& suffix : {name, name.toUpper(), mixed}) {
            EXPECT_TRUE(isAcceptableSuffixForImageFile(suffix)) << suffix.toStdString();
            // A format Qt can read but not write is accepted as an image yet refused as sampler
            // output.
            EXPECT_EQ(isAcceptableSuffixForSamplerOutputFile(suffix), writeable.contains(format))
                << suffix.toStdString();
        }
    }
    for (const char* suffix : {"", "kelp", "json", "ks", "png "}) {
        EXPECT_FALSE(isAcceptableSuffixForImageFile(suffix)) << suffix;
        EXPECT_FALSE(isAcceptableSuffixForSamplerOutputFile(suffix)) << suffix;
    }
}

TEST(FileFilters, ImageFilterListsEveryFormatInOrder)
{
    // The first section gathers the patterns together, then each format has a section of its own,
    // in the order given.
    EXPECT_EQ(getImageFormatsFilterString(QStringLiteral("Readable images"), {"bmp", "png"}),
              QStringLiteral("Readable images (*.bmp *.png);;BMP files (*.bmp);;PNG files (*.png)"));

    const struct {
        QString filter;
        QString title;
        QList<QByteArray> formats;
    } cases[] = {
        {getReadableImageFormatsString(), "Readable images", QImageReader::supportedImageFormats()},
        {getWriteableImageFormatsString(), "Writeable images", QImageWriter::supportedImageFormats()},
    };
    for (const auto& c : cases) {
        QStringList patterns;
        for (const QByteArray& format : c.formats)
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        const QStringList sections = c.filter.split(QStringLiteral(";;"));
        // Fatal on a mismatch, since the loop below reads sections[i + 1] for every format.
        ASSERT_EQ(sections.size(), c.formats.size() + 1) << c.filter.toStdString();
        EXPECT_EQ(sections[0], c.title + " (" + patterns.join(' ') + ")");
        for (int i = 0; i < c.formats.size(); ++i) {
            const QString name = QString::fromLatin1(c.formats[i]);
            EXPECT_EQ(sections[i + 1], name.toUpper() + " files (*." + name + ")");
        }
    }
}

TEST(FileFilters, SceneFilter)
{
    EXPECT_EQ(getReadableObjectFormatsString(),
              QStringLiteral("Scene files (*.kelp *.json);;.kelp files (*.kelp);;.json files (*.json)"));
}

// ---------------------------------------------------------------- scripts and vectors

TEST(ScriptMainFunction, DetectsAVoidMainWithoutParameters)
{
    // The search goes by the text and does not parse the script, so a main inside a comment or a
    // string counts too. White space may be of any length, line feeds included, but case matters,
    // void must start a word, and the parentheses must hold nothing but space.
    const struct {
        const char* script;
        bool expected;
    } cases[] = {
        {"void main() {}", true},
        {"void  main ( ) { print('x'); }", true},
        {"int f() { return 1; }\nvoid\n\tmain(\n)\n{}", true},
        {"// void main()\nint x = 1;", true},
        {"string s = 'void main()';", true},
        {"int main() {}", false},
        {"voidmain() {}", false},
        {"xvoid main() {}", false},
        {"void main(int a) {}", false},
        {"void mainly() {}", false},
        {"void Main() {}", false},
        {"VOID main() {}", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptContainsMainFunction(QString::fromUtf8(c.script)), c.expected) << c.script;
}

TEST(VectorValueText, TwoFiniteNumbersSeparatedByACommaOnly)
{
    // Spaces around the numbers are allowed, a missing or third part is not. 1e39 is a proper
    // number but exceeds the largest float, about 3.4e38, so it is refused like nan and inf.
    const struct {
        const char* text;
        bool ok;
        float x;
        float y;
    } cases[] = {
        {"1.5,-2", true, 1.5f, -2.0f},
        {"1.5, -2", true, 1.5f, -2.0f},
        {" 3 , 4 ", true, 3.0f, 4.0f},
        {"1e3,-0.25", true, 1000.0f, -0.25f},
        {"1,2,3", false, 0, 0},
        {"1;2", false, 0, 0},
        {"x,2", false, 0, 0},
        {"1,", false, 0, 0},
        {",2", false, 0, 0},
        {"1 2", false, 0, 0},
        {"", false, 0, 0},
        {"nan,1", false, 0, 0},
        {"1,inf", false, 0, 0},
        {"1e39,0", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Neither 7 nor 8 occurs in the table, so a refused text that still wrote to the output
        // would be seen.
        b2Vec2 value(7.0f, 8.0f);
        EXPECT_EQ(parseVectorValueText(QString::fromUtf8(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(value.x, c.x) << c.text;
            EXPECT_FLOAT_EQ(value.y, c.y) << c.text;
        } else {
            EXPECT_EQ(value.x, 7.0f) << c.text;
            EXPECT_EQ(value.y, 8.0f) << c.text;
        }
    }
}

// ---------------------------------------------------------------- atomic writes in pieces

TEST(AtomicWrite, PiecesMakeTheFileAndAWriterThatGivesUpLeavesTheOldOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.json"));
    // Gives the later writes an existing file to replace.
    ASSERT_TRUE(writeFileAtomically(path, std::string("old")));

    // Pieces of any size, an empty one among them, end to end.
    const std::string big(300000, 'x');
    // The callback gets a function that appends one piece and reports success; the && chain stops
    // at the first piece that fails. The empty piece must count as success, or the closing bracket
    // would be missing.
    EXPECT_TRUE(writeFileAtomically(path, [&](const FilePieceWriter& piece) {
        return piece("[", 1) && piece(big.data(), big.size()) && piece("", 0) && piece("]", 1);
    }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "[" + big + "]");
    file.close();

    // Given up halfway: the old text stays and no temporary file is left.
    EXPECT_FALSE(writeFileAtomically(path, [&](const FilePieceWriter& piece) { return piece("half", 4) && false; }));
    // Opened again by name, so it reads whatever file is at the path now.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "[" + big + "]");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.json")});
}

TEST(AtomicWrite, ALinkStaysALinkAndItsTargetGetsTheText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/scene.kelp"));
    ASSERT_TRUE(writeFileAtomically(target, std::string("old")));
    // The relative link is resolved from the folder it lies in, not from the working directory, so
    // both links lead to the same target.
    const struct {
        const char* name;
        QString pointsTo;
    } links[] = {
        {"relative.kelp", QStringLiteral("real/scene.kelp")},
        {"absolute.kelp", target},
    };
    for (const auto& link : links) {
        const QString path = dir.filePath(QLatin1String(link.name));
        ASSERT_TRUE(QFile::link(link.pointsTo, path)) << link.name;
        const std::string text = std::string("through ") + link.name;
        ASSERT_TRUE(writeFileAtomically(path, text)) << link.name;
        // Putting the new file in the link's own place would turn the link into a plain file and
        // leave the target with its former text.
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << link.name;
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), text) << link.name;
    }
    // No temporary file is left beside the link or its target.
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"scene.kelp"});
}

TEST(AtomicWrite, AFailureGivesTheMessageNamingTheFileAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kelp")));
    // Three ways to fail: a parent folder that does not exist, a folder already holding the name,
    // and a name of 252 + 5 = 257 bytes, above the limit of 255.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing/out.kelp")), "No such file or directory"},
        {dir.filePath(QStringLiteral("folder.kelp")), "Is a directory"},
        {dir.filePath(QString(252, QLatin1Char('n')) + QStringLiteral(".kelp")), "File name too long"},
    };
    QString failure;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(writeFileAtomically(c.path, std::string("text"), LL_DEBUG, &failure));
        EXPECT_TRUE(failure.contains(c.path)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << failure.toStdString();
        // The check made beforehand has to agree with what the write itself reports.
        EXPECT_FALSE(canWriteFileAtomically(c.path));
    }
    // Nothing was left behind by the failures, and the missing parent folder was not created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("folder.kelp")});

    // Given up by the writer: no message, nothing to tell.
    failure.clear();
    // The message of the last case was cleared just above, so an empty text afterwards means that
    // this call wrote none.
    EXPECT_FALSE(writeFileAtomically(dir.filePath("given-up"), [](const FilePieceWriter&) { return false; },
                                     LL_DEBUG, &failure));
    EXPECT_TRUE(failure.isEmpty());
}

// A file's name may be as long as the system allows (255 bytes here): it is
// written, replaced and replaced again, keeping the permissions it was given,
// and nothing else is left in the folder.
TEST(AtomicWrite, ANameOfAnyLengthIsWrittenAgainAndAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mask can be read only by setting it, so it is set to zero and put back at once. It
    // belongs to the whole process: a file created in between by another thread would get wider
    // permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // 07777 keeps the permission bits and drops the file type, which st_mode also holds.
    const auto modeOf = [](const QString& file) {
        struct stat info {};
        EXPECT_EQ(0, ::stat(QFile::encodeName(file).constData(), &info));
        return info.st_mode & 07777;
    };
    // Several lengths close to the limit leave little or no room for a temporary name made by
    // lengthening the file's own.
    for (int bytes : {10, 247, 248, 250, 254, 255}) {
        SCOPED_TRACE(bytes);
        // A two-byte letter first, and the rest plain.
        const QString name = QStringLiteral("\u00fc") + QString(bytes - 2 - 5, QLatin1Char('n')) + QStringLiteral(".kelp");
        // The first letter takes two bytes and the suffix five, so for 10 bytes three n's are
        // added: 2 + 3 + 5. The limit counts bytes, not letters, which is why the encoded name is
        // measured.
        ASSERT_EQ(bytes, QFile::encodeName(name).size());
        const QString path = dir.filePath(name);
        QString failure;
        ASSERT_TRUE(writeFileAtomically(path, std::string("one"), LL_DEBUG, &failure)) << failure.toStdString();
        // A new file gets the usual permissions, for example 0644 with a mask of 022.
        EXPECT_EQ(mode_t(0666 & ~mask), modeOf(path));
        // An unusual mode that common masks do not produce, so finding it after the writes shows
        // that it was carried over from the replaced file.
        ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), 0604));
        EXPECT_TRUE(canWriteFileAtomically(path));
        for (const char* text : {"two", "three"}) {
            ASSERT_TRUE(writeFileAtomically(path, std::string(text), LL_DEBUG, &failure)) << failure.toStdString();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray(text));
            EXPECT_EQ(mode_t(0604), modeOf(path));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removed so that the next length again finds the folder empty.
        QFile::remove(path);
    }
}

// Two writers of one file at once (here one inside the other) each write a
// temporary file of their own: both succeed, the last to finish wins.
TEST(AtomicWrite, WritersOfOneFileNeverShareATemporaryFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A short name, and one of 250 + 5 = 255 bytes, the longest allowed.
    for (const QString& name : {QStringLiteral("scene.kelp"), QString(250, QLatin1Char('n')) + QStringLiteral(".kelp")}) {
        const QString path = dir.filePath(name);
        bool inner = false;
        EXPECT_TRUE(writeFileAtomically(path, [&](const FilePieceWriter& piece) {
            if (!piece("out", 3))
                return false;
            // Runs while the outer write has "out" in its temporary file. The inner text reaches
            // the path first; then the outer write adds "er" and replaces it with "outer". With a
            // shared temporary file the two texts would mix.
            inner = writeFileAtomically(path, std::string("inner"));
            return piece("er", 2);
        }));
        EXPECT_TRUE(inner);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("outer"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QFile::remove(path);
    }
}

// ---------------------------------------------------------------- names a save offers

TEST(SaveNames, AnUnusedNameCountsOnFromTheNumberThatEndsTheBaseName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"untitled1.kelp", "untitled2.kelp", "untitled4.kelp", "level.kelp", "level2.kelp",
                             "notes", "v9.kelp"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A free name is offered unchanged. From untitled1 the count passes the taken 2 and stops at
    // 3, but from untitled4 it goes on to 5 and does not return to the gap. A name without a
    // number continues with 2, so level, whose 2 is taken, gives level3. The whole number counts,
    // not its last digit: v9 gives v10.
    const struct {
        const char* asked;
        const char* offered;
    } cases[] = {
        {"untitled1.kelp", "untitled3.kelp"},
        {"untitled3.kelp", "untitled3.kelp"},
        {"untitled4.kelp", "untitled5.kelp"},
        {"level.kelp", "level3.kelp"},
        {"level.json", "level.json"},
        {"notes", "notes2"},
        {"v9.kelp", "v10.kelp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unusedFileName(dir.filePath(QLatin1String(c.asked))), dir.filePath(QLatin1String(c.offered)))
            << c.asked;
}

TEST(SaveNames, TheSuffixIsAddedOnlyToANameWithoutOne)
{
    // A dot in a folder's name is not a suffix, so /s.d/second still gets one. An empty answer
    // stays empty and does not become a bare .kelp.
    const struct {
        const char* answer;
        const char* completed;
    } cases[] = {
        {"/s/second", "/s/second.kelp"},
        {"/s/second.kelp", "/s/second.kelp"},
        {"/s/second.json", "/s/second.json"},
        {"/s.d/second", "/s.d/second.kelp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withDefaultSuffix(QLatin1String(c.answer), QStringLiteral(".kelp")), QLatin1String(c.completed))
            << c.answer;
}
