// The editor view's side of the scene script panel: the panel shows the
// script of the active view's document.
#include "views/EditorView.h"

#include "app/AlsoInLogPanel.h"
#include "app/ProgressListener.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"
#include "scripttools/ScriptLibrary.h"

#include <QMutexLocker>
#include <QStatusBar>

void EditorView::storeScriptText()
{
    QMutexLocker locker(m_viewMutex);
    if (m_document && g_mainWindow)
        m_document->setScriptText(g_mainWindow->getScriptText());
}

QString EditorView::getScriptText()
{
    QMutexLocker locker(m_viewMutex);
    return m_document ? m_document->getScriptText() : QString();
}

void EditorView::updateScriptStatus()
{
    if (g_shuttingDown || g_disableUpdateAllToolbarStatus)
        return;
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return;
    // The compile builds the library's active script when there is one.
    ScriptLibraryEntry* entry = g_scriptLibrary ? g_scriptLibrary->getActiveEntry() : nullptr;
    if (entry && g_mainWindow)
        entry->setText(g_mainWindow->getScriptText());
    else
        storeScriptText();
    if (!g_mainWindow) {
        m_document->compileScript();
        return;
    }
    g_mainWindow->setScriptCompileStatusButton_StartCompile();
    const bool compiled = m_document->compileScript();
    g_mainWindow->setScriptCompileStatusButton_EndCompile();
    g_mainWindow->setScriptCompileStatusButtonIcon(compiled ? QStringLiteral(":/icons/tick-circle.png")
                                                            : QStringLiteral(":/icons/cross-circle.png"));
}

void EditorView::runScript()
{
    if (g_shuttingDown)
        return;
    QMutexLocker locker(m_viewMutex);
    if (!m_document || !m_document->isScriptCompiled() || !m_document->didScriptCompileSucceed())
        return;
    EditorDocument* document = m_document;
    QStatusBar* status = g_mainWindow ? g_mainWindow->statusBar() : nullptr;
    const QString before = status ? status->currentMessage() : QString();
    if (status)
        status->showMessage(tr("Running script..."));
    const int told = AlsoInLogPanel::made();
    {
        // The panels' rebuild after the run is part of the wait.
        ScopedWaiting waiting(tr("Running script..."));
        changeItemsWholesale([&] {
            document->runScript();
            setSelectionDirty();
        }, WC_REFRESH | WC_PAUSE_DISPLAYS);
    }
    if (status)
        status->showMessage(before);
    // A run that had an edit refused, or was cancelled, did not do what its
    // text says, and told so in the message log: the status icon shows it.
    const bool fellShort = AlsoInLogPanel::made() != told;
    if (g_mainWindow)
        g_mainWindow->setScriptCompileStatusButtonIcon(fellShort ? QStringLiteral(":/icons/cross-circle.png")
                                                                 : QStringLiteral(":/icons/tick-circle.png"));
}

void EditorView::onScriptTextChanged()
{
    if (g_shuttingDown || !g_mainWindow)
        return;
    QMutexLocker locker(m_viewMutex);
    if (!m_document || !g_makeDocumentScriptDirtyWhenTextEditChanges)
        return;
    m_document->setScriptTextDirty();
    g_mainWindow->updateWindowTitles(m_document);
}
