/*
 * Lets the user edit the settings held by one scene document: export options, script files, custom
 * property definitions and the command run after export. attachToEditorView must supply a view
 * before there is anything to edit; it fills the text fields and then calls updatePreviewDisplay,
 * which copies the document's state into the other widgets. Check boxes and the after-export
 * fields write back to the document as they change, while a typed image path or script name marks
 * the scene at once but is stored when the dialog is accepted. Changes to property definitions,
 * and undo or redo, go through updateRelatedViews so the other panels follow.
 */
#include "dialogs/SceneSettingsDialog.h"

#include "app/Settings.h"
#include "dialogs/CustomPropertiesModel.h"
#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/SceneSettingsHost.h"
#include "dialogs/screenFit.h"
#include "document/EditorDocument.h"
#include "document/afterExportCommand.h"
#include "inspector/ItemPropertiesModel.h"
#include "scripting/filterTemplates.h"
#include "ui_CustomPropertyEditDialog.h"
#include "ui_SceneSettingsDialog.h"
#include "views/EditorView.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QShortcut>

// The dialog starts without a document; the view arrives later through attachToEditorView. Size
// and tab come from the settings globals, which resizeEvent and onTabIndexChanged keep current.
SceneSettingsDialog::SceneSettingsDialog(SceneSettingsHost& host, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_SceneSettingsDialog)
    , m_host(host)
{
    // This creates the widgets and connects the on_widget_signal slots by name, so it must come
    // before any use of a form member.
    ui->setupUi(this);
    resize(g_sceneSettingsDialogWidth, g_sceneSettingsDialogHeight);
    fitToAvailableScreen(this);

    // In a text field the field's own undo takes the keys first (Qt's shortcut override).
    auto* undo = new QShortcut(QKeySequence(tr("Ctrl+Z")), this);
    // The shortcut works while the dialog or one of its child widgets has the focus, so it does
    // not take the same keys from other windows.
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, &SceneSettingsDialog::onUndo);
    auto* redo = new QShortcut(QKeySequence(tr("Ctrl+Shift+Z")), this);
    redo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(redo, &QShortcut::activated, this, &SceneSettingsDialog::onRedo);

    // The view's own signal is used because a selection model need not exist yet;
    // onSelectionChanged allows for that too.
    connect(ui->propertiesTableView, &QAbstractItemView::clicked, this, &SceneSettingsDialog::onSelectionChanged);
    ui->editPropertyButton->setEnabled(false);
    ui->deletePropertyButton->setEnabled(false);

    // Connected before the saved tab is restored below, so restoring a different tab already runs
    // onTabIndexChanged and writes the same index back.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &SceneSettingsDialog::onTabIndexChanged);
    // Pressing the insert macro button can move the focus away from the field, so each path field
    // reports when it gains focus and the last one is remembered.
    for (SystemPathLineEdit* edit : { ui->afterExportCommandLineEdit, ui->afterExportDirectoryLineEdit,
                                      ui->imagePathRelativeLineEdit, ui->customLabelsScriptLineEdit,
                                      ui->propertyExportFilterScriptLineEdit, ui->propertyDisplayFilterScriptLineEdit })
        connect(edit, &SystemPathLineEdit::gotFocus, this, &SceneSettingsDialog::onLineEditFocusChanged);
    // An index the tab widget does not have leaves the first tab shown and the stored index as it was.
    ui->tabWidget->setCurrentIndex(g_sceneSettingsDialogTabIndex);
}

SceneSettingsDialog::~SceneSettingsDialog()
{
    // This frees just the form object with its pointers. The widgets are children of the dialog
    // and are destroyed afterwards by the base class.
    delete ui;
}

// Returns null while no view is attached, so handlers test the result before they touch the
// document.
EditorDocument* SceneSettingsDialog::document() const
{
    return m_view ? m_view->getDocument() : nullptr;
}

// May be called again with another view. With a null view the two property views are still told,
// and then loading stops, leaving the other widgets as they were.
void SceneSettingsDialog::attachToEditorView(EditorView* view)
{
    m_view = view;
    ui->propertiesTableView->attachToEditorView(view);
    ui->exportedPropertiesTreeView->attachToEditorView(view);
    EditorDocument* doc = document();
    if (!doc)
        return;
    const std::pair<SystemPathLineEdit*, _systemPathType> paths[] = {
        { ui->afterExportCommandLineEdit, SPT_COMMAND },
        { ui->afterExportDirectoryLineEdit, SPT_EXPORT_FOLDER },
        { ui->imagePathRelativeLineEdit, SPT_IMAGE_FOLDER },
        { ui->customLabelsScriptLineEdit, SPT_SCENE_RELATIVE_FILE },
        { ui->propertyExportFilterScriptLineEdit, SPT_SCENE_RELATIVE_FILE },
        { ui->propertyDisplayFilterScriptLineEdit, SPT_SCENE_RELATIVE_FILE },
    };
    // Each path field learns its document and the kind of path it holds before any text is loaded
    // into it.
    for (const auto& path : paths) {
        path.first->setDocument(doc);
        path.first->setPathType(path.second);
    }
    // Filled once, because a second attach would otherwise append the same four entries again.
    // Their order must match the macro array in on_insertMacroButton_clicked, which is indexed by
    // the chosen row: row 2, the .kelp file name, inserts %{KELPFILE}.
    if (ui->macroComboBox->count() == 0) {
        const char* const macros[] = { QT_TR_NOOP("Folder containing .kelp file"),
                                       QT_TR_NOOP("Folder containing exported file"),
                                       QT_TR_NOOP("The .kelp file name"), QT_TR_NOOP("The exported file name") };
        for (int i = 0; i < 4; ++i)
            ui->macroComboBox->addItem(tr(macros[i]), i);
    }
    // These four texts are loaded here and not in updatePreviewDisplay. Their typed values are
    // stored when the dialog is accepted, so a reload caused by some check box in the meantime
    // would wipe out what the user had entered.
    ui->imagePathRelativeLineEdit->setText(doc->getOptionText("extraImagePathRelative"));
    ui->customLabelsScriptLineEdit->setText(doc->getOptionText("customLabelsScriptFile"));
    ui->propertyExportFilterScriptLineEdit->setText(doc->getOptionText("propertyExportFilterScriptFile"));
    ui->propertyDisplayFilterScriptLineEdit->setText(doc->getOptionText("propertyDisplayFilterScriptFile"));
    updatePreviewDisplay();
}

// Copies the document into the widgets and works out which of them are enabled. Returns at once if
// a load is already running or there is no document.
void SceneSettingsDialog::updatePreviewDisplay()
{
    EditorDocument* doc = document();
    if (m_updatingDisplay || !doc)
        return;
    // setChecked emits toggled whenever the state changes, and the slots would then store the
    // value and mark the scene as changed. The flag blocks that in storeOption, and the rollback
    // restores it on every way out.
    QScopedValueRollback<bool> loading(m_updatingDisplay, true);

    ui->saveFullImagePathsCheckbox->setChecked(doc->saveFullPathForImages());
    ui->saveFullObjectPathsCheckbox->setChecked(doc->saveFullPathForObjects());
    ui->saveFullSamplerOutputPathsCheckbox->setChecked(doc->saveFullPathForSamplerOutput());
    ui->saveImagePathsRelativeToKELPFileCheckBox->setChecked(doc->saveImagePathsRelativeToKELPFile());
    ui->saveObjectPathsRelativeToKELPFileCheckBox->setChecked(doc->saveObjectPathsRelativeToKELPFile());
    ui->useHumanReadableFloatsCheckbox->setChecked(doc->useHumanReadableFloats());
    ui->useGsonFormat->setChecked(doc->useGsonFormat());
    ui->usePrettyPrintCheckBox->setChecked(doc->usePrettyPrint());
    ui->compactCommonFloatsCheckBox->setChecked(doc->compactCommonFloats());
    ui->compactZeroVecsCheckBox->setChecked(doc->compactZeroVecs());

    // A dependent box is disabled but keeps its check mark, so its setting is still there when the
    // controlling option is turned on again.
    ui->compactCommonFloatsCheckBox->setEnabled(doc->useHumanReadableFloats());
    ui->compactZeroVecsCheckBox->setEnabled(doc->useHumanReadableFloats());
    // The extra image path matters just for relative paths. With full image paths on,
    // imagesRelative is false and the box, the label and the field are all disabled.
    const bool imagesRelative = !doc->saveFullPathForImages();
    ui->saveImagePathsRelativeToKELPFileCheckBox->setEnabled(imagesRelative);
    ui->extraPathLabel->setEnabled(imagesRelative);
    ui->imagePathRelativeLineEdit->setEnabled(imagesRelative);
    ui->saveObjectPathsRelativeToKELPFileCheckBox->setEnabled(!doc->saveFullPathForObjects());

    // The dialog edits hook 0 alone and relies on the document to provide it.
    const SystemHookProcessStep* step = doc->getAfterExportSystemHook(0);
    ui->afterExportEnableCheckBox->setChecked(step->enabled);
    for (QWidget* row : std::initializer_list<QWidget*>{ ui->afterExportCommandLabel, ui->afterExportCommandLineEdit,
                                                         ui->afterExportDirectoryLabel, ui->afterExportDirectoryLineEdit,
                                                         ui->afterExportDirectoryBrowseButton })
        row->setEnabled(step->enabled);
    // setText does not emit textEdited, so loading these fields does not come back as a user edit.
    ui->afterExportCommandLineEdit->setText(step->command);
    ui->afterExportDirectoryLineEdit->setText(step->directory);
    updateAfterExportRunLine();

    updateScriptEditButtonStatus();

    setWindowTitle(tr("Scene settings - %1").arg(m_view->getDocumentShortName()));
}

// Run after a property definition has changed or an undo step was taken. The property tree and the
// script engine are brought up to date first, so the models and the inspector are refreshed from
// the new state.
void SceneSettingsDialog::updateRelatedViews()
{
    EditorDocument* doc = document();
    if (!doc)
        return;
    m_view->generateItemPropertyTree();
    doc->updateScriptEngineIfNecessary();
    if (CustomPropertiesModel* model = m_view->getCustomPropertiesModel()) {
        // Nothing changes between the two calls. The pair makes attached views drop what they hold
        // and read the model again, which also clears their selection.
        model->beginReset();
        model->endReset();
        emit model->dataChanged(QModelIndex(), QModelIndex());
    }
    if (ItemPropertiesModel* model = m_view->getItemPropertiesModel()) {
        model->beginReset();
        model->endReset();
        emit model->dataChanged(QModelIndex(), QModelIndex());
    }
    doc->compileScript();
    m_view->updatePropertyInspectorAfterChange();
}

// Stores the texts that typing or an initialise button left in the fields. A script chosen by
// browsing is already stored, so it compares equal here.
void SceneSettingsDialog::on_buttonBox_accepted()
{
    if (EditorDocument* doc = document()) {
        const std::pair<const char*, QLineEdit*> texts[] = {
            { "extraImagePathRelative", ui->imagePathRelativeLineEdit },
            { "customLabelsScriptFile", ui->customLabelsScriptLineEdit },
            { "propertyExportFilterScriptFile", ui->propertyExportFilterScriptLineEdit },
            { "propertyDisplayFilterScriptFile", ui->propertyDisplayFilterScriptLineEdit },
        };
        bool changed = false;
        for (const auto& text : texts) {
            // The comparison must come before the store, or both sides would be equal and a change
            // would go unnoticed. If the option holds a.ks and the field b.ks, changed becomes
            // true and stays true through the remaining rows.
            changed |= doc->getOptionText(text.first) != text.second->text();
            doc->setOptionText(text.first, text.second->text());
        }
        // A name set by an initialise button was not typed: it marks the scene only now.
        if (changed)
            flagChanged();
        // Called after the loop so that the host sees the new file names.
        m_host.checkDataPullScriptFilesForUpdates();
    }
    writeSettings();
}

// ---- undo, size and tab

void SceneSettingsDialog::onUndo()
{
    // The last argument gives the direction, false for undo here and true for redo below. The
    // views are rebuilt just when the host returns true.
    if (m_view && m_host.stepUndoHistory(m_view, false))
        updateRelatedViews();
}

void SceneSettingsDialog::onRedo()
{
    if (m_view && m_host.stepUndoHistory(m_view, true))
        updateRelatedViews();
}

void SceneSettingsDialog::resizeEvent(QResizeEvent* event)
{
    // The base class keeps the size grip in its corner.
    QDialog::resizeEvent(event);
    // By the time the event arrives, width and height already give the new size, which the
    // constructor uses the next time the dialog is created.
    g_sceneSettingsDialogWidth = width();
    g_sceneSettingsDialogHeight = height();
    writeSettings();
}

void SceneSettingsDialog::onTabIndexChanged(int index)
{
    g_sceneSettingsDialogTabIndex = index;
    writeSettings();
}

// ---- export options and paths

void SceneSettingsDialog::flagChanged()
{
    // There is no null test here: callers make sure of a document first, and a new caller must do
    // the same.
    EditorDocument* doc = document();
    doc->setScriptTextDirty();
    m_host.updateWindowTitles(doc);
}

// Common path for the option check boxes. The setter is passed as a member pointer, so each slot
// just names its option. Signals caused by loading are dropped here.
void SceneSettingsDialog::storeOption(void (EditorDocument::*set)(bool), bool on, bool reloadDisplay)
{
    EditorDocument* doc = document();
    if (m_updatingDisplay || !doc)
        return;
    (doc->*set)(on);
    flagChanged();
    // Needed when other widgets depend on the option: switching human-readable floats off must
    // disable the two compact boxes. The reload sets m_updatingDisplay, so it cannot store
    // anything in turn.
    if (reloadDisplay)
        updatePreviewDisplay();
}

void SceneSettingsDialog::on_usePrettyPrintCheckBox_toggled(bool on)
{
    // No other widget depends on pretty printing, so the display is not reloaded.
    storeOption(&EditorDocument::setUsePrettyPrint, on, false);
}

void SceneSettingsDialog::on_saveFullImagePathsCheckbox_toggled(bool on)
{
    storeOption(&EditorDocument::setSaveFullPathForImages, on, true);
}

void SceneSettingsDialog::on_saveImagePathsRelativeToKELPFileCheckBox_toggled(bool on)
{
    if (m_updatingDisplay)
        return;
    storeOption(&EditorDocument::setSaveImagePathsRelativeToKELPFile, on, false);
    ui->imagePathRelativeLineEdit->setPlaceholderText(on ? tr("(relative paths start from .kelp file location)")
                                                         : tr("(relative paths start from exported file location)"));
}

void SceneSettingsDialog::on_saveFullObjectPathsCheckbox_toggled(bool on)
{
    storeOption(&EditorDocument::setSaveFullPathForObjects, on, true);
}

void SceneSettingsDialog::on_saveObjectPathsRelativeToKELPFileCheckBox_toggled(bool on)
{
    storeOption(&EditorDocument::setSaveObjectPathsRelativeToKELPFile, on, false);
}

void SceneSettingsDialog::on_useGsonFormat_toggled(bool on)
{
    storeOption(&EditorDocument::setUseGsonFormat, on, true);
}

void SceneSettingsDialog::on_useHumanReadableFloatsCheckbox_toggled(bool on)
{
    storeOption(&EditorDocument::setUseHumanReadableFloats, on, true);
}

void SceneSettingsDialog::on_compactCommonFloatsCheckBox_toggled(bool on)
{
    storeOption(&EditorDocument::setCompactCommonFloats, on, false);
}

void SceneSettingsDialog::on_compactZeroVecsCheckBox_toggled(bool on)
{
    storeOption(&EditorDocument::setCompactZeroVecs, on, false);
}

void SceneSettingsDialog::on_saveFullSamplerOutputPathsCheckbox_toggled(bool on)
{
    storeOption(&EditorDocument::setSaveFullPathForSamplerOutput, on, true);
}

// Just marks the scene as changed; the text itself is stored in on_buttonBox_accepted.
void SceneSettingsDialog::on_imagePathRelativeLineEdit_textEdited(const QString&)
{
    if (document())
        flagChanged();
}

// ---- filter script files

SceneSettingsDialog::ScriptRow SceneSettingsDialog::scriptRow(ScriptKind kind) const
{
    // Gathers what differs between the three script rows, so that browsing, initialising and
    // editing share one implementation. The caption is still untranslated, and callers pass it
    // through tr. The folder is a pointer to the global, so writing through it changes the
    // remembered folder.
    switch (kind) {
    case LabelsScript:
        return { ui->customLabelsScriptLineEdit, ui->customLabelsScriptFileEditButton, "customLabelsScriptFile",
                 QT_TR_NOOP("Custom labels script file"), &g_lastUsedCustomLabelsScriptDirectory,
                 &writeCustomLabelsTemplate };
    case ExportFilterScript:
        return { ui->propertyExportFilterScriptLineEdit, ui->propertyExportFilterScriptFileEditButton,
                 "propertyExportFilterScriptFile", QT_TR_NOOP("Property export filter script file"),
                 &g_lastUsedPropertyExportFilterScriptDirectory,
                 &writePropertyExportFilterTemplate };
    // Leaves the switch for the return below, so the function yields a row for any value of kind.
    case DisplayFilterScript:
        break;
    }
    return { ui->propertyDisplayFilterScriptLineEdit, ui->propertyDisplayFilterScriptFileEditButton,
             "propertyDisplayFilterScriptFile", QT_TR_NOOP("Property display filter script file"),
             &g_lastUsedPropertyDisplayFilterScriptDirectory, &writePropertyDisplayFilterTemplate };
}

void SceneSettingsDialog::updateScriptEditButtonStatus()
{
    EditorDocument* doc = document();
    for (ScriptKind kind : { LabelsScript, ExportFilterScript, DisplayFilterScript }) {
        const ScriptRow row = scriptRow(kind);
        // A relative name is resolved through the document before the disk is checked. Without a
        // document the path is empty and the button is disabled.
        const QString path = doc ? doc->getRelativePathAbsolute(row.edit->text()) : QString();
        // isFile is false for a folder as well as for a missing file, so the button is enabled
        // just when there is a file to open.
        row.editButton->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
    }
}

// Unlike a typed name, a browsed one is stored in the document at once. Cancelling returns an
// empty name and changes nothing but the button states, which are checked again either way.
void SceneSettingsDialog::browseScript(ScriptKind kind)
{
    const ScriptRow row = scriptRow(kind);
    const QString file = QFileDialog::getOpenFileName(this, tr(row.caption), *row.lastFolder,
                                                      tr("Script files (*.ks *.inc);;All files (*.*)"));
    EditorDocument* doc = document();
    if (!file.isEmpty() && doc) {
        *row.lastFolder = QFileInfo(file).path();
        // setText emits no textEdited, so the store and the change mark have to be made explicitly
        // here.
        row.edit->setText(file);
        doc->setOptionText(row.field, file);
        flagChanged();
        m_host.checkDataPullScriptFilesForUpdates();
    }
    updateScriptEditButtonStatus();
}

// Writes a starter script to a file the user names, then opens it. The save dialog itself asks
// before an existing file is chosen.
void SceneSettingsDialog::initializeScript(ScriptKind kind)
{
    const ScriptRow row = scriptRow(kind);
    const QString file = QFileDialog::getSaveFileName(this, tr("Initialize new script"), *row.lastFolder,
                                                      tr("Script files (*.ks);;All files(*)"));
    if (file.isEmpty())
        return;
    *row.lastFolder = QFileInfo(file).path();
    // The folder is remembered before the template is written, so it is kept even if the writing
    // fails.
    writeSettings();
    // Its message has told the user; naming or opening a file that was not written would hide that.
    if (!row.writeTemplate(file))
        return;
    // The file exists by now, so the status update that follows can enable the edit button. The
    // document's option is not set here; that waits until the dialog is accepted.
    row.edit->setText(file);
    updateScriptEditButtonStatus();
    m_host.openScriptFiles({ file });
}

void SceneSettingsDialog::editScript(ScriptKind kind)
{
    // Takes the name from the field and not from the stored option, so a name just typed can be
    // opened before the dialog is accepted.
    if (EditorDocument* doc = document())
        m_host.openScriptFiles({ doc->getRelativePathAbsolute(scriptRow(kind).edit->text()) });
}

// Serves all three script fields. The text is not needed, because the button update reads every
// row itself and storing waits for acceptance.
void SceneSettingsDialog::on_customLabelsScriptLineEdit_textEdited(const QString&)
{
    if (document())
        flagChanged();
    updateScriptEditButtonStatus();
}

void SceneSettingsDialog::on_propertyDisplayFilterScriptLineEdit_textEdited(const QString& text)
{
    on_customLabelsScriptLineEdit_textEdited(text);
}

void SceneSettingsDialog::on_propertyExportFilterScriptLineEdit_textEdited(const QString& text)
{
    on_customLabelsScriptLineEdit_textEdited(text);
}

void SceneSettingsDialog::on_customLabelsScriptFileBrowseButton_clicked()
{
    browseScript(LabelsScript);
}

void SceneSettingsDialog::on_propertyDisplayFilterScriptFileBrowseButton_clicked()
{
    browseScript(DisplayFilterScript);
}

void SceneSettingsDialog::on_propertyExportFilterScriptFileBrowseButton_clicked()
{
    browseScript(ExportFilterScript);
}

void SceneSettingsDialog::on_customLabelsScriptFileInitButton_clicked()
{
    initializeScript(LabelsScript);
}

void SceneSettingsDialog::on_propertyDisplayFilterScriptFileInitButton_clicked()
{
    initializeScript(DisplayFilterScript);
}

void SceneSettingsDialog::on_propertyExportFilterScriptFileInitButton_clicked()
{
    initializeScript(ExportFilterScript);
}

void SceneSettingsDialog::on_customLabelsScriptFileEditButton_clicked()
{
    editScript(LabelsScript);
}

void SceneSettingsDialog::on_propertyDisplayFilterScriptFileEditButton_clicked()
{
    editScript(DisplayFilterScript);
}

void SceneSettingsDialog::on_propertyExportFilterScriptFileEditButton_clicked()
{
    editScript(ExportFilterScript);
}

// ---- custom property definitions

CustomProperty* SceneSettingsDialog::selectedDefinition() const
{
    // A table view has no selection model until it is given a model, hence the test.
    const QModelIndexList selected = ui->propertiesTableView->selectionModel()
                                         ? ui->propertiesTableView->selectionModel()->selectedIndexes()
                                         : QModelIndexList();
    if (selected.isEmpty())
        return nullptr;
    // The model hands the definition out as an integer holding its address, and a missing value
    // converts to 0, which gives null. The pointer is borrowed: callers copy the names they need
    // before they change the document.
    return reinterpret_cast<CustomProperty*>(selected.first().data(CustomPropertiesModel::DefinitionRole).toULongLong());
}

// Runs on a click in the table, and is called directly after a deletion because clearing the
// selection emits no click.
void SceneSettingsDialog::onSelectionChanged()
{
    const QItemSelectionModel* selection = ui->propertiesTableView->selectionModel();
    const bool any = selection && !selection->selectedIndexes().isEmpty();
    ui->editPropertyButton->setEnabled(any);
    ui->deletePropertyButton->setEnabled(any);
}

void SceneSettingsDialog::on_newPropertyButton_clicked()
{
    EditorDocument* doc = document();
    if (!doc)
        return;
    CustomProperty definition;
    // A refusal asks again with everything entered, until added or cancelled.
    while (CustomPropertyEditDialog::enterNewDefinition(definition, -1, this)) {
        QString error;
        if (doc->addCustomProperty(definition, error)) {
            updateRelatedViews();
            return;
        }
        QMessageBox::warning(this, QStringLiteral("Invalid settings"), error, QMessageBox::Ok);
    }
}

// Works on a copy, so a cancelled or refused edit leaves the definition in the document alone.
void SceneSettingsDialog::on_editPropertyButton_clicked()
{
    EditorDocument* doc = document();
    CustomProperty* definition = doc ? selectedDefinition() : nullptr;
    if (!definition)
        return;
    // The class and the old short name identify the definition, since the short name is itself
    // editable. Renaming speed to velocity passes speed as the name to look for and velocity as
    // the new one.
    const QString cls = definition->getNamespace();
    const QString oldShortName = definition->getShortName();
    CustomProperty copy(*definition);
    for (;;) {
        // Each round builds a new dialog on the same copy, which lives outside the loop so that a
        // refused entry is carried into the next round.
        CustomPropertyEditDialog dialog(&copy, this);
        dialog.setupForEdit();
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Taken over before the check, so that the copy holds even a name that is about to be
        // refused.
        copy.setShortName(dialog.ui->shortNameEdit->text());
        copy.setDisplayName(dialog.ui->displayNameEdit->text());
        if (!validateCustomPropertyShortName(copy.getShortName().toStdString())) {
            QString rule =
                tr("Property names must contain only alphanumeric characters or underbars, and must not start with a "
                   "number.");
            // The rule says nothing of a name left empty.
            if (copy.getShortName().isEmpty())
                rule += QLatin1Char(' ') + tr("They must contain at least one character.");
            QMessageBox::warning(this, tr("Invalid settings"), rule, QMessageBox::Ok);
            continue;
        }
        QString error;
        // The document can still refuse a well-formed name. Its message is then shown and the loop
        // asks again.
        if (doc->changeCustomProperty(cls, oldShortName, copy.getShortName(), copy.getDisplayName(),
                                      copy.getComboboxEntries(), error)) {
            updateRelatedViews();
            return;
        }
        QMessageBox::warning(this, tr("Invalid settings"), error, QMessageBox::Ok);
    }
}

void SceneSettingsDialog::on_deletePropertyButton_clicked()
{
    EditorDocument* doc = document();
    CustomProperty* definition = doc ? selectedDefinition() : nullptr;
    if (!definition)
        return;
    // Both names are copied now because the removal ends the definition they come from.
    const QString cls = definition->getNamespace();
    const QString shortName = definition->getShortName();
    // Cancel is the default button, so pressing Enter does not delete. The two-argument form of
    // arg fills both places in one pass, so a percent sign in a name is not taken for a
    // placeholder.
    const auto answer = QMessageBox::question(
        this, tr("Delete custom property"),
        tr("Delete property '%1' from class '%2'?\n\nRemember to update any scripts which use this property.")
            .arg(shortName, cls),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    if (doc->removeCustomProperty(cls, shortName))
        updateRelatedViews();
    // The buttons must not stay enabled for a row that is gone, so the selection is cleared and
    // their state worked out again.
    ui->propertiesTableView->clearSelection();
    onSelectionChanged();
}

void SceneSettingsDialog::on_copyToClipboardButton_clicked()
{
    // This mode is the ordinary copy and paste clipboard, not the mouse selection that X11 keeps
    // separately.
    if (EditorDocument* doc = document())
        QGuiApplication::clipboard()->setText(doc->getCustomPropertyReplicationScriptString(), QClipboard::Clipboard);
}

void SceneSettingsDialog::on_expandAllButton_clicked()
{
    ui->exportedPropertiesTreeView->expandAll();
}

// ---- after-export command

void SceneSettingsDialog::updateAfterExportRunLine()
{
    EditorDocument* doc = document();
    if (!doc)
        return;
    // Shows what the next export would do, computed from the stored step and not from the fields,
    // so callers must store an edit before calling this.
    const SystemHookProcessStep* step = doc->getAfterExportSystemHook(0);
    const SystemCommandMacros macros = systemCommandMacros(doc);
    // The command and its folder are resolved with the same macro values, and the command comes
    // back as a list of separate arguments.
    const QStringList arguments = resolveSystemCommand(step->command, macros);
    QString line;
    // Being disabled is reported before an empty command, so a step that is both shows as not
    // enabled.
    if (!step->enabled) {
        line = tr("Nothing runs after export: not enabled.");
    } else if (arguments.isEmpty()) {
        line = tr("Nothing runs after export: the command is empty.");
    } else {
        // The brackets show where each argument begins and ends: the two arguments a b and c
        // appear as [a b] [c], not as three words.
        QStringList shown;
        for (const QString& argument : arguments)
            shown << QStringLiteral("[%1]").arg(argument);
        // Both values go in with a single arg call. If the calls were chained, a %2 inside an
        // argument would be replaced by the folder.
        line = tr("Runs %1 in [%2]").arg(shown.join(QLatin1Char(' ')),
                                         resolveSystemCommandDirectory(step->directory, macros));
        // Approval is given only by the question at export, never here.
        if (!afterExportRunsUnasked(doc))
            line += tr(" - will not run unasked: the next export asks first.");
    }
    ui->afterExportRunLineEdit->setText(line);
    // setText leaves the cursor at the end, which would scroll a long line to its tail. Position 0
    // shows its beginning.
    ui->afterExportRunLineEdit->setCursorPosition(0);
    // Paths and arguments come from the scene file: shown as text, never read as markup.
    ui->afterExportRunLineEdit->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(line.toHtmlEscaped()));
}

void SceneSettingsDialog::on_afterExportEnableCheckBox_toggled(bool on)
{
    EditorDocument* doc = document();
    if (!doc)
        return;
    SystemHookProcessStep* step = doc->getAfterExportSystemHook(0);
    // Loading sets the box to what the document holds: no change, no mark.
    if (step->enabled == on)
        return;
    step->enabled = on;
    flagChanged();
    // The reload enables or disables the command and folder rows to match and rewrites the run
    // line.
    updatePreviewDisplay();
}

// Stores each keystroke at once. Just the run line is refreshed, because a full reload would set
// this field's text again and throw the cursor to the end while the user types.
void SceneSettingsDialog::on_afterExportCommandLineEdit_textEdited(const QString& text)
{
    if (EditorDocument* doc = document()) {
        flagChanged();
        doc->getAfterExportSystemHook(0)->command = text;
        updateAfterExportRunLine();
    }
}

void SceneSettingsDialog::on_afterExportDirectoryLineEdit_textEdited(const QString& text)
{
    if (EditorDocument* doc = document()) {
        flagChanged();
        doc->getAfterExportSystemHook(0)->directory = text;
        updateAfterExportRunLine();
    }
}

void SceneSettingsDialog::on_afterExportDirectoryBrowseButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Set working directory"),
                                                             g_lastUsedSaveRawInfoDirectory, QFileDialog::ShowDirsOnly);
    EditorDocument* doc = document();
    if (folder.isEmpty() || !doc)
        return;
    // Setting the text from code does not trigger the textEdited slot, so the folder is stored and
    // the scene marked here.
    ui->afterExportDirectoryLineEdit->setText(folder);
    doc->getAfterExportSystemHook(0)->directory = folder;
    flagChanged();
    updateAfterExportRunLine();
}

void SceneSettingsDialog::on_macroComboBox_activated(int)
{
}

void SceneSettingsDialog::on_insertMacroButton_clicked()
{
    // Until a path field has had the focus there is no place to insert into.
    if (!m_lastFocusedPathEdit)
        return;
    // Same order as the entries added in attachToEditorView; change both together.
    const char* const macros[] = { "%{KELPDIR}", "%{EXPORTDIR}", "%{KELPFILE}", "%{EXPORTFILE}" };
    const int index = ui->macroComboBox->currentIndex();
    // An empty combo box has index -1, which yields an empty text instead of reading outside the
    // array.
    const QString macro = index >= 0 && index < 4 ? QString::fromLatin1(macros[index]) : QString();
    QLineEdit* edit = m_lastFocusedPathEdit;
    // The macros are meant for the after-export command and folder. If the last focused field was
    // a script name or the image path, or the row is disabled, nothing is inserted.
    if ((edit != ui->afterExportCommandLineEdit && edit != ui->afterExportDirectoryLineEdit) || !edit->isEnabled())
        return;
    // As typed: the edit's textEdited slot stores the text and marks the scene.
    edit->insert(macro);
    // Returns the focus from the button to the field so that the user can go on typing behind the
    // macro.
    edit->setFocus();
}

void SceneSettingsDialog::onLineEditFocusChanged()
{
    // The field is identified through sender, which is null when this is called directly and not
    // by a signal. Focus changes during loading are ignored.
    if (m_updatingDisplay || !sender())
        return;
    m_lastFocusedPathEdit = qobject_cast<QLineEdit*>(sender());
}
