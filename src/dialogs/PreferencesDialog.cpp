/*
 * Edits the global preferences live: the slots write their global and save the settings at once,
 * then ask the host for whatever refresh makes the change visible. Loading runs the other way,
 * from the globals into the widgets, and sets off the same slots. While updatePreviewDisplay
 * loads, m_updatingDisplay makes storeFlag refuse, which keeps check boxes from saving or
 * reloading in a loop. Number slots do not look at that flag, so a value the box had to adjust is
 * written back to its global.
 */
#include "dialogs/PreferencesDialog.h"

#include "app/Settings.h"
#include "dialogs/DialogHost.h"
#include "dialogs/screenFit.h"
#include "ui_PreferencesDialog.h"
#include "views/plainNumberBoxes.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QScopedValueRollback>

namespace {

// A spin box loaded with a value it cannot show keeps what it shows; when that
// equals what it showed before, no change is signalled, so signal it here and
// the slot stores the shown value as it would for any other load.
template <class Box, class Value>
void loadValue(Box* box, Value stored)
{
    // Say a box has a minimum of 1 and shows 1. Loading 0 leaves it at 1 without a signal, so the
    // signal is sent by hand and the slot stores 1. Loading 50 changes the box, which signals by
    // itself.
    const auto before = box->value();
    box->setValue(stored);
    if (box->value() == before && box->value() != stored)
        emit box->valueChanged(box->value());
}

bool allTipsOn()
{
    // The same five flags are set by on_resetTipsButton_clicked; a new tip has to be added in both
    // places, or the reset button would not match what it resets.
    return g_showTip_selectNewBodyForJoint && g_showTip_selectNewBodyForImage && g_showTip_selectNewBodyForSampler
        && g_showTip_bodyMassChangesFixtureDensity && g_showTip_need32BitCollisionMasks;
}

float clampedAlpha(double value)
{
    // Limits the value to 0 to 1 before narrowing it, so 1.2 is stored as 1.
    return float(qBound(0.0, value, 1.0));
}

} // namespace

PreferencesDialog::PreferencesDialog(DialogHost& host, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_PreferencesDialog)
    , m_host(host)
{
    // setupUi also connects the on_... slots by name, so from here on a change to a widget, by
    // code as well as by the user, reaches its slot.
    ui->setupUi(this);
    usePlainNumbers(this);
    resize(g_preferencesDialogWidth, g_preferencesDialogHeight);
    fitToAvailableScreen(this);

    // The casts give the braced list a single element type. The hidden widgets still exist, so the
    // code that loads or enables them needs no special case.
    for (QWidget* offered : { static_cast<QWidget*>(ui->fontPropertiesPanelButton),
                              static_cast<QWidget*>(ui->fontPropertiesPanelLabel),
                              static_cast<QWidget*>(ui->fontItemsPanelButton),
                              static_cast<QWidget*>(ui->fontItemsPanelLabel),
                              static_cast<QWidget*>(ui->showAllItemNamesInScene),
                              static_cast<QWidget*>(ui->disableMultithreading) })
        offered->hide();

    // updatePreviewDisplay puts back the value it finds here. If that were true, check box changes
    // would be refused for the whole life of the dialog.
    m_updatingDisplay = false;
    updatePreviewDisplay();

    // These seven boxes are loaded here and not by updatePreviewDisplay, so a later reload leaves
    // them alone. Their slots are live: a changed value is saved again, and the alpha boxes also
    // redraw the views.
    loadValue(ui->polygonInternalEdgeAlphaDoubleSpinBox, double(g_polygonInternalEdgeAlpha));
    loadValue(ui->defaultImageAlphaDoubleSpinBox, double(g_defaultImageAlpha));
    loadValue(ui->imageOutlineAlphaDoubleSpinBox, double(g_imageOutlineAlpha));
    loadValue(ui->ctrlKeyTranslationStepSizeDoubleSpinBox, double(g_translateStepSize));
    loadValue(ui->snapGridCellSizeDoubleSpinBox, double(g_snapGridCellSize));
    loadValue(ui->ctrlKeyRotationStepSizeDoubleSpinBox, double(g_rotateStepSize));
    loadValue(ui->ctrlKeyScaleStepSizeDoubleSpinBox, double(g_scaleStepSize));

    // The loading flag is clear: whatever was stored, the radio slot saves a valid method.
    if (g_polygonDecompositionMethod == 1)
        ui->poly2triRadioButton->setChecked(true);
    else
        ui->bayazitRadioButton->setChecked(true);

    // Takes away the maximize button. setWindowFlags hides a window that is already shown, so this
    // belongs in the constructor.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowMaximizeButtonHint);

    ui->useNativeMenuBar->setEnabled(false);
    ui->menubarGroupbox->hide();

    // Connected after setupUi, so building the tabs cannot overwrite the stored index before it is
    // used below.
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &PreferencesDialog::onTabIndexChanged);

    // There is something to reset as long as at least one tip is switched off.
    ui->resetTipsButton->setEnabled(!allTipsOn());
    ui->resetTipsLabel->setEnabled(!allTipsOn());

    // An index the tab widget does not have leaves the first tab shown and the stored index as it was.
    ui->tabWidget->setCurrentIndex(g_optionsDialogTabIndex);
}

PreferencesDialog::~PreferencesDialog()
{
    delete ui;
}

void PreferencesDialog::updatePreviewDisplay()
{
    // Restores the previous value on leaving, whichever way that happens. Slots such as
    // on_reuseExistingPlayerView_toggled call this method; with the flag set, the toggles caused
    // by the reload stop at storeFlag instead of calling it again.
    QScopedValueRollback<bool> loading(m_updatingDisplay, true);

    const std::pair<QWidget*, const QColor*> swatches[] = {
        { ui->editorViewBackgroundColor, &g_editorViewBackgroundColor },
        { ui->playerViewBackgroundColor, &g_playerViewBackgroundColor },
        { ui->refGrid10UnitColor, &g_refGrid10UnitColor },
        { ui->refGrid1UnitColor, &g_refGrid1UnitColor },
        { ui->refGrid01UnitColor, &g_refGrid01UnitColor },
        { ui->refGrid001UnitColor, &g_refGrid001UnitColor },
        { ui->staticBodyColor, &g_staticBodyColor },
        { ui->kinematicBodyColor, &g_kinematicBodyColor },
        { ui->dynamicBodyColor, &g_dynamicBodyColor },
        { ui->sleepingBodyColor, &g_sleepingBodyColor },
        { ui->edgeTextureOverlayColor, &g_edgeTextureOverlayColor },
        { ui->autoTraceLineColor, &g_autotraceLineColor },
    };
    // name() gives the colour as #rrggbb without its alpha, so a translucent colour has an opaque
    // swatch.
    for (const auto& swatch : swatches)
        swatch.first->setStyleSheet(tr("background:") + swatch.second->name());

    loadWidgets();

    // Options that depend on another one are enabled according to the global of that other one.
    // Slots that call this method must therefore store their new state first.
    ui->spacebarMovesSceneCheckBox->setEnabled(g_useRightClickActionMenu);
    ui->pauseAfterReusingView->setEnabled(g_reuseExistingPlayerViews);
    ui->reloadAfterReusingView->setEnabled(g_reuseExistingPlayerViews);
    ui->compactCommonFloatsCheckBox->setEnabled(g_useHumanReadableFloats);
    ui->compactZeroVecsCheckBox->setEnabled(g_useHumanReadableFloats);
    for (QWidget* row : { static_cast<QWidget*>(ui->imageRefreshIntervalSpinBox),
                          static_cast<QWidget*>(ui->imageRefreshIntervalLabel1),
                          static_cast<QWidget*>(ui->imageRefreshIntervalLabel2) })
        row->setEnabled(g_automaticallyRefreshImages);
    for (QWidget* row : { static_cast<QWidget*>(ui->objectRefreshIntervalSpinBox),
                          static_cast<QWidget*>(ui->objectRefreshIntervalLabel1),
                          static_cast<QWidget*>(ui->objectRefreshIntervalLabel2) })
        row->setEnabled(g_automaticallyRefreshObjects);

    updateFontButtonLabels();
}

void PreferencesDialog::loadWidgets()
{
    // The values are copied when the array is built, and the flag slots store nothing during the
    // load, so setting one box cannot alter the value meant for a later one.
    const std::pair<QCheckBox*, bool> checks[] = {
        { ui->reverseWheelZoom, g_reverseWheelZoom },
        { ui->reversePullZoom, g_reversePullZoom },
        { ui->wheelZoomPansScene, g_wheelZoomPansScene },
        { ui->rightMouseActionMenu, g_useRightClickActionMenu },
        { ui->spacebarMovesSceneCheckBox, g_spacebarMoveScene },
        { ui->onlyShowImagesInImageMode, g_onlyShowImageOutlinesInImageMode },
        { ui->onlyShowObjectsInObjectMode, g_onlyShowObjectOutlinesInObjectMode },
        { ui->onlyShowSamplersInSamplerMode, g_onlyShowSamplerOutlinesInSamplerMode },
        { ui->angleDisplayDegrees, g_angleDisplayDegrees },
        { ui->disableTimedTooltip, g_disableTimedTooltip },
        { ui->showUnsetCustomPropertiesCheckBox, g_showUnsetCustomPropertiesInTooltips },
        { ui->useLabelPlacementCheckBox, g_useLabelPlacement },
        { ui->automaticallyEnableLimitsCheckBox, g_enableJointLimitsAfterEditingLimitValues },
        { ui->automaticallyEnableMotorCheckBox, g_enableJointMotorAfterEditingPowerValues },
        { ui->automaticallyRefreshImagesCheckBox, g_automaticallyRefreshImages },
        { ui->automaticallyRefreshObjectsCheckBox, g_automaticallyRefreshObjects },
        { ui->useSleepingColorForStaticCheckBox, g_useSleepingColorForStatic },
        { ui->openMostRecentFileCheckBox, g_openMostRecentFileAfterStartup },
        { ui->showFullPathInTabsCheckBox, g_showFullPathInTabs },
        { ui->maximizeAfterOpeningDocument, g_maximizeAfterOpeningDocument },
        { ui->reuseExistingPlayerView, g_reuseExistingPlayerViews },
        { ui->pauseAfterReusingView, g_pauseAfterReusingView },
        { ui->reloadAfterReusingView, g_reloadAfterReusingView },
        { ui->itemListTypeFollowsEditModeCheckBox, g_itemListTypeFollowsEditMode },
        { ui->changeEditMethodOnSelectItem, g_changeEditMethodOnItemSelect },
        { ui->useNativeMenuBar, g_useNativeMenuBar },
        { ui->usePrettyPrintCheckBox, g_usePrettyPrint },
        { ui->saveFullImagePaths, g_saveFullPathForImages },
        { ui->saveFullSamplerOutputPaths, g_saveFullPathForSamplerOutput },
        { ui->saveFullObjectPaths, g_saveFullPathForObjects },
        { ui->useGsonFormat, g_useGsonFormat },
        { ui->useHumanReadableFloats, g_useHumanReadableFloats },
        { ui->compactCommonFloatsCheckBox, g_compactCommonFloats },
        { ui->compactZeroVecsCheckBox, g_compactZeroVecs },
        { ui->showDebugMessages, g_showDebugMessages },
        { ui->useSyntaxHighlighting, g_useSyntaxHighlighting },
        { ui->disableMultithreading, g_disableMultithreading },
    };
    for (const auto& check : checks)
        check.first->setChecked(check.second);

    // The value slots store what the boxes show, so read each global just before its box.
    loadValue(ui->tooltipDelayTimeSpinBox, int(g_tooltipDelayTimeMs));
    // If the shown number changes, the slot also restarts the running refresh timer, even during a
    // load.
    loadValue(ui->imageRefreshIntervalSpinBox, g_imageRefreshInterval);
    loadValue(ui->objectRefreshIntervalSpinBox, g_objectRefreshInterval);
    loadValue(ui->maxRecentlyOpenedFilesSpinBox, g_maxRecentlyOpenedFiles);
    loadValue(ui->maxSceneFileBackupsSpinBox, g_maxSceneFileBackups);
    loadValue(ui->maxScriptLogFileBackupsSpinBox, g_maxScriptLogFileBackups);
    loadValue(ui->mouseJointForceDoubleSpinBox, double(g_mouseJointForce));
    // setText does not emit textEdited, so loading the folder does not save it again.
    ui->backupFolderLocationLineEdit->setText(g_backupFolderLocation);
}

void PreferencesDialog::updateFontButtonLabels()
{
    // Holds pointers to the globals, so a call after changeFont shows the font just chosen.
    const std::pair<QPushButton*, const QFont*> rows[] = {
        { ui->fontScriptEditorButton, &g_fontScriptEditor },
        { ui->fontScriptFeedbackButton, &g_fontScriptFeedback },
        { ui->fontPropertiesPanelButton, &g_fontPropertiesPanel },
        { ui->fontItemsPanelButton, &g_fontItemsPanel },
        { ui->fontMessageLogPanelButton, &g_fontMessageLogPanel },
        { ui->fontItemNamesButton, &g_fontItemNames },
    };
    for (const auto& row : rows) {
        row.first->setFont(*row.second);
        // A button is drawn in the font it stands for and names it, for instance "Courier, 10pt".
        row.first->setText(QStringLiteral("%1, %2pt").arg(row.second->family()).arg(row.second->pointSize()));
    }
}

void PreferencesDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The event also comes when the dialog is first shown, so a size cut down to fit the screen
    // replaces the stored one.
    g_preferencesDialogWidth = width();
    g_preferencesDialogHeight = height();
    writeSettings();
}

void PreferencesDialog::onTabIndexChanged(int index)
{
    g_optionsDialogTabIndex = index;
    writeSettings();
}

// Returns whether the flag was stored. Slots use that to skip host calls and reloads when the
// toggle came from loading and not from the user.
bool PreferencesDialog::storeFlag(bool& global, bool on)
{
    if (m_updatingDisplay)
        return false;
    global = on;
    writeSettings();
    return true;
}

void PreferencesDialog::storeNumber(int& global, int value)
{
    // Stores without asking m_updatingDisplay. loadValue relies on this to bring a stored number
    // that the box cannot show into its range.
    global = value;
    writeSettings();
}

void PreferencesDialog::storeNumber(float& global, double value)
{
    // The type of the global selects this overload; the box's double is narrowed to the float that
    // is stored.
    global = float(value);
    writeSettings();
}

// Changes are saved as they are made, so OK has nothing left to commit and Cancel does not take
// anything back.
void PreferencesDialog::on_buttonBox_accepted() {}
void PreferencesDialog::on_buttonBox_rejected() {}

// ---- Controls

void PreferencesDialog::on_reverseWheelZoom_toggled(bool on) { storeFlag(g_reverseWheelZoom, on); }
void PreferencesDialog::on_reversePullZoom_toggled(bool on) { storeFlag(g_reversePullZoom, on); }
void PreferencesDialog::on_wheelZoomPansScene_toggled(bool on) { storeFlag(g_wheelZoomPansScene, on); }

void PreferencesDialog::on_ctrlKeyTranslationStepSizeDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_translateStepSize, value);
}

void PreferencesDialog::on_snapGridCellSizeDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_snapGridCellSize, value);
}

void PreferencesDialog::on_ctrlKeyRotationStepSizeDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_rotateStepSize, value);
}

void PreferencesDialog::on_ctrlKeyScaleStepSizeDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_scaleStepSize, value);
}

void PreferencesDialog::on_rightMouseActionMenu_toggled(bool on)
{
    // During a load this is skipped, as updatePreviewDisplay sets the enabled state itself once
    // the boxes are filled.
    if (storeFlag(g_useRightClickActionMenu, on))
        ui->spacebarMovesSceneCheckBox->setEnabled(on);
}

void PreferencesDialog::on_spacebarMovesSceneCheckBox_toggled(bool on) { storeFlag(g_spacebarMoveScene, on); }

// ---- Display

void PreferencesDialog::on_polygonInternalEdgeAlphaDoubleSpinBox_valueChanged(double value)
{
    // The clamp keeps the global within 0 to 1 whatever range the form gives the box.
    storeNumber(g_polygonInternalEdgeAlpha, clampedAlpha(value));
    // Null asks for the views of every document, since the preference is not tied to one.
    m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_defaultImageAlphaDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_defaultImageAlpha, clampedAlpha(value));
    m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_imageOutlineAlphaDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_imageOutlineAlpha, clampedAlpha(value));
    m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_onlyShowImagesInImageMode_toggled(bool on)
{
    // The redraw hangs on storeFlag, so loading the dialog does not repaint the views for this
    // box.
    if (storeFlag(g_onlyShowImageOutlinesInImageMode, on))
        m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_onlyShowObjectsInObjectMode_toggled(bool on)
{
    if (storeFlag(g_onlyShowObjectOutlinesInObjectMode, on))
        m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_onlyShowSamplersInSamplerMode_toggled(bool on)
{
    if (storeFlag(g_onlyShowSamplerOutlinesInSamplerMode, on))
        m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_angleDisplayDegrees_toggled(bool on)
{
    // The inspector is rebuilt, not just repainted, so that it takes up the new angle setting.
    if (storeFlag(g_angleDisplayDegrees, on))
        m_host.updateInspectorDataChanged();
}

void PreferencesDialog::on_tooltipDelayTimeSpinBox_valueChanged(int value)
{
    storeNumber(g_tooltipDelayTimeMs, value);
}

void PreferencesDialog::on_disableTimedTooltip_toggled(bool on) { storeFlag(g_disableTimedTooltip, on); }

void PreferencesDialog::on_showUnsetCustomPropertiesCheckBox_toggled(bool on)
{
    storeFlag(g_showUnsetCustomPropertiesInTooltips, on);
}

void PreferencesDialog::on_useLabelPlacementCheckBox_toggled(bool on)
{
    if (!storeFlag(g_useLabelPlacement, on))
        return;
    // The name labels are reset first, so the redraw that follows already shows them under the new
    // placement setting.
    m_host.updateFonts();
    m_host.redrawAllViews(nullptr);
}

// ---- Editing

void PreferencesDialog::on_automaticallyEnableLimitsCheckBox_toggled(bool on)
{
    storeFlag(g_enableJointLimitsAfterEditingLimitValues, on);
}

void PreferencesDialog::on_automaticallyEnableMotorCheckBox_toggled(bool on)
{
    storeFlag(g_enableJointMotorAfterEditingPowerValues, on);
}

void PreferencesDialog::on_automaticallyRefreshImagesCheckBox_toggled(bool on)
{
    // The flag is stored before the host is told, and a load ends here without touching the timer.
    if (!storeFlag(g_automaticallyRefreshImages, on))
        return;
    ui->imageRefreshIntervalSpinBox->setEnabled(on);
    ui->imageRefreshIntervalLabel1->setEnabled(on);
    ui->imageRefreshIntervalLabel2->setEnabled(on);
    m_host.setAutoRefreshImagesStatus(on);
}

void PreferencesDialog::on_imageRefreshIntervalSpinBox_valueChanged(int value)
{
    // Must come before the restart, because the host reads the interval from this preference when
    // it starts the timer.
    storeNumber(g_imageRefreshInterval, value);
    if (!g_automaticallyRefreshImages)
        return;
    // Stopping and starting makes a running timer take the new interval: going from 5 to 10 would
    // otherwise not show until the next start. With refreshing off there is no timer to restart,
    // and the number is just kept.
    m_host.setAutoRefreshImagesStatus(false);
    m_host.setAutoRefreshImagesStatus(true);
}

void PreferencesDialog::on_automaticallyRefreshObjectsCheckBox_toggled(bool on)
{
    // Works like the image refresh above, with its own flag, interval and timer.
    if (!storeFlag(g_automaticallyRefreshObjects, on))
        return;
    ui->objectRefreshIntervalSpinBox->setEnabled(on);
    ui->objectRefreshIntervalLabel1->setEnabled(on);
    ui->objectRefreshIntervalLabel2->setEnabled(on);
    m_host.setAutoRefreshObjectsStatus(on);
}

void PreferencesDialog::on_objectRefreshIntervalSpinBox_valueChanged(int value)
{
    storeNumber(g_objectRefreshInterval, value);
    if (!g_automaticallyRefreshObjects)
        return;
    // Restarts the timer so that the interval stored above applies from now on.
    m_host.setAutoRefreshObjectsStatus(false);
    m_host.setAutoRefreshObjectsStatus(true);
}

// ---- Player

void PreferencesDialog::on_mouseJointForceDoubleSpinBox_valueChanged(double value)
{
    storeNumber(g_mouseJointForce, value);
}

// ---- Colors

void PreferencesDialog::changeColor(QColor* color, const QString& title, bool alpha)
{
    // The alpha channel is offered for the grid and body colours; the view backgrounds, the edge
    // texture overlay and the autotrace line are chosen without it.
    QColorDialog::ColorDialogOptions options = QColorDialog::DontUseNativeDialog;
    if (alpha)
        options |= QColorDialog::ShowAlphaChannel;
    const QColor chosen = QColorDialog::getColor(*color, this, title, options);
    // Cancelling returns an invalid colour, and the global then keeps its value.
    if (!chosen.isValid())
        return;
    *color = chosen;
    writeSettings();
    // Reads the swatches back from the globals, so the new colour has to be assigned before this
    // call.
    updatePreviewDisplay();
    m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_editorViewBackgroundColorButton_clicked()
{
    changeColor(&g_editorViewBackgroundColor, tr("Editor view background color"), false);
}

void PreferencesDialog::on_playerViewBackgroundColorButton_clicked()
{
    changeColor(&g_playerViewBackgroundColor, tr("Player view background color"), false);
}

void PreferencesDialog::on_refGrid10UnitColorButton_clicked()
{
    changeColor(&g_refGrid10UnitColor, tr("10 unit grid color"), true);
}

void PreferencesDialog::on_refGrid1UnitColorButton_clicked()
{
    changeColor(&g_refGrid1UnitColor, tr("1 unit grid color"), true);
}

void PreferencesDialog::on_refGrid01UnitColorButton_clicked()
{
    changeColor(&g_refGrid01UnitColor, tr("0.1 unit grid color"), true);
}

void PreferencesDialog::on_refGrid001UnitColorButton_clicked()
{
    changeColor(&g_refGrid001UnitColor, tr("0.01 unit grid color"), true);
}

void PreferencesDialog::on_staticBodyColorButton_clicked()
{
    changeColor(&g_staticBodyColor, tr("Static body color"), true);
}

void PreferencesDialog::on_kinematicBodyColorButton_clicked()
{
    changeColor(&g_kinematicBodyColor, tr("Kinematic body color"), true);
}

void PreferencesDialog::on_dynamicBodyColorButton_clicked()
{
    changeColor(&g_dynamicBodyColor, tr("Dynamic body color"), true);
}

void PreferencesDialog::on_sleepingBodyColorButton_clicked()
{
    changeColor(&g_sleepingBodyColor, tr("Sleeping body color"), true);
}

void PreferencesDialog::on_useSleepingColorForStaticCheckBox_toggled(bool on)
{
    if (storeFlag(g_useSleepingColorForStatic, on))
        m_host.redrawAllViews(nullptr);
}

void PreferencesDialog::on_edgeTextureOverlayColorButton_clicked()
{
    changeColor(&g_edgeTextureOverlayColor, tr("Edge texture overlay color"), false);
}

void PreferencesDialog::on_autoTraceLineColorButton_clicked()
{
    changeColor(&g_autotraceLineColor, tr("Autotrace line color"), false);
}

// ---- Fonts

void PreferencesDialog::changeFont(QFont* font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, *font, this, QString(), QFontDialog::DontUseNativeDialog);
    // On Cancel getFont returns the font it was given and clears ok, so ok is what tells the two
    // apart.
    if (!ok)
        return;
    *font = chosen;
    writeSettings();
    // Both this and the host's update read the global fonts, hence the assignment before them.
    updateFontButtonLabels();
    m_host.updateFonts();
}

void PreferencesDialog::on_fontScriptEditorButton_clicked() { changeFont(&g_fontScriptEditor); }
void PreferencesDialog::on_fontScriptFeedbackButton_clicked() { changeFont(&g_fontScriptFeedback); }
void PreferencesDialog::on_fontPropertiesPanelButton_clicked() { changeFont(&g_fontPropertiesPanel); }
void PreferencesDialog::on_fontItemsPanelButton_clicked() { changeFont(&g_fontItemsPanel); }
void PreferencesDialog::on_fontMessageLogPanelButton_clicked() { changeFont(&g_fontMessageLogPanel); }

void PreferencesDialog::on_fontItemNamesButton_clicked()
{
    changeFont(&g_fontItemNames);
    // Item names are drawn in the views, so these are repainted once updateFonts has reset the
    // labels. This runs after a cancelled choice too, which costs no more than a repaint.
    m_host.redrawAllViews(nullptr);
}

// ---- Workspace

void PreferencesDialog::on_openMostRecentFileCheckBox_toggled(bool on)
{
    storeFlag(g_openMostRecentFileAfterStartup, on);
}

void PreferencesDialog::on_showFullPathInTabsCheckBox_toggled(bool on)
{
    if (storeFlag(g_showFullPathInTabs, on))
        m_host.updateWindowTitles(nullptr);
}

void PreferencesDialog::on_maximizeAfterOpeningDocument_toggled(bool on)
{
    storeFlag(g_maximizeAfterOpeningDocument, on);
}

void PreferencesDialog::on_reuseExistingPlayerView_toggled(bool on)
{
    // The reload enables or disables the pause and reload boxes. It sets the check boxes from the
    // globals, so the new state must be stored first, or this box would be switched back.
    if (storeFlag(g_reuseExistingPlayerViews, on))
        updatePreviewDisplay();
}

void PreferencesDialog::on_pauseAfterReusingView_toggled(bool on) { storeFlag(g_pauseAfterReusingView, on); }
void PreferencesDialog::on_reloadAfterReusingView_toggled(bool on) { storeFlag(g_reloadAfterReusingView, on); }

void PreferencesDialog::on_itemListTypeFollowsEditModeCheckBox_toggled(bool on)
{
    // The host brings the toolbars in line with the active sub-window, so the new rule applies
    // without waiting for a mode change.
    if (storeFlag(g_itemListTypeFollowsEditMode, on))
        m_host.updateAllToolbarStatusFromActiveSubwindow();
}

void PreferencesDialog::on_changeEditMethodOnSelectItem_toggled(bool on)
{
    storeFlag(g_changeEditMethodOnItemSelect, on);
}

void PreferencesDialog::on_useNativeMenuBar_toggled(bool on)
{
    // The state is stored before the reload below, which would otherwise set this box back from
    // the old global.
    if (!storeFlag(g_useNativeMenuBar, on))
        return;
    updatePreviewDisplay();
    m_host.setNativeMenuBar(on);
}

void PreferencesDialog::on_resetTipsButton_clicked()
{
    g_showTip_selectNewBodyForJoint = true;
    g_showTip_selectNewBodyForImage = true;
    g_showTip_selectNewBodyForSampler = true;
    g_showTip_bodyMassChangesFixtureDensity = true;
    g_showTip_need32BitCollisionMasks = true;
    writeSettings();
    // All the tips are on now, so the button has nothing more to do; this matches what the
    // constructor works out from allTipsOn.
    ui->resetTipsButton->setEnabled(false);
    ui->resetTipsLabel->setEnabled(false);
}

// ---- Geometry

void PreferencesDialog::on_bayazitRadioButton_toggled(bool)
{
    // Switching from one radio button to the other signals both slots. Neither trusts its
    // argument: the shared method reads the button's state, so the second call stores the same
    // result.
    if (!m_updatingDisplay)
        updatePolygonDecompositionMethod();
}

void PreferencesDialog::on_poly2triRadioButton_toggled(bool)
{
    if (!m_updatingDisplay)
        updatePolygonDecompositionMethod();
}

void PreferencesDialog::updatePolygonDecompositionMethod()
{
    // Stores 1 for poly2tri and 0 for anything else, the same coding the constructor uses to pick
    // the button.
    g_polygonDecompositionMethod = ui->poly2triRadioButton->isChecked() ? 1 : 0;
    writeSettings();
}

// ---- Files

void PreferencesDialog::on_usePrettyPrintCheckBox_toggled(bool on) { storeFlag(g_usePrettyPrint, on); }

void PreferencesDialog::on_saveFullImagePaths_toggled(bool on)
{
    if (storeFlag(g_saveFullPathForImages, on))
        updatePreviewDisplay();
}

void PreferencesDialog::on_saveFullSamplerOutputPaths_toggled(bool on)
{
    if (storeFlag(g_saveFullPathForSamplerOutput, on))
        updatePreviewDisplay();
}

void PreferencesDialog::on_saveFullObjectPaths_toggled(bool on)
{
    if (storeFlag(g_saveFullPathForObjects, on))
        updatePreviewDisplay();
}

void PreferencesDialog::on_useGsonFormat_toggled(bool on)
{
    if (storeFlag(g_useGsonFormat, on))
        updatePreviewDisplay();
}

void PreferencesDialog::on_useHumanReadableFloats_toggled(bool on)
{
    // The two compact boxes are enabled only with this option on. The reload updates them from the
    // global that has just been stored.
    if (storeFlag(g_useHumanReadableFloats, on))
        updatePreviewDisplay();
}

void PreferencesDialog::on_compactCommonFloatsCheckBox_toggled(bool on) { storeFlag(g_compactCommonFloats, on); }
void PreferencesDialog::on_compactZeroVecsCheckBox_toggled(bool on) { storeFlag(g_compactZeroVecs, on); }

void PreferencesDialog::on_maxRecentlyOpenedFilesSpinBox_valueChanged(int value)
{
    // Keeps the limit and nothing more; no list is shortened from here.
    storeNumber(g_maxRecentlyOpenedFiles, value);
}

void PreferencesDialog::on_maxSceneFileBackupsSpinBox_valueChanged(int value)
{
    storeNumber(g_maxSceneFileBackups, value);
}

void PreferencesDialog::on_maxScriptLogFileBackupsSpinBox_valueChanged(int value)
{
    storeNumber(g_maxScriptLogFileBackups, value);
}

void PreferencesDialog::on_backupFolderLocationLineEdit_textEdited(const QString& text)
{
    // Runs at each edit by the user, so the stored folder follows the text while it is being
    // typed.
    g_backupFolderLocation = text;
    writeSettings();
}

void PreferencesDialog::on_browseBackupFolderLocationButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Set backup folder"), g_backupFolderLocation,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Cancelled: no folder (a chosen one always has a path).
    if (folder.isEmpty())
        return;
    ui->backupFolderLocationLineEdit->setText(folder);
    // Assigned here because setText on the line above does not run the textEdited slot.
    g_backupFolderLocation = folder;
    writeSettings();
}

// ---- Debug

void PreferencesDialog::on_showDebugMessages_toggled(bool on) { storeFlag(g_showDebugMessages, on); }

void PreferencesDialog::on_useSyntaxHighlighting_toggled(bool on)
{
    // Read beforehand because storeFlag overwrites the global. The host is told only of a real
    // change made outside a load.
    const bool before = g_useSyntaxHighlighting;
    if (storeFlag(g_useSyntaxHighlighting, on) && on != before)
        m_host.scriptSyntaxHighlightingChanged();
}

void PreferencesDialog::on_disableMultithreading_toggled(bool on) { storeFlag(g_disableMultithreading, on); }

void PreferencesDialog::on_showAllItemNamesInScene_toggled(bool on)
{
    // Stores first and redraws after, so that the views are painted with the new setting.
    if (storeFlag(g_showAllItemNamesInScene, on))
        m_host.redrawAllViews(nullptr);
}
