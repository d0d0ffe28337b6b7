#include "scripttools/ScriptHooksManager.h"

#include "app/Log.h"
#include "app/fileRead.h"
#include "app/jsonparse.h"
#include "app/jsonread.h"

#include <QFileInfo>
#include <QObject>

#include <json/json.h>

ScriptHooksManager* g_scriptHooksManager = nullptr;

const char* const ScriptHooksManager::s_hooksFile = "config/scripthooks.json";

bool ScriptHooksManager::load()
{
    m_scriptsByEvent.clear();
    g_log.log(LL_DEBUG, "Loading script hooks setup");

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

    // The file is user input: anything of the wrong shape is skipped, never trusted.
    const Json::Value& events = root.isObject() ? root["events"] : Json::Value::nullSingleton();
    if (!events.isArray())
        return true;
    JsonReadRule textOnly;
    textOnly.null = JsonNull::Refused;
    for (const Json::Value& element : events) {
        std::string triggerText;
        if (!jsonToString(jsonMember(element, "trigger"), triggerText, textOnly))
            continue;
        const QString trigger = QString::fromStdString(triggerText);
        g_log.log(LL_DEBUG, QStringLiteral("Hook event: %1").arg(trigger));
        QStringList& scripts = m_scriptsByEvent[trigger];
        scripts.clear();
        const Json::Value& paths = jsonMember(element, "scripts");
        if (!paths.isArray())
            continue;
        for (const Json::Value& path : paths) {
            std::string scriptText;
            if (!jsonToString(path, scriptText, textOnly))
                continue;
            const QString script = QString::fromStdString(scriptText);
            g_log.log(LL_DEBUG, QStringLiteral("    Script: %1").arg(script));
            if (QFileInfo::exists(script))
                scripts.append(script);
            else
                g_log.log(LL_ERROR, QObject::tr("Could not find script file '%1' for hook event %2")
                    .arg(script, trigger));
        }
    }
    return true;
}

QStringList ScriptHooksManager::scriptsOfEvent(const QString& event) const
{
    const auto found = m_scriptsByEvent.find(event);
    return found == m_scriptsByEvent.end() ? QStringList() : found->second;
}
