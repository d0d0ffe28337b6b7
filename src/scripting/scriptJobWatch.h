#ifndef SCRIPTJOBWATCH_H
#define SCRIPTJOBWATCH_H

#include <functional>

// Told on the thread that asks for a script job, before the job starts and
// after it has ended, so that the window holds nothing of the scene the job
// may change or free meanwhile: its views drop their hover state (and, for a
// run, the mouse gestures in progress) and take them up again after. The
// worker's own notices of items going reach only the document.
enum class ScriptJobEdge {
    CompileBegins, // compiling only: the scene's items stay
    RunBegins,     // a run, which may add, change and delete items
    Ended,
};
using ScriptJobWatcher = std::function<void(ScriptJobEdge)>;

// One watcher (the main window's); an empty one for none.
void setScriptJobWatcher(ScriptJobWatcher watcher);

// Begins on construction, ends on every way out.
class ScriptJobNotice
{
public:
    explicit ScriptJobNotice(bool run);
    ~ScriptJobNotice();
    ScriptJobNotice(const ScriptJobNotice&) = delete;
    ScriptJobNotice& operator=(const ScriptJobNotice&) = delete;
};

#endif
