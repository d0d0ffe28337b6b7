#include "serialization/sceneFileMessages.h"

#include "app/main_ni.h"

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
