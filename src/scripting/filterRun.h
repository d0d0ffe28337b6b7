#ifndef FILTERRUN_H
#define FILTERRUN_H

#include "app/unattendedScripts.h"
#include "scripting/filterScripts.h"

#include <QString>

#include <functional>

namespace AngelScript {
class asIScriptContext;
}

// Filter code runs unattended (read-only) under the filter budget, counted
// from the scope's start.
class FilterRunScope
{
public:
    explicit FilterRunScope(FilterScriptKind kind);

private:
    UnattendedScriptScope m_unattended;
};

// Runs execute (a context's Execute, or a module's initialisers in it) as the
// running context, aborting at the first line past the budget; returns what
// execute returned. Logs nothing.
int runFilterContext(AngelScript::asIScriptContext* context, const std::function<int()>& execute);

// The one WARNING of a filter that ran past its budget: the script's kind and
// file and what of it ran.
void reportFilterOverrun(FilterScriptKind kind, const QString& path, const QString& what);

#endif
