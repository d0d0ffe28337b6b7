#ifndef RECORDEDSTEPS_H
#define RECORDEDSTEPS_H

#include "scriptHostScene.h"

#include "document/ScriptCommand.h"

#include <QUndoStack>

#include <string>

// A script host whose tests read the steps that scripts recorded.
struct RecordedStepsScene : ScriptHostScene
{
    // The scripts' expectations all held.
    void expectNoFailures()
    {
        EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("\n").toStdString();
    }
    int steps() { return doc.getUndoStack()->count(); }

    // The merged texts of step i: a step's commands merge into its first one,
    // whose texts are joined with line feeds; here without them.
    ScriptCommand* stepCommand(int i)
    {
        const QUndoCommand* c = doc.getUndoStack()->command(i);
        if (c->childCount())
            c = c->child(0);
        return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(c));
    }
    std::string redoText(int i) { return stepCommand(i)->getRedoScript().remove('\n').toStdString(); }
    std::string undoText(int i) { return stepCommand(i)->getUndoScript().remove('\n').toStdString(); }

    // The scene file's text, with the fixtures built as the editor builds them.
    std::string sceneText()
    {
        doc.reconstructB2Fixtures();
        return doc.writeMetaworld(QString()).toStyledString();
    }
};

#endif
