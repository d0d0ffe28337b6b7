#ifndef SCRIPTCOMMAND_H
#define SCRIPTCOMMAND_H

#include <QString>
#include <QStringList>
#include <QUndoCommand>

class EditorDocument;
class QUndoStack;

// While set, the document's setters push undo commands; off during undo, redo
// and file opening.
extern bool g_enableCommandRecording;
// While clear, a command's undo and redo do nothing; cleared around each push
// because the change has been applied already.
extern bool g_enableCommandExecution;
// Nesting depth of beginNestedMacro / endNestedMacro.
extern int g_enableCommandMacro;

// Only the outermost call opens (and names) the undo step.
void beginNestedMacro(QUndoStack* stack, QString text);
void endNestedMacro(QUndoStack* stack);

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

    // The step's texts, joined as undo and redo will run them.
    QString getRedoScript();
    QString getUndoScript();
    bool isSceneChanging() const { return m_sceneChanging; }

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
    void run(const QString& script, const QString& progressFormat);
};

#endif
