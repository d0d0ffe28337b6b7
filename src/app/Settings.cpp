/*
 * Gives every preference, drawing colour and font the value it holds until something assigns it.
 * readSettings then overwrites the stored ones from the settings file, and writeSettings later
 * writes those that differ from what this run last read or wrote. readSettings has to come first:
 * before it nothing is known of the file, so writeSettings would take every default below for a
 * change and write it over the user's values. Statics in other source files must not use these
 * variables while they are constructed, because the order of initialisation between source files
 * is not fixed.
 */
#include "app/Settings.h"

// Defaults of the stored globals are their initial values here.

const KelpVersion g_kelpVersion = { 0, 1, 0 };

// workspace/
bool g_openMostRecentFileAfterStartup = false;
bool g_reuseExistingPlayerViews = true;
// In the file a switch may be true or false in any letter case, or 1 or 0. Another word, such as
// yes, leaves the default in force, and the next write replaces it.
bool g_changeEditMethodOnItemSelect = false;
bool g_maximizeAfterOpeningDocument = true;
bool g_pauseAfterReusingView = false;
bool g_reloadAfterReusingView = true;
bool g_useNativeMenuBar = true;
// Limits what the menu shows, not what is remembered: with 12 files in the list, 9 are shown and 3
// stay stored, ready to appear when this number is raised.
int g_maxRecentlyOpenedFiles = 9;
// recentFilesEntry() finds the key of this list by the variable's address and aborts the program
// when the table has none, so a replacement variable must be entered there too. A successful
// writeSettings() that writes this key assigns the merged list here, so no iterator or reference
// into it may be kept across that call.
QStringList g_recentlyOpenedFilesList;
// Unlike the recent files, this list is not merged: when two running kelps both change it, the
// later write replaces the whole list.
QStringList g_lastSessionOpenedFilesList;
bool g_showFullPathInTabs = false;

// files/
bool g_saveFullPathForImages = false;
bool g_saveFullPathForObjects = false;
bool g_saveFullPathForSamplerOutput = false;
bool g_useHumanReadableFloats = true;
bool g_useGsonFormat = false;
bool g_usePrettyPrint = true;
bool g_compactCommonFloats = true;
bool g_compactZeroVecs = true;
int g_maxSceneFileBackups = 10;
int g_maxScriptLogFileBackups = 10;
QString g_backupFolderLocation;
// A relative path, and reading or writing the settings does not make it absolute, so the code that
// opens the folder decides where it starts from.
QString g_scriptLibraryFolder = QStringLiteral("config/scriptLibrary");

// editing/
bool g_enableJointLimitsAfterEditingLimitValues = false;
bool g_enableJointMotorAfterEditingPowerValues = false;
bool g_automaticallyRefreshImages = false;
int g_imageRefreshInterval = 3;
bool g_automaticallyRefreshObjects = false;
int g_objectRefreshInterval = 3;
bool g_itemListTypeFollowsEditMode = false;

// display/
bool g_angleDisplayDegrees = true;
// Written as the text 0.1, the shortest that reads back as this same float, so an untouched value
// compares equal after a restart and is not written again.
float g_polygonInternalEdgeAlpha = 0.1f;
float g_defaultImageAlpha = 0.5f;
float g_imageOutlineAlpha = 0.35f;
float g_objectOutlineAlpha = 0.35f;
bool g_onlyShowImageOutlinesInImageMode = false;
bool g_onlyShowSamplerOutlinesInSamplerMode = false;
bool g_onlyShowObjectOutlinesInObjectMode = false;
float g_tooltipDelayTimeMs = 500.0f;
bool g_showUnsetCustomPropertiesInTooltips = false;
bool g_showRuler = false;

// colors/
QColor g_editorViewBackgroundColor = QColor(0, 0, 0);
QColor g_playerViewBackgroundColor = QColor(16, 16, 64);
// The fourth number is alpha, from 0 to 255, so 127 is about half transparent. The file holds this
// colour as #7fff0000, alpha first.
QColor g_refGrid10UnitColor = QColor(255, 0, 0, 127);
QColor g_refGrid1UnitColor = QColor(0, 255, 0, 64);
QColor g_refGrid01UnitColor = QColor(0, 192, 255, 92);
QColor g_refGrid001UnitColor = QColor(192, 192, 192, 127);
// Without a fourth number the colour is opaque: this one is stored as #ff7fe67f.
QColor g_staticBodyColor = QColor(127, 230, 127);
QColor g_kinematicBodyColor = QColor(127, 127, 230);
QColor g_dynamicBodyColor = QColor(230, 178, 178);
QColor g_sleepingBodyColor = QColor(192, 192, 192);
bool g_useSleepingColorForStatic = false;
QColor g_edgeTextureOverlayColor = QColor(0, 255, 0);
QColor g_autotraceLineColor = QColor(0, 255, 255);

// player/
bool g_playerViewShowingInfo = true;
bool g_playerViewCustomInfoShowReferenceGrid = true;
bool g_playerViewCustomInfoShowBackingImages = true;
bool g_playerViewCustomInfoShowBodyImages = true;
bool g_playerViewCustomInfoShowFixtures = true;
bool g_playerViewCustomInfoShowJointNubs = true;
bool g_playerViewCustomInfoShowBodyNubs = true;
float g_mouseJointForce = 1200.0f;
bool g_playerViewCustomInfoShowRuler = false;

// mouse/
bool g_reverseWheelZoom = false;
bool g_reversePullZoom = false;
bool g_wheelZoomPansScene = true;
bool g_useRightClickActionMenu = false;
bool g_spacebarMoveScene = true;

// manipulation/
float g_translateStepSize = 0.1f;
float g_snapGridCellSize = 1.0f;
float g_rotateStepSize = 5.0f;
// A default must lie inside the range its key has in settingsKeys(). Writing does not check the
// range but reading does, so a default outside it would be stored and then refused with a WARNING
// at the next start.
float g_scaleStepSize = 0.1f;

// devstuff/
bool g_showDebugMessages = false;
bool g_showAllItemNamesInScene = false;
int g_polygonDecompositionMethod = 0;
bool g_useSyntaxHighlighting = true;
bool g_useLabelPlacement = false;
int g_translationSnapMode = 0;
bool g_disableMultithreading = false;
bool g_disableTimedTooltip = false;

// toolbars/ (a first start shows the panels whose preference is true)
bool g_logDockWidgetVisible = true;
bool g_itemlistDockWidgetVisible = true;
bool g_inspectorDockWidgetVisible = true;
bool g_scriptDockWidgetVisible = true;
bool g_helpDockWidgetVisible = false;
// A record of something done rather than a user's choice; it is stored so that it holds for later
// runs too.
bool g_helpDockWidgetPlaced = false;
bool g_contextHelpDockWidgetVisible = false;
bool g_hideAllDockWidgets = false;
bool g_undoStackDockWidgetVisible = true;
bool g_workspaceToolbarVisible = true;
bool g_sortItemList = true;
bool g_recursiveFilterItemList = false;

// tips/
bool g_showTip_selectNewBodyForJoint = true;
// Changing a default here does not reach people who already have a settings file with the key,
// since the first start stores every default and the stored value wins.
bool g_showTip_selectNewBodyForImage = true;
bool g_showTip_selectNewBodyForSampler = true;
bool g_showTip_bodyMassChangesFixtureDensity = true;
bool g_showTip_need32BitCollisionMasks = true;

// paths/
QString g_lastUsedOpenSceneFileDirectory;
// A folder name with a comma must be quoted when the file is edited by hand: unquoted, it reads as
// a list, is refused, and this variable keeps its value.
QString g_lastUsedSaveSceneFileDirectory;
QString g_lastUsedSaveRawInfoDirectory;
QString g_lastUsedSaveSourceCodeDumpDirectory;
QString g_lastUsedImagesDirectory;
QString g_lastUsedObjectsDirectory;
QString g_lastUsedSamplerOutputDirectory;
QString g_lastUsedScriptOpenFileDirectory;
QString g_lastUsedSaveACopyDirectory;
QString g_lastUsedScriptLibraryDirectory;
QString g_lastUsedCustomLabelsScriptDirectory;
QString g_lastUsedPropertyExportFilterScriptDirectory;
QString g_lastUsedPropertyDisplayFilterScriptDirectory;

// preferencesdialog/
int g_preferencesDialogWidth = 760;
// Whole numbers only: within the key's range, 480 and 480.0 are both accepted, while 480.5 is
// refused rather than rounded.
int g_preferencesDialogHeight = 480;

// optionsdialog/
int g_optionsDialogTabIndex = 0;

// scenesettingsdialog/
int g_sceneSettingsDialogTabIndex = 0;
int g_sceneSettingsDialogWidth = 680;
int g_sceneSettingsDialogHeight = 400;

// custompropertiestable/
int g_sceneSettingsDialogCustomPropertyTableColumnWidth_class = 90;
int g_sceneSettingsDialogCustomPropertyTableColumnWidth_type = 90;
int g_sceneSettingsDialogCustomPropertyTableColumnWidth_shortName = 150;

// exportedpropertiestable/
int g_exportedPropertiesTableColumnWidth_name = 100;
int g_exportedPropertiesTableColumnWidth_status = 100;

// helpbrowser/
int g_helpSplitterContentsWidth = 220;
QString g_helpBrowserLastViewedPage;

// scriptpanel/
int g_scriptSplitterFeedbackHeight = 120;
bool g_scriptFeedbackVisible = true;

// propertiespanel/
int g_propertiesSplitterMainSettingsHeight = 320;
bool g_collisionSettingsVisible = false;
bool g_scriptHooksPanelVisible = false;
int g_collisionFilterTableColumnWidth_bitplane = 120;
int g_collisionFilterTableColumnWidth_category = 90;
int g_collisionFilterTableColumnWidth_mask = 90;

// custompropertydialog/
int g_customPropertyComboboxTableColumnWidth_display = 200;
int g_customPropertyComboboxTableColumnWidth_value = 120;

// scripthooksdialog/
int g_scriptHookSetupDialogWidth = 760;
int g_scriptHookSetupDialogHeight = 512;
// The store writes an empty list as an invalid value, which readKey turns back into an empty list,
// so clearing this one survives a restart.
QStringList g_expandedScriptHooks;

// scriptlibrary/
bool g_scriptTagFilterOn = false;
QStringList g_scriptTags;

// Not stored.
bool g_editorViewToolbarVisible = true;
// Starts equal to the image and object outline alphas, but those are stored and this one is back
// at 0.35 in each run.
float g_samplerOutlineAlpha = 0.35f;
bool g_saveImagePathsRelativeToKELPFile = false;
bool g_saveObjectPathsRelativeToKELPFile = false;
bool g_saveSamplerOutputPathsRelativeToKELPFile = false;
QString g_scriptHooksDialogEventsFilter;
QString g_scriptHooksDialogScriptsFilter;

// Fixed drawing colours.
QColor g_bodyNubCenterCrossColor = QColor(0, 255, 255);
// With no key in the settings file, a new value given to these colours here takes effect for
// everyone at the next start, unlike the stored defaults above.
QColor g_bodyCandidateColor = QColor(255, 255, 192);
QColor g_bodySelectedColor = QColor(255, 255, 0);
QColor g_bodyNubColor = QColor(127, 127, 127);
QColor g_fixtureCandidateColor = QColor(255, 192, 255);
QColor g_fixtureSelectedColor = QColor(255, 127, 255);
QColor g_imageCandidateColor = QColor(255, 192, 130);
QColor g_imageSelectedColor = QColor(255, 127, 0);
QColor g_objectCandidateColor = QColor(192, 192, 192);
QColor g_objectSelectedColor = QColor(255, 255, 255);
QColor g_samplerCandidateColor = QColor(192, 220, 255);
QColor g_samplerSelectedColor = QColor(127, 220, 255);
QColor g_dragSelectRectangleColor = QColor(255, 255, 192);
QColor g_dragZoomRectangleColor = QColor(255, 255, 255);
QColor g_jointNubColor = QColor(127, 127, 127);
QColor g_jointCandidateColor = QColor(255, 255, 192);
QColor g_jointMultipleCandidateColor = QColor(255, 255, 192);
QColor g_jointSelectedColor = QColor(255, 255, 0);
// The one fixed colour with an alpha: at 127 of 255, about half of what lies beneath shows
// through.
QColor g_jointAxisColor = QColor(192, 255, 127, 127);
QColor g_jointAnchorAColor = QColor(127, 255, 127);
QColor g_jointAnchorBColor = QColor(127, 127, 255);
QColor g_disjointMarkerColor = QColor(255, 64, 64);
QColor g_jointRangeMarkerColor = QColor(192, 255, 192);
QColor g_jointLimitMarkerColor = QColor(127, 255, 127);
QColor g_jointCurrentPositionMarkerColor = QColor(0, 255, 0);
QColor g_tooltipCurrentStateInfoColor = QColor(0, 0, 255);
QColor g_tooltipInvalidDataColor = QColor(255, 0, 0);
QColor g_tooltipDisabledColor = QColor(192, 192, 192);
QColor g_tooltipCustomPropertyColor = QColor(178, 171, 0);
QColor g_vertexNubColor = QColor(127, 127, 127);
QColor g_vertexCandidateColor = QColor(255, 255, 192);
QColor g_vertexSelectedColor = QColor(255, 255, 0);
QColor g_vertexSplitCandidateColor = QColor(255, 255, 192);

// The real defaults of the four stored fonts are in readFont, Sans at 10 points, applied even when
// the settings file may not be used. A family or size given here would be lost at readSettings().
// These objects also exist before the application does, so rebuildSettingsFonts() has to make them
// again once it is there.
QFont g_fontScriptEditor;
QFont g_fontScriptFeedback;
QFont g_fontMessageLogPanel;
QFont g_fontItemNames;
// readSettings() does not fill this font or the next, so the Sans default does not apply to them.
QFont g_fontPropertiesPanel;
QFont g_fontItemsPanel;
