#ifndef SCRIPTREPLAY_H
#define SCRIPTREPLAY_H

#include <QString>

#include <functional>

class EditorDocument;

// The one place where undo and redo hand a step's script text to the script
// host: a one-off script of the document, with no undo step of its own. True
// when the text compiled and ran; false without a host.
bool replayScriptText(EditorDocument* doc, const QString& text, const QString& progressText);

using ScriptReplayRunner = std::function<bool(EditorDocument* doc, const QString& text, const QString& progressText)>;

// The script host installs itself here when it builds a document's engine,
// which every document does on construction.
void setScriptReplayHost(ScriptReplayRunner host);

// The same on the calling thread and at once, inside a running script too
// (no wait for the script lock, no worker): how an edit refused as it ends
// is put back. The script host installs it beside the other.
bool replayScriptTextInPlace(EditorDocument* doc, const QString& text);
void setScriptInPlaceReplayHost(ScriptReplayRunner host);

// Takes the script host's place (for both) for the replays until it is set back to an
// empty function, so tests can see the texts and choose the outcome.
void setScriptReplayRunner(ScriptReplayRunner runner);

#endif
