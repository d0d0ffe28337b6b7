#ifndef USERINTERFACE_H
#define USERINTERFACE_H

#include "app/scriptQuestion.h"

#include <QString>

#include <box2d/b2_math.h>

class EditorDocument;
class MetaItem;
class QObject;
struct MetaVertex;

// How every layer below the windows reaches the person at the screen: boxes
// and questions, the views' memory of items, the waiting and progress
// dialogs, the script editor. The main window installs its own once; until
// then, and in the command-line mode and the tests, the silent one answers:
// it shows nothing, asks no one (each question says what that means) and
// keeps no state, so any thread may call it.
class UserInterface
{
public:
    enum MessageIcon { Information, Warning, Critical };

    UserInterface() = default;
    virtual ~UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // The main window, as the parent object of the dialogs that the
    // user-interface layers below it open; null when there is none.
    virtual QObject* dialogParent();

    // ---- boxes

    // A modal box with an OK button, now; GUI thread.
    virtual void showMessageBox(MessageIcon icon, const QString& title, const QString& text);
    // A box shown on the GUI thread shortly afterwards, from any thread;
    // false when none will be shown.
    virtual bool queueMessageBox(MessageIcon icon, const QString& title, const QString& text);
    // A Yes/No question; true for Yes. Return and Enter give the default
    // answer; unattended is the answer when there is no one to ask.
    enum DefaultAnswer { DefaultYes, DefaultNo };
    virtual bool askYesNo(const QString& title, const QString& text, DefaultAnswer defaultAnswer, bool unattended);
    // A tip shown on the GUI thread shortly afterwards, with a "don't tell me
    // again" box that clears *showAgain (and writes the settings) when ticked.
    virtual void queueTip(const QString& title, const QString& text, bool* showAgain);

    // ---- the main window

    // A status bar text without time-out.
    virtual void showStatusMessage(const QString& text);

    // ---- the script editor of the main window

    // Flags a line of the script editor as holding an error.
    virtual void setScriptErrorLine(int line);
    // Empties the script feedback panel.
    virtual void clearScriptFeedback();
    // The script library's active entry, which the scene script compile takes
    // in place of the document's script: its text and the path of its file.
    // False when the library has no active entry.
    virtual bool getActiveLibraryScript(QString& text, QString& file);

    // The document's scene script as the editor shows it, with the edits
    // typed there; false when the editor shows something else (a library
    // script, another scene's) or there is no editor.
    virtual bool getShownSceneScript(const EditorDocument* doc, QString& text);
    // Shows the text as the document's scene script when the editor shows
    // that script; nothing otherwise.
    virtual void setShownSceneScript(const EditorDocument* doc, const QString& text);

    // ---- what scripts ask of the window (any thread)

    // The editor view of the active sub-window: its centre, the world height
    // it shows and its canvas height in pixels. False when there is none; the
    // scripts then see (0, 0), 1 and 1.
    virtual bool getActiveViewSpan(b2Vec2& center, float& height, float& pixelHeight);
    // The same view's centre and shown height; nothing without one.
    virtual void setActiveViewCenter(b2Vec2 center);
    virtual void setActiveViewHeight(float height);
    // The world point under the mouse when it last moved over a canvas; (0, 0) before that.
    virtual b2Vec2 getLastMousePosition();
    // The active editor view's edit mode ("BODY", "FIXTURE", ...); "" without one.
    virtual QString getCurrentEditMode();
    // The folder of the custom action whose script runs now; "" otherwise.
    virtual QString getCurrentActionMenuFolder();
    // Shows the question's dialog on the GUI thread and waits for the answer,
    // from any thread; a cancel leaves the answer as it was made. False when
    // there is no one to ask.
    virtual bool askScriptQuestion(const ScriptQuestion& question, ScriptAnswer& answer);

    // ---- what the views remember

    // An item or a vertex of the document is about to go: the views drop it.
    virtual void itemInvalidated(EditorDocument* doc, MetaItem* item);
    virtual void vertexInvalidated(EditorDocument* doc, const MetaVertex& vertex);
    // Any item being destroyed, whatever its document: hover and menu
    // targets forget it.
    virtual void itemDestroyed(MetaItem* item);
    // Makes the GL context of a view of the document current, so that its
    // textures can be deleted; nothing when no view is open.
    virtual void makeGLContextCurrent(EditorDocument* doc);

    // ---- waiting for a worker on the calling thread

    // Whether long work should run on a worker while the caller pumps (the
    // interactive window on its GUI thread); otherwise it runs in place.
    virtual bool pumpsWhileWaiting();
    // Paired: pushes the label of the waiting dialog (not shown yet; with a
    // Cancel button for work that can stop early) ...
    virtual void beginWaiting(const QString& label, bool cancellable = false);
    // ... about every 100 ms, poll counting from 0: at the fifth the dialog
    // shows, then queued log lines reach their panels and pending events run ...
    virtual void pumpWhileWaiting(int poll);
    // ... and pops the label; the dialog goes with the last one.
    virtual void endWaiting();
    // One pass of the pump alone: queued log lines to their panels, pending
    // events (no user input but the waiting dialog's) run once.
    virtual void pumpEvents();

    // ---- progress of a long load

    // A window-modal progress dialog under the main window, no cancel button,
    // range 0 to maximum, that shows itself after the minimum duration; the
    // caller deletes it. Null when there is no window.
    virtual QObject* createProgressDialog(const QString& label, int maximum, int minimumDurationMs);
};

// The installed interface, or the silent one.
UserInterface& userInterface();
// Installs ui (null: the silent one again) and returns the one installed
// before (null for the silent one).
UserInterface* installUserInterface(UserInterface* ui);

#endif
