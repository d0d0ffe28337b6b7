#ifndef SCRIPTCOMMAND_H
#define SCRIPTCOMMAND_H

#include "app/ScopedValue.h"

#include <QString>
#include <QStringList>
#include <QUndoCommand>

class EditorDocument;
class MetaItem;
class QUndoStack;

// While set, the document's setters push undo commands; off during undo, redo
// and file opening.
extern bool g_enableCommandRecording;
// While clear, a command's undo and redo do nothing; cleared around each push
// because the change has been applied already.
extern bool g_enableCommandExecution;
// Nesting depth of beginNestedMacro / endNestedMacro.
extern int g_enableCommandMacro;

// Only the outermost call names the undo step, and the step opens on the
// stack with its first command: one that recorded nothing leaves no step, so
// the redo history and the saved state stay as they were. An end without a
// begin is a programming error: it stops a debug build and is ignored in a
// release build, so the depth never goes below zero.
void beginNestedMacro(QUndoStack* stack, QString text);
void endNestedMacro(QUndoStack* stack);
// Every command reaches a document's stack through here, so that it opens
// the pending step first.
void pushUndoCommand(QUndoStack* stack, QUndoCommand* command);

// begin/endNestedMacro for one scope, so every path out closes what it opened.
// Does nothing when constructed with active false.
class NestedMacro
{
public:
    NestedMacro(QUndoStack* stack, const QString& text, bool active = true);
    ~NestedMacro();
    NestedMacro(const NestedMacro&) = delete;
    NestedMacro& operator=(const NestedMacro&) = delete;

private:
    QUndoStack* m_stack;
};

// Clears g_enableCommandExecution for one scope and restores it, so pushing a
// command does not apply its change a second time.
class ExecutionOff : public ScopedValue<bool>
{
public:
    ExecutionOff() : ScopedValue(g_enableCommandExecution, false) {}
};

// The script expression that fetches the item: "getWorld()" for the world,
// "getBody(7)" and its siblings for the six kinds.
QString scriptToObtainMetaItem(EditorDocument* doc, MetaItem* item);

// Whether the step changes the scene: a ScriptCommand whose flag is set, or
// a step with such a child.
bool hasSceneChangingChildCommand(const QUndoCommand* command);

// An undo command whose redo and undo are script texts run by the document.
// All commands share one id, so the first command of a step absorbs the later
// ones; the joined texts are built when the step is first undone or redone.
class ScriptCommand : public QUndoCommand
{
public:
    ScriptCommand(EditorDocument* doc, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return 0; }
    bool mergeWith(const QUndoCommand* other) override;
    virtual void reconstructCommands();

    EditorDocument* document() const { return m_document; }
    // The step's texts, joined as undo and redo will run them.
    QString getRedoScript();
    QString getUndoScript();
    bool isSceneChanging() const { return m_sceneChanging; }
    // Statements that run after the command's own undo text (nothing for an
    // empty text): what the engine changed besides, such as a body it woke.
    // Called before the command is pushed.
    void appendToUndoScript(const QString& text);

protected:
    // The common end of every subclass constructor: the shown text, the DEBUG
    // line and the action log entry.
    void finishConstruction();

    EditorDocument* m_document;
    QString m_redoScript;
    QString m_undoScript;
    bool m_needsReconstruct;
    QStringList m_pendingRedoScripts;
    QStringList m_pendingUndoScripts;
    bool m_sceneChanging;

private:
    void run(const QString& script, const QString& progressText);
};

#endif
