/*
 * Counts the steps of a long task and moves an optional progress dialog along with them. Each
 * ScopedProgress installs its own listener and remembers the one it displaced, so nested tasks
 * form a stack and must end in the reverse order of their start.
 */
#include "scripting/ProgressListener.h"

#include "mainwindow/MainWindow.h"

#include <QProgressDialog>

bool g_allowProgressListenerUpdates = true;
ProgressListener* g_progressListener = nullptr;

ProgressListener::ProgressListener(QProgressDialog* dialog) : m_dialog(dialog)
{
}

ProgressListener::~ProgressListener() = default;

void ProgressListener::incrementProgress(int n)
{
    if (!g_allowProgressListenerUpdates)
        return;
    m_progress += n;
    if (m_dialog)
        m_dialog->setValue(m_progress);
}

ScopedProgress::ScopedProgress(const QString& label, int maximum, bool withDialog)
    : m_previous(g_progressListener), m_dialog(nullptr)
{
    if (withDialog && g_mainWindow) {
        m_dialog = new QProgressDialog(label, QString(), 0, maximum, g_mainWindow);
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowTitle(QStringLiteral("K.E.L.P"));
        m_dialog->setMinimumDuration(500);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setValue(0);
    }
    m_listener = new ProgressListener(m_dialog);
    g_progressListener = m_listener;
}

ScopedProgress::~ScopedProgress()
{
    // The global is switched back before the delete, so it doesn't point at a dead listener; the
    // listener then goes before the dialog it points to.
    g_progressListener = m_previous;
    delete m_listener;
    delete m_dialog;
}
