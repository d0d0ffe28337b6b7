/*
 * Keeps three replaceable script runners and routes each replay to one of them. The runner set
 * through setScriptReplayRunner wins on both replay paths; without it each path falls back to its
 * own host, and the result is false when that is empty.
 */
#include "document/ScriptReplay.h"

namespace {
ScriptReplayRunner g_replayHost;
ScriptReplayRunner g_replayRunner;
ScriptReplayRunner g_inPlaceHost;
} // namespace

void setScriptReplayHost(ScriptReplayRunner host)
{
    g_replayHost = std::move(host);
}

void setScriptReplayRunner(ScriptReplayRunner runner)
{
    g_replayRunner = std::move(runner);
}

bool replayScriptText(EditorDocument* doc, const QString& text, const QString& progressText)
{
    if (g_replayRunner)
        return g_replayRunner(doc, text, progressText);
    if (g_replayHost)
        return g_replayHost(doc, text, progressText);
    return false;
}

void setScriptInPlaceReplayHost(ScriptReplayRunner host)
{
    g_inPlaceHost = std::move(host);
}

bool replayScriptTextInPlace(EditorDocument* doc, const QString& text)
{
    // An in-place replay shows no progress, so the runner gets an empty progress text.
    if (g_replayRunner)
        return g_replayRunner(doc, text, QString());
    if (g_inPlaceHost)
        return g_inPlaceHost(doc, text, QString());
    return false;
}
