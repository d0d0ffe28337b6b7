/*
 * Checks how #include lines in scripts are expanded, first on plain text through
 * preprocessFileContents, then through a document that compiles its scene script. The script files
 * are written to a temporary folder, and the expanded text, the log or the resulting gravity shows
 * what was taken in. Names are resolved against the file that holds the include line, or against
 * the scene file for the scene's own script.
 */
#include "scriptHostScene.h"

#include "scripting/scriptInclude.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Script files in a folder of their own.
struct ScriptFolder
{
    // Makes the folders in name first, so "lib/b.ks" works, and returns the full path. The file is
    // closed when the function ends, so the text is on disk for the caller.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QTemporaryDir dir;
};

QString expanded(const QString& base, const QString& text)
{
    // The line feed put in front lets an include in the first line look like one further down; it
    // is also why the expected results begin with one.
    QString result = QLatin1Char('\n') + text;
    QSet<QString> included;
    preprocessFileContents(base, included, result);
    return result;
}

TEST(Includes, LinesAreReplacedInOrderOnceEach)
{
    ScriptFolder folder;
    folder.write("a.ks", "// a");
    folder.write("b.ks", "// b");
    // The file stays empty because only its path matters, as the place from which names are
    // resolved.
    const QString main = folder.write("main.ks", "");
    // A global that outlives the test, so the old value goes back at the end. A failing EXPECT
    // does not leave the test, so the restoring line is still reached.
    const bool oldMode = g_nonInteractive;
    g_nonInteractive = false;
    LogCapture log;
    // Each line with the blank lines after it becomes the file's text between
    // two line feeds; a repeat becomes an empty line pair.
    EXPECT_EQ(QStringLiteral("\n// a\nint x;\n// b\n\nint y;"),
              expanded(main, "#include \"a.ks\"\nint x;\n#include \"b.ks\"\n  #include \"a.ks\"  \n\nint y;"));
    EXPECT_EQ(1, log.text().count(QStringLiteral("Ignoring redundant inclusion of file '%1'").arg(folder.dir.filePath("a.ks"))));
    g_nonInteractive = oldMode;
}

TEST(Includes, ACycleEndsAndNamesResolveAgainstTheIncludingFile)
{
    ScriptFolder folder;
    const QString a = folder.write("a.ks", "// a\n#include \"lib/b.ks\"\n");
    folder.write("lib/b.ks", "// b\n#include \"../a.ks\"\n#include \"c.ks\"\n");
    folder.write("lib/c.ks", "// c");
    LogCapture log;
    const bool oldMode = g_nonInteractive;
    g_nonInteractive = false;
    // The base path alone does not count a.ks as included, so its text comes in once. The
    // "../a.ks" in b.ks is then the one repeat, and c.ks is found beside b.ks in lib.
    const QString text = expanded(a, "#include \"a.ks\"\n");
    g_nonInteractive = oldMode;
    // Skipping the empty parts drops the lines left by the repeat, so only the files' texts and
    // their order are compared.
    EXPECT_EQ((QStringList{"// a", "// b", "// c"}), text.split('\n', Qt::SkipEmptyParts));
    EXPECT_EQ(1, log.text().count("Ignoring redundant inclusion"));
}

TEST(Includes, FoldersWithNonAsciiNamesWork)
{
    ScriptFolder folder;
    folder.write(QStringLiteral("Skripte-äöü/ümlaut.ks"), "// ü");
    const QString main = folder.write(QStringLiteral("Skripte-äöü/main.ks"), "");
    EXPECT_EQ(QStringLiteral("\n// ü\n"), expanded(main, QStringLiteral("#include \"ümlaut.ks\"\n")));
}

TEST(Includes, AMissingFileLeavesAnEmptyPlace)
{
    ScriptFolder folder;
    const QString main = folder.write("main.ks", "");
    LogCapture log;
    // The name gives way to nothing between its two line feeds, and the log holds the full path
    // that was tried.
    EXPECT_EQ(QStringLiteral("\n\n"), expanded(main, "#include \"gone.ks\"\n"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("File '%1' does not exist").arg(folder.dir.filePath("gone.ks"))));
}

TEST_F(ScriptHostScene, AnIncludeTheHostLeftIsRefused)
{
    ScriptFolder folder;
    folder.write("a.ks", "void set() { setGravity(1, 1); }");
    // On the last line, without a line feed after it, the host's pattern does
    // not take it: the script builder must not resolve it on its own.
    doc.setFilename(folder.dir.filePath("scene.kelp"));
    doc.setScriptText(QStringLiteral("void main() { setGravity(2, 2); }\n#include \"a.ks\""));
    LogCapture log;
    EXPECT_FALSE(doc.compileScript());
    EXPECT_TRUE(log.has("Include line not expanded: #include \"a.ks\"")) << log.text().toStdString();
}

TEST_F(ScriptHostScene, TheSceneScriptIncludesRelativeToTheSceneAndCountsIncludedLines)
{
    ScriptFolder folder;
    folder.write("lib/util.ks", "void up() {\n  setGravity(0, 10);\n}\n");
    doc.setFilename(folder.dir.filePath("scene.kelp"));
    doc.setScriptText(QStringLiteral("#include \"lib/util.ks\"\nvoid main() {\n  up();\n}\n"));
    ASSERT_TRUE(doc.compileScript());
    ASSERT_TRUE(doc.runScript());
    EXPECT_EQ(b2Vec2(0, 10), gravity());

    // Lines below an include count the included ones.
    doc.setScriptText(QStringLiteral("#include \"lib/util.ks\"\nvoid main() {\n  up(1);\n}\n"));
    LogCapture log;
    EXPECT_FALSE(doc.compileScript());
    EXPECT_TRUE(log.has("Line 6, col 3: No matching signatures to 'up(const int)'")) << log.text().toStdString();
}

} // namespace
