/*
 * Carries progress from running work to a dialog, or keeps the interface alive while work blocks
 * its thread. The work calls reportProgress() or pollInPlaceWait(), which reach whatever
 * g_progressListener points to. ScopedProgress and ScopedWaiting install a listener there and
 * restore the previous one, so they must end in reverse order.
 */
#include "app/ProgressListener.h"

#include "app/UserInterface.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

bool g_allowProgressListenerUpdates = true;
ProgressListener* g_progressListener = nullptr;
int g_inPlaceWaitPollMs = 100;

ProgressListener::ProgressListener(QObject* dialog) : m_dialog(dialog)
{
}

ProgressListener::~ProgressListener() = default;

void ProgressListener::incrementProgress(int n)
{
    if (!g_allowProgressListenerUpdates)
        return;
    m_progress += n;
    // Invoked by name, so a dialog living on another thread gets the running total through that
    // thread's event loop.
    if (m_dialog)
        QMetaObject::invokeMethod(m_dialog, "setValue", Q_ARG(int, m_progress));
}

void reportProgress()
{
    if (g_progressListener)
        g_progressListener->incrementProgress(1);
}

void pollInPlaceWait()
{
    if (g_progressListener)
        g_progressListener->poll();
}

ScopedProgress::ScopedProgress(const QString& label, int maximum, bool withDialog, int minimumDurationMs)
    : m_previous(g_progressListener), m_dialog(nullptr)
{
    if (withDialog)
        m_dialog = userInterface().createProgressDialog(label, maximum, minimumDurationMs);
    m_listener = new ProgressListener(m_dialog);
    g_progressListener = m_listener;
}

ScopedProgress::~ScopedProgress()
{
    // The global is restored before the listener it points to is deleted.
    g_progressListener = m_previous;
    delete m_listener;
    delete m_dialog;
}

ScopedWaiting::ScopedWaiting(const QString& label, bool cancellable)
    : ProgressListener(nullptr), m_previous(g_progressListener), m_thread(QThread::currentThread()),
      m_lastPoll(std::chrono::steady_clock::now())
{
    userInterface().beginWaiting(label, cancellable);
    g_progressListener = this;
}

ScopedWaiting::~ScopedWaiting()
{
    // Uninstalled before pumping, so events handled there report to the previous listener.
    g_progressListener = m_previous;
    UserInterface& ui = userInterface();
    ui.endWaiting();
    ui.pumpEvents();
}

void ScopedWaiting::incrementProgress(int n)
{
    // A worker inside the work may report progress of its own: polls are
    // this thread's.
    if (QThread::currentThread() != m_thread)
        return;
    ProgressListener::incrementProgress(n);
    poll();
}

void ScopedWaiting::poll()
{
    if (QThread::currentThread() != m_thread)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPoll < std::chrono::milliseconds(g_inPlaceWaitPollMs))
        return;
    // Set before pumping, so a poll made by a pumped event within the interval returns early. At
    // 100 ms, a call 99 ms after the last pump began does nothing.
    m_lastPoll = now;
    userInterface().pumpWhileWaiting(m_poll++);
}
