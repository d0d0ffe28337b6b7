#include "scripting/filterRun.h"

#include "app/Log.h"
#include "document/EditorDocument.h"
#include "scripting/script_item.h"

#include <angelscript.h>

#include <QObject>

using namespace AngelScript;

namespace {

const char* const s_filterWhat[FSK_COUNT] = {
    QT_TRANSLATE_NOOP("QObject", "the custom labels script"),
    QT_TRANSLATE_NOOP("QObject", "the property export filter script"),
    QT_TRANSLATE_NOOP("QObject", "the property display filter script"),
};

// The clock is read at every eighth line: a label function is a few lines,
// and reading it costs as much as running one.
thread_local unsigned t_linesSinceClock = 0;

void atEveryFilterLine(asIScriptContext* context, void*)
{
    releaseEndedStatementArrays(context);
    if (++t_linesSinceClock % 8 == 0 && unattendedScriptOverdue())
        context->Abort();
}

} // namespace

FilterRunScope::FilterRunScope(FilterScriptKind kind) : m_unattended(s_filterWhat[kind], g_filterScriptBudgetMs)
{
}

int runFilterContext(asIScriptContext* context, const std::function<int()>& execute)
{
    context->SetLineCallback(asFUNCTION(atEveryFilterLine), nullptr, asCALL_CDECL);
    EditorDocument::s_currentlyRunningScriptContext = context;
    const int result = execute();
    // The caller's scope puts back the context that ran before.
    EditorDocument::s_currentlyRunningScriptContext = nullptr;
    context->ClearLineCallback();
    return result;
}

void reportFilterOverrun(FilterScriptKind kind, const QString& path, const QString& what)
{
    g_log.log(LL_WARNING, QObject::tr("Stopped %1 of the %2 script '%3': it ran longer than %4 ms. It is not run "
                                      "again until the script is loaded again.")
                              .arg(what, filterScriptWord(kind), path, QString::number(g_filterScriptBudgetMs)));
}
