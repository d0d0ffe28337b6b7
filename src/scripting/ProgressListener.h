#ifndef PROGRESSLISTENER_H
#define PROGRESSLISTENER_H

#include <QString>

class QProgressDialog;

// While false, listeners neither count nor move their dialogs. True at start.
extern bool g_allowProgressListenerUpdates;

// Advances a progress dialog it does not own; without a dialog it only counts.
class ProgressListener
{
public:
    explicit ProgressListener(QProgressDialog* dialog);
    virtual ~ProgressListener();
    ProgressListener(const ProgressListener&) = delete;
    ProgressListener& operator=(const ProgressListener&) = delete;

    virtual void incrementProgress(int n);
    int getProgress() const { return m_progress; }

private:
    QProgressDialog* m_dialog;
    int m_progress = 0;
};

// The listener of the running long task; null when none.
extern ProgressListener* g_progressListener;

// One long task's progress for as long as it lives: its own listener is
// g_progressListener, and the one before is put back however the task ends.
// The dialog (window-modal, under the main window, no cancel button) is made
// only when asked for and a main window exists; it shows itself only when the
// task looks like taking more than half a second.
class ScopedProgress
{
public:
    ScopedProgress(const QString& label, int maximum, bool withDialog);
    ~ScopedProgress();
    ScopedProgress(const ScopedProgress&) = delete;
    ScopedProgress& operator=(const ScopedProgress&) = delete;

    const ProgressListener* listener() const { return m_listener; }
    bool hasDialog() const { return m_dialog != nullptr; }

private:
    ProgressListener* m_previous;
    QProgressDialog* m_dialog;
    ProgressListener* m_listener;
};

#endif
