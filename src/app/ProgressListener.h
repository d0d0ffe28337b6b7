#ifndef PROGRESSLISTENER_H
#define PROGRESSLISTENER_H

#include <QString>

class QObject;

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

#endif
