#include "startup/main_ni.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/fileRead.h"
#include "app/process.h"
#include "app/sameFile.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"
#include "document/placedSceneFiles.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "scripting/filterScripts.h"
#include "scripting/scriptInclude.h"
#include "serialization/gatherWorlds.h"
#include "serialization/recordsLeftOut.h"
#include "serialization/saveSceneKeepingBackup.h"
#include "serialization/sceneFileMessages.h"
#include "serialization/sceneFiles.h"
#include "startup/startup.h"

#include <angelscript.h>
#include <box2d/box2d.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <iterator>
#include <memory>
#include <optional>


namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("main_ni", text);
}

// Messages asked for explicitly (-V, --help) reach standard output whatever
// the minimum level and the quiet switch.
void logRequested(const QString& text)
{
    const int savedLevel = g_log.m_minLevel;
    const bool savedQuiet = g_niQuiet;
    g_log.m_minLevel = LL_INFO;
    g_niQuiet = false;
    g_log.log(LL_INFO, text);
    g_log.m_minLevel = savedLevel;
    g_niQuiet = savedQuiet;
}

void logInfo(const QString& text, bool requested)
{
    if (requested)
        logRequested(text);
    else
        g_log.log(LL_INFO, text);
}

struct Options {
    QString input;
    QStringList scripts;
    QString resave;
    QString exportFile;
    QString sourceFile;
    bool version = false;
    bool help = false;
};

// Each argument is compared with every option; an option's value is the next
// argument, which is itself compared in its turn.
Options parseArguments(const QStringList& args)
{
    Options options;
    for (int i = 1; i < args.size(); i++) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const QString value = hasValue ? args[i + 1] : QString();
        if (arg == QLatin1String("-v") || arg == QLatin1String("--verbose"))
            g_niVerbose = true;
        else if (arg == QLatin1String("-q") || arg == QLatin1String("--quiet"))
            g_niQuiet = true;
        else if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            options.help = true;
        else if (arg == QLatin1String("-V") || arg == QLatin1String("--version"))
            options.version = true;
        else if (!hasValue)
            continue;
        else if (arg == QLatin1String("-i"))
            options.input = value;
        else if (arg == QLatin1String("-s"))
            options.scripts.append(value);
        else if (arg == QLatin1String("-r"))
            options.resave = value;
        else if (arg == QLatin1String("-e"))
            options.exportFile = value;
        else if (arg == QLatin1String("-c"))
            options.sourceFile = value;
    }
    return options;
}

QString usageText()
{
    const char* const lines[] = {
        "Usage: kelp -i INPUTFILE",
        "            [-s SCRIPTFILE]...",
        "            [-r RESAVEFILE] [-e EXPORTFILE] [-c SRCFILE]",
        "            [OPTION]...",
        "",
        "The file INPUTFILE will be opened and the script contained in SCRIPTFILE will be",
        "executed for the scene. The result can be exported to EXPORTFILE and/or resaved",
        "to RESAVEFILE.",
        "",
        "Miscellaneous:",
        "  -V, --version             print version information and exit",
        "      --help                display this help and exit",
        "",
        "Output control:",
        "  -q, --quiet               suppress all normal output",
        "  -v, --verbose             print debugging messages about progress",
        "",
        "File handling:",
        "  -i INPUTFILE              open a .kelp or .json K.E.L.P scene file",
        "  -s SCRIPTFILE             execute a kelpscript (can appear multiple times)",
        "  -r RESAVEFILE             resave as .kelp format",
        "  -e EXPORTFILE             export as .json format (raw info)",
        "  -c SRCFILE                export as .cpp format (C++ source code)",
        "",
        "If more than one script file parameter is given, scripts will be executed in their",
        "order of appearance in the argument list.",
        "",
        "Example: kelp -i scene.kelp -s script1.ks -s script2.ks -e rawinfo.json",
    };
    QString text;
    for (const char* line : lines)
        text += tr(line) + QLatin1Char('\n');
    return text;
}

void showVersion(bool requested)
{
    logInfo(tr("K.E.L.P editor %1.%2.%3").arg(g_kelpVersion.major).arg(g_kelpVersion.minor).arg(g_kelpVersion.revision),
            requested);
    logInfo(QStringLiteral("Built on %1").arg(QStringLiteral(__DATE__ " " __TIME__)), requested);
    logInfo(tr("Using Box2D %1.%2.%3").arg(b2_version.major).arg(b2_version.minor).arg(b2_version.revision),
            requested);
    logInfo(tr("Using Angelscript %1").arg(QStringLiteral(ANGELSCRIPT_VERSION_STRING)), requested);
}

void reportOptions(const QStringList& args, const Options& options)
{
    QString invoked;
    for (int i = 1; i < args.size(); i++)
        invoked += QStringLiteral(" %1").arg(args[i]);
    g_log.log(LL_DEBUG, tr("Invoked with arguments:%1").arg(invoked));
    if (!options.input.isEmpty())
        g_log.log(LL_INFO, tr("Input file: %1").arg(options.input));
    if (!options.scripts.isEmpty())
        g_log.log(LL_INFO, tr("Script files: %1").arg(options.scripts.join(QLatin1Char(' '))));
    if (!options.resave.isEmpty())
        g_log.log(LL_INFO, tr("Resave file: %1").arg(options.resave));
    if (!options.exportFile.isEmpty())
        g_log.log(LL_INFO, tr("Export file: %1").arg(options.exportFile));
    if (!options.sourceFile.isEmpty())
        g_log.log(LL_INFO, tr("Source code file: %1").arg(options.sourceFile));
}

int fail(const QString& text)
{
    g_log.log(LL_ERROR, text);
    return 1;
}

// Two results written to one file would leave only the last.
bool outputsAreDistinct(const Options& options)
{
    const struct {
        const char* option;
        QString file;
    } outputs[] = {{"-r", options.resave}, {"-e", options.exportFile}, {"-c", options.sourceFile}};
    for (size_t a = 0; a < std::size(outputs); a++) {
        for (size_t b = a + 1; b < std::size(outputs); b++) {
            if (outputs[a].file.isEmpty() || outputs[b].file.isEmpty())
                continue;
            // Written into a descriptor one after the other, as two commands
            // of a shell write into what it opened for them.
            if (descriptorNamedBy(outputs[a].file) >= 0 && descriptorNamedBy(outputs[b].file) >= 0)
                continue;
            if (namesSameFile(outputs[a].file, outputs[b].file)) {
                g_log.log(LL_ERROR, tr("%1 '%2' and %3 '%4' name the same file: nothing was written.")
                                        .arg(QLatin1String(outputs[a].option), outputs[a].file,
                                             QLatin1String(outputs[b].option), outputs[b].file));
                return false;
            }
        }
    }
    return true;
}

// Whether a result goes into standard output: named as its descriptor, or
// as another descriptor of the same file, pipe or terminal.
bool resultTakesStandardOutput(const Options& options)
{
    for (const QString& file : {options.resave, options.exportFile, options.sourceFile}) {
        if (descriptorNamedBy(file) >= 0 && namesSameFile(file, QStringLiteral("/dev/stdout")))
            return true;
    }
    return false;
}

// An export holds the world only: written over the scene, it would lose the
// scene's definitions, exclusions and hooks. A resave is a save, and may.
bool exportsSpareTheInput(const Options& options)
{
    const struct {
        const char* option;
        QString file;
    } exports[] = {{"-e", options.exportFile}, {"-c", options.sourceFile}};
    for (const auto& result : exports) {
        if (namesSameFile(result.file, options.input)) {
            g_log.log(LL_ERROR, tr("%1 '%2' names the input scene '%3': an export never replaces a scene, and "
                                   "nothing was written.")
                                    .arg(QLatin1String(result.option), result.file, options.input));
            return false;
        }
    }
    return true;
}

// A result written over a scene the input places as an object would be
// placed in its stead: refused as one onto the input, before any is written.
// Known once the objects are loaded and the scripts have run.
bool resultsSparePlacedScenes(const Options& options, EditorDocument* doc)
{
    const struct {
        const char* option;
        QString file;
    } results[] = {{"-r", options.resave}, {"-e", options.exportFile}, {"-c", options.sourceFile}};
    for (const auto& result : results) {
        const QString placed = placedSceneFileAt(doc, result.file);
        if (!placed.isEmpty()) {
            g_log.log(LL_ERROR, tr("%1 '%2' names the scene '%3' that '%4' places as an object: a result never "
                                   "replaces a scene, and nothing was written.")
                                    .arg(QLatin1String(result.option), result.file, placed, options.input));
            return false;
        }
    }
    return true;
}
} // namespace

int main_ni()
{
    g_nonInteractive = true;
    const QStringList args = QCoreApplication::arguments();
    const Options options = parseArguments(args);
    if (g_niVerbose)
        g_log.m_minLevel = LL_DEBUG;
    if (g_niQuiet)
        g_log.m_minLevel = LL_ERROR;
    g_log.keepOffStandardOutput(resultTakesStandardOutput(options));
    repeatSettingsWarnings();

    if (g_niVerbose || options.version)
        showVersion(options.version);
    if (options.version)
        return 0;
    if (options.help) {
        logRequested(usageText());
        return 0;
    }
    if (g_niVerbose)
        reportOptions(args, options);

    if (options.input.isEmpty())
        return fail(tr("No input file given."));
    const QFileInfo inputInfo(options.input);
    if (!inputInfo.exists())
        return fail(tr("Input file '%1' not found.").arg(options.input));
    if (!inputInfo.isFile())
        return fail(tr("'%1' is not a file.").arg(options.input));
    if (!outputsAreDistinct(options) || !exportsSpareTheInput(options))
        return 1;

    if (g_niVerbose)
        g_log.log(LL_INFO, tr("Attempting to open '%1'.").arg(options.input));
    std::unique_ptr<EditorDocument> doc(new EditorDocument(inputInfo.absoluteFilePath(), nullptr));
    // A scene whose pieces overlap past the limit keeps its world, with the
    // fixtures its rebuild stopped at left queued (its error logged):
    // nothing of it is written.
    if (!doc->isValid() || !doc->getFixturesToReconstruct().empty() || !broadPhasePairsWithinLimit(doc->getWorld()))
        return fail(tr("Failed to load scene from '%1'.").arg(options.input));

    if (doc->getImageCount() > 0) {
        if (g_niVerbose)
            g_log.log(LL_INFO, tr("Loading images."));
        for (int i = 0; i < doc->getImageCount(); i++) {
            doc->getImageN(i)->updateAfterLoad(true);
            doc->getImageN(i)->updateVerts();
        }
    }
    // The objects' files are read when they are loaded and again when the
    // exports gather them: a file that does not open is named once.
    GatheredSceneFileMessages namedOnce;
    if (doc->getObjectCount() > 0) {
        if (g_niVerbose)
            g_log.log(LL_INFO, tr("Loading objects."));
        if (!MetaObject::loadObjects(doc.get()))
            return 1;
    }

    // A script that fails while running does not stop the run, but the run
    // then fails: a batch caller must not take the results for a success.
    bool ok = true;
    for (const QString& script : options.scripts) {
        const QFileInfo scriptInfo(script);
        if (!scriptInfo.exists())
            return fail(tr("Script file '%1' not found.").arg(script));
        if (!scriptInfo.isFile())
            return fail(tr("'%1' is not a file.").arg(script));
        const QString path = scriptInfo.absoluteFilePath();
        // The name as the user gave it reaches the system: it need not be UTF-8.
        QByteArray bytes;
        QString refusal;
        if (readRegularFile(path, g_maxScriptFileBytes, bytes, refusal) != FileRefusal::None)
            return fail(refusal);
        QString text = QString::fromUtf8(bytes);
        // The include pattern wants a line feed in front of an include on the
        // first line; the compile puts its own in front, so this one goes again
        // and errors name the lines of the file.
        text.prepend(QLatin1Char('\n'));
        QSet<QString> included;
        if (!preprocessFileContents(path, included, text))
            return fail(tr("Failed to compile script '%1'.").arg(path));
        if (text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        doc->setScriptText(text);
        if (!doc->compileScript_Impl(true))
            return fail(tr("Failed to compile script '%1'.").arg(path));
        if (!doc->runScript_Impl()) {
            g_log.log(LL_ERROR, tr("Script '%1' failed while running.").arg(path));
            ok = false;
        }
    }

    if (!resultsSparePlacedScenes(options, doc.get()))
        return 1;

    // A result that was not written is a failure of the run. A resave keeps
    // the file it replaces among its backups, as a save in the window does.
    if (!options.resave.isEmpty())
        ok = saveSceneKeepingBackup(doc.get(), options.resave) && ok;
    // The object instances are made once for both exports. Objects left
    // out of them (a file that gives no scene, placed beyond what a world
    // holds or at scale 0, each named in an error) are what was asked for
    // and not done; so are the scene's own fixtures that they lack, and the
    // records of the input its reading refused, which no result holds.
    const bool exporting = !options.exportFile.isEmpty() || !options.sourceFile.isEmpty();
    std::optional<GatheredWorlds> gathered;
    if (exporting) {
        gathered.emplace(doc.get());
        if (gathered->instancesLeftOut())
            ok = false;
    }
    // Even with no result asked for: the scene as opened lacks them.
    if (reportRecordsLeftOut(doc.get(), exporting))
        ok = false;
    const GatheredWorlds* shared = gathered ? &*gathered : nullptr;
    if (!options.exportFile.isEmpty()) {
        // Written unfiltered, the export may hold what the scene's author
        // meant to keep out: the run has not done what was asked.
        if (filterScriptFailed(doc.get(), FSK_PROPERTY_EXPORT)) {
            g_log.log(LL_ERROR, tr("The export of '%1' is written without its property export filter '%2'.")
                                    .arg(options.input, doc->getOptionText(filterScriptSettingKey(FSK_PROPERTY_EXPORT))));
            ok = false;
        }
        ok = exportRawInfo(doc.get(), options.exportFile, shared) && ok;
    }
    if (!options.sourceFile.isEmpty())
        ok = exportSourceCode(doc.get(), options.sourceFile, shared) && ok;
    return ok ? 0 : 1;
}
