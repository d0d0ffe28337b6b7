#ifndef SETTINGS_H
#define SETTINGS_H

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QSettings;

// The preferences: plain globals that every subsystem reads directly. Whoever
// changes a stored one does so on the GUI thread and calls writeSettings()
// right after; worker threads read them without a lock.
//
// The initial value of each stored global is its default: readSettings()
// falls back to the current value for a key the file lacks.

// The settings file may be used while it is missing (the first change makes
// it) or a regular file (a link counts as what it leads to) that can be read
// and is no larger than g_maxSettingsFileBytes. Otherwise the program runs on
// what it holds, its defaults at start-up, and the file is left as it is; the
// first refusal of each file is reported with a WARNING naming it.
//
// Every reading and change parses the file as it is at that moment, never a
// copy kept from before: another kelp or a hand edit may have changed it.

// A file the store cannot read whole (a line that is no section, key, comment
// or blank one, which it would drop) is kept beside it under the backups'
// time-stamped name ("kelp-YYMMDD-hhmmss.ini") before the first change writes
// it, and the person is told: a WARNING and a box. When no copy can be kept,
// the file is not written (a WARNING, once).

// Calls read with a store of the keys the file holds now; false, without
// calling it, when the file may not be used. What read sets goes nowhere.
bool readSettingsFile(const std::function<void(QSettings& settings)>& read);
// Under the file's lock (the lock file beside it that QSettings uses too),
// calls change with a store of the keys the file holds now; the file is then
// replaced at once by one holding those keys and the ones change set, so the
// keys another writer stored stay. Refused when the file may not be used,
// Failed (the file as it was) when it could not be written, Busy when
// another kelp held the file's lock past a short wait (a kelp stopped in the
// middle of a write holds it for as long as it is stopped).
enum class SettingsChange { Written, Refused, Failed, Busy };
SettingsChange changeSettingsFile(const std::function<void(QSettings& settings)>& change);
// The box about a file kept as a copy when it came before the window could
// show one (the start-up reads and writes the settings first); the start-up
// calls this once the window is there.
void showHeldSettingsBox();
// The WARNING that the file's value of key cannot be used (no value of the
// key's type, out of its range) and the default applies.
void reportUnusableSetting(const QString& key);

// Fills the stored globals and the four fonts from the settings file; a value
// that cannot be used leaves its global as it was (see reportUnusableSetting).
// What the file held is remembered as what this run knows of each key.
void readSettings();
// Writes the stored globals and fonts this run changed: those whose value
// differs from what this run last read from or wrote to the file (a key the
// file lacked counts as changed, so the first start writes them all). The
// others keep what the file holds, whoever wrote it. Of the recent files,
// which every kelp adds to, the list as stored takes this run's changes alone
// (mergeRecentFiles), and the list in memory becomes the one written. Numbers
// and colours (#aarrggbb) are plain text; a value a file holds in the store's
// older "@Variant(...)" form still reads. A file another kelp holds (Busy)
// is not waited for: the values stay in memory, the person is told once,
// and the change is written at the next chance (a retry on the GUI thread
// every few seconds, the next change, the quit).
void writeSettings();
// One font from the keys "fonts/<name>.family" and "fonts/<name>.size": a new
// font from family and point size alone, Sans and 10 where the file (null:
// none) has none that can be used. writeSettings writes the two keys.
void readFont(QSettings* settings, QFont* font, const QString& name);
// A list kept in the settings file beside the preferences, for records
// the program keeps itself rather than the user's choices.
QStringList readSettingsList(const QString& key);
void writeSettingsList(const QString& key, const QStringList& values);
// The folder the settings file lies in (it need not exist yet).
QString settingsFolder();
// Fonts built before the application object exists have no screen to take
// their resolution from; the entry point calls this once the application exists.
void rebuildSettingsFonts();

// The running version.
struct KelpVersion
{
    int major;
    int minor;
    int revision;
};
extern const KelpVersion g_kelpVersion;

// workspace/
extern bool g_openMostRecentFileAfterStartup;
extern bool g_reuseExistingPlayerViews;
extern bool g_changeEditMethodOnItemSelect;
extern bool g_maximizeAfterOpeningDocument;
extern bool g_pauseAfterReusingView;
extern bool g_reloadAfterReusingView;
extern bool g_useNativeMenuBar;
extern int g_maxRecentlyOpenedFiles;
// Most recent first; at most g_maxRecentFiles, and the File menu shows the
// first g_maxRecentlyOpenedFiles of them.
extern QStringList g_recentlyOpenedFilesList;
constexpr int g_maxRecentFiles = 20;
// Puts file first in the recent files, drops its other places and the
// entries past g_maxRecentFiles, and writes the settings; file is this run's
// latest entry even where the list already had it first.
void rememberRecentFile(const QString& file);
extern QStringList g_lastSessionOpenedFilesList;
extern bool g_showFullPathInTabs;

// files/
extern bool g_saveFullPathForImages;
extern bool g_saveFullPathForObjects;
extern bool g_saveFullPathForSamplerOutput;
extern bool g_useHumanReadableFloats;
extern bool g_useGsonFormat;
extern bool g_usePrettyPrint;
extern bool g_compactCommonFloats;
extern bool g_compactZeroVecs;
extern int g_maxSceneFileBackups;
extern int g_maxScriptLogFileBackups;
extern QString g_backupFolderLocation;
extern QString g_scriptLibraryFolder;

// editing/
extern bool g_enableJointLimitsAfterEditingLimitValues;
extern bool g_enableJointMotorAfterEditingPowerValues;
extern bool g_automaticallyRefreshImages;
extern int g_imageRefreshInterval;
extern bool g_automaticallyRefreshObjects;
extern int g_objectRefreshInterval;
extern bool g_itemListTypeFollowsEditMode;

// display/
extern bool g_angleDisplayDegrees;
extern float g_polygonInternalEdgeAlpha;
extern float g_defaultImageAlpha;
extern float g_imageOutlineAlpha;
extern float g_objectOutlineAlpha;
extern bool g_onlyShowImageOutlinesInImageMode;
extern bool g_onlyShowSamplerOutlinesInSamplerMode;
extern bool g_onlyShowObjectOutlinesInObjectMode;
extern float g_tooltipDelayTimeMs;
extern bool g_showUnsetCustomPropertiesInTooltips;
extern bool g_showRuler;

// colors/
extern QColor g_editorViewBackgroundColor;
extern QColor g_playerViewBackgroundColor;
extern QColor g_refGrid10UnitColor;
extern QColor g_refGrid1UnitColor;
extern QColor g_refGrid01UnitColor;
extern QColor g_refGrid001UnitColor;
extern QColor g_staticBodyColor;
extern QColor g_kinematicBodyColor;
extern QColor g_dynamicBodyColor;
extern QColor g_sleepingBodyColor;
extern bool g_useSleepingColorForStatic;
extern QColor g_edgeTextureOverlayColor;
extern QColor g_autotraceLineColor;

// player/
extern bool g_playerViewShowingInfo;
extern bool g_playerViewCustomInfoShowReferenceGrid;
extern bool g_playerViewCustomInfoShowBackingImages;
extern bool g_playerViewCustomInfoShowBodyImages;
extern bool g_playerViewCustomInfoShowFixtures;
extern bool g_playerViewCustomInfoShowJointNubs;
extern bool g_playerViewCustomInfoShowBodyNubs;
extern float g_mouseJointForce;
extern bool g_playerViewCustomInfoShowRuler;

// mouse/
extern bool g_reverseWheelZoom;
extern bool g_reversePullZoom;
extern bool g_wheelZoomPansScene;
extern bool g_useRightClickActionMenu;
extern bool g_spacebarMoveScene;

// manipulation/
extern float g_translateStepSize;
extern float g_snapGridCellSize;
extern float g_rotateStepSize;
extern float g_scaleStepSize;

// devstuff/
extern bool g_showDebugMessages;
extern bool g_showAllItemNamesInScene;
extern int g_polygonDecompositionMethod;
extern bool g_useSyntaxHighlighting;
extern bool g_useLabelPlacement;
extern int g_translationSnapMode;
extern bool g_disableMultithreading;
extern bool g_disableTimedTooltip;

// toolbars/
extern bool g_logDockWidgetVisible;
extern bool g_itemlistDockWidgetVisible;
extern bool g_inspectorDockWidgetVisible;
extern bool g_scriptDockWidgetVisible;
extern bool g_helpDockWidgetVisible;
// The help panel has had its first place (see MainWindow::placeHelpPanelOnFirstShow).
extern bool g_helpDockWidgetPlaced;
extern bool g_contextHelpDockWidgetVisible;
extern bool g_hideAllDockWidgets;
extern bool g_undoStackDockWidgetVisible;
extern bool g_workspaceToolbarVisible;
extern bool g_sortItemList;
extern bool g_recursiveFilterItemList;

// tips/
extern bool g_showTip_selectNewBodyForJoint;
extern bool g_showTip_selectNewBodyForImage;
extern bool g_showTip_selectNewBodyForSampler;
extern bool g_showTip_bodyMassChangesFixtureDensity;
extern bool g_showTip_need32BitCollisionMasks;

// paths/
extern QString g_lastUsedOpenSceneFileDirectory;
extern QString g_lastUsedSaveSceneFileDirectory;
extern QString g_lastUsedSaveRawInfoDirectory;
extern QString g_lastUsedSaveSourceCodeDumpDirectory;
extern QString g_lastUsedImagesDirectory;
extern QString g_lastUsedObjectsDirectory;
extern QString g_lastUsedSamplerOutputDirectory;
extern QString g_lastUsedScriptOpenFileDirectory;
extern QString g_lastUsedSaveACopyDirectory;
extern QString g_lastUsedScriptLibraryDirectory;
extern QString g_lastUsedCustomLabelsScriptDirectory;
extern QString g_lastUsedPropertyExportFilterScriptDirectory;
extern QString g_lastUsedPropertyDisplayFilterScriptDirectory;

// preferencesdialog/
extern int g_preferencesDialogWidth;
extern int g_preferencesDialogHeight;

// optionsdialog/
extern int g_optionsDialogTabIndex;

// scenesettingsdialog/
extern int g_sceneSettingsDialogTabIndex;
extern int g_sceneSettingsDialogWidth;
extern int g_sceneSettingsDialogHeight;

// custompropertiestable/
extern int g_sceneSettingsDialogCustomPropertyTableColumnWidth_class;
extern int g_sceneSettingsDialogCustomPropertyTableColumnWidth_type;
extern int g_sceneSettingsDialogCustomPropertyTableColumnWidth_shortName;

// exportedpropertiestable/
extern int g_exportedPropertiesTableColumnWidth_name;
extern int g_exportedPropertiesTableColumnWidth_status;

// helpbrowser/
extern int g_helpSplitterContentsWidth;
extern QString g_helpBrowserLastViewedPage;

// scriptpanel/
extern int g_scriptSplitterFeedbackHeight;
extern bool g_scriptFeedbackVisible;

// propertiespanel/
extern int g_propertiesSplitterMainSettingsHeight;
extern bool g_collisionSettingsVisible;
extern bool g_scriptHooksPanelVisible;
extern int g_collisionFilterTableColumnWidth_bitplane;
extern int g_collisionFilterTableColumnWidth_category;
extern int g_collisionFilterTableColumnWidth_mask;

// custompropertydialog/
extern int g_customPropertyComboboxTableColumnWidth_display;
extern int g_customPropertyComboboxTableColumnWidth_value;

// scripthooksdialog/
extern int g_scriptHookSetupDialogWidth;
extern int g_scriptHookSetupDialogHeight;
extern QStringList g_expandedScriptHooks;

// scriptlibrary/
extern bool g_scriptTagFilterOn;
extern QStringList g_scriptTags;

// Globals kept only while the program runs; the settings file does not hold them.
extern bool g_editorViewToolbarVisible;
extern float g_samplerOutlineAlpha;
extern bool g_saveImagePathsRelativeToKELPFile;
extern bool g_saveObjectPathsRelativeToKELPFile;
extern bool g_saveSamplerOutputPathsRelativeToKELPFile;
extern QString g_scriptHooksDialogEventsFilter;
extern QString g_scriptHooksDialogScriptsFilter;

// Fixed drawing colours of markers, candidates, selections and tooltips.
extern QColor g_bodyNubCenterCrossColor;
extern QColor g_bodyCandidateColor;
extern QColor g_bodySelectedColor;
extern QColor g_bodyNubColor;
extern QColor g_fixtureCandidateColor;
extern QColor g_fixtureSelectedColor;
extern QColor g_imageCandidateColor;
extern QColor g_imageSelectedColor;
extern QColor g_objectCandidateColor;
extern QColor g_objectSelectedColor;
extern QColor g_samplerCandidateColor;
extern QColor g_samplerSelectedColor;
extern QColor g_dragSelectRectangleColor;
extern QColor g_dragZoomRectangleColor;
extern QColor g_jointNubColor;
extern QColor g_jointCandidateColor;
extern QColor g_jointMultipleCandidateColor;
extern QColor g_jointSelectedColor;
extern QColor g_jointAxisColor;
extern QColor g_jointAnchorAColor;
extern QColor g_jointAnchorBColor;
extern QColor g_disjointMarkerColor;
extern QColor g_jointRangeMarkerColor;
extern QColor g_jointLimitMarkerColor;
extern QColor g_jointCurrentPositionMarkerColor;
extern QColor g_tooltipCurrentStateInfoColor;
extern QColor g_tooltipInvalidDataColor;
extern QColor g_tooltipDisabledColor;
extern QColor g_tooltipCustomPropertyColor;
extern QColor g_vertexNubColor;
extern QColor g_vertexCandidateColor;
extern QColor g_vertexSelectedColor;
extern QColor g_vertexSplitCandidateColor;

// Fonts, stored as family and point size under "fonts/".
extern QFont g_fontScriptEditor;
extern QFont g_fontScriptFeedback;
extern QFont g_fontMessageLogPanel;
extern QFont g_fontItemNames;
// Kept in memory only.
extern QFont g_fontPropertiesPanel;
extern QFont g_fontItemsPanel;

#endif
