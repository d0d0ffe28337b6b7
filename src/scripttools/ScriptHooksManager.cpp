#include "scripttools/ScriptHooksManager.h"

#include "app/Log.h"
#include "app/fileRead.h"
#include "app/UserInterface.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/util.h"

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

bool ScriptHooksManager::load()
{
    refreshEntries();
    g_log.log(LL_DEBUG, QStringLiteral("Loading script hooks setup"));

    QByteArray text;
    QString refusal;
    switch (readRegularFile(QString::fromLatin1(s_hooksFile), g_maxSettingsFileBytes, text, refusal)) {
    case FileRefusal::None:
        break;
    case FileRefusal::Missing:
        return false;
    default:
        g_log.log(LL_ERROR, refusal);
        return false;
    }

    Json::Value root;
    std::string errors;
    if (!parseJson(std::string_view(text.constData(), size_t(text.size())), root, errors)) {
        g_log.log(LL_ERROR, QObject::tr("Failed to parse JSON from file '%1' : %2")
            .arg(QString::fromLatin1(s_hooksFile), QString::fromStdString(errors)));
        return false;
    }

    // The file is user input: anything of the wrong shape is reported and skipped, never trusted.
    const Json::Value& events = jsonMember(root, "events");
    if (events.isNull())
        return true;
    if (!events.isArray()) {
        g_log.log(LL_WARNING, QObject::tr("Ignoring \"events\" of '%1': not a list")
            .arg(QString::fromLatin1(s_hooksFile)));
        return true;
    }
    JsonReadRule textOnly;
    textOnly.null = JsonNull::Refused;
    LogRepeats missing(g_missingHookScripts);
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
        ScriptEventTreeNode* eventNode = getEventNode(getScriptHookInternalTypeFromName(trigger));
        if (!eventNode) {
            g_log.log(LL_ERROR, QObject::tr("Ignoring unknown script hook event: %1").arg(trigger));
            continue;
        }
        eventNode->clear();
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
            const QString script = QString::fromStdString(scriptText);
            g_log.log(LL_DEBUG, QStringLiteral("    Script: %1").arg(script));
            auto* node = new ScriptEventTreeNode(script);
            eventNode->addChild(node);
            if (QFileInfo::exists(script)) {
                node->setNameFromContentsOfScriptFile();
            } else {
                node->setMissing(true);
                g_log.log(LL_ERROR, QObject::tr("Could not find script file '%1' for hook event %2")
                    .arg(script, trigger), g_missingHookScripts);
            }
        }
    }
    return true;
}

bool ScriptHooksManager::save() const
{
    Json::Value root;
    root["events"] = Json::Value::null;
    for (int i = 0; i < SHE_MAX; i++) {
        const ScriptEventTreeNode* eventNode = getEventNode(_scriptHookEventType(i));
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

    const QString path = QString::fromLatin1(s_hooksFile);
    // Started in a folder of one's own there is no config/ yet; without it
    // the hooks could never be kept. The writer's own reason goes to DEBUG.
    QDir().mkpath(QFileInfo(path).path());
    if (!writeFileAtomically(path, bytes, LL_DEBUG)) {
        const QString message = QObject::tr("Could not open file '%1' for writing.").arg(path);
        g_log.log(LL_ERROR, message);
        userInterface().showMessageBox(UserInterface::Critical, QStringLiteral("K.E.L.P"), message);
        return false;
    }
    return true;
}
