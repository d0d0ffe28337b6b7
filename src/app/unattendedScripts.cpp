#include "app/unattendedScripts.h"

#include "app/Log.h"

#include <QObject>

namespace {
// Per thread: an unattended build on a worker leaves the GUI thread's own
// edits alone.
thread_local const char* t_unattended = nullptr;
} // namespace

UnattendedScriptScope::UnattendedScriptScope(const char* what) : m_saved(t_unattended)
{
    t_unattended = what;
}

UnattendedScriptScope::~UnattendedScriptScope()
{
    t_unattended = m_saved;
}

bool scriptMayAct(const char* function)
{
    if (!t_unattended)
        return true;
    g_log.log(LL_WARNING, QObject::tr("Refused %1 in %2: code that runs without being asked may not change the "
                                      "scene, open a dialog or write a file")
                              .arg(QLatin1String(function), QObject::tr(t_unattended)));
    return false;
}
