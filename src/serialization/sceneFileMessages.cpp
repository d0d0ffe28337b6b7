#include "serialization/sceneFileMessages.h"

#include "app/main_ni.h"

#include <QObject>

SceneFileMessageHooks g_sceneFileMessageHooks;

void showSceneFileMessage(const QString& text)
{
    if (!g_nonInteractive && g_sceneFileMessageHooks.showCritical)
        g_sceneFileMessageHooks.showCritical(text);
}

bool askSceneFileQuestion(const QString& title, const QString& text)
{
    if (g_nonInteractive || !g_sceneFileMessageHooks.askYesNo)
        return true;
    return g_sceneFileMessageHooks.askYesNo(title, text);
}

bool reloadScriptOnReopen(const QString& script)
{
    const SceneFileMessageHooks& hooks = g_sceneFileMessageHooks;
    if (g_nonInteractive || !hooks.getScriptEditorText || hooks.getScriptEditorText().isEmpty())
        return true;
    const bool yes = askSceneFileQuestion(QObject::tr("Re-load script from file"),
                                          QObject::tr("Would you also like to reload the script from the file?\n"
                                                      "The currently active script will be replaced."));
    if (yes && hooks.setScriptEditorText)
        hooks.setScriptEditorText(script);
    return yes;
}
