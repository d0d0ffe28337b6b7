#ifndef PROGRESSLISTENER_H
#define PROGRESSLISTENER_H

#include <QString>

#include <chrono>

class QObject;
class QThread;

// While false, listeners neither count nor move their dialogs. True at start.
extern bool g_allowProgressListenerUpdates;

// Advances a progress dialog it does not own (any object with a setValue(int)
// slot, a QProgressDialog in the window); without a dialog it only counts.
class ProgressListener
{
public:
    explicit ProgressListener(QObject* dialog);
    virtual ~ProgressListener();
    ProgressListener(const ProgressListener&) = delete;
    ProgressListener& operator=(const ProgressListener&) = delete;

    virtual void incrementProgress(int n);
    // A poll of a wait, for work whose steps count toward no bar; a bar's
    // listener has none.
    virtual void poll() {}
    int getProgress() const { return m_progress; }

private:
    QObject* m_dialog;
    int m_progress = 0;
};

// The listener of the running long task; null when none.
extern ProgressListener* g_progressListener;

// One long task's progress for as long as it lives: its own listener is
// g_progressListener, and the one before is put back however the task ends.
// The dialog comes from the user interface, only when asked for (none in
// the command-line mode); it shows itself only when the task looks like
// taking longer than the minimum duration.
class ScopedProgress
{
public:
    ScopedProgress(const QString& label, int maximum, bool withDialog, int minimumDurationMs = 500);
    ~ScopedProgress();
    ScopedProgress(const ScopedProgress&) = delete;
    ScopedProgress& operator=(const ScopedProgress&) = delete;

    const ProgressListener* listener() const { return m_listener; }
    bool hasDialog() const { return m_dialog != nullptr; }

private:
    ProgressListener* m_previous;
    QObject* m_dialog;
    ProgressListener* m_listener;
};

// One step of the current listener's progress; nothing without one.
void reportProgress();

// A poll of the current wait for work done in place (below) from work that
// counts no step of its own, the panels' rebuild after an edit: nothing
// under a progress bar, whose maximum counts other steps (the panels' trees
// are also rebuilt as a scene opens), nor without a wait.
void pollInPlaceWait();

// The least time between two polls of a wait for work done in place (below):
// 100 ms, as the waits for workers poll. Tests set 0, so that every call of
// the work's progress is a poll and the dialog shows at the fifth.
extern int g_inPlaceWaitPollMs;

// Long work done in place on the window's thread, which would otherwise
// leave the window unanswering: for as long as it lives it is a wait, as
// one for a worker is (UserInterface::beginWaiting), under the waiting
// dialog's label. The work's progress calls (g_progressListener, its
// listener meanwhile) and pollInPlaceWait are the wait's polls, at most one
// per g_inPlaceWaitPollMs: the dialog shows at the fifth, and a wait for a
// worker inside the work shows it at its own fifth. Once shown, the dialog
// stays until the work ends, through every wait inside it. The end runs one
// last pass of events, which takes away from the window the input that came
// while the work held it. The calls do nothing without a window (the
// command line, the tests without one) and off its thread. A cancellable
// label shows the dialog's Cancel button, for work that stops at it.
class ScopedWaiting : public ProgressListener
{
public:
    explicit ScopedWaiting(const QString& label, bool cancellable = false);
    ~ScopedWaiting() override;

    void incrementProgress(int n) override;
    void poll() override;

private:
    ProgressListener* m_previous;
    QThread* m_thread;
    int m_poll = 0;
    std::chrono::steady_clock::time_point m_lastPoll;
};

#endif
