#ifndef SCRIPTRUN_H
#define SCRIPTRUN_H

#include "app/Log.h"
#include "app/ScopedValue.h"

#include <QByteArray>
#include <QString>

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
class CScriptBuilder;
}
class EditorDocument;

// For one build or run: every script function then works on doc. Holds the
// script-document mutex (where start-up made one) and puts back the document
// and the running context that were set before, so a query nested in a run
// on the same thread leaves the run around it intact.
class ScriptDocumentScope
{
public:
    explicit ScriptDocumentScope(EditorDocument* doc);
    ~ScriptDocumentScope();
    ScriptDocumentScope(const ScriptDocumentScope&) = delete;
    ScriptDocumentScope& operator=(const ScriptDocumentScope&) = delete;

private:
    EditorDocument* m_savedDocument;
    AngelScript::asIScriptContext* m_savedContext;
};

// Where log lines go while a script builds or runs, for the scope. Only the
// thread that asks for a script job sets it, around the whole job (a worker's
// writes would race the lines that thread logs while it waits); on any other
// thread this leaves it as it is.
class ScriptLogArea
{
public:
    explicit ScriptLogArea(_logOutputArea area);
    ~ScriptLogArea();
    ScriptLogArea(const ScriptLogArea&) = delete;
    ScriptLogArea& operator=(const ScriptLogArea&) = delete;

private:
    bool m_set;
    _logOutputArea m_saved;
};

// For its lifetime, the scripts the calling thread runs go on to their end
// whatever Cancel asks: what puts back a replay that stopped part way must
// not stop part way itself.
class CancelHeldOff
{
public:
    CancelHeldOff();

private:
    ScopedValue<bool> m_held;
};

// Starts module name in a builder that refuses the include lines it would
// otherwise resolve itself (relative to the working folder): the host
// expands its own, and a line it left is an error.
int startScriptModule(AngelScript::CScriptBuilder& builder, AngelScript::asIScriptEngine* engine, const char* name);

// Adds a section to the builder's module as CScriptBuilder::AddSectionFromMemory
// does (a length of 0: up to the first zero byte), with the accessors of the
// custom property definitions the text names registered first: every text
// built on a document's engine is added through here.
int addScriptSection(AngelScript::CScriptBuilder& builder, const char* name, const QByteArray& text,
                     unsigned int length, int lineOffset);

// Whether the running script is to stop: the user cancelled (unless
// CancelHeldOff) or unattended code is past its budget. The line callback
// aborts then; a native that works long asks it between its own steps.
bool scriptStopAsked();

// Executes the prepared context as the running one, aborting at the next line
// once scriptStopAsked; at every line it frees the arrays that ended
// statements were handed by reference and, on the window's thread, reports a
// step to the progress listener (a run's wait polls there). True only when it ran to its end;
// otherwise an ERROR says why (the exception text, the cancel, or the state
// it stopped in).
bool executeScriptContext(AngelScript::asIScriptContext* context);

// What a compile of the scene script builds: the script library's active
// entry when there is one, else the document's text, includes expanded;
// acceptable is false, with an ERROR, when it nests too deep to compile.
QString sceneScriptSource(EditorDocument* doc, bool& acceptable);

// Whether the text may open a dialog, which only the GUI thread can show: it
// names one of the query functions or a handle method that may ask the user.
bool scriptMayOpenDialog(const QString& text);

#endif
