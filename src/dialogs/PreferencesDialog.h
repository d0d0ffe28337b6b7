/*
 * Declares the dialog that edits the application's preferences. The slots named on_widget_signal
 * are meant to be connected by name when the generated form is set up, and the small store and
 * change helpers give them one way to write a global. Data runs from the globals into the widgets
 * when the dialog loads, and from a widget's signal back into its global when the user changes
 * something. Programmatic loading fires many of the same signals, so m_updatingDisplay has to tell
 * the two directions apart.
 */
#ifndef PREFERENCESDIALOG_H
#define PREFERENCESDIALOG_H

#include <QDialog>

// Forward declarations keep the generated form header out of every includer. Code that reaches
// through form() must include that header itself.
class DialogHost;
class QColor;
class Ui_PreferencesDialog;

// The options of the whole application, edited in place: every change stores
// its preference global at once, saves the settings file and refreshes what
// shows it, so closing the dialog in any way keeps what was done.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    // The host is taken by reference and kept, so it must outlive the dialog.
    PreferencesDialog(DialogHost& host, QWidget* parent = nullptr);
    ~PreferencesDialog() override;

    Ui_PreferencesDialog* form() const { return ui; }

    // Loads every widget but the double spin boxes from its global.
    void updatePreviewDisplay();
    void updateFontButtonLabels();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The slot rule: check boxes do nothing while loading; each store saves the settings.
    bool storeFlag(bool& global, bool on);
    // The type of the global picks the overload, since an int cannot bind to a float reference or
    // the reverse. A new preference of another type needs its own overload.
    void storeNumber(int& global, int value);
    // The spin box delivers a double and the global is a float, so precision is lost on the way:
    // 0.1 is held as roughly 0.100000001. Do not compare the stored value with the widget's value
    // for equality.
    void storeNumber(float& global, double value);
    void changeColor(QColor* color, const QString& title, bool alpha);
    void changeFont(QFont* font);
    void loadWidgets();

    // Starts out true, so signals fired while the form is still being built count as loading and
    // not as the user's changes.
    bool m_updatingDisplay = true;
    Ui_PreferencesDialog* ui;
    // A reference member cannot be reseated, so one dialog serves one host for its whole life.
    DialogHost& m_host;

public slots:
    void onTabIndexChanged(int index);
    void updatePolygonDecompositionMethod();

private slots:
    // Qt matches these slots to widgets by object name and signal at run time. Renaming a widget
    // or a slot on one side alone still compiles, but the control then stops responding, with just
    // a warning in the log.
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

    // Controls
    void on_reverseWheelZoom_toggled(bool on);
    void on_reversePullZoom_toggled(bool on);
    void on_wheelZoomPansScene_toggled(bool on);
    void on_ctrlKeyTranslationStepSizeDoubleSpinBox_valueChanged(double value);
    void on_snapGridCellSizeDoubleSpinBox_valueChanged(double value);
    void on_ctrlKeyRotationStepSizeDoubleSpinBox_valueChanged(double value);
    void on_ctrlKeyScaleStepSizeDoubleSpinBox_valueChanged(double value);
    void on_rightMouseActionMenu_toggled(bool on);
    void on_spacebarMovesSceneCheckBox_toggled(bool on);

    // Display
    void on_polygonInternalEdgeAlphaDoubleSpinBox_valueChanged(double value);
    void on_defaultImageAlphaDoubleSpinBox_valueChanged(double value);
    void on_imageOutlineAlphaDoubleSpinBox_valueChanged(double value);
    void on_onlyShowImagesInImageMode_toggled(bool on);
    void on_onlyShowObjectsInObjectMode_toggled(bool on);
    void on_onlyShowSamplersInSamplerMode_toggled(bool on);
    void on_angleDisplayDegrees_toggled(bool on);
    // The parameter type is part of the match: a QSpinBox needs int here, while a QDoubleSpinBox
    // slot needs double.
    void on_tooltipDelayTimeSpinBox_valueChanged(int value);
    void on_disableTimedTooltip_toggled(bool on);
    void on_showUnsetCustomPropertiesCheckBox_toggled(bool on);
    void on_useLabelPlacementCheckBox_toggled(bool on);

    // Editing
    void on_automaticallyEnableLimitsCheckBox_toggled(bool on);
    void on_automaticallyEnableMotorCheckBox_toggled(bool on);
    void on_automaticallyRefreshImagesCheckBox_toggled(bool on);
    void on_imageRefreshIntervalSpinBox_valueChanged(int value);
    void on_automaticallyRefreshObjectsCheckBox_toggled(bool on);
    void on_objectRefreshIntervalSpinBox_valueChanged(int value);

    // Player
    void on_mouseJointForceDoubleSpinBox_valueChanged(double value);

    // Colors
    void on_editorViewBackgroundColorButton_clicked();
    void on_playerViewBackgroundColorButton_clicked();
    void on_refGrid10UnitColorButton_clicked();
    void on_refGrid1UnitColorButton_clicked();
    void on_refGrid01UnitColorButton_clicked();
    void on_refGrid001UnitColorButton_clicked();
    void on_staticBodyColorButton_clicked();
    void on_kinematicBodyColorButton_clicked();
    void on_dynamicBodyColorButton_clicked();
    void on_sleepingBodyColorButton_clicked();
    void on_useSleepingColorForStaticCheckBox_toggled(bool on);
    void on_edgeTextureOverlayColorButton_clicked();
    void on_autoTraceLineColorButton_clicked();

    // Fonts
    void on_fontScriptEditorButton_clicked();
    void on_fontScriptFeedbackButton_clicked();
    void on_fontPropertiesPanelButton_clicked();
    void on_fontItemsPanelButton_clicked();
    void on_fontMessageLogPanelButton_clicked();
    void on_fontItemNamesButton_clicked();

    // Workspace
    void on_openMostRecentFileCheckBox_toggled(bool on);
    void on_showFullPathInTabsCheckBox_toggled(bool on);
    void on_maximizeAfterOpeningDocument_toggled(bool on);
    void on_reuseExistingPlayerView_toggled(bool on);
    void on_pauseAfterReusingView_toggled(bool on);
    void on_reloadAfterReusingView_toggled(bool on);
    void on_itemListTypeFollowsEditModeCheckBox_toggled(bool on);
    void on_changeEditMethodOnSelectItem_toggled(bool on);
    void on_useNativeMenuBar_toggled(bool on);
    void on_resetTipsButton_clicked();

    // Geometry
    void on_bayazitRadioButton_toggled(bool on);
    void on_poly2triRadioButton_toggled(bool on);

    // Files
    void on_usePrettyPrintCheckBox_toggled(bool on);
    void on_saveFullImagePaths_toggled(bool on);
    void on_saveFullSamplerOutputPaths_toggled(bool on);
    void on_saveFullObjectPaths_toggled(bool on);
    void on_useGsonFormat_toggled(bool on);
    void on_useHumanReadableFloats_toggled(bool on);
    void on_compactCommonFloatsCheckBox_toggled(bool on);
    void on_compactZeroVecsCheckBox_toggled(bool on);
    void on_maxRecentlyOpenedFilesSpinBox_valueChanged(int value);
    void on_maxSceneFileBackupsSpinBox_valueChanged(int value);
    void on_maxScriptLogFileBackupsSpinBox_valueChanged(int value);
    // textEdited fires for the user's typing but not for setText, so loading the folder into the
    // field does not call this slot.
    void on_backupFolderLocationLineEdit_textEdited(const QString& text);
    void on_browseBackupFolderLocationButton_clicked();

    // Debug
    void on_showDebugMessages_toggled(bool on);
    void on_useSyntaxHighlighting_toggled(bool on);
    void on_disableMultithreading_toggled(bool on);
    void on_showAllItemNamesInScene_toggled(bool on);
};

#endif
