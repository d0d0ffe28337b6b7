#ifndef SCENEFILEMESSAGES_H
#define SCENEFILEMESSAGES_H

#include "app/LogHold.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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
// True (go on) when no one can be asked. A question asked again while a
// GatheredSceneFileMessages lives gets the answer given the first time.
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
// asked at once, each once. Inner ones only add to the outermost.
class GatheredSceneFileMessages
{
public:
    GatheredSceneFileMessages();
    ~GatheredSceneFileMessages();
    GatheredSceneFileMessages(const GatheredSceneFileMessages&) = delete;
    GatheredSceneFileMessages& operator=(const GatheredSceneFileMessages&) = delete;

    // The one living on the calling thread that gathers; null when none.
    static GatheredSceneFileMessages* current();
    // Gathers the text; false when it was gathered before.
    bool add(const QString& text);
    // The answer given to the question while this one lived, if it was asked.
    std::optional<bool> answerGiven(const QString& question) const;
    void rememberAnswer(const QString& question, bool answer);

private:
    friend class TrialSceneReading;
    struct Trial {};
    // Gathers for a trial, the one living before it set aside until endTrial().
    explicit GatheredSceneFileMessages(Trial);
    // Gives the one set aside the answers, and with failed the messages.
    void endTrial(bool failed);

    bool m_outermost;
    bool m_trial = false;
    GatheredSceneFileMessages* m_before = nullptr;
    QStringList m_texts;
    QSet<QString> m_gathered;
    QHash<QString, bool> m_answers;
};

// A reading made to see whether a file reads, before the one that counts:
// Re-open reads the file into a scene of its own first, so that a file that
// no longer reads leaves the open scene as it was, and then into the open
// scene, which says the same. While one lives on a thread, what the reading
// there logs (LogHold, the thread its fixtures are built on included) and
// the messages it would show are held back, and given out if failed() is
// called; its answers to questions stand for the reading that follows in
// the GatheredSceneFileMessages around it.
class TrialSceneReading
{
public:
    TrialSceneReading() = default;
    ~TrialSceneReading();
    TrialSceneReading(const TrialSceneReading&) = delete;
    TrialSceneReading& operator=(const TrialSceneReading&) = delete;

    void failed() { m_failed = true; }

private:
    LogHold m_log;
    GatheredSceneFileMessages m_messages{GatheredSceneFileMessages::Trial()};
    bool m_failed = false;
};

// How many gathered messages one box names.
constexpr int g_maxListedSceneFileMessages = 10;

#endif
