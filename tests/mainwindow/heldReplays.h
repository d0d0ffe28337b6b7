#ifndef HELDREPLAYS_H
#define HELDREPLAYS_H

#include "mainwindow/windowTestSupport.h"

#include "document/EditorDocument.h"
#include "document/ScriptReplay.h"
#include "scripting/WaitingDialog.h"
#include "support/MainWindowFixture.h"

#include <angelscript.h>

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

// A new scene of boxes on a grid (x from -5 to 5, y from -rows to rows,
// both by 2) shown in the window, the undo panel asked to show, and hold on
// its engine as the script function `void name()`; null when that failed.
inline EditorView* showBoxesHolding(MainWindowFixture& window, int rows, const char* name, void (*hold)())
{
    auto* document = new EditorDocument;
    for (int x = -5; x <= 5; x += 2) {
        for (int y = -rows; y <= rows; y += 2)
            addBox(document, b2Vec2(float(x), float(y)));
    }
    EditorView* view = window.showScene(document);
    MainWindowFixture::activatedLongAgo(view);
    window.form()->undoStackDockWidget->show();
    EditorDocument* doc = view->getDocument();
    doc->updateScriptEngineIfNecessary();
    const QByteArray declaration = QByteArrayLiteral("void ") + name + QByteArrayLiteral("()");
    const int registered = doc->getScriptEngine()->RegisterGlobalFunction(
        declaration.constData(), AngelScript::asFUNCTION(hold), AngelScript::asCALL_CDECL);
    return registered >= 0 ? view : nullptr;
}

// The waiting box on the screen; null when there is none.
inline WaitingDialog* shownWaitingDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<WaitingDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace windowtest

#endif
