#ifndef SCRIPTREPLAY_H
#define SCRIPTREPLAY_H

#include <QString>

#include <functional>

class EditorDocument;

// The one place where undo and redo hand a step's script text to the script
// host: a one-off script of the document (EditorDocument::runScript_oneOffContext),
// with no undo step of its own. True when the text compiled and ran.
bool replayScriptText(EditorDocument* doc, const QString& text, const QString& progressText);

// Takes the script host's place for the replays until it is set back to an
// empty function, so tests can see the texts and choose the outcome.
using ScriptReplayRunner = std::function<bool(EditorDocument* doc, const QString& text, const QString& progressText)>;
void setScriptReplayRunner(ScriptReplayRunner runner);

#endif
