// The script panel's library row: which script the editor shows (the
// scratch-pad or a library file), the tag filter, and new, open and save.
#include "mainwindow/MainWindow.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "mainwindow/changedFileQuestion.h"
#include "scripttools/RedezozuviTextEdit.h"
#include "scripttools/ScriptFileWatch.h"
#include "scripttools/ScriptLibrary.h"
#include "ui_MainWindow.h"
#include "views/EditorView.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

// While this is false, a change of the combo's row still switches the editor but leaves the
// library's active entry as it is. refilterScriptLibraryCombobox holds it down while it rebuilds
// the rows.
bool g_switchActiveScriptWhenComboboxIndexChanges = true;

namespace {

// The entry a row names; null for the scratch-pad, a row without data and no row.
ScriptLibraryEntry* entryOfRow(const QComboBox* combo, int row)
{
    // itemData gives an invalid variant for a row out of range, so row -1 ends as null without a
    // check of its own. The scratch-pad's row does hold data, the number 0, which turns into null
    // as well.
    const QVariant data = combo->itemData(row);
    return data.isValid() ? reinterpret_cast<ScriptLibraryEntry*>(quintptr(data.toULongLong())) : nullptr;
}

// The row keeps the entry's bare address as a number and owns nothing. An entry must therefore
// stay alive for as long as a row names it, since updateScriptLibraryComboboxNames reads through
// the pointer.
QVariant rowData(const ScriptLibraryEntry* entry)
{
    return QVariant::fromValue(quint64(quintptr(entry)));
}

} // namespace

QString MainWindow::scratchPadText() const
{
    EditorDocument* doc = getActiveDocument();
    return tr("Scratch-pad%1").arg(doc ? tr(" - %1").arg(QFileInfo(doc->getFilename()).fileName()) : QString());
}

// Rebuilds the rows with the scratch-pad first, so row 0 is the one without an entry. Emptying the
// combo and adding its first row change the current index, to -1 and then to 0, and the combo
// signals both. The earlier choice is lost here; selectCurrentScriptLibraryEntryInCombobox brings
// it back.
void MainWindow::refreshScriptLibraryCombobox()
{
    if (!g_scriptLibrary)
        return;
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    combo->clear();
    combo->addItem(scratchPadText(), rowData(nullptr));
    // A filter that is on with no tag chosen hides nothing. With tags chosen, one in common is
    // enough: with "a" and "b" chosen, a script tagged only "b" is listed.
    const bool filtering = g_scriptTagFilterOn && !g_scriptTags.isEmpty();
    std::vector<ScriptLibraryEntry*> entries;
    g_scriptLibrary->getEntries(QStringList(), entries);
    for (ScriptLibraryEntry* entry : entries) {
        // Unsaved scripts are always listed: they could not be found otherwise.
        const bool listed = !filtering || entry->file().isEmpty()
                            || std::any_of(entry->tags().begin(), entry->tags().end(),
                                           [](const QString& tag) { return g_scriptTags.contains(tag); });
        if (listed)
            combo->addItem(entry->name(), rowData(entry));
    }
}

// Renames the rows in place. The current row stays, so unlike a rebuild this causes no switch of
// script.
void MainWindow::updateScriptLibraryComboboxNames()
{
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    for (int row = 0; row < combo->count(); ++row) {
        if (const ScriptLibraryEntry* entry = entryOfRow(combo, row))
            combo->setItemText(row, entry->name());
        else if (row == 0)
            combo->setItemText(row, scratchPadText());
    }
}

// Brings the library, the editor and the file watch in line with the row, in that order. Row -1,
// which the combo reports when it is emptied, counts as the scratch-pad.
void MainWindow::on_libraryScriptNameComboBox_currentIndexChanged(int row)
{
    ScriptLibraryEntry* entry = row < 0 ? nullptr : entryOfRow(m_ui->libraryScriptNameComboBox, row);
    if (g_switchActiveScriptWhenComboboxIndexChanges && g_scriptLibrary)
        g_scriptLibrary->setActiveEntry(entry);
    // Read before the editor switches below, so that the editor takes up the text as the file has
    // it now.
    readPickedScriptAgain(entry);
    if (entry)
        g_log.log(LL_DEBUG, QStringLiteral("Selected library script: %1").arg(entry->file()));
    else
        g_log.log(LL_DEBUG, QStringLiteral("Selected scratch-pad script"));
    m_ui->redezozuviTextEdit->switchToLibraryEntry(entry);
    // Comes after the switch, because the file to watch is taken from the entry the editor shows.
    watchShownScriptFile();
}

// The combo emits this for a pick of the row that is already current too, where
// currentIndexChanged stays silent. When the pick does change the row, currentIndexChanged comes
// first and has already read the file.
void MainWindow::on_libraryScriptNameComboBox_activated(int row)
{
    // The script shown, picked again: a newer file of it is shown now.
    ScriptLibraryEntry* entry = entryOfRow(m_ui->libraryScriptNameComboBox, row);
    if (readPickedScriptAgain(entry))
        m_ui->redezozuviTextEdit->switchToLibraryEntry(entry);
}

// Returns true only if the library read the entry's file again; the caller then has to hand the
// entry to the editor anew. The entry is null for the scratch-pad.
bool MainWindow::readPickedScriptAgain(ScriptLibraryEntry* entry)
{
    if (!g_scriptLibrary || !g_scriptLibrary->readAgainIfChanged(entry))
        return false;
    // The new text can bring another name and other tags, so both the rows and the tag list follow
    // it.
    updateScriptLibraryComboboxNames();
    g_scriptLibrary->updateAllTagsList();
    return true;
}

// Follows the entry in the editor, not the library's active one. The path is empty for the
// scratch-pad and for a script not saved yet.
void MainWindow::watchShownScriptFile()
{
    const ScriptLibraryEntry* entry = m_ui->redezozuviTextEdit->libraryEntry();
    m_shownScriptWatch->watch(entry ? entry->file() : QString());
}

// Asks the editor for the entry, just as watchShownScriptFile did when it chose the file.
void MainWindow::onShownScriptFileChanged()
{
    ScriptLibraryEntry* entry = m_ui->redezozuviTextEdit->libraryEntry();
    if (readPickedScriptAgain(entry))
        m_ui->redezozuviTextEdit->switchToLibraryEntry(entry);
}

// Moves the combo to the library's active entry and then switches the editor to it. An active
// entry without a row is given up for the scratch-pad.
void MainWindow::selectCurrentScriptLibraryEntryInCombobox()
{
    if (!g_scriptLibrary)
        return;
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    int found = -1;
    for (int row = 0; row < combo->count() && found < 0; ++row) {
        // The scratch-pad's null never counts as a match, so a hit is at row 1 or later and found
        // stays -1 otherwise.
        if (g_scriptLibrary->getActiveEntry() && entryOfRow(combo, row) == g_scriptLibrary->getActiveEntry())
            found = row;
    }
    if (found <= 0) {
        // The scratch-pad, or an entry the tag filter hides.
        g_scriptLibrary->setActiveEntry(nullptr);
        found = 0;
    }
    {
        // The signal is blocked and the slot called by hand below. setCurrentIndex emits nothing
        // when the row is already current, which would leave the editor behind; when the row does
        // change, the slot would run twice.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(found);
    }
    on_libraryScriptNameComboBox_currentIndexChanged(found);
}

void MainWindow::updateScriptLibraryButtons()
{
    if (!g_scriptLibrary)
        return;
    m_ui->newLibraryScriptButton->setEnabled(true);
    m_ui->openLibraryScriptButton->setEnabled(true);
    const ScriptLibraryEntry* active = g_scriptLibrary->getActiveEntry();
    // A library script can be saved only while it has unsaved changes, the scratch-pad whenever
    // there is a current editor view.
    m_ui->saveLibraryScriptButton->setEnabled(active ? active->dirty() : currentEditorView() != nullptr);

    QMenu* menu = m_scriptTagFilterButton->menu();
    // Later: a tag's own toggle ends up here while its action still signals.
    for (QAction* action : qAsConst(m_scriptTagActions)) {
        menu->removeAction(action);
        action->deleteLater();
    }
    m_scriptTagActions.clear();
    QStringList tags = g_scriptLibrary->allTags().values();
    // The tags come in no useful order. This sort goes by character code, so "Zoom" stands before
    // "alpha".
    std::sort(tags.begin(), tags.end());
    for (const QString& tag : qAsConst(tags)) {
        auto* action = new QAction(tag, menu);
        action->setCheckable(true);
        // Set before the connect: otherwise each chosen tag would run onScriptTag_toggled during
        // the rebuild, writing the settings and filtering the rows again.
        action->setChecked(g_scriptTags.contains(tag));
        connect(action, &QAction::toggled, this, &MainWindow::onScriptTag_toggled);
        menu->addAction(action);
        m_scriptTagActions.append(action);
    }
    updateScriptTagFilterButtonIcon();
}

void MainWindow::updateScriptTagFilterButtonIcon()
{
    // Only the number of chosen tags counts: 0, 1, and 2 or more each have their own icon.
    const int chosen = g_scriptTags.size();
    m_scriptTagFilterIcon = chosen == 0   ? QStringLiteral(":/icons/tags.png")
                            : chosen == 1 ? QStringLiteral(":/icons/tags1-label.png")
                                          : QStringLiteral(":/icons/tags-label.png");
    m_scriptTagFilterButton->setIcon(QIcon(m_scriptTagFilterIcon));
}

void MainWindow::refilterScriptLibraryCombobox()
{
    // The active script stays when it is still listed.
    ScopedValue<bool> keep(g_switchActiveScriptWhenComboboxIndexChanges, false);
    refreshScriptLibraryCombobox();
    selectCurrentScriptLibraryEntryInCombobox();
}

void MainWindow::onScriptTagFilterButton_toggled(bool on)
{
    // Set first, since the rebuild of the rows reads it.
    g_scriptTagFilterOn = on;
    writeSettings();
    updateScriptTagFilterButtonIcon();
    refilterScriptLibraryCombobox();
}

void MainWindow::onScriptTag_toggled(bool checked)
{
    // sender() is null unless a signal led here, so a direct call does nothing.
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString tag = action->text();
    // A tag is added only if it is not there yet, which keeps the count behind the filter icon
    // right.
    if (!checked)
        g_scriptTags.removeAll(tag);
    else if (!g_scriptTags.contains(tag))
        g_scriptTags.append(tag);
    writeSettings();
    updateScriptTagFilterButtonIcon();
    refilterScriptLibraryCombobox();
}

void MainWindow::on_newLibraryScriptButton_clicked()
{
    if (g_scriptLibrary)
        g_scriptLibrary->doNew();
}

void MainWindow::on_openLibraryScriptButton_clicked()
{
    if (g_scriptLibrary)
        g_scriptLibrary->doOpen();
}

void MainWindow::on_saveLibraryScriptButton_clicked()
{
    if (g_scriptLibrary)
        g_scriptLibrary->doSave();
    // A script saved for the first time has a file now.
    watchShownScriptFile();
    // The file just saved may be one that an open document uses as its label or filter script.
    checkDataPullScriptFilesForUpdates();
    updateAllToolbarStatusFromActiveSubwindow();
}

void MainWindow::openScriptFiles(const QStringList& paths)
{
    m_ui->redezozuviTextEdit->openFiles(paths);
}

// Documents are reached through their views, and one document can have several. Once reloaded it
// is skipped at its other views, so it is redrawn once, after the loop, for all of them.
void MainWindow::checkDataPullScriptFilesForUpdates()
{
    std::vector<EditorDocument*> reloaded;
    for (DocumentView* view : m_ui->workspace->getAllViewsForDocument(nullptr)) {
        EditorDocument* doc = view->getDocument();
        if (!doc || std::find(reloaded.begin(), reloaded.end(), doc) != reloaded.end())
            continue;
        // All three are asked: each reloads its own script.
        const bool labels = doc->checkReloadCustomLabelsScriptFile();
        const bool exportFilter = doc->checkReloadPropertyExportFilterScriptFile();
        const bool displayFilter = doc->checkReloadPropertyDisplayFilterScriptFile();
        if (labels || exportFilter || displayFilter)
            reloaded.push_back(doc);
    }
    for (EditorDocument* doc : reloaded)
        redrawAllViews(doc);
}

// Flips the flag before the layout is updated, since updateScriptSplitterSizes reads it.
void MainWindow::on_scriptLibraryButton_clicked()
{
    g_scriptHooksPanelVisible = !g_scriptHooksPanelVisible;
    writeSettings();
    updateScriptSplitterSizes();
    // Shown again, the library shows the files as they are now.
    if (g_scriptHooksPanelVisible && g_scriptLibrary)
        g_scriptLibrary->refreshEntries();
}

void MainWindow::on_scriptFeedbackButton_clicked()
{
    g_scriptFeedbackVisible = !g_scriptFeedbackVisible;
    writeSettings();
    updateScriptSplitterSizes();
}

void MainWindow::updateScriptSplitterSizes()
{
    m_ui->scriptLibraryWidget->setVisible(g_scriptHooksPanelVisible);
    // A size of 0 hides the feedback pane. Its height stays in the global, so showing it again
    // brings the same height back.
    m_scriptSplitter->setSizes({100, g_scriptFeedbackVisible ? g_scriptSplitterFeedbackHeight : 0});
}

// ---- the script editor's view of the scene script

QString MainWindow::viewScriptText(EditorView* view)
{
    // The view must not be null, here and in the three functions below: each calls straight into
    // it.
    return view->getScriptText();
}

void MainWindow::storeViewScriptText(EditorView* view)
{
    view->storeScriptText();
}

void MainWindow::viewScriptTextChanged(EditorView* view)
{
    view->onScriptTextChanged();
}

void MainWindow::updateViewScriptStatus(EditorView* view)
{
    view->updateScriptStatus();
}

// ---- the library's dialogs

QStringList MainWindow::askScriptFilesToOpen(const QString& caption, const QString& folder, const QString& filter)
{
    // The list is empty when the user cancels; the save dialog below returns a null string then.
    return QFileDialog::getOpenFileNames(this, caption, folder, filter);
}

QString MainWindow::askScriptFileToSave(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(this, caption, folder, filter);
}

bool MainWindow::askOverwriteOpenScript(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
    // Cancel is the default, so a stray Enter overwrites nothing. Any way out of the box other
    // than Overwrite returns false.
    box.setDefaultButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    QPushButton* overwrite = box.addButton(tr("Overwrite"), QMessageBox::DestructiveRole);
    box.exec();
    return box.clickedButton() == overwrite;
}

bool MainWindow::askToReplaceChangedScriptFile(const QString& path)
{
    return askToReplaceChangedFile(this, path);
}

void MainWindow::showScriptSaveFailure(const QString& title, const QString& text)
{
    QMessageBox::critical(this, title, text);
}
