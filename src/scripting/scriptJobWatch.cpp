/*
 * Keeps one callback for the whole process and calls it as notice objects are created and
 * destroyed; while it is empty, notices do nothing.
 */
#include "scripting/scriptJobWatch.h"

namespace {

ScriptJobWatcher& watcher()
{
    static ScriptJobWatcher s_watcher;
    return s_watcher;
}

void tell(ScriptJobEdge edge)
{
    if (watcher())
        watcher()(edge);
}

} // namespace

void setScriptJobWatcher(ScriptJobWatcher w)
{
    watcher() = std::move(w);
}

ScriptJobNotice::ScriptJobNotice(bool run)
{
    tell(run ? ScriptJobEdge::RunBegins : ScriptJobEdge::CompileBegins);
}

ScriptJobNotice::~ScriptJobNotice()
{
    tell(ScriptJobEdge::Ended);
}
