/*
 * Keeps, for each thread, the name and the deadline of the unattended code it runs. A scope saves
 * both, sets its own and puts the saved ones back at its end, so scopes must close in the reverse
 * order of opening. scriptMayAct tests the name, unattendedScriptOverdue the deadline.
 */
#include "app/unattendedScripts.h"

#include "app/Log.h"

#include <QObject>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {
// Per thread: an unattended build on a worker leaves the GUI thread's own
// edits alone.
thread_local const char* t_unattended = nullptr;
// Steady-clock nanoseconds; none while no scope with a budget is open.
constexpr long long s_noDeadline = std::numeric_limits<long long>::max();
thread_local long long t_deadline = s_noDeadline;

long long now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

UnattendedScriptScope::UnattendedScriptScope(const char* what) : m_saved(t_unattended), m_savedDeadline(t_deadline)
{
    t_unattended = what;
}

UnattendedScriptScope::UnattendedScriptScope(const char* what, int budgetMs) : UnattendedScriptScope(what)
{
    // The smaller deadline wins, so an inner scope cannot extend an outer one: with 50 ms left
    // outside, a budget of 200 ms still ends after 50. The cast makes the product 64 bits wide, as
    // 5000 ms are already 5,000,000,000 ns.
    t_deadline = std::min(t_deadline, now() + (long long)budgetMs * 1000000);
}

UnattendedScriptScope::~UnattendedScriptScope()
{
    t_unattended = m_saved;
    t_deadline = m_savedDeadline;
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

bool unattendedScriptOverdue()
{
    return t_deadline != s_noDeadline && now() > t_deadline;
}
