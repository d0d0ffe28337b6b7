#include "mainwindow/MainWindow.h"

#include "scripttools/ScriptLibrary.h"
#include "ui_MainWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

ScriptLibraryEntry* entryOfRow(const QComboBox* combo, int row)
{
    return static_cast<ScriptLibraryEntry*>(combo->itemData(row).value<void*>());
}

} // namespace

void MainWindow::refreshScriptLibraryCombobox()
{
    if (!g_scriptLibrary)
        return;
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    combo->clear();
    combo->addItem(tr("Scratch-pad%1").arg(QString()));
    for (int i = 0; i < g_scriptLibrary->getEntryCount(); ++i) {
        ScriptLibraryEntry* entry = g_scriptLibrary->getEntry(i);
        combo->addItem(entry->name(), QVariant::fromValue(static_cast<void*>(entry)));
    }
}

void MainWindow::selectCurrentScriptLibraryEntryInCombobox()
{
    if (!g_scriptLibrary)
        return;
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    for (int row = 0; row < combo->count(); ++row) {
        if (entryOfRow(combo, row) == g_scriptLibrary->getActiveEntry()) {
            combo->setCurrentIndex(row);
            return;
        }
    }
}

void MainWindow::updateScriptLibraryComboboxNames()
{
    QComboBox* combo = m_ui->libraryScriptNameComboBox;
    for (int row = 0; row < combo->count(); ++row) {
        if (const ScriptLibraryEntry* entry = entryOfRow(combo, row))
            combo->setItemText(row, entry->name());
    }
}

void MainWindow::updateScriptLibraryButtons()
{
    if (!g_scriptLibrary)
        return;
    // Nothing can be saved yet: the scratch-pad is active.
    m_ui->saveLibraryScriptButton->setEnabled(false);
}

QStringList MainWindow::askScriptFilesToOpen(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(this, caption, folder, filter);
}

QString MainWindow::askScriptFileToSave(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(this, caption, folder, filter);
}

bool MainWindow::askOverwriteOpenScript(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton* overwrite = box.addButton(tr("Overwrite"), QMessageBox::DestructiveRole);
    box.exec();
    return box.clickedButton() == overwrite;
}

void MainWindow::showScriptSaveFailure(const QString& title, const QString& text)
{
    QMessageBox::critical(this, title, text);
}
