/*
 * Checks that preferences held in global variables travel to and from an INI file unchanged, and
 * that stored values which cannot be used leave the defaults in place. A hand-written table ties
 * each key to the address of its global and its default, and small helpers copy, set and alter
 * those globals through QVariant. A typical test prepares the globals or the text of the file,
 * calls writeSettings() or readSettings(), then compares the globals, the file or the captured log
 * with the table. The globals are shared by the whole process, so the fixture saves them before a
 * test and puts them back afterwards.
 */
#include "app/Log.h"
#include "app/Settings.h"
#include "app/SettingsKeys.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QVariant>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <sys/stat.h>

namespace {

using GlobalPtr = std::variant<bool*, int*, float*, QString*, QStringList*, QColor*>;

// The pointer type held in the variant decides how a row is copied, altered and judged, so a row
// needs no type field of its own.
struct ExpectedKey
{
    const char* key;
    GlobalPtr global;
    // Must hold exactly the type of the global: 0.1f for a float, since a plain 0.1 would make a
    // double and fail the type check in FirstStartKeepsDefaultsAndWritesEveryKey.
    QVariant defaultValue;
};

// A colour read from "#rrggbb" is opaque, so the alpha is set in a second step. For example,
// rgba("#00ff00", 64) equals QColor(0, 255, 0, 64), the value
// MissingKeyKeepsItsDefaultAndIsWrittenBack expects for the one unit grid.
QVariant rgba(const char* rgb, int alpha)
{
    QColor color{ QLatin1String(rgb) };
    color.setAlpha(alpha);
    return QVariant::fromValue(color);
}

// Every stored preference with its global and default, written out by hand.
// Kept apart from the program's own key table on purpose: a key spelt
// differently there silently loses the setting, and this list catches it.
const std::vector<ExpectedKey>& expectedKeys()
{
    // Built on the first call and constant from then on, so a row keeps its index for the whole
    // run. The fixture and the round trip tests rely on this when they keep values in vectors that
    // run parallel to the table. A row stores the address of its global, not its value, so
    // building the table late does no harm.
    static const std::vector<ExpectedKey> s_expected = {
        // workspace/
        { "workspace/openmostrecentfile", &g_openMostRecentFileAfterStartup, QVariant(false) },
        { "workspace/reuseexistingplayerviews", &g_reuseExistingPlayerViews, QVariant(true) },
        { "workspace/changeeditmethodonitemselect", &g_changeEditMethodOnItemSelect, QVariant(false) },
        { "workspace/maximizeafteropeningdocument", &g_maximizeAfterOpeningDocument, QVariant(true) },
        { "workspace/pauseafterreusingview", &g_pauseAfterReusingView, QVariant(false) },
        { "workspace/reloadafterreusingview", &g_reloadAfterReusingView, QVariant(true) },
        { "workspace/usenativemenubar", &g_useNativeMenuBar, QVariant(true) },
        { "workspace/maxrecentlyopenedfiles", &g_maxRecentlyOpenedFiles, QVariant(9) },
        { "workspace/recentlyopenedfileslist", &g_recentlyOpenedFilesList, QVariant(QStringList()) },
        { "workspace/lastsessionopenedfileslist", &g_lastSessionOpenedFilesList, QVariant(QStringList()) },
        { "workspace/showfullpathintabs", &g_showFullPathInTabs, QVariant(false) },
        // files/
        { "files/savefullpathforimages", &g_saveFullPathForImages, QVariant(false) },
        { "files/savefullpathforobjects", &g_saveFullPathForObjects, QVariant(false) },
        { "files/savefullpathforsampleroutput", &g_saveFullPathForSamplerOutput, QVariant(false) },
        { "files/usehumanreadablefloats", &g_useHumanReadableFloats, QVariant(true) },
        { "files/usegsonformat", &g_useGsonFormat, QVariant(false) },
        { "files/useprettyprint", &g_usePrettyPrint, QVariant(true) },
        { "files/compactcommonfloats", &g_compactCommonFloats, QVariant(true) },
        { "files/compactzerovecs", &g_compactZeroVecs, QVariant(true) },
        { "files/maxscenefilebackups", &g_maxSceneFileBackups, QVariant(10) },
        { "files/maxscriptlogfilebackups", &g_maxScriptLogFileBackups, QVariant(10) },
        { "files/backupfolderlocation", &g_backupFolderLocation, QVariant(QString()) },
        { "files/scriptlibraryfolder", &g_scriptLibraryFolder, QVariant(QStringLiteral("config/scriptLibrary")) },
        // editing/
        { "editing/enablejointlimitsaftereditinglimitvalues", &g_enableJointLimitsAfterEditingLimitValues, QVariant(false) },
        { "editing/enablejointmotoraftereditingpowervalues", &g_enableJointMotorAfterEditingPowerValues, QVariant(false) },
        { "editing/automaticallyrefreshimages", &g_automaticallyRefreshImages, QVariant(false) },
        { "editing/imagerefreshinterval", &g_imageRefreshInterval, QVariant(3) },
        { "editing/automaticallyrefreshobjects", &g_automaticallyRefreshObjects, QVariant(false) },
        { "editing/objectrefreshinterval", &g_objectRefreshInterval, QVariant(3) },
        { "editing/itemlisttypefollowseditmode", &g_itemListTypeFollowsEditMode, QVariant(false) },
        // display/
        { "display/angledisplaydegrees", &g_angleDisplayDegrees, QVariant(true) },
        { "display/polygoninternaledgealpha", &g_polygonInternalEdgeAlpha, QVariant(0.1f) },
        { "display/defaultimagealpha", &g_defaultImageAlpha, QVariant(0.5f) },
        { "display/imageoutlinealpha", &g_imageOutlineAlpha, QVariant(0.35f) },
        { "display/objectoutlinealpha", &g_objectOutlineAlpha, QVariant(0.35f) },
        { "display/onlyshowimageoutlinesinimagemode", &g_onlyShowImageOutlinesInImageMode, QVariant(false) },
        { "display/onlyshowsampleroutlinesinsamplermode", &g_onlyShowSamplerOutlinesInSamplerMode, QVariant(false) },
        { "display/onlyshowobjectoutlinesinobjectmode", &g_onlyShowObjectOutlinesInObjectMode, QVariant(false) },
        { "display/tooltipdelaytime", &g_tooltipDelayTimeMs, QVariant(500.0f) },
        { "display/showunsetcustompropertiesintooltips", &g_showUnsetCustomPropertiesInTooltips, QVariant(false) },
        { "display/showruler", &g_showRuler, QVariant(false) },
        // colors/
        { "colors/editorviewbackgroundcolor", &g_editorViewBackgroundColor, rgba("#000000", 255) },
        { "colors/playerviewbackgroundcolor", &g_playerViewBackgroundColor, rgba("#101040", 255) },
        { "colors/refgrid10unit", &g_refGrid10UnitColor, rgba("#ff0000", 127) },
        { "colors/refgrid1unit", &g_refGrid1UnitColor, rgba("#00ff00", 64) },
        { "colors/refgrid01unit", &g_refGrid01UnitColor, rgba("#00c0ff", 92) },
        { "colors/refgrid001unit", &g_refGrid001UnitColor, rgba("#c0c0c0", 127) },
        { "colors/staticbody", &g_staticBodyColor, rgba("#7fe67f", 255) },
        { "colors/kinematicbody", &g_kinematicBodyColor, rgba("#7f7fe6", 255) },
        { "colors/dynamicbody", &g_dynamicBodyColor, rgba("#e6b2b2", 255) },
        { "colors/sleepingbody", &g_sleepingBodyColor, rgba("#c0c0c0", 255) },
        { "colors/useSleepingColorForStatic", &g_useSleepingColorForStatic, QVariant(false) },
        { "colors/edgetextureoverlay", &g_edgeTextureOverlayColor, rgba("#00ff00", 255) },
        { "colors/autotraceline", &g_autotraceLineColor, rgba("#00ffff", 255) },
        // player/
        { "player/showinfo", &g_playerViewShowingInfo, QVariant(true) },
        { "player/showreferencegrid", &g_playerViewCustomInfoShowReferenceGrid, QVariant(true) },
        { "player/showbackingimages", &g_playerViewCustomInfoShowBackingImages, QVariant(true) },
        { "player/showbodyimages", &g_playerViewCustomInfoShowBodyImages, QVariant(true) },
        { "player/showfixtures", &g_playerViewCustomInfoShowFixtures, QVariant(true) },
        { "player/showjointnubs", &g_playerViewCustomInfoShowJointNubs, QVariant(true) },
        { "player/showbodynubs", &g_playerViewCustomInfoShowBodyNubs, QVariant(true) },
        { "player/mousejointforce", &g_mouseJointForce, QVariant(1200.0f) },
        { "player/showruler", &g_playerViewCustomInfoShowRuler, QVariant(false) },
        // mouse/
        { "mouse/reversewheelzoom", &g_reverseWheelZoom, QVariant(false) },
        { "mouse/reversepullzoom", &g_reversePullZoom, QVariant(false) },
        { "mouse/wheelzoompansscene", &g_wheelZoomPansScene, QVariant(true) },
        { "mouse/rightclickactionmenu", &g_useRightClickActionMenu, QVariant(false) },
        { "mouse/spacebarmovescene", &g_spacebarMoveScene, QVariant(true) },
        // manipulation/
        { "manipulation/translatestepsize", &g_translateStepSize, QVariant(0.1f) },
        { "manipulation/snapgridcellsize", &g_snapGridCellSize, QVariant(1.0f) },
        { "manipulation/rotatestepsize", &g_rotateStepSize, QVariant(5.0f) },
        { "manipulation/scalestepsize", &g_scaleStepSize, QVariant(0.1f) },
        // devstuff/
        { "devstuff/showdebugmessages", &g_showDebugMessages, QVariant(false) },
        { "devstuff/showitemnamesinscene", &g_showAllItemNamesInScene, QVariant(false) },
        { "devstuff/polygondecompositionmethod", &g_polygonDecompositionMethod, QVariant(0) },
        { "devstuff/usesyntaxhighlighting", &g_useSyntaxHighlighting, QVariant(true) },
        { "devstuff/uselabelplacement", &g_useLabelPlacement, QVariant(false) },
        { "devstuff/translationsnapmode", &g_translationSnapMode, QVariant(0) },
        { "devstuff/disablemultithreading", &g_disableMultithreading, QVariant(false) },
        { "devstuff/disabletimedtooltip", &g_disableTimedTooltip, QVariant(false) },
        // toolbars/
        { "toolbars/logvisible", &g_logDockWidgetVisible, QVariant(true) },
        { "toolbars/itemlistvisible", &g_itemlistDockWidgetVisible, QVariant(true) },
        { "toolbars/inspectorvisible", &g_inspectorDockWidgetVisible, QVariant(true) },
        { "toolbars/scriptvisible", &g_scriptDockWidgetVisible, QVariant(true) },
        { "toolbars/helpvisible", &g_helpDockWidgetVisible, QVariant(false) },
        { "toolbars/helpplaced", &g_helpDockWidgetPlaced, QVariant(false) },
        { "toolbars/contexthelpvisible", &g_contextHelpDockWidgetVisible, QVariant(false) },
        { "toolbars/hidealldockpanels", &g_hideAllDockWidgets, QVariant(false) },
        { "toolbars/undostackvisible", &g_undoStackDockWidgetVisible, QVariant(true) },
        { "toolbars/workspacetoolbarvisible", &g_workspaceToolbarVisible, QVariant(true) },
        { "toolbars/sortitemlist", &g_sortItemList, QVariant(true) },
        { "toolbars/recursivefilteritemlist", &g_recursiveFilterItemList, QVariant(false) },
        // tips/
        { "tips/selectnewbodyforjoint", &g_showTip_selectNewBodyForJoint, QVariant(true) },
        { "tips/selectnewbodyforimage", &g_showTip_selectNewBodyForImage, QVariant(true) },
        { "tips/selectnewbodyforsampler", &g_showTip_selectNewBodyForSampler, QVariant(true) },
        { "tips/bodymasschangesfixturedensity", &g_showTip_bodyMassChangesFixtureDensity, QVariant(true) },
        { "tips/need32bitcollisionmasks", &g_showTip_need32BitCollisionMasks, QVariant(true) },
        // paths/
        { "paths/lastusedopenscenefilepath", &g_lastUsedOpenSceneFileDirectory, QVariant(QString()) },
        { "paths/lastusedsavescenefilepath", &g_lastUsedSaveSceneFileDirectory, QVariant(QString()) },
        { "paths/lastusedsaverawinfopath", &g_lastUsedSaveRawInfoDirectory, QVariant(QString()) },
        { "paths/lastusedsavesourcecodedumppath", &g_lastUsedSaveSourceCodeDumpDirectory, QVariant(QString()) },
        { "paths/lastusedimagespath", &g_lastUsedImagesDirectory, QVariant(QString()) },
        { "paths/lastusedobjectspath", &g_lastUsedObjectsDirectory, QVariant(QString()) },
        { "paths/lastusedsampleroutputpath", &g_lastUsedSamplerOutputDirectory, QVariant(QString()) },
        { "paths/lastusedscriptopenfilepath", &g_lastUsedScriptOpenFileDirectory, QVariant(QString()) },
        { "paths/lastusedsaveacopyfilepath", &g_lastUsedSaveACopyDirectory, QVariant(QString()) },
        { "paths/lastusedscriptlibraryfilepath", &g_lastUsedScriptLibraryDirectory, QVariant(QString()) },
        { "paths/lastusedcustomlabelsscriptdirectory", &g_lastUsedCustomLabelsScriptDirectory, QVariant(QString()) },
        { "paths/lastusedpropertyexportfilterscriptdirectory", &g_lastUsedPropertyExportFilterScriptDirectory, QVariant(QString()) },
        { "paths/lastusedpropertydisplayfilterscriptdirectory", &g_lastUsedPropertyDisplayFilterScriptDirectory, QVariant(QString()) },
        // preferencesdialog/
        { "preferencesdialog/width", &g_preferencesDialogWidth, QVariant(760) },
        { "preferencesdialog/height", &g_preferencesDialogHeight, QVariant(480) },
        // optionsdialog/
        { "optionsdialog/tabindex", &g_optionsDialogTabIndex, QVariant(0) },
        // scenesettingsdialog/
        { "scenesettingsdialog/tabindex", &g_sceneSettingsDialogTabIndex, QVariant(0) },
        { "scenesettingsdialog/width", &g_sceneSettingsDialogWidth, QVariant(680) },
        { "scenesettingsdialog/height", &g_sceneSettingsDialogHeight, QVariant(400) },
        // custompropertiestable/
        { "custompropertiestable/classcolumnwidth", &g_sceneSettingsDialogCustomPropertyTableColumnWidth_class, QVariant(90) },
        { "custompropertiestable/typecolumnwidth", &g_sceneSettingsDialogCustomPropertyTableColumnWidth_type, QVariant(90) },
        { "custompropertiestable/shortnamecolumnwidth", &g_sceneSettingsDialogCustomPropertyTableColumnWidth_shortName, QVariant(150) },
        // exportedpropertiestable/
        { "exportedpropertiestable/namecolumnwidth", &g_exportedPropertiesTableColumnWidth_name, QVariant(100) },
        { "exportedpropertiestable/statuscolumnwidth", &g_exportedPropertiesTableColumnWidth_status, QVariant(100) },
        // helpbrowser/
        { "helpbrowser/contentssplitterwidth", &g_helpSplitterContentsWidth, QVariant(220) },
        { "helpbrowser/lastviewedpage", &g_helpBrowserLastViewedPage, QVariant(QString()) },
        // scriptpanel/
        { "scriptpanel/scriptsplitterfeedbackheight", &g_scriptSplitterFeedbackHeight, QVariant(120) },
        { "scriptpanel/scriptfeedbackvisible", &g_scriptFeedbackVisible, QVariant(true) },
        // propertiespanel/
        { "propertiespanel/splittermainsettingsheight", &g_propertiesSplitterMainSettingsHeight, QVariant(320) },
        { "propertiespanel/collisionsettingsvisible", &g_collisionSettingsVisible, QVariant(false) },
        { "propertiespanel/scripthookspanelvisible", &g_scriptHooksPanelVisible, QVariant(false) },
        { "propertiespanel/bitplanecolumnwidth", &g_collisionFilterTableColumnWidth_bitplane, QVariant(120) },
        { "propertiespanel/categorycolumnwidth", &g_collisionFilterTableColumnWidth_category, QVariant(90) },
        { "propertiespanel/maskcolumnwidth", &g_collisionFilterTableColumnWidth_mask, QVariant(90) },
        // custompropertydialog/
        { "custompropertydialog/displaycolumnwidth", &g_customPropertyComboboxTableColumnWidth_display, QVariant(200) },
        { "custompropertydialog/valuecolumnwidth", &g_customPropertyComboboxTableColumnWidth_value, QVariant(120) },
        // scripthooksdialog/
        { "scripthooksdialog/width", &g_scriptHookSetupDialogWidth, QVariant(760) },
        { "scripthooksdialog/height", &g_scriptHookSetupDialogHeight, QVariant(512) },
        { "scripthooksdialog/expandedscripthooks", &g_expandedScriptHooks, QVariant(QStringList()) },
        // scriptlibrary/
        { "scriptlibrary/scripttagfilteron", &g_scriptTagFilterOn, QVariant(false) },
        { "scriptlibrary/scripttags", &g_scriptTags, QVariant(QStringList()) },
    };
    return s_expected;
}

// Fonts have a table of their own because each one is stored under two keys, "fonts/<name>.family"
// and "fonts/<name>.size", and so does not fit the pattern of one key for one global.
struct ExpectedFont
{
    const char* name;
    QFont* font;
};

// Holds only addresses, so it does not matter whether the fonts themselves have been constructed
// when this list is initialised.
const std::vector<ExpectedFont> s_expectedFonts = {
    { "scripteditor", &g_fontScriptEditor },
    { "scriptfeedback", &g_fontScriptFeedback },
    { "messagelogpanel", &g_fontMessageLogPanel },
    { "itemnames", &g_fontItemNames },
};

// Returns a copy that later changes of the global do not touch, which is what lets tests keep
// snapshots. The variant carries the exact type of the global, so a float global gives a float
// variant and not a double.
QVariant valueOf(const GlobalPtr& global)
{
    return std::visit([](auto* p) { return QVariant::fromValue(*p); }, global);
}

// The target type comes from the pointer, and value<T>() converts to it. A variant that cannot be
// converted would give a default-constructed T without any error, so callers pass values of the
// global's own type.
void assign(const GlobalPtr& global, const QVariant& value)
{
    std::visit([&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        *p = value.value<T>();
    }, global);
}

// A value unlike the default of the same type; strings hold commas and
// spaces, which the INI encoding has to quote.
QVariant otherValue(const GlobalPtr& global)
{
    // One overload for each pointer type in GlobalPtr. A type added there needs an overload here
    // as well, or the visit does not compile. Numbers and flags are derived from the current
    // value, so the result differs from the default only while the global still holds it.
    struct Visitor
    {
        QVariant operator()(bool* p) const { return !*p; }
        // In the range of every key.
        QVariant operator()(int* p) const { return *p + 1; }
        // The sum has to stay in the range of each float key: a default alpha of 0.5 becomes 0.8,
        // still below its limit of 1. Sums such as 1200.3 have no exact binary form, so they also
        // show whether enough digits are written to get the same float back.
        QVariant operator()(float* p) const { return QVariant(*p + 0.3f); }
        // The semicolon and the equals sign have a meaning of their own in INI text too, so the
        // string comes back whole only if it is quoted.
        QVariant operator()(QString*) const { return QStringLiteral("a folder, with/commas; and = signs"); }
        QVariant operator()(QStringList*) const
        {
            // The first entry has a comma inside it, so a reader that split at every comma would
            // return three entries instead of two.
            return QStringList{ QStringLiteral("/x/one, two.kelp"), QStringLiteral("three") };
        }
        // All four parts differ, so swapped channels show up, and the low alpha shows whether
        // transparency is stored at all.
        QVariant operator()(QColor*) const { return QVariant::fromValue(QColor(1, 2, 3, 4)); }
    };
    return std::visit(Visitor{}, global);
}

// Each test gets a new fixture object and so its own SettingsFolder, but the preferences are
// globals that outlive it. Without the save and restore, a value changed in one test would be
// taken for a default in the next.
class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body and the saving below, but gtest still runs
        // TearDown().
        ASSERT_TRUE(m_settings.isValid());
        for (const ExpectedKey& row : expectedKeys())
            m_saved.push_back(valueOf(row.global));
        for (const ExpectedFont& font : s_expectedFonts)
            m_savedFonts.push_back(*font.font);
    }

    void TearDown() override
    {
        // Runs up to the number of values saved, not the size of the table. If SetUp() stopped
        // early the vector is empty and nothing is written over the globals.
        for (size_t i = 0; i < m_saved.size(); ++i)
            assign(expectedKeys()[i].global, m_saved[i]);
        for (size_t i = 0; i < m_savedFonts.size(); ++i)
            *s_expectedFonts[i].font = m_savedFonts[i];
    }

    QString filePath() const { return m_settings.settingsFile(); }
    // The assertion leaves only this helper when the write fails. The failure is recorded, but the
    // calling test carries on with its next line.
    void writeRawFile(const QByteArray& text) { ASSERT_TRUE(m_settings.write(text)); }

    // Called between a write and a read, so that a value found afterwards must have come from the
    // file and not from memory. It covers the key table only; the fonts keep what they hold.
    void resetToDefaults()
    {
        for (const ExpectedKey& row : expectedKeys())
            assign(row.global, row.defaultValue);
    }

    SettingsFolder m_settings;
    // Entry i belongs to row i of expectedKeys(); the fonts below follow s_expectedFonts in the
    // same way.
    std::vector<QVariant> m_saved;
    std::vector<QFont> m_savedFonts;
};

// The other tests prepare and inspect the file by its path. If that path were not the one
// QSettings works out for this organisation and application, they would look at a different file
// from the one the store uses.
TEST_F(SettingsFileTest, StoreLivesInTheRedirectedUserFolder)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QStringLiteral("velomar"), QStringLiteral("kelp"));
    EXPECT_EQ(store.fileName(), filePath());
}

// The first loop has to run before any read, as it checks the values the program starts with. It
// therefore depends on earlier tests in the same process having restored the globals.
TEST_F(SettingsFileTest, FirstStartKeepsDefaultsAndWritesEveryKey)
{
    // The initial values are the defaults; the type of each global is that of
    // its documented default (a float stays a float, not a double).
    std::set<std::string> seen;
    for (const ExpectedKey& row : expectedKeys()) {
        // insert() reports false for a key already seen. Two rows with one key would mean two
        // globals competing for one stored value.
        EXPECT_TRUE(seen.insert(row.key).second) << "duplicate " << row.key;
        const QVariant actual = valueOf(row.global);
        // The type is compared separately because QVariant can find numbers of different types
        // equal: an int 3 and a float 3.0 compare as the same value.
        EXPECT_EQ(actual.userType(), row.defaultValue.userType()) << row.key;
        EXPECT_EQ(actual, row.defaultValue) << row.key;
    }
    // Pins the size of the table, so that a row lost by accident is noticed. With two keys for
    // each of the four fonts the file must hold 138 + 8 = 146 keys, the number checked further
    // down.
    ASSERT_EQ(expectedKeys().size(), 138u);

    readSettings();
    writeSettings();

    for (const ExpectedKey& row : expectedKeys())
        EXPECT_EQ(valueOf(row.global), row.defaultValue) << row.key;
    // The fonts are not compared before the read, unlike the other globals. With no font keys
    // stored, it is readSettings() that gives them Sans at 10 points.
    for (const ExpectedFont& font : s_expectedFonts) {
        EXPECT_EQ(font.font->family(), QStringLiteral("Sans")) << font.name;
        EXPECT_EQ(font.font->pointSize(), 10) << font.name;
    }

    QSettings file(filePath(), QSettings::IniFormat);
    QStringList expected;
    for (const ExpectedKey& row : expectedKeys())
        expected << QLatin1String(row.key);
    for (const ExpectedFont& font : s_expectedFonts)
        expected << QStringLiteral("fonts/%1.family").arg(QLatin1String(font.name))
                 << QStringLiteral("fonts/%1.size").arg(QLatin1String(font.name));
    // Both lists are sorted, so the order of the table does not matter. Comparing whole lists
    // finds a key that was written without being expected as well as one that is missing.
    QStringList actualKeys = file.allKeys();
    actualKeys.sort();
    expected.sort();
    EXPECT_EQ(actualKeys, expected);
    EXPECT_EQ(actualKeys.size(), 146);

    // Floats and colours are plain text a person can edit, colours with
    // their alpha.
    for (const ExpectedKey& row : expectedKeys()) {
        // QSettings writes a QColor that it is handed as a variant in an encoded @Variant form and
        // reads it back as a colour. Getting a string here shows that plain text was stored.
        const QVariant stored = file.value(QLatin1String(row.key));
        if (std::holds_alternative<float*>(row.global)) {
            EXPECT_EQ(stored.userType(), int(QMetaType::QString)) << row.key;
            // An exact comparison: the text needs enough digits to give back the very same float,
            // not merely one close to it.
            EXPECT_EQ(stored.toString().toFloat(), row.defaultValue.toFloat()) << row.key;
        } else if (std::holds_alternative<QColor*>(row.global)) {
            EXPECT_EQ(stored.userType(), int(QMetaType::QString)) << row.key;
            // QColor reads eight hex digits with the alpha first, so the green of the one unit
            // grid with alpha 64 is "#4000ff00" in that form. Text without the alpha would give an
            // opaque colour and fail here.
            EXPECT_EQ(QColor(stored.toString()), row.defaultValue.value<QColor>()) << row.key;
        }
    }
    EXPECT_EQ(file.value(QStringLiteral("fonts/itemnames.family")).toString(), QStringLiteral("Sans"));
    EXPECT_EQ(file.value(QStringLiteral("fonts/itemnames.size")).toInt(), 10);
}

TEST_F(SettingsFileTest, EveryKeyRoundTripsAChangedValue)
{
    // Filled in table order, so that index i can be matched with row i again after the read.
    std::vector<QVariant> changed;
    for (const ExpectedKey& row : expectedKeys()) {
        changed.push_back(otherValue(row.global));
        assign(row.global, changed.back());
        // Guards the meaning of the test. If the altered value equalled the default, the final
        // comparison would pass after the reset even if nothing had been read.
        ASSERT_NE(valueOf(row.global), row.defaultValue) << row.key;
    }
    writeSettings();

    // Clears the changed values from memory, so that only the file can bring them back.
    resetToDefaults();
    readSettings();
    for (size_t i = 0; i < changed.size(); ++i)
        EXPECT_EQ(valueOf(expectedKeys()[i].global), changed[i]) << expectedKeys()[i].key;
}

TEST_F(SettingsFileTest, MissingKeyKeepsItsDefaultAndIsWrittenBack)
{
    // The file holds a single key, and its 7 differs from the default of 3, so the value shows
    // whether the file was read.
    writeRawFile("[editing]\nimagerefreshinterval=7\n");
    readSettings();
    EXPECT_EQ(g_imageRefreshInterval, 7);
    // One absent key of each kind follows: an int, a string, a float and a colour.
    EXPECT_EQ(g_maxRecentlyOpenedFiles, 9);
    EXPECT_EQ(g_scriptLibraryFolder, QStringLiteral("config/scriptLibrary"));
    EXPECT_FLOAT_EQ(g_tooltipDelayTimeMs, 500.0f);
    EXPECT_EQ(g_refGrid1UnitColor, QColor(0, 255, 0, 64));

    writeSettings();
    QSettings file(filePath(), QSettings::IniFormat);
    // The write fills the file up to the full set of 146 keys, and the value that was there before
    // must come through it unchanged.
    EXPECT_EQ(file.allKeys().size(), 146);
    EXPECT_EQ(file.value(QStringLiteral("editing/imagerefreshinterval")).toInt(), 7);
    EXPECT_EQ(file.value(QStringLiteral("workspace/maxrecentlyopenedfiles")).toInt(), 9);
    EXPECT_EQ(file.value(QStringLiteral("files/scriptlibraryfolder")).toString(),
              QStringLiteral("config/scriptLibrary"));
}

TEST_F(SettingsFileTest, HandEditedValuesAreTakenWhenUsableAndLeaveTheDefaultOtherwise)
{
    // Usable and unusable entries are mixed within the same groups, so a bad value must not stop
    // the keys after it from being read.
    writeRawFile("[workspace]\n"
                 "maxrecentlyopenedfiles=abc\n"
                 "usenativemenubar=false\n"
                 "recentlyopenedfileslist=/a.kelp, /b.kelp\n"
                 "[manipulation]\n"
                 "rotatestepsize=abc\n"
                 "snapgridcellsize=2.5\n"
                 "[colors]\n"
                 "editorviewbackgroundcolor=#ff0000\n"
                 "playerviewbackgroundcolor=notacolour\n"
                 "useSleepingColorForStatic=1\n"
                 "[devstuff]\n"
                 "showdebugmessages=TRUE\n"
                 "translationsnapmode=-3\n"
                 "[files]\n"
                 "backupfolderlocation=/tmp/a, b\n");
    LogCapture log(LL_WARNING);
    readSettings();

    EXPECT_EQ(g_maxRecentlyOpenedFiles, 9);
    EXPECT_FALSE(g_useNativeMenuBar);
    // QSettings splits an unquoted value at its commas and drops the space after each. That suits
    // a list key, whereas the same splitting makes the value of files/backupfolderlocation
    // unusable.
    EXPECT_EQ(g_recentlyOpenedFilesList, (QStringList{ QStringLiteral("/a.kelp"), QStringLiteral("/b.kelp") }));
    EXPECT_EQ(g_rotateStepSize, 5.0f);
    EXPECT_EQ(g_snapGridCellSize, 2.5f);
    EXPECT_EQ(g_editorViewBackgroundColor, QColor(255, 0, 0, 255));
    // The text names no colour, so the default #101040 stays: 0x10 is 16 and 0x40 is 64.
    EXPECT_EQ(g_playerViewBackgroundColor, QColor(16, 16, 64));
    // Flags may be written as 1 as well as in words, and the next check shows that capital letters
    // are accepted too.
    EXPECT_TRUE(g_useSleepingColorForStatic);
    EXPECT_TRUE(g_showDebugMessages);
    // A proper integer, but -3 is below the range of this key, so it is refused just like text
    // that is no number.
    EXPECT_EQ(g_translationSnapMode, 0);
    // Unquoted, the comma made a list of the text.
    EXPECT_EQ(g_backupFolderLocation, QString());
    g_showDebugMessages = false;

    const QStringList expected = {
        QStringLiteral("workspace/maxrecentlyopenedfiles"), QStringLiteral("files/backupfolderlocation"),
        QStringLiteral("manipulation/rotatestepsize"), QStringLiteral("colors/playerviewbackgroundcolor"),
        QStringLiteral("devstuff/translationsnapmode"),
    };
    // Five lines for five distinct keys, each of which is then looked for, means one warning per
    // refused key and none for the values that were taken.
    EXPECT_EQ(log.lines().size(), expected.size()) << log.text().toStdString();
    for (const QString& key : expected)
        EXPECT_TRUE(log.text().contains(QStringLiteral("[  WARNING]: The settings file holds a value for '%1' that "
                                                       "cannot be used; its default is used instead.").arg(key)))
            << key.toStdString();
}

// Every key under every kind of value that has no place there: kelp starts
// with the default of each key that cannot use its value, and says so once
// per key. Text keys take any text.
TEST_F(SettingsFileTest, HostileValuesOfEveryKeyLeaveTheirDefaults)
{
    // Each value is written to every key, so it has to be unusable for all flags, numbers and
    // colours at once. Giving a number key a range that includes -1 would make the "negative" row
    // fail. 1e40 is beyond the largest float, and 2 to the power of 40 has 32 zero low bits, so
    // cutting it down to an int would give a harmless looking 0.
    const struct {
        const char* name;
        QVariant value;
    } hostile[] = {
        { "wrong type", QVariant(QRect(1, 2, 3, 4)) },
        { "text", QVariant(QStringLiteral("abc")) },
        { "no colour", QVariant(QStringLiteral("#zzzzzz")) },
        { "NaN", QVariant(std::numeric_limits<double>::quiet_NaN()) },
        { "NaN as a typed float", QVariant(std::numeric_limits<float>::quiet_NaN()) },
        { "infinity", QVariant(std::numeric_limits<double>::infinity()) },
        { "minus infinity", QVariant(-std::numeric_limits<double>::infinity()) },
        { "huge", QVariant(1e40) },
        { "huge integer", QVariant(qint64(1) << 40) },
        { "negative", QVariant(-1) },
        { "empty", QVariant(QString()) },
    };
    QStringList fontKeys;
    for (const ExpectedFont& font : s_expectedFonts)
        fontKeys << QStringLiteral("fonts/%1.family").arg(QLatin1String(font.name))
                 << QStringLiteral("fonts/%1.size").arg(QLatin1String(font.name));

    for (const auto& row : hostile) {
        SCOPED_TRACE(row.name);
        QFile::remove(filePath());
        {
            // The block around this object matters: QSettings writes its changes out when it is
            // destroyed, which has to happen before the store reads the file.
            QSettings file(filePath(), QSettings::IniFormat);
            for (const ExpectedKey& key : expectedKeys())
                file.setValue(QLatin1String(key.key), row.value);
            for (const QString& key : fontKeys)
                file.setValue(key, row.value);
        }
        // What the store itself reads back from the file: text keys take text.
        QVariant stored;
        // All keys hold the same value, so the first one stands for the rest. The kind is asked of
        // the store rather than listed in the table because INI text does not keep number types:
        // -1 comes back as the string "-1", while a QRect comes back as a QRect.
        ASSERT_TRUE(readSettingsFile(
            [&](QSettings& settings) { stored = settings.value(QLatin1String(expectedKeys()[0].key)); }));
        const bool isText = stored.userType() == QMetaType::QString;
        const QString text = stored.toString();

        LogCapture log(LL_WARNING);
        readSettings();
        const QString warnings = log.text();
        for (const ExpectedKey& key : expectedKeys()) {
            const QString name = QLatin1String(key.key);
            // Any text is good enough for a string or list key, so these rows must take it without
            // a warning. Everything else must keep its default.
            const bool takesText = isText && (std::holds_alternative<QString*>(key.global)
                                              || std::holds_alternative<QStringList*>(key.global));
            QVariant expected = key.defaultValue;
            if (takesText && std::holds_alternative<QString*>(key.global))
                expected = text;
            else if (takesText)
                expected = text.isEmpty() ? QStringList() : QStringList(text);
            EXPECT_EQ(valueOf(key.global), expected) << key.key;
            // The quotes around the name keep a key from being counted where it is only part of a
            // longer one. The count has to be exact, so a repeated warning fails as well.
            EXPECT_EQ(warnings.count(QStringLiteral("'%1'").arg(name)), takesText ? 0 : 1) << key.key;
        }
        for (const ExpectedFont& font : s_expectedFonts) {
            // A family is a text key and takes whatever string was stored, even an empty one. The
            // size is a number, and none of these rows holds one it can use, so it falls back to
            // 10.
            EXPECT_EQ(font.font->family(), isText ? text : QStringLiteral("Sans")) << font.name;
            EXPECT_EQ(font.font->pointSize(), 10) << font.name;
        }
        // Text keys may have taken the value of this row, while the next row may expect their
        // defaults. The fonts need no reset, as a read gives them Sans 10 wherever their stored
        // values do not serve.
        resetToDefaults();
    }
}

// Just inside each end of a range is taken, just outside is not.
TEST_F(SettingsFileTest, RangesHoldAtTheirEnds)
{
    // The values are text, as they would stand in the file, so that the parsing is tested along
    // with the range. The pair "2" and "2.5" shows that an int key refuses a fraction instead of
    // rounding it.
    const struct {
        const char* key;
        GlobalPtr global;
        const char* inside;
        const char* outside;
    } cases[] = {
        { "workspace/maxrecentlyopenedfiles", &g_maxRecentlyOpenedFiles, "20", "21" },
        { "workspace/maxrecentlyopenedfiles", &g_maxRecentlyOpenedFiles, "0", "-1" },
        { "editing/imagerefreshinterval", &g_imageRefreshInterval, "30", "31" },
        { "editing/objectrefreshinterval", &g_objectRefreshInterval, "1", "0" },
        { "display/tooltipdelaytime", &g_tooltipDelayTimeMs, "3000", "3000.5" },
        { "display/tooltipdelaytime", &g_tooltipDelayTimeMs, "100", "99" },
        { "display/defaultimagealpha", &g_defaultImageAlpha, "1", "1.01" },
        { "player/mousejointforce", &g_mouseJointForce, "10000", "10001" },
        { "manipulation/scalestepsize", &g_scaleStepSize, "0.01", "0.009" },
        { "devstuff/polygondecompositionmethod", &g_polygonDecompositionMethod, "1", "2" },
        { "optionsdialog/tabindex", &g_optionsDialogTabIndex, "9", "10" },
        { "optionsdialog/tabindex", &g_optionsDialogTabIndex, "2", "2.5" },
        { "scenesettingsdialog/tabindex", &g_sceneSettingsDialogTabIndex, "4", "5" },
        { "preferencesdialog/width", &g_preferencesDialogWidth, "32767", "32768" },
        { "files/maxscenefilebackups", &g_maxSceneFileBackups, "99", "100" },
    };
    // A file of its own each time: the store reads a file again only when
    // its size or time changed, and both may be as they were.
    int files = 0;
    // Points the user scope at a new numbered folder, puts the file where the store will look for
    // it, and reads. The path applies only to QSettings objects made after the call. Fifteen cases
    // with two reads each use the folders 1 to 30.
    const auto readFile = [&](const QByteArray& text) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.filePath(QString::number(++files)));
        // QFile creates the file but not the folders above it.
        QDir().mkpath(m_settings.filePath(QStringLiteral("%1/velomar").arg(files)));
        QFile file(m_settings.filePath(QStringLiteral("%1/velomar/kelp.ini").arg(files)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        readSettings();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.inside + " " + c.outside);
        // Taken before the first read of the case, so it is the default, and it also supplies the
        // type for the conversion below.
        const QVariant fallback = valueOf(c.global);
        // The part before the slash is the INI section and the rest is the name in it, so
        // "files/maxscenefilebackups" with "99" becomes "[files]" followed by
        // "maxscenefilebackups=99".
        const QByteArray group = QByteArray(c.key).split('/')[0];
        const QByteArray name = QByteArray(c.key).split('/')[1];
        readFile("[" + group + "]\n" + name + "=" + c.inside + "\n");
        // Goes through double and then to the type of the global, so that "20" is compared as an
        // int and "0.01" as the nearest float.
        QVariant inside(QByteArray(c.inside).toDouble());
        ASSERT_TRUE(inside.convert(fallback.userType()));
        EXPECT_EQ(valueOf(c.global), inside);
        // Takes back the accepted value, so that the second read starts from the default, which a
        // refused value has to leave alone.
        assign(c.global, fallback);
        readFile("[" + group + "]\n" + name + "=" + c.outside + "\n");
        EXPECT_EQ(valueOf(c.global), fallback);
    }
}

// What the preferences offer at the ends of their ranges outlives a restart:
// a float step of 0.01 is stored as a little less than 0.01.
TEST_F(SettingsFileTest, TheEndsOfEachRangeSurviveARestart)
{
    // The fonts as a start gives them.
    readSettings();
    for (const bool atMax : {false, true}) {
        // Uses the program's own key table, since that is where the ranges are kept. The
        // comparison at the end still goes through the hand-written one.
        for (const SettingsKey& entry : settingsKeys()) {
            const double end = atMax ? entry.range.max : entry.range.min;
            // An infinite end means there is no limit on that side and so nothing to try; the
            // global keeps the value it has.
            if (!std::isfinite(end))
                continue;
            // get_if() returns the address of the pointer held in the variant, hence the two
            // dereferences, and null for another type, so keys that are not numbers are passed
            // over. The cast matters for floats: 0.01f is about 0.0099999998, which a plain
            // comparison with the double 0.01 would refuse.
            if (int* const* global = std::get_if<int*>(&entry.global))
                **global = int(end);
            else if (float* const* global = std::get_if<float*>(&entry.global))
                **global = float(end);
        }
        // Copied from the globals rather than from the ranges, so it holds the values after the
        // casts and includes the keys that were not changed.
        const std::vector<QVariant> set = [] {
            std::vector<QVariant> values;
            for (const ExpectedKey& row : expectedKeys())
                values.push_back(valueOf(row.global));
            return values;
        }();
        writeSettings();
        resetToDefaults();
        LogCapture log(LL_WARNING);
        readSettings();
        // An end refused on reading would leave a warning, so an empty log shows that each stored
        // value was accepted.
        EXPECT_EQ(log.text().toStdString(), "") << (atMax ? "max" : "min");
        for (size_t i = 0; i < set.size(); ++i)
            EXPECT_EQ(valueOf(expectedKeys()[i].global), set[i]) << expectedKeys()[i].key << (atMax ? " max" : " min");
    }
}

TEST_F(SettingsFileTest, RecentFilesAreCappedWhenRead)
{
    // Written as text: the store's own writing of a long list is slow under
    // the address checker.
    QStringList many;
    // Builds a single line such as "/scenes/0.kelp, /scenes/1.kelp, ...", with no comma before the
    // first entry.
    QByteArray text = "[workspace]\nrecentlyopenedfileslist=";
    for (int i = 0; i < 100000; ++i) {
        many << QStringLiteral("/scenes/%1.kelp").arg(i);
        text += (i ? ", " : "") + many.last().toUtf8();
    }
    writeRawFile(text + "\n");
    readSettings();
    // The first 20 entries stay, in their order. That is the highest number
    // workspace/maxrecentlyopenedfiles accepts, not its current value, which is still the default
    // of 9 here.
    EXPECT_EQ(g_recentlyOpenedFilesList, many.mid(0, 20));
}

TEST_F(SettingsFileTest, FontsComeBackAsFamilyAndSizeOnly)
{
    // Bold and italic are set so that there is something to lose: only the family and the size are
    // expected to come back.
    QFont bold(QStringLiteral("Serif"), 13);
    bold.setBold(true);
    bold.setItalic(true);
    g_fontScriptFeedback = bold;
    writeSettings();

    // Nothing of the font held before the read survives it.
    QFont other(QStringLiteral("Monospace"), 20);
    other.setBold(true);
    other.setItalic(true);
    g_fontScriptFeedback = other;
    readSettings();
    EXPECT_EQ(g_fontScriptFeedback.family(), QStringLiteral("Serif"));
    EXPECT_EQ(g_fontScriptFeedback.pointSize(), 13);
    EXPECT_EQ(g_fontScriptFeedback.weight(), int(QFont::Normal));
    EXPECT_FALSE(g_fontScriptFeedback.italic());

    // Missing font keys fall back to Sans 10, not to the font held before.
    writeRawFile("[fonts]\nscriptfeedback.size=15\n");
    // Given a value that is not the default, so that the fallback can be told from a font that was
    // simply left alone.
    g_fontItemNames = QFont(QStringLiteral("Monospace"), 20);
    readSettings();
    EXPECT_EQ(g_fontItemNames.family(), QStringLiteral("Sans"));
    EXPECT_EQ(g_fontItemNames.pointSize(), 10);
    // Only the size of this font is in the file, so the family falls back on its own while the
    // stored 15 is kept.
    EXPECT_EQ(g_fontScriptFeedback.family(), QStringLiteral("Sans"));
    EXPECT_EQ(g_fontScriptFeedback.pointSize(), 15);

    // Rebuilding once the application exists keeps family and size.
    rebuildSettingsFonts();
    EXPECT_EQ(g_fontScriptFeedback.family(), QStringLiteral("Sans"));
    EXPECT_EQ(g_fontScriptFeedback.pointSize(), 15);
}

// These keys belong to no row of the table, so reading and writing preferences has to leave them
// as they are. A write that replaced the file with only the keys it knows would lose the window
// layout.
TEST_F(SettingsFileTest, MainWindowGroupSurvivesWrites)
{
    // Binary blobs with NUL and high bytes, as the window's save functions give.
    const QByteArray geometry = QByteArray::fromHex("01d9d0cb000300ff7f2c3d0a");
    // Begins with zero bytes, so code that handled it as a C string would keep nothing of it.
    const QByteArray state = QByteArray::fromHex("000000ff00000000fd000000");
    {
        // Closed at the end of the block, so that the entries are in the file before
        // readSettings() opens it.
        QSettings file(filePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("mainwindow/geometry"), geometry);
        file.setValue(QStringLiteral("mainwindow/savestate"), state);
        file.setValue(QStringLiteral("mainwindow/maximized"), true);
        file.setValue(QStringLiteral("mainwindow/pos"), QPoint(12, 34));
        file.setValue(QStringLiteral("mainwindow/size"), QSize(800, 600));
    }
    readSettings();
    // Gives the write a real change to store. The last check looks for it, which proves that the
    // file was rewritten and not just left alone.
    g_showRuler = !g_showRuler;
    writeSettings();
    writeSettings();

    QSettings file(filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("mainwindow/geometry")).toByteArray(), geometry);
    EXPECT_EQ(file.value(QStringLiteral("mainwindow/savestate")).toByteArray(), state);
    EXPECT_TRUE(file.value(QStringLiteral("mainwindow/maximized")).toBool());
    EXPECT_EQ(file.value(QStringLiteral("mainwindow/pos")).toPoint(), QPoint(12, 34));
    EXPECT_EQ(file.value(QStringLiteral("mainwindow/size")).toSize(), QSize(800, 600));
    EXPECT_EQ(file.value(QStringLiteral("display/showruler")).toBool(), g_showRuler);
}

TEST_F(SettingsFileTest, UnwritableStoreKeepsValuesInMemoryAndWarnsOnce)
{
    // A plain file where the organisation folder should be: the store can
    // neither create its folder nor its file, whoever runs the test.
    QFile blocker(m_settings.filePath(QStringLiteral("velomar")));
    // Opening for writing creates the file, empty, which is enough to occupy the name. The log
    // file lies beside it in the same folder and is not blocked.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString logPath = m_settings.filePath(QStringLiteral("settings.log"));
    g_log.setFile(logPath.toStdString(), true);

    // Differs from the default of 10, so a read that fell back to defaults because there is no
    // file would be noticed.
    g_maxSceneFileBackups = 42;
    writeSettings();
    writeSettings();
    readSettings();
    g_log.setFile(std::string(), true);

    EXPECT_EQ(g_maxSceneFileBackups, 42);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Two writes fail but only one message may appear, so that a store which cannot be written
    // does not fill the log.
    EXPECT_EQ(text.count(QStringLiteral("Could not write the settings file")), 1) << text.toStdString();
}

// A settings file its owner made read-only is left as it is, whoever runs
// kelp (root, whom the system would let write it, too): its values are read,
// changes are kept in memory, and the person is told once.
TEST_F(SettingsFileTest, AReadOnlyFileIsLeftAsItIsAndToldOnce)
{
    // A write that succeeds first: what was told of an earlier failure is
    // told again.
    readSettings();
    writeSettings();
    const QByteArray text = "[editing]\nimagerefreshinterval=7\n";
    writeRawFile(text);
    // Takes away write permission for everyone, the owner included.
    ASSERT_EQ(::chmod(QFile::encodeName(filePath()).constData(), 0444), 0);
    // Starts after the preparation, so that only messages from the calls below are counted.
    LogCapture log(LL_WARNING);

    // The start-up reads the file and writes it straight back.
    readSettings();
    writeSettings();
    EXPECT_EQ(g_imageRefreshInterval, 7);
    // The file has no entry for this key, so the following read finds nothing to replace the 42
    // with, and the change lives on in memory.
    g_maxSceneFileBackups = 42;
    writeSettings();
    readSettings();

    // Compared byte for byte: even a rewrite with the same values in another layout would count as
    // a change.
    EXPECT_EQ(m_settings.read(), text);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(filePath()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions. Replacing the file with a new
    // one could alter these while the contents still matched.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(g_imageRefreshInterval, 7);
    EXPECT_EQ(g_maxSceneFileBackups, 42);
    // Compares the complete list, so the second failed write must add no line and neither read may
    // warn about anything.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[  WARNING]: Could not write the settings file %1; changed "
                                                      "preferences are kept only until the program exits.")
                                           .arg(filePath())});
    // Nor is anything left beside it.
    EXPECT_EQ(QDir(QFileInfo(filePath()).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kelp.ini")});
}

} // namespace
