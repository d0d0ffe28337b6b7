#include "document/ScriptReplay.h"

#include "document/EditorDocument.h"

namespace {
ScriptReplayRunner g_replayRunner;
}

void setScriptReplayRunner(ScriptReplayRunner runner)
{
    g_replayRunner = std::move(runner);
}

bool replayScriptText(EditorDocument* doc, const QString& text, const QString& progressText)
{
    if (g_replayRunner)
        return g_replayRunner(doc, text, progressText);
    return EditorDocument::runScript_oneOffContext(doc, text, QString(), progressText);
}
