#include "serialization/sceneFileMessages.h"

#include "app/UserInterface.h"
#include "app/process.h"

#include <QObject>

void showSceneFileMessage(const QString& text)
{
    if (!g_nonInteractive)
        userInterface().showMessageBox(UserInterface::Critical, QStringLiteral("K.E.L.P"), text);
}

bool askSceneFileQuestion(const QString& title, const QString& text)
{
    if (g_nonInteractive)
        return true;
    return userInterface().askYesNo(title, text, true);
}

bool reloadScriptOnReopen(const QString& script, bool ask)
{
    QString editorText;
    // Nothing would be replaced: nothing to ask.
    if (g_nonInteractive || !userInterface().getScriptEditorText(editorText) || editorText.isEmpty()
        || editorText == script)
        return true;
    const bool yes = !ask || askSceneFileQuestion(QObject::tr("Re-load script from file"),
                                                  QObject::tr("Would you also like to reload the script from the file?\n"
                                                              "The currently active script will be replaced."));
    if (yes)
        userInterface().setScriptEditorText(script);
    return yes;
}
