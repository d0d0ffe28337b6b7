/*
 * Prepares a scene's after-export command and remembers which command the user approved for it. A
 * command template is split into arguments first and its macros are replaced afterwards, with
 * values taken from the document. Approvals live in a flat list of scene, command and directory
 * triples, held in the settings for scene files and in memory for untitled scenes. The functions
 * that take a scene expect the key made by afterExportSceneKey, since the form of that key decides
 * which of the two lists is used.
 */
#include "document/afterExportCommand.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/SystemHookProcessStep.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString s_approvalsKey = QStringLiteral("systemhooks/approvedafterexport");

// A path's folder, empty for an empty path.
QString folderOf(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// Approvals of scenes without a file, for this run only: a later untitled
// scene of another run gets the same name.
QStringList s_untitledApprovals;

// Relies on the scene key: a scene file's key is an absolute path, while an untitled scene's key
// is its bare name.
bool isUntitledScene(const QString& scene)
{
    return !QFileInfo(scene).isAbsolute();
}

// Scene, command and directory, one triple per scene: the settings' for
// scene files, this run's for untitled scenes.
QStringList approvals(const QString& scene)
{
    if (isUntitledScene(scene))
        return s_untitledApprovals;
    QStringList list = readSettingsList(s_approvalsKey);
    // Drops an incomplete triple at the end, so callers may read two entries past a scene: of 7
    // entries the first 6 are kept.
    list = list.mid(0, list.size() - list.size() % 3);
    return list;
}

void storeApprovals(const QString& scene, const QStringList& list)
{
    if (isUntitledScene(scene)) {
        s_untitledApprovals = list;
        return;
    }
    // Untitled ones an earlier version kept there go now.
    QStringList files;
    for (int i = 0; i + 2 < list.size(); i += 3) {
        if (!isUntitledScene(list[i]))
            files << list[i] << list[i + 1] << list[i + 2];
    }
    writeSettingsList(s_approvalsKey, files);
}

// Returns the index of the triple's scene entry, or -1. Going in steps of three compares scene
// entries only, so a command or directory that equals a scene's path is not mistaken for one.
int approvalOf(const QStringList& list, const QString& scene)
{
    for (int i = 0; i + 2 < list.size(); i += 3) {
        if (list[i] == scene)
            return i;
    }
    return -1;
}

} // namespace

SystemCommandMacros systemCommandMacros(EditorDocument* doc)
{
    SystemCommandMacros macros;
    macros.kelpFile = doc->getFilename();
    macros.exportFile = doc->rememberedFiles().rawInfoExport;
    // The file name of an unsaved scene is its untitled name, which has no folder of its own; the
    // last-used save folder stands in for it.
    const bool saved = doc->getFilename() != doc->getUntitledName();
    macros.kelpDir = saved ? folderOf(macros.kelpFile) : g_lastUsedSaveSceneFileDirectory;
    macros.exportDir = macros.exportFile.isEmpty() ? g_lastUsedSaveRawInfoDirectory : folderOf(macros.exportFile);
    return macros;
}

QString resolveSystemCommandMacros(const QString& text, const SystemCommandMacros& macros)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("%\\{\\s*(KELPDIR)\\s*\\}")),
        QRegularExpression(QStringLiteral("%\\{\\s*(EXPORTDIR)\\s*\\}")),
        QRegularExpression(QStringLiteral("%\\{\\s*(KELPFILE)\\s*\\}")),
        QRegularExpression(QStringLiteral("%\\{\\s*(EXPORTFILE)\\s*\\}")),
    };
    // Same order as the patterns: the index of the pattern that matched selects the value.
    const QString values[] = {macros.kelpDir, macros.exportDir, macros.kelpFile, macros.exportFile};
    // One pass over the text, so a value holding a macro's name stays as it is.
    QString result;
    int at = 0;
    while (at < text.size()) {
        int best = -1;
        QRegularExpressionMatch bestMatch;
        // Of the four patterns, the match that starts earliest from the current position wins, so
        // the text is consumed from left to right.
        for (int k = 0; k < 4; k++) {
            const QRegularExpressionMatch match = patterns[k].match(text, at);
            if (match.hasMatch() && (best < 0 || match.capturedStart() < bestMatch.capturedStart())) {
                best = k;
                bestMatch = match;
            }
        }
        if (best < 0)
            break;
        result += text.mid(at, bestMatch.capturedStart() - at) + values[best];
        // Continues behind the macro in the original text, not in the inserted value. For
        // a%{KELPDIR}b with the value /x, the first round appends a/x and the rest, b, is added
        // after the loop.
        at = bestMatch.capturedEnd();
    }
    return result + text.mid(at);
}

QStringList splitSystemCommand(const QString& command)
{
    // A macro with blanks inside its braces stays whole.
    static const QRegularExpression macro(QStringLiteral("%\\{\\s*[A-Za-z]+\\s*\\}"));
    QStringList arguments;
    QString current;
    bool quoted = false;
    for (int i = 0; i < command.size(); i++) {
        const QChar c = command[i];
        // Tried only at a percent sign and anchored there, so a macro further on does not match
        // early. The quote state plays no part: a macro is copied whole inside and outside quotes.
        const QRegularExpressionMatch match =
            c == QLatin1Char('%') ? macro.match(command, i, QRegularExpression::NormalMatch,
                                                QRegularExpression::AnchoredMatchOption)
                                  : QRegularExpressionMatch();
        if (match.hasMatch()) {
            current += match.captured();
            // The loop's own increment then moves to the character after the closing brace.
            i = match.capturedEnd() - 1;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            // Several blanks in a row, or blanks at the start, add no empty arguments.
            if (!current.isEmpty())
                arguments << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last argument has no blank after it. An unclosed quote is accepted and simply runs to
    // the end of the text.
    if (!current.isEmpty())
        arguments << current;
    return arguments;
}

QStringList resolveSystemCommand(const QString& command, const SystemCommandMacros& macros)
{
    // Splitting comes first so that a path with blanks does not break apart: tool %{EXPORTFILE}
    // with /my dir/a.json gives the two arguments tool and /my dir/a.json. A macro with an empty
    // value leaves an empty argument in the list.
    QStringList arguments = splitSystemCommand(command);
    for (QString& argument : arguments)
        argument = resolveSystemCommandMacros(argument, macros);
    return arguments;
}

QString resolveSystemCommandDirectory(const QString& directory, const SystemCommandMacros& macros)
{
    QString base = folderOf(macros.exportFile);
    if (base.isEmpty() && !macros.kelpFile.isEmpty() && QFileInfo(macros.kelpFile).isAbsolute())
        base = folderOf(macros.kelpFile);
    if (base.isEmpty())
        base = QDir::currentPath();
    const QString resolved = resolveSystemCommandMacros(directory, macros);
    if (resolved.isEmpty())
        return QDir::cleanPath(base);
    // An absolute directory is returned as it is, apart from the path cleaning; the base counts
    // for relative ones only.
    return QDir::cleanPath(QDir(base).absoluteFilePath(resolved));
}

QString afterExportSceneKey(EditorDocument* doc)
{
    const QString name = doc->getFilename();
    return name == doc->getUntitledName() ? name : QFileInfo(name).absoluteFilePath();
}

bool isAfterExportApproved(const QString& scene, const SystemHookProcessStep& step)
{
    const QStringList list = approvals(scene);
    const int at = approvalOf(list, scene);
    // The texts are compared with their macros unreplaced, so changing either one in the scene
    // ends the approval, while a new export path does not.
    return at >= 0 && list[at + 1] == step.command && list[at + 2] == step.directory;
}

void approveAfterExport(const QString& scene, const SystemHookProcessStep& step)
{
    QStringList list = approvals(scene);
    const int at = approvalOf(list, scene);
    // Removing the old triple first keeps one triple per scene, which matters because approvalOf
    // returns the first it finds.
    if (at >= 0)
        list.erase(list.begin() + at, list.begin() + at + 3);
    list << scene << step.command << step.directory;
    storeApprovals(scene, list);
}

void carryAfterExportApproval(const QString& from, const QString& to)
{
    if (from == to)
        return;
    QStringList list = approvals(from);
    const int at = approvalOf(list, from);
    if (at < 0)
        return;
    // The texts are copied out before their triple is erased. The shortened list has to be stored
    // before approveAfterExport runs, because that reads the list again: in the other order, when
    // both keys use the same list, this store would overwrite the new approval.
    SystemHookProcessStep step;
    step.command = list[at + 1];
    step.directory = list[at + 2];
    list.erase(list.begin() + at, list.begin() + at + 3);
    storeApprovals(from, list);
    approveAfterExport(to, step);
}

bool afterExportRunsUnasked(EditorDocument* doc)
{
    const SystemHookProcessStep* step = doc->getAfterExportSystemHook(0);
    return step->enabled && isAfterExportApproved(afterExportSceneKey(doc), *step);
}
