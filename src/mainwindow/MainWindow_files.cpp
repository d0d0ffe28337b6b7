// The main window's stored geometry, the recent files of the File menu, the
// last session, the exports and the copies of a scene.
#include "mainwindow/MainWindow.h"

#include "app/Settings.h"
#include "app/sameFile.h"
#include "dialogs/screenFit.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/changedFileQuestion.h"
#include "ui_MainWindow.h"
#include "document/EditorDocument.h"
#include "serialization/sceneFileMessages.h"
#include "serialization/sceneFiles.h"
#include "views/EditorView.h"
#include "views/sceneFileTargets.h"


#include <QDockWidget>
#include <QFileInfo>
#include <QSettings>

void MainWindow::writePositionSettings()
{
    // Restoring moves and resizes the window; those events must not overwrite
    // the stored state before it has been read.
    if (m_restoringPosition)
        return;
    // What a move or resize still had to write is written now.
    m_positionWriteTimer.stop();
    const SettingsChange written = changeSettingsFile([this](QSettings& settings) {
        settings.beginGroup(QStringLiteral("mainwindow"));
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        settings.setValue(QStringLiteral("savestate"), saveState(0));
        settings.setValue(QStringLiteral("maximized"), isMaximized());
        if (!isMaximized()) {
            settings.setValue(QStringLiteral("pos"), pos());
            settings.setValue(QStringLiteral("size"), size());
        }
        settings.endGroup();
    });
    if (written == SettingsChange::Written)
        emit positionSettingsWritten();
}

void MainWindow::readPositionSettings()
{
    m_restoringPosition = true;
    readSettingsFile([this](QSettings& settings) {
        settings.beginGroup(QStringLiteral("mainwindow"));
        // Both check their data themselves.
        restoreGeometry(settings.value(QStringLiteral("geometry"), saveGeometry()).toByteArray());
        restoreState(settings.value(QStringLiteral("savestate"), saveState(0)).toByteArray(), 0);
        const QVariant position = settings.value(QStringLiteral("pos"));
        if (position.userType() == QMetaType::QPoint)
            move(position.toPoint());
        else if (position.isValid())
            reportUnusableSetting(QStringLiteral("mainwindow/pos"));
        const QVariant extent = settings.value(QStringLiteral("size"));
        if (extent.userType() == QMetaType::QSize)
            resize(extent.toSize());
        else if (extent.isValid())
            reportUnusableSetting(QStringLiteral("mainwindow/size"));
        // Saved on a larger or another monitor, perhaps: the window and its
        // floating panels come back on this one.
        fitToAvailableScreen(this);
        for (QDockWidget* dock : findChildren<QDockWidget*>()) {
            if (dock->isFloating())
                fitToAvailableScreen(dock);
        }
        if (settings.value(QStringLiteral("maximized"), isMaximized()).toBool())
            showMaximized();
        settings.endGroup();
    });
    m_restoringPosition = false;
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (!m_restoringPosition)
        m_positionWriteTimer.start();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!m_restoringPosition)
        m_positionWriteTimer.start();
}

void MainWindow::fileMenuAboutToShow()
{
    updateRecentFileActions();
}

void MainWindow::updateRecentFileActions()
{
    if (m_recentFilesSeparator) {
        m_ui->menuFile->removeAction(m_recentFilesSeparator);
        delete m_recentFilesSeparator;
        m_recentFilesSeparator = nullptr;
    }
    for (QAction* action : qAsConst(m_recentFileActions)) {
        m_ui->menuFile->removeAction(action);
        delete action;
    }
    m_recentFileActions.clear();

    const int count = qMin(g_maxRecentlyOpenedFiles, g_recentlyOpenedFilesList.size());
    if (count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        const QString& path = g_recentlyOpenedFilesList.at(i);
        QAction* action = m_ui->menuFile->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        action->setData(path);
        connect(action, &QAction::triggered, this, &MainWindow::openRecentFile);
        m_recentFileActions.append(action);
    }
    m_recentFilesSeparator = m_ui->menuFile->addSeparator();
    // Exit stays the last entry.
    m_ui->menuFile->removeAction(m_ui->actionE_xit);
    m_ui->menuFile->addAction(m_ui->actionE_xit);
}

void MainWindow::openRecentFile()
{
    if (QAction* action = qobject_cast<QAction*>(sender()))
        m_ui->workspace->openFiles(QStringList() << action->data().toString());
}

void MainWindow::openFiles(QStringList files)
{
    if (refusedWhileJobRuns())
        return;
    m_ui->workspace->openFiles(files);
}

bool MainWindow::exportRawInfoOf(EditorView* view, bool quick)
{
    EditorDocument* doc = view->getDocument();
    if (!doc || refusedWhileJobRuns())
        return false;
    // A scene never exported asks for its file, quick or not.
    const QString path = view->getRawInfoFilename(quick);
    if (path.isEmpty() || refusedAsScenesFile(this, doc, path))
        return false;
    runExportHook(BEFORE_EXPORT, view);
    QString failure;
    // The objects' files are read again: those that do not open, in one box.
    GatheredSceneFileMessages oneBox;
    if (!exportRawInfo(doc, path, nullptr, &failure)) {
        showWriteFailure(tr("Raw info not exported"), path, failure);
        return false;
    }
    doc->rememberedFiles().rawInfoExport = path;
    showStatusLine(tr("Exported raw info to %1").arg(path));
    runExportHook(AFTER_EXPORT, view);
    return true;
}

void MainWindow::on_actionQuick_export_triggered()
{
    if (!finishOpenEdits())
        return;
    EditorView* view = m_ui->workspace->getActiveEditorView();
    if (view && exportRawInfoOf(view, true))
        executeSystemHooks_afterExport(view->getDocument());
}

void MainWindow::on_actionSave_rawInfo_triggered()
{
    if (!finishOpenEdits())
        return;
    EditorView* view = m_ui->workspace->getActiveEditorView();
    if (view && exportRawInfoOf(view, false))
        executeSystemHooks_afterExport(view->getDocument());
}

void MainWindow::on_actionSave_sourceCode_triggered()
{
    if (!finishOpenEdits())
        return;
    EditorView* view = m_ui->workspace->getActiveEditorView();
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    if (!doc || refusedWhileJobRuns())
        return;
    const QString path = view->getDumpFilename();
    if (path.isEmpty() || refusedAsScenesFile(this, doc, path))
        return;
    runExportHook(BEFORE_EXPORT, view);
    QString failure;
    GatheredSceneFileMessages oneBox;
    if (!exportSourceCode(doc, path, nullptr, &failure)) {
        showWriteFailure(tr("Source code not exported"), path, failure);
        return;
    }
    doc->rememberedFiles().sourceCodeExport = path;
    showStatusLine(tr("Exported source code to %1").arg(path));
    runExportHook(AFTER_EXPORT, view);
}

void MainWindow::on_action_SaveACopy_triggered()
{
    if (!finishOpenEdits())
        return;
    EditorView* view = m_ui->workspace->getActiveEditorView();
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    if (!doc || refusedWhileJobRuns())
        return;
    const QString path = view->getSaveACopyFilename();
    if (path.isEmpty() || refusedAsOtherScenesFile(this, doc, path))
        return;
    // A copy onto the scene's own file is a save of the scene: the version
    // it replaces is kept, and the scene is saved under its own name.
    if (namesSameFile(path, doc->getRealFilename())) {
        if (view->saveTo(doc->getRealFilename()))
            showStatusLine(tr("Saved the scene to its own file %1").arg(doc->getRealFilename()));
        return;
    }
    // The document keeps its own file, its stamp and its unsaved state.
    QString failure;
    if (!saveSceneInEditorFormat(doc, path, &failure)) {
        showWriteFailure(tr("Copy not saved"), path, failure);
        return;
    }
    doc->rememberedFiles().saveACopy = path;
    showStatusLine(tr("Saved a copy to %1").arg(path));
}

bool MainWindow::mayReplaceChangedFile(const QString& path)
{
    return askToReplaceChangedFile(this, path);
}
