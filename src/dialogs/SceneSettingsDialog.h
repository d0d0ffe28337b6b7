#ifndef SCENESETTINGSDIALOG_H
#define SCENESETTINGSDIALOG_H

#include <QDialog>
#include <QPointer>

class CustomProperty;
class EditorDocument;
class EditorView;
class QLineEdit;
class QToolButton;
class SceneSettingsHost;
class Ui_SceneSettingsDialog;

// The settings of one scene document. Options, browsed script files and the
// definitions reach the document at once and stay whichever way the dialog
// closes; the four typed texts wait for OK. Everything that reaches the
// document, and every typed key, marks it changed, so closing the scene
// asks before dropping them.
class SceneSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SceneSettingsDialog(SceneSettingsHost& host, QWidget* parent = nullptr);
    ~SceneSettingsDialog() override;

    Ui_SceneSettingsDialog* form() const { return ui; }

    // Binds the dialog to the view's document and loads every widget; once, before exec.
    void attachToEditorView(EditorView* view);
    // Loads the check boxes, enabled states and title from the document.
    void updatePreviewDisplay();
    // After a definition change, undo or redo: engine, inspector and scene script follow.
    void updateRelatedViews();

protected:
    void resizeEvent(QResizeEvent* event) override;

public slots:
    void onUndo();
    void onRedo();
    void onTabIndexChanged(int index);
    void updateScriptEditButtonStatus();

private slots:
    void on_buttonBox_accepted();

    void on_usePrettyPrintCheckBox_toggled(bool on);
    void on_saveFullImagePathsCheckbox_toggled(bool on);
    void on_saveImagePathsRelativeToKELPFileCheckBox_toggled(bool on);
    void on_saveFullObjectPathsCheckbox_toggled(bool on);
    void on_saveObjectPathsRelativeToKELPFileCheckBox_toggled(bool on);
    void on_useGsonFormat_toggled(bool on);
    void on_useHumanReadableFloatsCheckbox_toggled(bool on);
    void on_compactCommonFloatsCheckBox_toggled(bool on);
    void on_compactZeroVecsCheckBox_toggled(bool on);
    void on_saveFullSamplerOutputPathsCheckbox_toggled(bool on);
    void on_imagePathRelativeLineEdit_textEdited(const QString& text);

    void on_customLabelsScriptLineEdit_textEdited(const QString& text);
    void on_propertyDisplayFilterScriptLineEdit_textEdited(const QString& text);
    void on_propertyExportFilterScriptLineEdit_textEdited(const QString& text);
    void on_customLabelsScriptFileBrowseButton_clicked();
    void on_propertyDisplayFilterScriptFileBrowseButton_clicked();
    void on_propertyExportFilterScriptFileBrowseButton_clicked();
    void on_customLabelsScriptFileInitButton_clicked();
    void on_propertyDisplayFilterScriptFileInitButton_clicked();
    void on_propertyExportFilterScriptFileInitButton_clicked();
    void on_customLabelsScriptFileEditButton_clicked();
    void on_propertyDisplayFilterScriptFileEditButton_clicked();
    void on_propertyExportFilterScriptFileEditButton_clicked();

    void onSelectionChanged();
    void on_newPropertyButton_clicked();
    void on_editPropertyButton_clicked();
    void on_deletePropertyButton_clicked();
    void on_copyToClipboardButton_clicked();
    void on_expandAllButton_clicked();

    void on_afterExportEnableCheckBox_toggled(bool on);
    void on_afterExportCommandLineEdit_textEdited(const QString& text);
    void on_afterExportDirectoryLineEdit_textEdited(const QString& text);
    void on_afterExportDirectoryBrowseButton_clicked();
    void on_macroComboBox_activated(int index);
    void on_insertMacroButton_clicked();
    void onLineEditFocusChanged();

private:
    enum ScriptKind { LabelsScript, ExportFilterScript, DisplayFilterScript };
    struct ScriptRow {
        QLineEdit* edit;
        QToolButton* editButton;
        const char* field; // the document's option text
        const char* caption;
        QString* lastFolder;
        bool (*writeTemplate)(const QString& path);
    };
    ScriptRow scriptRow(ScriptKind kind) const;
    void browseScript(ScriptKind kind);
    void initializeScript(ScriptKind kind);
    void editScript(ScriptKind kind);

    EditorDocument* document() const;
    // The definition of the table's first selected row, or null.
    CustomProperty* selectedDefinition() const;
    // The after-export command as the runner would start it, and whether it would ask first.
    void updateAfterExportRunLine();
    // Marks the document changed and retitles its windows.
    void flagChanged();
    // The check box rule: nothing while loading; store, mark changed, maybe reload the display.
    void storeOption(void (EditorDocument::*set)(bool), bool on, bool reloadDisplay);

    bool m_updatingDisplay = false;
    QLineEdit* m_lastFocusedPathEdit = nullptr;
    Ui_SceneSettingsDialog* ui;
    SceneSettingsHost& m_host;
    QPointer<EditorView> m_view;
};

#endif
