#ifndef FILTERSCRIPTS_H
#define FILTERSCRIPTS_H

// The scene's three filter scripts: files the scene settings name, each built
// into a module of its own on the document's engine, from which the editor
// asks item labels, what the raw info export writes and which rows the
// inspector shows. A scene file can come from anyone, so their code runs
// unattended (read-only) and under a time budget.

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <atomic>

namespace AngelScript {
class asIScriptContext;
class asIScriptFunction;
}
class EditorDocument;

enum FilterScriptKind { FSK_CUSTOM_LABELS, FSK_PROPERTY_EXPORT, FSK_PROPERTY_DISPLAY, FSK_COUNT };

// How long a filter function, or a filter script's global initialisers, may
// run before it is aborted (see the README).
constexpr int g_filterScriptBudgetMs = 100;

// The fixed functions of each script, in table order. Label entries are
// colours then text, kind by kind (body, fixture, joint, image, sampler,
// object): for item type t, 2t and 2t + 1.
enum ExportFilterEntry {
    EFE_BODY_ITEM,
    EFE_FIXTURE_ITEM,
    EFE_JOINT_ITEM,
    EFE_IMAGE_ITEM,
    EFE_OBJECT_ITEM,
    EFE_WORLD_PROPERTY,
    EFE_BODY_PROPERTY,
    EFE_FIXTURE_PROPERTY,
    EFE_JOINT_PROPERTY,
    EFE_IMAGE_PROPERTY,
    EFE_OBJECT_PROPERTY,
};
enum DisplayFilterEntry {
    DFE_WORLD,
    DFE_BODY,
    DFE_FIXTURE,
    DFE_JOINT,
    DFE_IMAGE,
    DFE_SAMPLER,
    DFE_OBJECT,
};

constexpr int s_maxFilterEntries = 12;

// One entry of a script's table: the declaration a function must have (read
// by the script language, so parameter names do not count) and its report.
struct FilterEntryDeclaration
{
    const char* declaration;
    const char* report; // translatable, followed by the kind word
    const char* kindWord;
};

struct FilterScript
{
    // Null where the module has no such function.
    AngelScript::asIScriptFunction* functions[s_maxFilterEntries] = {};
    // Set once a function ran past the budget: it answers as one that raised
    // until the script is loaded again.
    std::atomic<bool> disabled[s_maxFilterEntries] = {};
    // A context per function, kept prepared between calls (used under the
    // script document lock): a label repaint asks each one many times.
    AngelScript::asIScriptContext* contexts[s_maxFilterEntries] = {};
    // Held for one whole load or discard; not recursive.
    QMutex mutex;
    // The setting's text at the last load that reached the lookups; null when not loaded.
    QString loadedPath;
    QDateTime loadTime;
    // The last load named a file that could not be read or built.
    bool failed = false;
};

class FilterScripts
{
public:
    FilterScript scripts[FSK_COUNT];
};

int filterEntryCount(FilterScriptKind kind);
const FilterEntryDeclaration& filterEntry(FilterScriptKind kind, int entry);
// "custom labels", "property export filter", "property display filter".
QString filterScriptWord(FilterScriptKind kind);
// The option key of the script's file in the scene settings.
const char* filterScriptSettingKey(FilterScriptKind kind);

// The document's loads and discards go through these (its members lock
// nothing more). A load that reaches the lookups is true; buildFailed when
// the build or the global initialisers failed, leaving the table empty.
bool loadFilterScript(EditorDocument* doc, FilterScriptKind kind, bool& buildFailed);
void discardFilterScript(EditorDocument* doc, FilterScriptKind kind);
// Whether a reload check would find nothing to do: the script was loaded
// from the absolute path the setting names, and the file is no newer.
bool filterScriptIsCurrent(EditorDocument* doc, FilterScriptKind kind);
// Whether the scene names a script of this kind whose last load failed to
// read or build it (logged then): what it should do is not done.
bool filterScriptFailed(EditorDocument* doc, FilterScriptKind kind);

#endif
