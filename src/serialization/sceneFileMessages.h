#ifndef SCENEFILEMESSAGES_H
#define SCENEFILEMESSAGES_H

#include <QString>

// The user-facing boxes of opening and saving scene files. The model core
// knows no widgets: the main window installs the hooks. Nothing is shown in the
// command-line mode, whose log already reports on standard error.
struct SceneFileMessageHooks {
    // A critical box titled "K.E.L.P" with an OK button.
    void (*showCritical)(const QString& text) = nullptr;
    // A Yes/No question; true for Yes.
    bool (*askYesNo)(const QString& title, const QString& text) = nullptr;
};
extern SceneFileMessageHooks g_sceneFileMessageHooks;

void showSceneFileMessage(const QString& text);
// True (go on) when no one can be asked.
bool askSceneFileQuestion(const QString& title, const QString& text);

#endif
