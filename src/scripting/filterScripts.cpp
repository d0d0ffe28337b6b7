// Loading, discarding and reloading the scene's three filter scripts.
#include "scripting/filterScripts.h"

#include "app/Log.h"
#include "app/fileRead.h"
#include "app/process.h"
#include "app/unattendedScripts.h"
#include "document/EditorDocument.h"
#include "scripting/filterRun.h"
#include "scripting/scriptInclude.h"
#include "scripting/scriptModules.h"
#include "scripting/scriptRun.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QObject>

using namespace AngelScript;

namespace {

// Two rows per item type, colours first and then text, because the queries use 2 * type and 2 *
// type + 1 as the index. A row put in the wrong place would run a function with another kind of
// handle. The first string is also what a script's function is compared with, so its parameter
// types and reference directions count.
const FilterEntryDeclaration s_labelEntries[] = {
    {"void setLabelColors(body, color &out, color &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label colors: "), "body"},
    {"void setLabelText(body, string &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label text: "), "body"},
    {"void setLabelColors(fixture, color &out, color &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label colors: "), "fixture"},
    {"void setLabelText(fixture, string &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label text: "), "fixture"},
    {"void setLabelColors(joint, color &out, color &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label colors: "), "joint"},
    {"void setLabelText(joint, string &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label text: "), "joint"},
    {"void setLabelColors(image, color &out, color &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label colors: "), "image"},
    {"void setLabelText(image, string &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label text: "), "image"},
    {"void setLabelColors(sampler, color &out, color &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label colors: "), "sampler"},
    {"void setLabelText(sampler, string &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label text: "), "sampler"},
    {"void setLabelColors(object, color &out, color &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label colors: "), "object"},
    {"void setLabelText(object, string &out)", QT_TRANSLATE_NOOP("QObject", "Found script function for custom label text: "), "object"},
};

// The marker leaves the literal as it is and only makes it known to the translation tools. The
// lookup happens in loadFilterScript, which passes the text to QObject::tr and appends the kind
// word.
#define KELP_ITEM_EXPORT QT_TRANSLATE_NOOP("QObject", "Found script function for item export: ")
#define KELP_PROPERTY_EXPORT QT_TRANSLATE_NOOP("QObject", "Found script function for property export: ")
// Indexed by the EFE_ constants, so rows and constants must keep the same order: the item
// functions first, then the property functions, which add the world. Samplers have no row in
// either group.
const FilterEntryDeclaration s_exportEntries[] = {
    {"bool shouldExportItem(body)", KELP_ITEM_EXPORT, "body"},
    {"bool shouldExportItem(fixture)", KELP_ITEM_EXPORT, "fixture"},
    {"bool shouldExportItem(joint)", KELP_ITEM_EXPORT, "joint"},
    {"bool shouldExportItem(image)", KELP_ITEM_EXPORT, "image"},
    {"bool shouldExportItem(object)", KELP_ITEM_EXPORT, "object"},
    {"bool shouldExportProperty(world, const string& in)", KELP_PROPERTY_EXPORT, "world"},
    {"bool shouldExportProperty(body, const string& in)", KELP_PROPERTY_EXPORT, "body"},
    {"bool shouldExportProperty(fixture, const string& in)", KELP_PROPERTY_EXPORT, "fixture"},
    {"bool shouldExportProperty(joint, const string& in)", KELP_PROPERTY_EXPORT, "joint"},
    {"bool shouldExportProperty(image, const string& in)", KELP_PROPERTY_EXPORT, "image"},
    {"bool shouldExportProperty(object, const string& in)", KELP_PROPERTY_EXPORT, "object"},
};
#undef KELP_ITEM_EXPORT
#undef KELP_PROPERTY_EXPORT

#define KELP_DISPLAY QT_TRANSLATE_NOOP("QObject", "Found script function for property display: ")
// Indexed by the DFE_ constants in the same way; the world comes first, and samplers are included.
const FilterEntryDeclaration s_displayEntries[] = {
    {"bool shouldDisplayProperty(world, const string& in)", KELP_DISPLAY, "world"},
    {"bool shouldDisplayProperty(body, const string& in)", KELP_DISPLAY, "body"},
    {"bool shouldDisplayProperty(fixture, const string& in)", KELP_DISPLAY, "fixture"},
    {"bool shouldDisplayProperty(joint, const string& in)", KELP_DISPLAY, "joint"},
    {"bool shouldDisplayProperty(image, const string& in)", KELP_DISPLAY, "image"},
    {"bool shouldDisplayProperty(sampler, const string& in)", KELP_DISPLAY, "sampler"},
    {"bool shouldDisplayProperty(object, const string& in)", KELP_DISPLAY, "object"},
};
#undef KELP_DISPLAY

// The last kind is handled by the default branch, here and in the other switches on the kind in
// these functions. A new kind without a case of its own would silently share the display filter's
// module, table and setting.
const QString& moduleNameBase(FilterScriptKind kind)
{
    switch (kind) {
    case FSK_CUSTOM_LABELS:
        return redezozuviCustomLabelsModuleNameBase;
    case FSK_PROPERTY_EXPORT:
        return redezozuviPropertyExportFilterModuleNameBase;
    default:
        return redezozuviPropertyDisplayFilterModuleNameBase;
    }
}

// The engine finds a function by its types alone; an input reference must
// not stand for an output one, so the flags are compared too.
asIScriptFunction* functionByDeclaration(asIScriptModule* module, const char* declaration)
{
    asIScriptFunction* function = module->GetFunctionByDecl(declaration);
    if (!function)
        return nullptr;
    // The flags leave out the object name, the namespace and the parameter names, so a script may
    // name its parameters freely. Blanks are removed because the engine spaces references
    // differently: both sides become, for example, boolshouldExportProperty(world,conststring&in).
    // A script that declares the string as an output ends in &out) instead and is refused.
    QString found = QString::fromUtf8(function->GetDeclaration(false, false, false));
    QString wanted = QString::fromUtf8(declaration);
    found.remove(QLatin1Char(' '));
    wanted.remove(QLatin1Char(' '));
    return found == wanted ? function : nullptr;
}

void clearTable(FilterScript& script)
{
    // Goes over the whole array and not just the entries of the kind. A context is made at the
    // first call of its function, so many slots may still be null.
    for (int i = 0; i < s_maxFilterEntries; i++) {
        if (script.contexts[i])
            script.contexts[i]->Release();
        script.contexts[i] = nullptr;
        script.functions[i] = nullptr;
        script.disabled[i] = false;
    }
    script.loadedPath = QString();
    // An invalid time makes filterScriptIsCurrent answer no, so a cleared script is loaded again
    // at the next check. The failed flag is left alone here; the next load resets it.
    script.loadTime = QDateTime();
}

// Builds without running the global initialisers, then runs them under the
// filter budget, so an endless one cannot hang opening the scene. False when
// either fails; the build's messages reach the message callback.
bool buildAndInitialise(EditorDocument* doc, CScriptBuilder& builder, FilterScriptKind kind, const QString& path)
{
    asIScriptEngine* engine = doc->getScriptEngine();
    ScriptDocumentScope building(doc);
    // The budget counts from here, so the compile uses up part of it before the first initialiser
    // runs.
    FilterRunScope unattended(kind);
    // The engine's setting is shared by every build; builds take the script
    // document lock, held here, so none sees the change.
    const asPWORD initialiseAfterBuild = engine->GetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD);
    // With the setting on, BuildModule would run the initialisers itself, outside runFilterContext
    // and so without the line callback that stops an overrun.
    engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, false);
    const int built = builder.BuildModule();
    // Put back before the result is looked at, so a failed build leaves the engine as it was.
    engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, initialiseAfterBuild);
    if (built < 0)
        return false;
    asIScriptModule* module = builder.GetModule();
    if (!module)
        return false;
    asIScriptContext* context = engine->CreateContext();
    if (!context)
        return false;
    const int initialised = runFilterContext(context, [module, context] { return module->ResetGlobalVars(context); });
    // Has to be read before the context is released. The negative result alone does not tell an
    // abort from an exception, and only an abort is reported as an overrun.
    const bool aborted = context->GetState() == asEXECUTION_ABORTED;
    context->Release();
    if (initialised >= 0)
        return true;
    if (aborted)
        reportFilterOverrun(kind, path, QObject::tr("the global initialisers"));
    return false;
}

// Whether the text is nothing but blanks and comments.
bool holdsNoCode(asIScriptEngine* engine, const QByteArray& text)
{
    // Steps from token to token and stops at the first one that is real code. A line feed followed
    // by "// x" is a whitespace token and a comment token, so at goes 0, 1, 5 and the answer is
    // true; "int" in place of the comment gives false. A token of length 0 also ends the loop,
    // which could not advance otherwise. Empty text counts as no code.
    size_t at = 0;
    while (at < size_t(text.size())) {
        asUINT length = 0;
        const asETokenClass token = engine->ParseToken(text.constData() + at, size_t(text.size()) - at, &length);
        if ((token != asTC_WHITESPACE && token != asTC_COMMENT) || length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace

// Taken from the array sizes, so a new row is counted by itself: now 12, 11 and 7. No table may
// grow beyond s_maxFilterEntries, the bound that clearTable uses for the per-script arrays.
int filterEntryCount(FilterScriptKind kind)
{
    switch (kind) {
    case FSK_CUSTOM_LABELS:
        return int(sizeof(s_labelEntries) / sizeof(s_labelEntries[0]));
    case FSK_PROPERTY_EXPORT:
        return int(sizeof(s_exportEntries) / sizeof(s_exportEntries[0]));
    default:
        return int(sizeof(s_displayEntries) / sizeof(s_displayEntries[0]));
    }
}

// The index is not checked: it must lie between 0 and filterEntryCount(kind) - 1.
const FilterEntryDeclaration& filterEntry(FilterScriptKind kind, int entry)
{
    switch (kind) {
    case FSK_CUSTOM_LABELS:
        return s_labelEntries[entry];
    case FSK_PROPERTY_EXPORT:
        return s_exportEntries[entry];
    default:
        return s_displayEntries[entry];
    }
}

QString filterScriptWord(FilterScriptKind kind)
{
    switch (kind) {
    case FSK_CUSTOM_LABELS:
        return QObject::tr("custom labels");
    case FSK_PROPERTY_EXPORT:
        return QObject::tr("property export filter");
    default:
        return QObject::tr("property display filter");
    }
}

// The names of the scene options that hold the script files. Loading and the check for changes
// both look the setting up here, so they cannot drift apart.
const char* filterScriptSettingKey(FilterScriptKind kind)
{
    switch (kind) {
    case FSK_CUSTOM_LABELS:
        return "customLabelsScriptFile";
    case FSK_PROPERTY_EXPORT:
        return "propertyExportFilterScriptFile";
    default:
        return "propertyDisplayFilterScriptFile";
    }
}

// True means that the module exists and the table was filled, not that the build worked: after a
// failed build the result can still be true, with buildFailed set and all functions null. The
// engine and the document's filter scripts must exist; the load members below test both first.
bool loadFilterScript(EditorDocument* doc, FilterScriptKind kind, bool& buildFailed)
{
    buildFailed = false;
    FilterScript& script = doc->getFilterScripts()->scripts[kind];
    // Held until the function returns, so a discard of the same script cannot come between the
    // build and the filling of the table.
    QMutexLocker lock(&script.mutex);
    script.failed = false;
    asIScriptEngine* engine = doc->getScriptEngine();
    const QByteArray moduleName = scriptModuleName(moduleNameBase(kind), doc);
    CScriptBuilder builder;
    if (startScriptModule(builder, engine, moduleName.constData()) < 0) {
        g_log.log(LL_DEBUG, "StartNewModule failed");
        g_log.log(LL_ERROR, QObject::tr("Failed to start script module"));
        return false;
    }
    const QString setting = doc->getOptionText(filterScriptSettingKey(kind));
    const QString path = doc->getRelativePathAbsolute(setting);
    // Having no filter file is not a failure: failed stays false, nothing is logged and no
    // function is entered in the table.
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString refusal;
    const FileRefusal refused = readRegularFile(path, g_maxScriptFileBytes, bytes, refusal);
    if (refused != FileRefusal::None) {
        // These two cases get a message that names the path; for the other refusals the text from
        // readRegularFile is logged.
        if (refused == FileRefusal::Missing || refused == FileRefusal::Unreadable)
            refusal = QObject::tr("Could not open file for reading: '%1'").arg(path);
        g_log.log(LL_ERROR, refusal);
        script.failed = true;
        return false;
    }
    // The include pattern needs a line feed before an include line, the
    // first one included; the message callback's resting offset of one line
    // makes up for it.
    QString text = QLatin1Char('\n') + QString::fromUtf8(bytes);
    QSet<QString> included;
    // Works on text in place, and the result is what gets compiled. A failure here sets failed but
    // not buildFailed, so unlike a failed build it leaves the scene script's compile result alone.
    if (!preprocessFileContents(QFileInfo(path).absoluteFilePath(), included, text)) {
        script.failed = true;
        return false;
    }
    // Converted once the text is complete, as the engine takes a length in bytes and not in
    // QString characters: an accented letter can be one character but two bytes.
    const QByteArray utf8 = text.toUtf8();
    if (holdsNoCode(engine, utf8)) {
        // A filter that defines nothing: every question takes its default.
        // The compiler would call it an error ("Nothing was built in the
        // module") without naming the file.
        g_log.log(LL_DEBUG, QStringLiteral("The %1 script '%2' holds no code: it changes nothing.")
                                .arg(filterScriptWord(kind), path));
    } else if (addScriptSection(builder, "sectionname", utf8, (unsigned int)utf8.size(), 0) < 0) {
        g_log.log(LL_DEBUG, "AddSectionFromMemory failed");
        g_log.log(LL_ERROR, QObject::tr("Failed to add script section"));
        return false;
    } else if (!buildAndInitialise(doc, builder, kind, path)) {
        // Does not return: if the module is still there, the path and time are recorded below even
        // though the build failed.
        buildFailed = true;
        script.failed = true;
        if (!g_nonInteractive)
            g_log.log(LL_DEBUG, "BuildModule failed");
    }
    // The flag asks for an existing module only; null comes back instead of a new, empty one.
    asIScriptModule* module = engine->GetModule(moduleName.constData(), asGM_ONLY_IF_EXISTS);
    if (!module)
        return false;
    // After a failed build each entry becomes null, so the questions get their defaults. This
    // differs from a function that fails while running, which answers no.
    const int count = filterEntryCount(kind);
    for (int i = 0; i < count; i++)
        script.functions[i] = buildFailed ? nullptr : functionByDeclaration(module, filterEntry(kind, i).declaration);
    // Kept as written in the setting; callFilter resolves it when it has to name the file in an
    // overrun report.
    script.loadedPath = setting;
    script.loadTime = QFileInfo(path).lastModified();
    // Without a user present the display filter's functions are not listed, while those of the
    // other two kinds still are. A line reads, for example, "Found script function for property
    // display: world".
    if (kind != FSK_PROPERTY_DISPLAY || !g_nonInteractive) {
        for (int i = 0; i < count; i++) {
            if (script.functions[i])
                g_log.log(LL_DEBUG, QObject::tr(filterEntry(kind, i).report) + QLatin1String(filterEntry(kind, i).kindWord));
        }
    }
    return true;
}

void discardFilterScript(EditorDocument* doc, FilterScriptKind kind)
{
    FilterScript& script = doc->getFilterScripts()->scripts[kind];
    QMutexLocker lock(&script.mutex);
    // The contexts go first: they hold the module's functions.
    clearTable(script);
    // The name comes from the same base and document as in loadFilterScript, so the engine's other
    // modules stay.
    doc->getScriptEngine()->DiscardModule(scriptModuleName(moduleNameBase(kind), doc).constData());
}

bool filterScriptFailed(EditorDocument* doc, FilterScriptKind kind)
{
    // Answers no while the document has no engine or no filter scripts. The flag tells of the last
    // load and survives a discard.
    return doc->getScriptEngine() && doc->getFilterScripts() && doc->getFilterScripts()->scripts[kind].failed;
}

bool filterScriptIsCurrent(EditorDocument* doc, FilterScriptKind kind)
{
    FilterScript& script = doc->getFilterScripts()->scripts[kind];
    const QString resolved = doc->getRelativePathAbsolute(doc->getOptionText(filterScriptSettingKey(kind)));
    // Only an absolute setting can equal the stored text once resolved.
    if (resolved != script.loadedPath || !script.loadTime.isValid())
        return false;
    // Only a newer file counts as changed: loaded with a time of 12:00:05, a file saved at
    // 12:00:09 is out of date, while an equal time is current.
    return !(script.loadTime < QFileInfo(resolved).lastModified());
}

// ---- the document's members

void EditorDocument::FilterScriptsDeleter::operator()(FilterScripts* scripts) const
{
    // FilterScripts is a complete type here, so the delete runs its destructor. Code that sees
    // only a forward declaration can still own the object through this deleter.
    delete scripts;
}

namespace {
// The document's load of one script: a failed build also fails the scene
// script's last compile, as the scene script's own failed build does.
bool loadOne(EditorDocument* doc, FilterScriptKind kind, bool& compileFailed)
{
    bool buildFailed = false;
    const bool loaded = loadFilterScript(doc, kind, buildFailed);
    // Adds to what the caller passed in, so a success never clears an earlier failure.
    compileFailed = compileFailed || buildFailed;
    return loaded;
}
} // namespace

// Writes the load, discard and check members for one kind. Engine and table are tested first,
// since the functions above use both unchecked. Loading can only turn m_scriptCompileSucceeded
// off, never on. The check returns true when it reloaded, whether or not that load worked; it
// discards first because loading alone does not reset the table.
#define KELP_FILTER_SCRIPT_MEMBERS(Name, kind)                                                                          \
    bool EditorDocument::load##Name##ScriptFunctions()                                                                 \
    {                                                                                                                  \
        bool compileFailed = false;                                                                                    \
        const bool loaded = m_scriptEngine && m_filterScripts && loadOne(this, kind, compileFailed);                   \
        if (compileFailed)                                                                                             \
            m_scriptCompileSucceeded = false;                                                                          \
        return loaded;                                                                                                 \
    }                                                                                                                  \
    void EditorDocument::discard##Name##ScriptFunctions()                                                              \
    {                                                                                                                  \
        if (m_scriptEngine && m_filterScripts)                                                                         \
            discardFilterScript(this, kind);                                                                           \
    }                                                                                                                  \
    bool EditorDocument::checkReload##Name##ScriptFile()                                                               \
    {                                                                                                                  \
        if (!m_scriptEngine || !m_filterScripts || filterScriptIsCurrent(this, kind))                                  \
            return false;                                                                                              \
        discard##Name##ScriptFunctions();                                                                              \
        load##Name##ScriptFunctions();                                                                                 \
        return true;                                                                                                   \
    }

// The first argument is pasted into the member names, giving for instance
// loadCustomLabelsScriptFunctions and checkReloadCustomLabelsScriptFile. It must match the
// spelling in the class declaration.
KELP_FILTER_SCRIPT_MEMBERS(CustomLabels, FSK_CUSTOM_LABELS)
KELP_FILTER_SCRIPT_MEMBERS(PropertyExportFilter, FSK_PROPERTY_EXPORT)
KELP_FILTER_SCRIPT_MEMBERS(PropertyDisplayFilter, FSK_PROPERTY_DISPLAY)
#undef KELP_FILTER_SCRIPT_MEMBERS

void EditorDocument::discardDataPullingScriptFunctions()
{
    // Each of these does nothing while the engine or the table is missing, so the order does not
    // matter and an early call has no effect.
    discardCustomLabelsScriptFunctions();
    discardPropertyExportFilterScriptFunctions();
    discardPropertyDisplayFilterScriptFunctions();
}

bool EditorDocument::loadDataPullingScriptFunctions()
{
    // Needed before loading: a load fills in functions but leaves contexts and disabled flags
    // alone, so a function switched off after an overrun would otherwise stay off in the new
    // script.
    discardDataPullingScriptFunctions();
    loadCustomLabelsScriptFunctions();
    loadPropertyExportFilterScriptFunctions();
    loadPropertyDisplayFilterScriptFunctions();
    // True whatever the three loads returned; one that fails does not stop the next. What went
    // wrong is found through filterScriptFailed and, for a failed build, the document's compile
    // result.
    return true;
}
