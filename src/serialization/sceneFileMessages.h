#ifndef SCENEFILEMESSAGES_H
#define SCENEFILEMESSAGES_H

#include <QSet>
#include <QString>
#include <QStringList>

class EditorDocument;

// The user-facing boxes of opening and saving scene files, through the user
// interface. Nothing is shown in the command-line mode, whose log already
// reports on standard error.

// A critical box titled "K.E.L.P" with an OK button; gathered instead while
// a GatheredSceneFileMessages lives on the calling thread.
void showSceneFileMessage(const QString& text);
// The same, logged as an error first. A text already gathered is neither
// logged nor gathered again.
void reportSceneFileError(const QString& text);
// True (go on) when no one can be asked.
bool askSceneFileQuestion(const QString& title, const QString& text);
// After a scene was read again from its file: whether the file's script
// replaces the scene's own. Only the scene's script is at stake, so only
// where the script editor shows it, with another text, is the person asked
// (when ask is set; otherwise they agreed to lose the unsaved changes
// already), and Return keeps the text on screen. The editor then shows the
// scene's script as it ends. Elsewhere (a library script on screen, the
// command line) the file's wins: the scene had no unsaved changes or they
// were given up.
bool reloadScriptOnReopen(const EditorDocument* doc, const QString& script, bool ask);

// Opening a scene reads the scene file of each of its objects, and each
// object placing a file that is missing or broken would otherwise show a box
// of its own, in the middle of the opening and under its progress dialog.
// While one of these lives on a thread, that thread's scene file messages
// are gathered; when the outermost one goes, the reading is over and they
// are shown together in one box, queued for the window's event loop: the
// first g_maxListedSceneFileMessages, then how many more. Questions are still
// asked at once. Inner ones only add to the outermost.
class GatheredSceneFileMessages
{
public:
    GatheredSceneFileMessages();
    ~GatheredSceneFileMessages();
    GatheredSceneFileMessages(const GatheredSceneFileMessages&) = delete;
    GatheredSceneFileMessages& operator=(const GatheredSceneFileMessages&) = delete;

    // The outermost one living on the calling thread; null when none.
    static GatheredSceneFileMessages* current();
    // Gathers the text; false when it was gathered before.
    bool add(const QString& text);

private:
    bool m_outermost;
    QStringList m_texts;
    QSet<QString> m_gathered;
};

// How many gathered messages one box names.
constexpr int g_maxListedSceneFileMessages = 10;

#endif
