/*
 * Keeps the running order of hook scripts as a node tree and in step with a JSON file. Loading
 * turns the file into one path list per event and buildTree makes nodes of those lists; saving
 * walks the tree back into JSON. Beside the tree stand the stamp, lists and readability of the
 * file as last read or written. fileNow compares the file with that record, and mergeFile takes
 * the recorded lists as the base for joining the file's lists with the tree's. Rebuilding replaces
 * the root, so node pointers must not be kept across load, refreshEntries or mergeFile.
 */
#include "scripttools/ScriptHooksManager.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/backupFiles.h"
#include "app/fileRead.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/util.h"
#include "scripttools/mergeHookScripts.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <json/json.h>

#include <cassert>
#include <sstream>

ScriptHooksManager* g_scriptHooksManager = nullptr;

const LogKind g_missingHookScripts{QT_TRANSLATE_NOOP("Log", "... and %L1 more hook scripts not found")};

const char* const ScriptHooksManager::s_hooksFile = "config/scripthooks.json";

ScriptHooksManager::ScriptHooksManager() : m_root(new ScriptEventTreeNode(SHE_MAX)) {}

ScriptEventTreeNode* ScriptHooksManager::getEventNode(_scriptHookEventType type) const
{
    for (int i = 0; i < m_root->childCount(); i++) {
        if (m_root->child(i)->type() == type && type != SHE_MAX)
            return m_root->child(i);
    }
    return nullptr;
}

bool ScriptHooksManager::hasRunnableScript(_scriptHookEventType type) const
{
    const ScriptEventTreeNode* node = getEventNode(type);
    if (!node)
        return false;
    for (int i = 0; i < node->childCount(); i++) {
        const ScriptEventTreeNode* script = node->child(i);
        // The missing mark dates from buildTree, so the disk is asked only about marked scripts;
        // an unmarked one counts as runnable without a look.
        if (!script->isMissing() || QFileInfo::exists(script->scriptfile()))
            return true;
    }
    return false;
}

void ScriptHooksManager::refreshEntries()
{
    m_root.reset(new ScriptEventTreeNode(SHE_MAX));
    for (int i = 0; i < SHE_MAX; i++)
        m_root->addChild(new ScriptEventTreeNode(_scriptHookEventType(i)));
}

namespace {

QString hooksPath()
{
    return QString::fromLatin1(ScriptHooksManager::s_hooksFile);
}

// Missing is apart from Unreadable because a file that is not there has no text to lose: load()
// logs no error for it. Read also covers a file whose misshapen parts were skipped.
enum class HooksRead { Read, Missing, Unreadable };

// The scripts the hooks file lists, by event; for Unreadable, reason says why.
HooksRead readHooksFile(ScriptHooksManager::EventScripts& scripts, QString& reason)
{
    // Emptied before anything can fail, so the caller gets empty lists, not old ones, with Missing
    // and Unreadable.
    scripts = {};
    QByteArray text;
    switch (readRegularFile(hooksPath(), g_maxSettingsFileBytes, text, reason)) {
    case FileRefusal::None:
        break;
    case FileRefusal::Missing:
        reason.clear();
        return HooksRead::Missing;
    default:
        return HooksRead::Unreadable;
    }

    Json::Value root;
    std::string errors;
    if (!parseJson(std::string_view(text.constData(), size_t(text.size())), root, errors)) {
        reason = QObject::tr("Failed to parse JSON from file '%1' : %2").arg(hooksPath(), QString::fromStdString(errors));
        return HooksRead::Unreadable;
    }

    // The file is user input: anything of the wrong shape is reported and skipped, never trusted.
    const Json::Value& events = jsonMember(root, "events");
    if (events.isNull())
        return HooksRead::Read;
    if (!events.isArray()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring \"events\" of '%1': not a list").arg(hooksPath()));
        return HooksRead::Read;
    }
    const JsonReadRule textOnly;
    for (const Json::Value& element : events) {
        const Json::Value& triggerValue = jsonMember(element, "trigger");
        if (triggerValue.isNull())
            continue;
        std::string triggerText;
        if (!jsonToString(triggerValue, triggerText, textOnly)) {
            g_log.log(LL_WARNING, QObject::tr("Ignoring a script hook whose trigger is not a text"));
            continue;
        }
        const QString trigger = QString::fromStdString(triggerText);
        g_log.log(LL_DEBUG, QStringLiteral("Hook event: %1").arg(trigger));
        const _scriptHookEventType type = getScriptHookInternalTypeFromName(trigger);
        // Must come before the lookup below: the array has SHE_MAX lists, so SHE_MAX as an index
        // is one past its end.
        if (type == SHE_MAX) {
            g_log.log(LL_ERROR, QObject::tr("Ignoring unknown script hook event: %1").arg(trigger));
            continue;
        }
        QStringList& eventScripts = scripts[type];
        // The last entry for an event wins. With [a.ks, b.ks] under a trigger and later [c.ks]
        // under the same one, only c.ks remains; a later entry without a list of scripts leaves
        // the event empty.
        eventScripts.clear();
        const Json::Value& paths = jsonMember(element, "scripts");
        if (paths.isNull())
            continue;
        if (!paths.isArray()) {
            g_log.log(LL_WARNING, QObject::tr("Ignoring the scripts of hook event %1: not a list").arg(trigger));
            continue;
        }
        for (const Json::Value& path : paths) {
            std::string scriptText;
            if (!jsonToString(path, scriptText, textOnly)) {
                g_log.log(LL_WARNING, QObject::tr("Ignoring a script of hook event %1: not a text").arg(trigger));
                continue;
            }
            eventScripts << QString::fromStdString(scriptText);
            g_log.log(LL_DEBUG, QStringLiteral("    Script: %1").arg(eventScripts.last()));
        }
    }
    return HooksRead::Read;
}

} // namespace

void ScriptHooksManager::buildTree(const EventScripts& scripts)
{
    refreshEntries();
    LogRepeats missing(g_missingHookScripts);
    for (int type = 0; type < SHE_MAX; type++) {
        // Not null here: refreshEntries has just made a node for each type below SHE_MAX.
        ScriptEventTreeNode* eventNode = getEventNode(_scriptHookEventType(type));
        for (const QString& script : scripts[type]) {
            auto* node = new ScriptEventTreeNode(script);
            eventNode->addChild(node);
            if (QFileInfo::exists(script)) {
                node->setNameFromContentsOfScriptFile();
            } else {
                // The node stays in the tree, so the next save writes its path again and a file
                // away for a while does not lose its hook.
                node->setMissing(true);
                g_log.log(LL_ERROR, QObject::tr("Could not find script file '%1' for hook event %2")
                    .arg(script, getScriptHookInternalNameFromType(_scriptHookEventType(type))), g_missingHookScripts);
            }
        }
    }
}

ScriptHooksManager::EventScripts ScriptHooksManager::treeScripts() const
{
    EventScripts scripts;
    for (int type = 0; type < SHE_MAX; type++) {
        const ScriptEventTreeNode* eventNode = getEventNode(_scriptHookEventType(type));
        // Without event nodes, as before the first refresh, the lists come out empty.
        for (int i = 0; eventNode && i < eventNode->childCount(); i++)
            scripts[type] << eventNode->child(i)->scriptfile();
    }
    return scripts;
}

bool ScriptHooksManager::load()
{
    g_log.log(LL_DEBUG, QStringLiteral("Loading script hooks setup"));
    // Taken before the reading: a write in between shows as a change later.
    m_knownStamp = FileStamp::of(hooksPath());
    QString reason;
    const HooksRead read = readHooksFile(m_knownScripts, reason);
    // A missing file leaves this true. After an unreadable one it is false, which keeps fileNow()
    // from answering Known although the stamp has not changed.
    m_knownReadable = read != HooksRead::Unreadable;
    if (!m_knownReadable)
        g_log.log(LL_ERROR, reason);
    buildTree(m_knownScripts);
    return read == HooksRead::Read;
}

ScriptHooksManager::FileVersion ScriptHooksManager::fileNow() const
{
    FileVersion file;
    file.stamp = FileStamp::of(hooksPath());
    // A Known version comes back with empty lists, whatever the file holds; its scripts are not
    // meant to be used.
    if (file.stamp == m_knownStamp && m_knownReadable)
        return file;
    if (readHooksFile(file.scripts, file.reason) == HooksRead::Unreadable) {
        file.state = FileState::Unreadable;
        file.keptAs = backupFileName(hooksPath(), QFileInfo(hooksPath()).path());
    } else {
        // A file that is gone also ends here, as Changed with empty lists, so merging treats its
        // scripts as taken out by the other side.
        file.state = FileState::Changed;
    }
    return file;
}

void ScriptHooksManager::mergeFile(const FileVersion& file)
{
    // Taken before buildTree below throws the edited tree away.
    const EventScripts ours = treeScripts();
    EventScripts merged;
    for (int type = 0; type < SHE_MAX; type++)
        merged[type] = mergeHookScripts(m_knownScripts[type], ours[type], file.scripts[type]);
    buildTree(merged);
    // The record becomes what the file holds, not the merged result, which is still unwritten. If
    // the file lists [a, c] and the merged tree differs, [a, c] is the base for the next merge,
    // and fileNow() answers Known until the file changes again.
    m_knownStamp = file.stamp;
    m_knownScripts = file.scripts;
    m_knownReadable = true;
}

bool ScriptHooksManager::save(bool keepUnreadable)
{
    Json::Value root;
    // With no scripts at all this null is what gets written, and readHooksFile takes it as no
    // events. The first append below turns it into an array.
    root["events"] = Json::Value::null;
    for (int i = 0; i < SHE_MAX; i++) {
        const ScriptEventTreeNode* eventNode = getEventNode(_scriptHookEventType(i));
        // Events without scripts are left out; reading starts from empty lists, so they come back
        // the same.
        if (!eventNode || eventNode->childCount() == 0)
            continue;
        Json::Value entry;
        entry["trigger"] = getScriptHookInternalNameFromType(_scriptHookEventType(i)).toStdString();
        Json::Value scripts(Json::arrayValue);
        for (int j = 0; j < eventNode->childCount(); j++) {
            const ScriptEventTreeNode* contentNode = eventNode->child(j);
            assert(contentNode->type() == SHE_MAX);
            scripts.append(contentNode->scriptfile().toUtf8().toStdString());
        }
        entry["scripts"] = scripts;
        root["events"].append(entry);
    }
    std::ostringstream text;
    Json::StyledStreamWriter("  ").write(text, root);
    const std::string bytes = text.str();

    const QString path = hooksPath();
    const auto fail = [&](const QString& message) {
        g_log.log(LL_ERROR, message);
        userInterface().showMessageBox(UserInterface::Critical, QStringLiteral("K.E.L.P"), message);
        return false;
    };
    // Started in a folder of one's own there is no config/ yet; without it
    // the hooks could never be kept. The writer's own reason goes to DEBUG.
    QDir().mkpath(QFileInfo(path).path());
    // Declared outside the block because it has to last beyond the write: the copy is made before
    // the file is replaced, and keep() is called only once the new file is in place.
    std::unique_ptr<PendingBackup> unreadable;
    if (keepUnreadable) {
        unreadable = std::make_unique<PendingBackup>(path, QFileInfo(path).path());
        if (!unreadable->made())
            return fail(QObject::tr("Could not keep a copy of '%1', so it was not replaced.").arg(path));
    }
    if (!writeFileAtomically(path, bytes, LL_DEBUG))
        return fail(QObject::tr("Could not open file '%1' for writing.").arg(path));
    // By now the hooks are written, so a copy that could not be kept is only a warning and save()
    // still returns true.
    if (unreadable && unreadable->keep())
        g_log.log(LL_INFO, QObject::tr("The script hooks file kelp could not read is kept as '%1'.")
                               .arg(unreadable->keptAs()));
    else if (unreadable)
        g_log.log(LL_WARNING, QObject::tr("The script hooks file kelp could not read was not kept: %1.")
                                  .arg(unreadable->failure()));
    // Stamped after the write; the stamp from before it would make kelp's own file look like
    // another writer's change.
    m_knownStamp = FileStamp::of(path);
    m_knownScripts = treeScripts();
    m_knownReadable = true;
    return true;
}
