#ifndef UNATTENDEDSCRIPTS_H
#define UNATTENDEDSCRIPTS_H

// Script code that runs without anyone asking for it: a scene script's global
// initialisers while the script builds (when the scene opens, when its text
// changes) and the scene's filter scripts. A scene file can come from anyone,
// so such code may read the scene but may not change it, open a dialog or
// write a file.

// For the life of the scope, the calling thread runs unattended code; scopes
// nest. what names that code in the refusals and is kept, not copied: a
// literal marked for translation (QT_TRANSLATE_NOOP("QObject", ...)).
class UnattendedScriptScope
{
public:
    explicit UnattendedScriptScope(const char* what);
    // The same with a time budget: the code is overdue once budgetMs have
    // passed (or the budget of an enclosing scope ran out first).
    UnattendedScriptScope(const char* what, int budgetMs);
    ~UnattendedScriptScope();
    UnattendedScriptScope(const UnattendedScriptScope&) = delete;
    UnattendedScriptScope& operator=(const UnattendedScriptScope&) = delete;

private:
    const char* m_saved;
    long long m_savedDeadline;
};

// Asked by every script function that would change the scene, open a dialog
// or write a file, before it does anything: true on a thread that runs no
// unattended code; false, with a WARNING naming the function, on one that does.
bool scriptMayAct(const char* function);

// Whether the calling thread runs unattended code past its time budget: the
// line callbacks of script contexts abort then, nested ones included.
bool unattendedScriptOverdue();

#endif
