#ifndef SCRIPTHOOKSMANAGER_H
#define SCRIPTHOOKSMANAGER_H

#include <QString>
#include <QStringList>

#include <map>

// Which script files run on which hook event, in their order; read from the
// hooks file "config/scripthooks.json".
class ScriptHooksManager
{
public:
    static const char* const s_hooksFile;

    ScriptHooksManager() = default;

    // Reads the hooks file into a fresh set; false when it is missing or not
    // valid JSON (every event then has no scripts).
    bool load();

    // The scripts of an event, empty when it has none.
    QStringList scriptsOfEvent(const QString& event) const;

private:
    std::map<QString, QStringList> m_scriptsByEvent;
};

// The hooks, from start-up to shutdown; null in the command-line mode.
extern ScriptHooksManager* g_scriptHooksManager;

#endif
