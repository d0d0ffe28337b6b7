#include "document/afterExportCommand.h"

#include "app/Settings.h"
#include "app/ScopedValue.h"
#include "document/EditorDocument.h"
#include "document/SystemHookProcessStep.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

SystemCommandMacros macros()
{
    SystemCommandMacros m;
    m.kelpDir = QStringLiteral("/scenes/my work");
    m.exportDir = QStringLiteral("/out");
    m.kelpFile = QStringLiteral("/scenes/my work/a \"b\".kelp");
    m.exportFile = QStringLiteral("/out/a  b.json");
    return m;
}

} // namespace

// The template is split first, then each argument gets its macros: a value
// never adds, splits or joins arguments, whatever blanks or quotes it holds.
TEST(AfterExportCommand, SplitsBeforeReplacing)
{
    const struct {
        const char* command;
        QStringList arguments;
    } cases[] = {
        {"prog -x file", {"prog", "-x", "file"}},
        {"  prog\t -x  ", {"prog", "-x"}},
        {"prog \"a  folder\" end", {"prog", "a  folder", "end"}},
        {"prog \"\" x", {"prog", "x"}},
        {"prog a\"\"b", {"prog", "ab"}},
        {"prog --out=\"a b\"c", {"prog", "--out=a bc"}},
        {"\"my prog\" -v", {"my prog", "-v"}},
        {"\"unclosed arg", {"unclosed arg"}},
        {"\"\"", {}},
        {"   ", {}},
        {"cp %{EXPORTFILE} %{KELPDIR}", {"cp", "/out/a  b.json", "/scenes/my work"}},
        {"\"%{EXPORTFILE}\" -o", {"/out/a  b.json", "-o"}},
        {"echo %{KELPFILE}", {"echo", "/scenes/my work/a \"b\".kelp"}},
        {"echo %{ EXPORTDIR }/x", {"echo", "/out/x"}},
        {"echo %{exportdir} %{KELPFILE", {"echo", "%{exportdir}", "%{KELPFILE"}},
        {"echo pre%{EXPORTDIR}%{EXPORTDIR}", {"echo", "pre/out/out"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveSystemCommand(QString::fromUtf8(c.command), macros()), c.arguments) << c.command;
}

// A value that spells a macro is not replaced again.
TEST(AfterExportCommand, ValuesAreNotExpandedTwice)
{
    SystemCommandMacros m = macros();
    m.exportFile = QStringLiteral("%{KELPDIR}");
    EXPECT_EQ(resolveSystemCommandMacros(QStringLiteral("%{EXPORTFILE}"), m), QStringLiteral("%{KELPDIR}"));
}

// The working folder: the export file's folder when empty, relative ones
// inside it; the scene's folder, then the working folder, when there is no
// export file; never the root for want of one.
TEST(AfterExportCommand, WorkingFolders)
{
    const QString here = QDir::currentPath();
    SystemCommandMacros noExport = macros();
    noExport.exportFile.clear();
    SystemCommandMacros nothing;
    nothing.kelpFile = QStringLiteral("untitled3");
    const struct {
        const char* directory;
        SystemCommandMacros macros;
        QString folder;
    } cases[] = {
        {"", macros(), "/out"},
        {"sub/dir", macros(), "/out/sub/dir"},
        {"../up", macros(), "/up"},
        {"/abs", macros(), "/abs"},
        {"%{KELPDIR}/x", macros(), "/scenes/my work/x"},
        {"", noExport, "/scenes/my work"},
        {"rel", noExport, "/scenes/my work/rel"},
        {"", nothing, here},
        {"rel", nothing, here + "/rel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveSystemCommandDirectory(QString::fromUtf8(c.directory), c.macros), c.folder) << c.directory;
}

// The folder macros are the scene's own; the last-used folders stand in
// only while the scene has no file of that kind.
TEST(AfterExportCommand, FolderMacrosAreTheScenesOwn)
{
    ScopedValue<QString> saveDir(g_lastUsedSaveSceneFileDirectory, QStringLiteral("/last/save"));
    ScopedValue<QString> exportDir(g_lastUsedSaveRawInfoDirectory, QStringLiteral("/last/export"));
    EditorDocument fresh;
    SystemCommandMacros m = systemCommandMacros(&fresh);
    EXPECT_EQ(m.kelpFile, fresh.getUntitledName());
    EXPECT_EQ(m.kelpDir, QStringLiteral("/last/save"));
    EXPECT_EQ(m.exportDir, QStringLiteral("/last/export"));
    EXPECT_EQ(m.exportFile, QString());
    fresh.rememberedFiles().rawInfoExport = QStringLiteral("/mine/out.json");
    m = systemCommandMacros(&fresh);
    EXPECT_EQ(m.exportDir, QStringLiteral("/mine"));
    EXPECT_EQ(m.exportFile, QStringLiteral("/mine/out.json"));
}

// One approval per scene for exactly its command and directory text; a new
// one replaces the old; a save under another name carries it along.
TEST(AfterExportCommand, Approvals)
{
    writeSettingsList(QStringLiteral("systemhooks/approvedafterexport"), {});
    SystemHookProcessStep step;
    step.enabled = true;
    step.command = QStringLiteral("touch marker");
    step.directory = QStringLiteral("d");
    const QString a = QStringLiteral("/s/a.kelp"), b = QStringLiteral("/s/b.kelp");
    EXPECT_FALSE(isAfterExportApproved(a, step));
    approveAfterExport(a, step);
    EXPECT_TRUE(isAfterExportApproved(a, step));
    EXPECT_FALSE(isAfterExportApproved(b, step));
    SystemHookProcessStep edited = step;
    edited.command += QLatin1Char(' ');
    EXPECT_FALSE(isAfterExportApproved(a, edited));
    edited = step;
    edited.directory = QStringLiteral("e");
    EXPECT_FALSE(isAfterExportApproved(a, edited));
    approveAfterExport(a, edited);
    EXPECT_FALSE(isAfterExportApproved(a, step));
    EXPECT_TRUE(isAfterExportApproved(a, edited));
    EXPECT_EQ(readSettingsList(QStringLiteral("systemhooks/approvedafterexport")).size(), 3);
    carryAfterExportApproval(a, b);
    EXPECT_FALSE(isAfterExportApproved(a, edited));
    EXPECT_TRUE(isAfterExportApproved(b, edited));
    writeSettingsList(QStringLiteral("systemhooks/approvedafterexport"), {});
}
