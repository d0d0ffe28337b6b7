#include "app/ProgressListener.h"

#include "app/UserInterface.h"

#include <QMetaObject>
#include <QObject>

bool g_allowProgressListenerUpdates = true;
ProgressListener* g_progressListener = nullptr;

ProgressListener::ProgressListener(QObject* dialog) : m_dialog(dialog)
{
}

ProgressListener::~ProgressListener() = default;

void ProgressListener::incrementProgress(int n)
{
    if (!g_allowProgressListenerUpdates)
        return;
    m_progress += n;
    if (m_dialog)
        QMetaObject::invokeMethod(m_dialog, "setValue", Q_ARG(int, m_progress));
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
    g_progressListener = m_previous;
    delete m_listener;
    delete m_dialog;
}
