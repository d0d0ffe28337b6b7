/*
 * Ties the names under which settings are stored to the global variables that hold them while the
 * program runs. Two functions each hand out one fixed table: the first pairs a "group/name" string
 * with the address of a global and, for some entries, a range of values; the second does the same
 * for fonts with plain names. Nothing is loaded, saved or checked here, so code that walks the
 * tables does that work through the addresses. Each table is built on the first call of its
 * function and shared by later calls. A new setting needs its global declared and one row in the
 * matching table.
 */
#include "app/SettingsKeys.h"

#include "app/Settings.h"

namespace {
// Lower bound first, then upper bound, as in the other ranges of the table. The four alpha entries
// under display/ share this one constant, so a change here moves all of them together. The
// devstuff/ entries for the polygon decomposition method and the translation snap mode also use 0
// and 1, but spell the pair out because theirs is a choice between modes and not an opacity; they
// must not follow a change made here. Being constexpr, the constant has its value before any code
// runs, so the table can be built at any time, even during the start-up of other globals.
constexpr SettingsRange s_alpha = { 0, 1 };
}

// The ranges are those the preferences offer, where they offer the value.
const std::vector<SettingsKey>& settingsKeys()
{
    // Built once, on the first call, and the language makes that safe when several threads arrive
    // together. The string is the link to a stored value, not the variable's name, and the two
    // often differ: "player/showinfo" belongs to g_playerViewShowingInfo. Changing a string, even
    // its case as in "colors/useSleepingColorForStatic", makes another key, which no longer
    // matches a value kept under the old one. Keys must stay unique as whole strings;
    // display/showruler and player/showruler differ only by their group. A row without a third
    // value gets that member's default. Ranges tied to the interface must grow with it: a tab at
    // index 10 would fall outside { 0, 9 }.
    static const std::vector<SettingsKey> s_keys = {
        // workspace/
        { "workspace/openmostrecentfile", &g_openMostRecentFileAfterStartup },
        { "workspace/reuseexistingplayerviews", &g_reuseExistingPlayerViews },
        { "workspace/changeeditmethodonitemselect", &g_changeEditMethodOnItemSelect },
        { "workspace/maximizeafteropeningdocument", &g_maximizeAfterOpeningDocument },
        { "workspace/pauseafterreusingview", &g_pauseAfterReusingView },
        { "workspace/reloadafterreusingview", &g_reloadAfterReusingView },
        { "workspace/usenativemenubar", &g_useNativeMenuBar },
        { "workspace/maxrecentlyopenedfiles", &g_maxRecentlyOpenedFiles, { 0, g_maxRecentFiles } },
        { "workspace/recentlyopenedfileslist", &g_recentlyOpenedFilesList, { 0, g_maxRecentFiles } },
        { "workspace/lastsessionopenedfileslist", &g_lastSessionOpenedFilesList },
        { "workspace/showfullpathintabs", &g_showFullPathInTabs },

        // files/
        { "files/savefullpathforimages", &g_saveFullPathForImages },
        { "files/savefullpathforobjects", &g_saveFullPathForObjects },
        { "files/savefullpathforsampleroutput", &g_saveFullPathForSamplerOutput },
        { "files/usehumanreadablefloats", &g_useHumanReadableFloats },
        { "files/usegsonformat", &g_useGsonFormat },
        { "files/useprettyprint", &g_usePrettyPrint },
        { "files/compactcommonfloats", &g_compactCommonFloats },
        { "files/compactzerovecs", &g_compactZeroVecs },
        { "files/maxscenefilebackups", &g_maxSceneFileBackups, { 0, 99 } },
        { "files/maxscriptlogfilebackups", &g_maxScriptLogFileBackups, { 0, 99 } },
        { "files/backupfolderlocation", &g_backupFolderLocation },
        { "files/scriptlibraryfolder", &g_scriptLibraryFolder },

        // editing/
        { "editing/enablejointlimitsaftereditinglimitvalues", &g_enableJointLimitsAfterEditingLimitValues },
        { "editing/enablejointmotoraftereditingpowervalues", &g_enableJointMotorAfterEditingPowerValues },
        { "editing/automaticallyrefreshimages", &g_automaticallyRefreshImages },
        { "editing/imagerefreshinterval", &g_imageRefreshInterval, { 1, 30 } },
        { "editing/automaticallyrefreshobjects", &g_automaticallyRefreshObjects },
        { "editing/objectrefreshinterval", &g_objectRefreshInterval, { 1, 30 } },
        { "editing/itemlisttypefollowseditmode", &g_itemListTypeFollowsEditMode },

        // display/
        { "display/angledisplaydegrees", &g_angleDisplayDegrees },
        { "display/polygoninternaledgealpha", &g_polygonInternalEdgeAlpha, s_alpha },
        { "display/defaultimagealpha", &g_defaultImageAlpha, s_alpha },
        { "display/imageoutlinealpha", &g_imageOutlineAlpha, s_alpha },
        { "display/objectoutlinealpha", &g_objectOutlineAlpha, s_alpha },
        { "display/onlyshowimageoutlinesinimagemode", &g_onlyShowImageOutlinesInImageMode },
        { "display/onlyshowsampleroutlinesinsamplermode", &g_onlyShowSamplerOutlinesInSamplerMode },
        { "display/onlyshowobjectoutlinesinobjectmode", &g_onlyShowObjectOutlinesInObjectMode },
        { "display/tooltipdelaytime", &g_tooltipDelayTimeMs, { 100, 3000 } },
        { "display/showunsetcustompropertiesintooltips", &g_showUnsetCustomPropertiesInTooltips },
        { "display/showruler", &g_showRuler },

        // colors/
        { "colors/editorviewbackgroundcolor", &g_editorViewBackgroundColor },
        { "colors/playerviewbackgroundcolor", &g_playerViewBackgroundColor },
        { "colors/refgrid10unit", &g_refGrid10UnitColor },
        { "colors/refgrid1unit", &g_refGrid1UnitColor },
        { "colors/refgrid01unit", &g_refGrid01UnitColor },
        { "colors/refgrid001unit", &g_refGrid001UnitColor },
        { "colors/staticbody", &g_staticBodyColor },
        { "colors/kinematicbody", &g_kinematicBodyColor },
        { "colors/dynamicbody", &g_dynamicBodyColor },
        { "colors/sleepingbody", &g_sleepingBodyColor },
        { "colors/useSleepingColorForStatic", &g_useSleepingColorForStatic },
        { "colors/edgetextureoverlay", &g_edgeTextureOverlayColor },
        { "colors/autotraceline", &g_autotraceLineColor },

        // player/
        { "player/showinfo", &g_playerViewShowingInfo },
        { "player/showreferencegrid", &g_playerViewCustomInfoShowReferenceGrid },
        { "player/showbackingimages", &g_playerViewCustomInfoShowBackingImages },
        { "player/showbodyimages", &g_playerViewCustomInfoShowBodyImages },
        { "player/showfixtures", &g_playerViewCustomInfoShowFixtures },
        { "player/showjointnubs", &g_playerViewCustomInfoShowJointNubs },
        { "player/showbodynubs", &g_playerViewCustomInfoShowBodyNubs },
        { "player/mousejointforce", &g_mouseJointForce, { 100, 10000 } },
        { "player/showruler", &g_playerViewCustomInfoShowRuler },

        // mouse/
        { "mouse/reversewheelzoom", &g_reverseWheelZoom },
        { "mouse/reversepullzoom", &g_reversePullZoom },
        { "mouse/wheelzoompansscene", &g_wheelZoomPansScene },
        { "mouse/rightclickactionmenu", &g_useRightClickActionMenu },
        { "mouse/spacebarmovescene", &g_spacebarMoveScene },

        // manipulation/
        { "manipulation/translatestepsize", &g_translateStepSize, { 0.001, 100 } },
        { "manipulation/snapgridcellsize", &g_snapGridCellSize, { 0.001, 100 } },
        { "manipulation/rotatestepsize", &g_rotateStepSize, { 0.01, 180 } },
        { "manipulation/scalestepsize", &g_scaleStepSize, { 0.01, 2 } },

        // devstuff/
        { "devstuff/showdebugmessages", &g_showDebugMessages },
        { "devstuff/showitemnamesinscene", &g_showAllItemNamesInScene },
        { "devstuff/polygondecompositionmethod", &g_polygonDecompositionMethod, { 0, 1 } },
        { "devstuff/usesyntaxhighlighting", &g_useSyntaxHighlighting },
        { "devstuff/uselabelplacement", &g_useLabelPlacement },
        { "devstuff/translationsnapmode", &g_translationSnapMode, { 0, 1 } },
        { "devstuff/disablemultithreading", &g_disableMultithreading },
        { "devstuff/disabletimedtooltip", &g_disableTimedTooltip },

        // toolbars/
        { "toolbars/logvisible", &g_logDockWidgetVisible },
        { "toolbars/itemlistvisible", &g_itemlistDockWidgetVisible },
        { "toolbars/inspectorvisible", &g_inspectorDockWidgetVisible },
        { "toolbars/scriptvisible", &g_scriptDockWidgetVisible },
        { "toolbars/helpvisible", &g_helpDockWidgetVisible },
        { "toolbars/helpplaced", &g_helpDockWidgetPlaced },
        { "toolbars/contexthelpvisible", &g_contextHelpDockWidgetVisible },
        { "toolbars/hidealldockpanels", &g_hideAllDockWidgets },
        { "toolbars/undostackvisible", &g_undoStackDockWidgetVisible },
        { "toolbars/workspacetoolbarvisible", &g_workspaceToolbarVisible },
        { "toolbars/sortitemlist", &g_sortItemList },
        { "toolbars/recursivefilteritemlist", &g_recursiveFilterItemList },

        // tips/
        { "tips/selectnewbodyforjoint", &g_showTip_selectNewBodyForJoint },
        { "tips/selectnewbodyforimage", &g_showTip_selectNewBodyForImage },
        { "tips/selectnewbodyforsampler", &g_showTip_selectNewBodyForSampler },
        { "tips/bodymasschangesfixturedensity", &g_showTip_bodyMassChangesFixtureDensity },
        { "tips/need32bitcollisionmasks", &g_showTip_need32BitCollisionMasks },

        // paths/
        { "paths/lastusedopenscenefilepath", &g_lastUsedOpenSceneFileDirectory },
        { "paths/lastusedsavescenefilepath", &g_lastUsedSaveSceneFileDirectory },
        { "paths/lastusedsaverawinfopath", &g_lastUsedSaveRawInfoDirectory },
        { "paths/lastusedsavesourcecodedumppath", &g_lastUsedSaveSourceCodeDumpDirectory },
        { "paths/lastusedimagespath", &g_lastUsedImagesDirectory },
        { "paths/lastusedobjectspath", &g_lastUsedObjectsDirectory },
        { "paths/lastusedsampleroutputpath", &g_lastUsedSamplerOutputDirectory },
        { "paths/lastusedscriptopenfilepath", &g_lastUsedScriptOpenFileDirectory },
        { "paths/lastusedsaveacopyfilepath", &g_lastUsedSaveACopyDirectory },
        { "paths/lastusedscriptlibraryfilepath", &g_lastUsedScriptLibraryDirectory },
        { "paths/lastusedcustomlabelsscriptdirectory", &g_lastUsedCustomLabelsScriptDirectory },
        { "paths/lastusedpropertyexportfilterscriptdirectory", &g_lastUsedPropertyExportFilterScriptDirectory },
        { "paths/lastusedpropertydisplayfilterscriptdirectory", &g_lastUsedPropertyDisplayFilterScriptDirectory },

        // preferencesdialog/
        { "preferencesdialog/width", &g_preferencesDialogWidth, g_settingsPixelExtents },
        { "preferencesdialog/height", &g_preferencesDialogHeight, g_settingsPixelExtents },

        // optionsdialog/
        { "optionsdialog/tabindex", &g_optionsDialogTabIndex, { 0, 9 } },

        // scenesettingsdialog/
        { "scenesettingsdialog/tabindex", &g_sceneSettingsDialogTabIndex, { 0, 4 } },
        { "scenesettingsdialog/width", &g_sceneSettingsDialogWidth, g_settingsPixelExtents },
        { "scenesettingsdialog/height", &g_sceneSettingsDialogHeight, g_settingsPixelExtents },

        // custompropertiestable/
        { "custompropertiestable/classcolumnwidth", &g_sceneSettingsDialogCustomPropertyTableColumnWidth_class, g_settingsPixelExtents },
        { "custompropertiestable/typecolumnwidth", &g_sceneSettingsDialogCustomPropertyTableColumnWidth_type, g_settingsPixelExtents },
        { "custompropertiestable/shortnamecolumnwidth", &g_sceneSettingsDialogCustomPropertyTableColumnWidth_shortName, g_settingsPixelExtents },

        // exportedpropertiestable/
        { "exportedpropertiestable/namecolumnwidth", &g_exportedPropertiesTableColumnWidth_name, g_settingsPixelExtents },
        { "exportedpropertiestable/statuscolumnwidth", &g_exportedPropertiesTableColumnWidth_status, g_settingsPixelExtents },

        // helpbrowser/
        { "helpbrowser/contentssplitterwidth", &g_helpSplitterContentsWidth, g_settingsPixelExtents },
        { "helpbrowser/lastviewedpage", &g_helpBrowserLastViewedPage },

        // scriptpanel/
        { "scriptpanel/scriptsplitterfeedbackheight", &g_scriptSplitterFeedbackHeight, g_settingsPixelExtents },
        { "scriptpanel/scriptfeedbackvisible", &g_scriptFeedbackVisible },

        // propertiespanel/
        { "propertiespanel/splittermainsettingsheight", &g_propertiesSplitterMainSettingsHeight, g_settingsPixelExtents },
        { "propertiespanel/collisionsettingsvisible", &g_collisionSettingsVisible },
        { "propertiespanel/scripthookspanelvisible", &g_scriptHooksPanelVisible },
        { "propertiespanel/bitplanecolumnwidth", &g_collisionFilterTableColumnWidth_bitplane, g_settingsPixelExtents },
        { "propertiespanel/categorycolumnwidth", &g_collisionFilterTableColumnWidth_category, g_settingsPixelExtents },
        { "propertiespanel/maskcolumnwidth", &g_collisionFilterTableColumnWidth_mask, g_settingsPixelExtents },

        // custompropertydialog/
        { "custompropertydialog/displaycolumnwidth", &g_customPropertyComboboxTableColumnWidth_display, g_settingsPixelExtents },
        { "custompropertydialog/valuecolumnwidth", &g_customPropertyComboboxTableColumnWidth_value, g_settingsPixelExtents },

        // scripthooksdialog/
        { "scripthooksdialog/width", &g_scriptHookSetupDialogWidth, g_settingsPixelExtents },
        { "scripthooksdialog/height", &g_scriptHookSetupDialogHeight, g_settingsPixelExtents },
        { "scripthooksdialog/expandedscripthooks", &g_expandedScriptHooks },

        // scriptlibrary/
        { "scriptlibrary/scripttagfilteron", &g_scriptTagFilterOn },
        { "scriptlibrary/scripttags", &g_scriptTags },
    };
    // Returns a reference to the one table, so calls after the first cost almost nothing and
    // pointers to its entries stay valid, because the vector is const and never grows. The const
    // covers the list of entries, not the settings themselves: each entry holds the address of a
    // global, so a value changed elsewhere in the program is seen through the table at once,
    // without rebuilding it. For example, after g_showRuler changes, the "display/showruler" entry
    // still points at that same variable and reads the new value. Callers should bind the result
    // to a const reference, as a plain auto would copy the whole vector.
    return s_keys;
}

// Works like settingsKeys(), with a table of its own because fonts have their own entry type,
// which takes only a name and the address of a global. There is no range and no group before a
// slash here, so "itemnames" stands alone, and code that expects a "group/name" form cannot treat
// these names like the other keys. A font added only to settingsKeys() would not show up here, and
// the other way round, so code that must reach every setting listed in this source has to walk
// both tables. Neither function calls the other, and they may be called in either order.
const std::vector<SettingsFont>& settingsFonts()
{
    // In this order the fonts are read and written.
    static const std::vector<SettingsFont> s_fonts = {
        { "scripteditor", &g_fontScriptEditor },
        { "scriptfeedback", &g_fontScriptFeedback },
        { "messagelogpanel", &g_fontMessageLogPanel },
        { "itemnames", &g_fontItemNames },
    };
    // The same lifetime holds as for the other table: it exists from the first call until the
    // program's static objects are destroyed at exit. Those go in reverse order of construction,
    // so a static object that was finished before the first call here outlives the table, and its
    // destructor must not use the result. Entries come back in the order written above,
    // scripteditor first and itemnames last; since reading and writing follow that order, a new
    // font should be placed with care and the existing rows should not be shuffled.
    return s_fonts;
}
