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
    return userInterface().askYesNo(title, text, UserInterface::DefaultYes, true);
}

bool reloadScriptOnReopen(const EditorDocument* doc, const QString& script, bool ask)
{
    QString shown;
    if (g_nonInteractive || !userInterface().getShownSceneScript(doc, shown) || shown == script)
        return true;
    // An empty editor loses nothing.
    const bool replace = shown.isEmpty() || !ask
                         || userInterface().askYesNo(QObject::tr("Re-load script from file"),
                                                     QObject::tr("Would you also like to reload the script from the file?\n"
                                                                 "The currently active script will be replaced."),
                                                     UserInterface::DefaultNo, true);
    if (replace)
        userInterface().setShownSceneScript(doc, script);
    return replace;
}
