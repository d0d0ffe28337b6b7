#ifndef HELDREPLAYS_H
#define HELDREPLAYS_H

#include "document/EditorDocument.h"
#include "document/ScriptReplay.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace windowtest {

// The replayed text with the call hold (a script function the test
// registers, which waits for the test) after the middle one of its lines
// that add or delete fixtures: its selection lines come first, all in one
// half.
inline QString heldHalfway(const QString& text, const QString& hold)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    QList<int> changing;
    for (int i = 0; i < lines.size(); i++) {
        if (lines[i].contains(QLatin1String(".delete();")) || lines[i].contains(QLatin1String(".addFixture(")))
            changing << i;
    }
    if (!changing.isEmpty())
        lines.insert(changing[changing.size() / 2] + 1, hold);
    return lines.join(QLatin1Char('\n'));
}

// While it lives, undo and redo replay their texts through the script host
// with the hold line in them.
class ReplaysHeldHalfway
{
public:
    explicit ReplaysHeldHalfway(const QString& hold)
    {
        setScriptReplayRunner([hold](EditorDocument* doc, const QString& text, const QString& progress) {
            return EditorDocument::runScript_oneOffContext(doc, heldHalfway(text, hold), QString(), progress, true);
        });
    }
    ~ReplaysHeldHalfway() { setScriptReplayRunner(ScriptReplayRunner()); }
    ReplaysHeldHalfway(const ReplaysHeldHalfway&) = delete;
    ReplaysHeldHalfway& operator=(const ReplaysHeldHalfway&) = delete;
};

} // namespace windowtest

#endif
