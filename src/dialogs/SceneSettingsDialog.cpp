#include "dialogs/SceneSettingsDialog.h"

#include "app/Settings.h"
#include "dialogs/SceneSettingsHost.h"
#include "document/EditorDocument.h"
#include "inspector/ItemPropertiesModel.h"
#include "scripting/filterTemplates.h"
#include "ui_SceneSettingsDialog.h"
#include "views/EditorView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QShortcut>

SceneSettingsDialog::SceneSettingsDialog(SceneSettingsHost& host, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_SceneSettingsDialog)
    , m_host(host)
{
    ui->setupUi(this);
    resize(g_sceneSettingsDialogWidth, g_sceneSettingsDialogHeight);

    // In a text field the field's own undo takes the keys first (Qt's shortcut override).
    auto* undo = new QShortcut(QKeySequence(tr("Ctrl+Z")), this);
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, &SceneSettingsDialog::onUndo);
    auto* redo = new QShortcut(QKeySequence(tr("Ctrl+Shift+Z")), this);
    redo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(redo, &QShortcut::activated, this, &SceneSettingsDialog::onRedo);

    // Without the pictures compiled in, the script buttons name what they do.
    if (!QFile::exists(QStringLiteral(":/icons/script-open.png"))) {
        const std::pair<QToolButton*, QString> named[] = {
            { ui->customLabelsScriptFileBrowseButton, tr("Open...") },
            { ui->customLabelsScriptFileInitButton, tr("New...") },
            { ui->customLabelsScriptFileEditButton, tr("Edit") },
            { ui->propertyDisplayFilterScriptFileBrowseButton, tr("Open...") },
            { ui->propertyDisplayFilterScriptFileInitButton, tr("New...") },
            { ui->propertyDisplayFilterScriptFileEditButton, tr("Edit") },
            { ui->propertyExportFilterScriptFileBrowseButton, tr("Open...") },
            { ui->propertyExportFilterScriptFileInitButton, tr("New...") },
            { ui->propertyExportFilterScriptFileEditButton, tr("Edit") },
        };
        for (const auto& button : named) {
            button.first->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button.first->setText(button.second);
        }
    }

    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &SceneSettingsDialog::onTabIndexChanged);
    // An index the tab widget does not have leaves the first tab shown and the stored index as it was.
    ui->tabWidget->setCurrentIndex(g_sceneSettingsDialogTabIndex);
}

SceneSettingsDialog::~SceneSettingsDialog()
{
    delete ui;
}

EditorDocument* SceneSettingsDialog::document() const
{
    return m_view ? m_view->getDocument() : nullptr;
}

void SceneSettingsDialog::attachToEditorView(EditorView* view)
{
    m_view = view;
    EditorDocument* doc = document();
    if (!doc)
        return;
    ui->imagePathRelativeLineEdit->setText(doc->getOptionText("extraImagePathRelative"));
    ui->customLabelsScriptLineEdit->setText(doc->getOptionText("customLabelsScriptFile"));
    ui->propertyExportFilterScriptLineEdit->setText(doc->getOptionText("propertyExportFilterScriptFile"));
    ui->propertyDisplayFilterScriptLineEdit->setText(doc->getOptionText("propertyDisplayFilterScriptFile"));
    updatePreviewDisplay();
}

void SceneSettingsDialog::updatePreviewDisplay()
{
    EditorDocument* doc = document();
    if (m_updatingDisplay || !doc)
        return;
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

    ui->compactCommonFloatsCheckBox->setEnabled(doc->useHumanReadableFloats());
    ui->compactZeroVecsCheckBox->setEnabled(doc->useHumanReadableFloats());
    const bool imagesRelative = !doc->saveFullPathForImages();
    ui->saveImagePathsRelativeToKELPFileCheckBox->setEnabled(imagesRelative);
    ui->extraPathLabel->setEnabled(imagesRelative);
    ui->imagePathRelativeLineEdit->setEnabled(imagesRelative);
    ui->saveObjectPathsRelativeToKELPFileCheckBox->setEnabled(!doc->saveFullPathForObjects());

    updateScriptEditButtonStatus();

    setWindowTitle(tr("Scene settings - %1").arg(m_view->getDocumentShortName()));
}

void SceneSettingsDialog::updateRelatedViews()
{
    EditorDocument* doc = document();
    if (!doc)
        return;
    m_view->generateItemPropertyTree();
    doc->updateScriptEngineIfNecessary();
    if (ItemPropertiesModel* model = m_view->getItemPropertiesModel()) {
        model->beginReset();
        model->endReset();
        emit model->dataChanged(QModelIndex(), QModelIndex());
    }
    doc->compileScript();
    m_view->updatePropertyInspectorAfterChange();
}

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
            changed |= doc->getOptionText(text.first) != text.second->text();
            doc->setOptionText(text.first, text.second->text());
        }
        // A name set by an initialise button was not typed: it marks the scene only now.
        if (changed)
            flagChanged();
        m_host.checkDataPullScriptFilesForUpdates();
    }
    writeSettings();
}

// ---- undo, size and tab

void SceneSettingsDialog::onUndo()
{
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
    EditorDocument* doc = document();
    doc->setScriptTextDirty();
    m_host.updateWindowTitles(doc);
}

void SceneSettingsDialog::storeOption(void (EditorDocument::*set)(bool), bool on, bool reloadDisplay)
{
    EditorDocument* doc = document();
    if (m_updatingDisplay || !doc)
        return;
    (doc->*set)(on);
    flagChanged();
    if (reloadDisplay)
        updatePreviewDisplay();
}

void SceneSettingsDialog::on_usePrettyPrintCheckBox_toggled(bool on)
{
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

void SceneSettingsDialog::on_imagePathRelativeLineEdit_textEdited(const QString&)
{
    if (document())
        flagChanged();
}

// ---- filter script files

SceneSettingsDialog::ScriptRow SceneSettingsDialog::scriptRow(ScriptKind kind) const
{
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
        const QString path = doc ? doc->getRelativePathAbsolute(row.edit->text()) : QString();
        row.editButton->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
    }
}

void SceneSettingsDialog::browseScript(ScriptKind kind)
{
    const ScriptRow row = scriptRow(kind);
    const QString file = QFileDialog::getOpenFileName(this, tr(row.caption), *row.lastFolder,
                                                      tr("Script files (*.ks *.inc);;All files (*.*)"));
    EditorDocument* doc = document();
    if (!file.isEmpty() && doc) {
        *row.lastFolder = QFileInfo(file).path();
        row.edit->setText(file);
        doc->setOptionText(row.field, file);
        flagChanged();
        m_host.checkDataPullScriptFilesForUpdates();
    }
    updateScriptEditButtonStatus();
}

void SceneSettingsDialog::initializeScript(ScriptKind kind)
{
    const ScriptRow row = scriptRow(kind);
    const QString file = QFileDialog::getSaveFileName(this, tr("Initialize new script"), *row.lastFolder,
                                                      tr("Script files (*.ks);;All files(*)"));
    if (file.isEmpty())
        return;
    *row.lastFolder = QFileInfo(file).path();
    writeSettings();
    // Its message has told the user; naming or opening a file that was not written would hide that.
    if (!row.writeTemplate(file))
        return;
    row.edit->setText(file);
    updateScriptEditButtonStatus();
    m_host.openScriptFiles({ file });
}

void SceneSettingsDialog::editScript(ScriptKind kind)
{
    if (EditorDocument* doc = document())
        m_host.openScriptFiles({ doc->getRelativePathAbsolute(scriptRow(kind).edit->text()) });
}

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
