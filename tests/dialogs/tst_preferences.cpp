// The options dialog driven as a user drives it: every row stores its
// preference, saves the settings file with that one value changed and asks
// the window for its refresh; loading, clamping, dependent rows, the colour,
// font and folder choosers, and the memory of size and tab.
#include "app/Settings.h"
#include "dialogs/DialogHost.h"
#include "dialogs/PreferencesDialog.h"
#include "ui_PreferencesDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <variant>

namespace {

// Records the refreshes the dialog asks for, in order.
class RecordingHost : public DialogHost
{
public:
    // Compared as a whole list, so a missing, extra or reordered call fails a test. It is emptied
    // by open() and init(), and by tests that want to count from a later point.
    QStringList calls;

    // The document argument is told apart in the text, so the plain redrawAllViews expected by the
    // tables also proves that the dialog passed a null document.
    void redrawAllViews(EditorDocument* doc) override { calls << (doc ? "redrawAllViews(doc)" : "redrawAllViews"); }
    void updateInspectorDataChanged() override { calls << "updateInspectorDataChanged"; }
    void updateWindowTitles(EditorDocument* doc) override
    {
        calls << (doc ? "updateWindowTitles(doc)" : "updateWindowTitles");
    }
    void setAutoRefreshImagesStatus(bool on) override
    {
        // arg() takes the bool as a number, so on is recorded as setAutoRefreshImagesStatus(1) and
        // off as (0), the same digits that the %1 in a row's refresh list becomes.
        calls << QStringLiteral("setAutoRefreshImagesStatus(%1)").arg(on);
    }
    void setAutoRefreshObjectsStatus(bool on) override
    {
        calls << QStringLiteral("setAutoRefreshObjectsStatus(%1)").arg(on);
    }
    void updateAllToolbarStatusFromActiveSubwindow() override { calls << "updateAllToolbarStatusFromActiveSubwindow"; }
    void updateFonts() override { calls << "updateFonts"; }
    void scriptSyntaxHighlightingChanged() override { calls << "scriptSyntaxHighlightingChanged"; }
    void setNativeMenuBar(bool native) override { calls << QStringLiteral("setNativeMenuBar(%1)").arg(native); }
};

using Global = std::variant<bool*, int*, float*>;

// Decides which slot signature and widget class a row must have, and whether the row test clicks
// it or steps it with an arrow key.
enum Kind { Check, IntSpin, DoubleSpin };
enum Reach { User, Hidden }; // hidden rows are switched by the program only

// One option row. refresh holds the calls after a change; %1 stands for the new state (0 or 1).
struct Row {
    // The object name, which serves three lookups: findChild() in the dialog, the middle part of
    // the on_..._... slot name, and the name of the test's data row.
    const char* widget;
    Kind kind;
    // Read for spin boxes alone, and zero in the check box rows. The range must match the widget
    // exactly; max and step also decide in which direction the row test moves the value.
    double min, max, step;
    int decimals;
    // Points at the live preference, so tests can set it before opening the dialog and read it
    // back after a change without knowing its type.
    Global global;
    const char* key;
    bool loadedByDisplay; // otherwise by the constructor
    QStringList refresh;
    bool* needs = nullptr; // the row it depends on, switched on for the change
    Reach reach = User;
};

// Means that a change must make no call at all, because the recorded calls are compared for
// equality.
const QStringList none;
const QStringList repaint{"redrawAllViews"};

const std::vector<Row>& rows()
{
    // Built on the first call, when none and repaint already exist, and kept, so references and
    // name pointers into it stay valid for the whole run. The fields are filled by position: a
    // Hidden row therefore has to give needs first, as nullptr. A slot with no row here makes
    // everySlotHasARowAndEveryRowASlot() fail, and a row added here gets its own run of the
    // storing test without more code.
    static const std::vector<Row> s_rows = {
        // Controls
        {"reverseWheelZoom", Check, 0, 0, 0, 0, &g_reverseWheelZoom, "mouse/reversewheelzoom", true, none},
        {"reversePullZoom", Check, 0, 0, 0, 0, &g_reversePullZoom, "mouse/reversepullzoom", true, none},
        {"wheelZoomPansScene", Check, 0, 0, 0, 0, &g_wheelZoomPansScene, "mouse/wheelzoompansscene", true, none},
        {"ctrlKeyTranslationStepSizeDoubleSpinBox", DoubleSpin, 0.001, 100, 0.001, 3, &g_translateStepSize,
         "manipulation/translatestepsize", false, none},
        {"snapGridCellSizeDoubleSpinBox", DoubleSpin, 0.001, 100, 0.001, 3, &g_snapGridCellSize,
         "manipulation/snapgridcellsize", false, none},
        {"ctrlKeyRotationStepSizeDoubleSpinBox", DoubleSpin, 0.01, 180, 0.01, 3, &g_rotateStepSize,
         "manipulation/rotatestepsize", false, none},
        {"ctrlKeyScaleStepSizeDoubleSpinBox", DoubleSpin, 0.01, 2, 0.01, 3, &g_scaleStepSize,
         "manipulation/scalestepsize", false, none},
        {"rightMouseActionMenu", Check, 0, 0, 0, 0, &g_useRightClickActionMenu, "mouse/rightclickactionmenu", true,
         none},
        {"spacebarMovesSceneCheckBox", Check, 0, 0, 0, 0, &g_spacebarMoveScene, "mouse/spacebarmovescene", true, none,
         &g_useRightClickActionMenu},
        // Display
        {"polygonInternalEdgeAlphaDoubleSpinBox", DoubleSpin, 0, 1, 0.01, 2, &g_polygonInternalEdgeAlpha,
         "display/polygoninternaledgealpha", false, repaint},
        {"defaultImageAlphaDoubleSpinBox", DoubleSpin, 0, 1, 0.05, 2, &g_defaultImageAlpha,
         "display/defaultimagealpha", false, repaint},
        {"imageOutlineAlphaDoubleSpinBox", DoubleSpin, 0, 1, 0.05, 2, &g_imageOutlineAlpha,
         "display/imageoutlinealpha", false, repaint},
        {"onlyShowImagesInImageMode", Check, 0, 0, 0, 0, &g_onlyShowImageOutlinesInImageMode,
         "display/onlyshowimageoutlinesinimagemode", true, repaint},
        {"onlyShowObjectsInObjectMode", Check, 0, 0, 0, 0, &g_onlyShowObjectOutlinesInObjectMode,
         "display/onlyshowobjectoutlinesinobjectmode", true, repaint},
        {"onlyShowSamplersInSamplerMode", Check, 0, 0, 0, 0, &g_onlyShowSamplerOutlinesInSamplerMode,
         "display/onlyshowsampleroutlinesinsamplermode", true, repaint},
        {"angleDisplayDegrees", Check, 0, 0, 0, 0, &g_angleDisplayDegrees, "display/angledisplaydegrees", true,
         {"updateInspectorDataChanged"}},
        {"tooltipDelayTimeSpinBox", IntSpin, 100, 3000, 50, 0, &g_tooltipDelayTimeMs, "display/tooltipdelaytime",
         true, none},
        {"disableTimedTooltip", Check, 0, 0, 0, 0, &g_disableTimedTooltip, "devstuff/disabletimedtooltip", true, none},
        {"showUnsetCustomPropertiesCheckBox", Check, 0, 0, 0, 0, &g_showUnsetCustomPropertiesInTooltips,
         "display/showunsetcustompropertiesintooltips", true, none},
        {"useLabelPlacementCheckBox", Check, 0, 0, 0, 0, &g_useLabelPlacement, "devstuff/uselabelplacement", true,
         {"updateFonts", "redrawAllViews"}},
        // Editing
        {"automaticallyEnableLimitsCheckBox", Check, 0, 0, 0, 0, &g_enableJointLimitsAfterEditingLimitValues,
         "editing/enablejointlimitsaftereditinglimitvalues", true, none},
        {"automaticallyEnableMotorCheckBox", Check, 0, 0, 0, 0, &g_enableJointMotorAfterEditingPowerValues,
         "editing/enablejointmotoraftereditingpowervalues", true, none},
        {"automaticallyRefreshImagesCheckBox", Check, 0, 0, 0, 0, &g_automaticallyRefreshImages,
         "editing/automaticallyrefreshimages", true, {"setAutoRefreshImagesStatus(%1)"}},
        {"imageRefreshIntervalSpinBox", IntSpin, 1, 30, 1, 0, &g_imageRefreshInterval, "editing/imagerefreshinterval",
         true, {"setAutoRefreshImagesStatus(0)", "setAutoRefreshImagesStatus(1)"}, &g_automaticallyRefreshImages},
        {"automaticallyRefreshObjectsCheckBox", Check, 0, 0, 0, 0, &g_automaticallyRefreshObjects,
         "editing/automaticallyrefreshobjects", true, {"setAutoRefreshObjectsStatus(%1)"}},
        {"objectRefreshIntervalSpinBox", IntSpin, 1, 30, 1, 0, &g_objectRefreshInterval,
         "editing/objectrefreshinterval", true,
         {"setAutoRefreshObjectsStatus(0)", "setAutoRefreshObjectsStatus(1)"}, &g_automaticallyRefreshObjects},
        // Player
        {"mouseJointForceDoubleSpinBox", DoubleSpin, 100, 10000, 100, 0, &g_mouseJointForce,
         "player/mousejointforce", true, none},
        // Colors
        {"useSleepingColorForStaticCheckBox", Check, 0, 0, 0, 0, &g_useSleepingColorForStatic,
         "colors/useSleepingColorForStatic", true, repaint},
        // Workspace
        {"openMostRecentFileCheckBox", Check, 0, 0, 0, 0, &g_openMostRecentFileAfterStartup,
         "workspace/openmostrecentfile", true, none},
        {"showFullPathInTabsCheckBox", Check, 0, 0, 0, 0, &g_showFullPathInTabs, "workspace/showfullpathintabs", true,
         {"updateWindowTitles"}},
        {"maximizeAfterOpeningDocument", Check, 0, 0, 0, 0, &g_maximizeAfterOpeningDocument,
         "workspace/maximizeafteropeningdocument", true, none},
        {"reuseExistingPlayerView", Check, 0, 0, 0, 0, &g_reuseExistingPlayerViews,
         "workspace/reuseexistingplayerviews", true, none},
        {"pauseAfterReusingView", Check, 0, 0, 0, 0, &g_pauseAfterReusingView, "workspace/pauseafterreusingview", true,
         none, &g_reuseExistingPlayerViews},
        {"reloadAfterReusingView", Check, 0, 0, 0, 0, &g_reloadAfterReusingView, "workspace/reloadafterreusingview",
         true, none, &g_reuseExistingPlayerViews},
        {"itemListTypeFollowsEditModeCheckBox", Check, 0, 0, 0, 0, &g_itemListTypeFollowsEditMode,
         "editing/itemlisttypefollowseditmode", true, {"updateAllToolbarStatusFromActiveSubwindow"}},
        {"changeEditMethodOnSelectItem", Check, 0, 0, 0, 0, &g_changeEditMethodOnItemSelect,
         "workspace/changeeditmethodonitemselect", true, none},
        {"useNativeMenuBar", Check, 0, 0, 0, 0, &g_useNativeMenuBar, "workspace/usenativemenubar", true,
         {"setNativeMenuBar(%1)"}, nullptr, Hidden},
        // Files
        {"usePrettyPrintCheckBox", Check, 0, 0, 0, 0, &g_usePrettyPrint, "files/useprettyprint", true, none},
        {"saveFullImagePaths", Check, 0, 0, 0, 0, &g_saveFullPathForImages, "files/savefullpathforimages", true, none},
        {"saveFullSamplerOutputPaths", Check, 0, 0, 0, 0, &g_saveFullPathForSamplerOutput,
         "files/savefullpathforsampleroutput", true, none},
        {"saveFullObjectPaths", Check, 0, 0, 0, 0, &g_saveFullPathForObjects, "files/savefullpathforobjects", true,
         none},
        {"useGsonFormat", Check, 0, 0, 0, 0, &g_useGsonFormat, "files/usegsonformat", true, none},
        {"useHumanReadableFloats", Check, 0, 0, 0, 0, &g_useHumanReadableFloats, "files/usehumanreadablefloats", true,
         none},
        {"compactCommonFloatsCheckBox", Check, 0, 0, 0, 0, &g_compactCommonFloats, "files/compactcommonfloats", true,
         none, &g_useHumanReadableFloats},
        {"compactZeroVecsCheckBox", Check, 0, 0, 0, 0, &g_compactZeroVecs, "files/compactzerovecs", true, none,
         &g_useHumanReadableFloats},
        {"maxRecentlyOpenedFilesSpinBox", IntSpin, 0, 20, 1, 0, &g_maxRecentlyOpenedFiles,
         "workspace/maxrecentlyopenedfiles", true, none},
        {"maxSceneFileBackupsSpinBox", IntSpin, 0, 99, 1, 0, &g_maxSceneFileBackups, "files/maxscenefilebackups", true,
         none},
        {"maxScriptLogFileBackupsSpinBox", IntSpin, 0, 99, 1, 0, &g_maxScriptLogFileBackups,
         "files/maxscriptlogfilebackups", true, none},
        // Debug
        {"showDebugMessages", Check, 0, 0, 0, 0, &g_showDebugMessages, "devstuff/showdebugmessages", true, none},
        {"useSyntaxHighlighting", Check, 0, 0, 0, 0, &g_useSyntaxHighlighting, "devstuff/usesyntaxhighlighting", true,
         {"scriptSyntaxHighlightingChanged"}},
        {"disableMultithreading", Check, 0, 0, 0, 0, &g_disableMultithreading, "devstuff/disablemultithreading", true,
         none, nullptr, Hidden},
        {"showAllItemNamesInScene", Check, 0, 0, 0, 0, &g_showAllItemNamesInScene, "devstuff/showitemnamesinscene",
         false, repaint, nullptr, Hidden},
    };
    return s_rows;
}

struct ColorRow {
    const char* swatch;
    const char* button;
    QColor* global;
    const char* key;
    const char* title;
    // Whether the chooser must offer an alpha channel; where it does, an RGB value typed into it
    // must leave the old alpha alone.
    bool alpha;
};

const std::vector<ColorRow>& colorRows()
{
    static const std::vector<ColorRow> s_rows = {
        {"editorViewBackgroundColor", "editorViewBackgroundColorButton", &g_editorViewBackgroundColor,
         "colors/editorviewbackgroundcolor", "Editor view background color", false},
        {"playerViewBackgroundColor", "playerViewBackgroundColorButton", &g_playerViewBackgroundColor,
         "colors/playerviewbackgroundcolor", "Player view background color", false},
        {"refGrid10UnitColor", "refGrid10UnitColorButton", &g_refGrid10UnitColor, "colors/refgrid10unit",
         "10 unit grid color", true},
        {"refGrid1UnitColor", "refGrid1UnitColorButton", &g_refGrid1UnitColor, "colors/refgrid1unit",
         "1 unit grid color", true},
        {"refGrid01UnitColor", "refGrid01UnitColorButton", &g_refGrid01UnitColor, "colors/refgrid01unit",
         "0.1 unit grid color", true},
        {"refGrid001UnitColor", "refGrid001UnitColorButton", &g_refGrid001UnitColor, "colors/refgrid001unit",
         "0.01 unit grid color", true},
        {"staticBodyColor", "staticBodyColorButton", &g_staticBodyColor, "colors/staticbody", "Static body color",
         true},
        {"kinematicBodyColor", "kinematicBodyColorButton", &g_kinematicBodyColor, "colors/kinematicbody",
         "Kinematic body color", true},
        {"dynamicBodyColor", "dynamicBodyColorButton", &g_dynamicBodyColor, "colors/dynamicbody",
         "Dynamic body color", true},
        {"sleepingBodyColor", "sleepingBodyColorButton", &g_sleepingBodyColor, "colors/sleepingbody",
         "Sleeping body color", true},
        {"edgeTextureOverlayColor", "edgeTextureOverlayColorButton", &g_edgeTextureOverlayColor,
         "colors/edgetextureoverlay", "Edge texture overlay color", false},
        {"autoTraceLineColor", "autoTraceLineColorButton", &g_autotraceLineColor, "colors/autotraceline",
         "Autotrace line color", false},
    };
    return s_rows;
}

struct FontRow {
    const char* button;
    QFont* global;
    const char* key; // null for the fonts kept in memory only
    QStringList refresh;
};

const std::vector<FontRow>& fontRows()
{
    static const std::vector<FontRow> s_rows = {
        {"fontScriptEditorButton", &g_fontScriptEditor, "fonts/scripteditor.family", {"updateFonts"}},
        {"fontScriptFeedbackButton", &g_fontScriptFeedback, "fonts/scriptfeedback.family", {"updateFonts"}},
        {"fontPropertiesPanelButton", &g_fontPropertiesPanel, nullptr, {"updateFonts"}},
        {"fontItemsPanelButton", &g_fontItemsPanel, nullptr, {"updateFonts"}},
        {"fontMessageLogPanelButton", &g_fontMessageLogPanel, "fonts/messagelogpanel.family", {"updateFonts"}},
        {"fontItemNamesButton", &g_fontItemNames, "fonts/itemnames.family", {"updateFonts", "redrawAllViews"}},
    };
    return s_rows;
}

// The buttons and rows with slots of their own, tested one by one below.
const QStringList s_otherSlotWidgets{"buttonBox", "resetTipsButton", "bayazitRadioButton", "poly2triRadioButton",
                                     "backupFolderLocationLineEdit", "browseBackupFolderLocationButton"};

// Brings a bool, int or float to double, so that one test body can compare them all; false is 0
// and true is 1.
double valueOf(const Global& global)
{
    return std::visit([](auto* p) { return double(*p); }, global);
}

// Casts to the type behind the pointer, so any non-zero number switches a bool on and an int loses
// its fraction: 2.9 becomes 2.
void setValue(const Global& global, double value)
{
    std::visit([value](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(value); }, global);
}

using Store = std::map<QString, QString>;

// The settings file as key and text of value.
Store storedSettings()
{
    // Resolves to the temporary folder after initTestCase() has called setPath(). QSettings
    // objects for the same file share their data within a process, so a value the dialog has just
    // set is seen here.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"), QStringLiteral("kelp"));
    Store store;
    for (const QString& key : settings.allKeys())
        store[key] = settings.value(key).toString();
    return store;
}

// Walks the newer store, so new keys and altered texts are reported, in key order; keys missing
// from it are not.
QStringList changedKeys(const Store& before, const Store& after)
{
    QStringList changed;
    for (const auto& entry : after) {
        auto old = before.find(entry.first);
        if (old == before.end() || old->second != entry.second)
            changed << entry.first;
    }
    return changed;
}

// Runs action once the next modal dialog of type T shows.
template <typename T>
void whenShown(std::function<void(T*)> action)
{
    // The click that opens a modal dialog does not return until the dialog closes, so its handler
    // has to be waiting beforehand and run from the dialog's own event loop. A timer polling every
    // 20 ms does that. Call this directly before the click.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* dialog = qobject_cast<T*>(widget);
            if (dialog && dialog->isVisible()) {
                // Stopped before the action, because simulated keys can process events and a
                // second tick would run the action again on the same dialog. deleteLater() is
                // needed because the timer is still inside its own timeout signal.
                timer->stop();
                timer->deleteLater();
                action(dialog);
                return;
            }
        }
    });
    timer->start();
}

// The HTML field of the colour dialog: its one line edit outside its spin boxes.
QLineEdit* htmlField(QColorDialog* dialog)
{
    // Each spin box holds a line edit of its own as a child, so a parent that is a
    // QAbstractSpinBox rules that edit out.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            return edit;
    return nullptr;
}

} // namespace

// Drives a PreferencesDialog against a RecordingHost and a settings file in a temporary folder.
// The preferences are global variables, so init() puts them back before each test and each data
// row. Tests then alter globals, call open(), act on widgets and compare up to three things: the
// global, the stored key and the recorded calls. A function ending in _data fills the table for
// the test of the same name.
class TstPreferences : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    Store m_defaults;
    // Filled and read back by index, so the three lists of defaults follow the order of rows(),
    // colorRows() and fontRows().
    std::vector<double> m_rowDefaults;
    std::vector<QColor> m_colorDefaults;
    std::vector<QFont> m_fontDefaults;
    // The flags that the reset button must switch back on; init() sets them all, the state in
    // which that button is disabled.
    std::vector<bool*> m_tips{&g_showTip_selectNewBodyForJoint, &g_showTip_selectNewBodyForImage,
                              &g_showTip_selectNewBodyForSampler, &g_showTip_bodyMassChangesFixtureDensity,
                              &g_showTip_need32BitCollisionMasks};
    RecordingHost m_host;
    // Declared after m_host, so it is destroyed first and the dialog does not outlive the host it
    // was given.
    std::unique_ptr<PreferencesDialog> m_dialog;

    Ui_PreferencesDialog* form() { return m_dialog->form(); }

    // Builds the dialog from the present preferences, so a test sets them beforehand. A failing
    // QVERIFY here leaves this function alone and not the calling test. If a dialog is still held,
    // the new one is constructed before reset() destroys the old one.
    void open()
    {
        m_dialog.reset(new PreferencesDialog(m_host));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        // Loading repaints through the value slots; the tests look at what follows.
        m_host.calls.clear();
    }

    template <typename T>
    T* widget(const char* name)
    {
        // Gives null when the name exists but with another class, which is what lets the row check
        // verify a widget's type as well as its name.
        return m_dialog->findChild<T*>(QLatin1String(name));
    }

    // A widget on a page that is not current is not visible and cannot be clicked as a user would,
    // so tests call this first. It finds the page by ancestry, not by index, and so does not
    // depend on the order of the tabs.
    void showTabOf(QWidget* w)
    {
        QTabWidget* tabs = form()->tabWidget;
        for (int i = 0; i < tabs->count(); i++) {
            if (tabs->widget(i)->isAncestorOf(w)) {
                tabs->setCurrentIndex(i);
                QTest::qWait(20);
                return;
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        // Has to come before the first QSettings of the run; otherwise storedSettings() would look
        // at the settings of the user who runs the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        // The globals still hold their initial values here, before a test or a dialog has touched
        // them, so these become the defaults that init() restores.
        for (const Row& row : rows())
            m_rowDefaults.push_back(valueOf(row.global));
        for (const ColorRow& row : colorRows())
            m_colorDefaults.push_back(*row.global);
        for (const FontRow& row : fontRows())
            m_fontDefaults.push_back(*row.global);
        writeSettings();
        m_defaults = storedSettings();
    }

    // Every test starts from the defaults, saved.
    void init()
    {
        // QtTest calls init() before each data row too, so a value left by one row cannot reach
        // the next.
        for (size_t i = 0; i < rows().size(); i++)
            setValue(rows()[i].global, m_rowDefaults[i]);
        for (size_t i = 0; i < colorRows().size(); i++)
            *colorRows()[i].global = m_colorDefaults[i];
        for (size_t i = 0; i < fontRows().size(); i++)
            *fontRows()[i].global = m_fontDefaults[i];
        for (bool* tip : m_tips)
            *tip = true;
        g_optionsDialogTabIndex = 0;
        g_preferencesDialogWidth = 760;
        g_preferencesDialogHeight = 480;
        g_polygonDecompositionMethod = 0;
        g_backupFolderLocation.clear();
        // Written after the last global is set, so that file and globals agree when a test starts
        // and a later save shows just what the test changed.
        writeSettings();
        m_host.calls.clear();
    }

    // Also runs after a failed test, so a dialog left open does not take the focus from the next
    // one.
    void cleanup() { m_dialog.reset(); }

    // Each slot of the form has a row, and each row a widget of its kind and range and a slot.
    void everySlotHasARowAndEveryRowASlot()
    {
        open();
        // Compares in both directions, first slot to table and then table to slot, so neither a
        // new slot nor a stale row goes unnoticed.
        QStringList covered = s_otherSlotWidgets;
        for (const Row& row : rows())
            covered << row.widget;
        for (const ColorRow& row : colorRows())
            covered << row.button;
        for (const FontRow& row : fontRows())
            covered << row.button;

        const QMetaObject* meta = m_dialog->metaObject();
        QStringList slotWidgets;
        // Starts at methodOffset() to pass over what QDialog and its bases declare.
        for (int i = meta->methodOffset(); i < meta->methodCount(); i++) {
            const QString name = QString::fromLatin1(meta->method(i).name());
            if (!name.startsWith("on_"))
                continue;
            // Cuts out what lies between the prefix and the last underscore. In
            // on_reverseWheelZoom_toggled that underscore is at 19, so 19 - 3 = 16 characters from
            // position 3 give reverseWheelZoom. Searching from the end keeps a widget name with an
            // underscore whole.
            const QString widgetName = name.mid(3, name.lastIndexOf('_') - 3);
            slotWidgets << widgetName;
            QVERIFY2(covered.contains(widgetName), qPrintable(name));
        }
        for (const QString& name : covered)
            QVERIFY2(slotWidgets.contains(name), qPrintable(name));

        for (const Row& row : rows()) {
            // The argument type is part of the signature, so a slot with the right name but, say,
            // an int where the box sends a double is not found.
            const char* signature = row.kind == Check        ? "on_%1_toggled(bool)"
                                    : row.kind == IntSpin    ? "on_%1_valueChanged(int)"
                                                             : "on_%1_valueChanged(double)";
            const QByteArray slot = QString::fromLatin1(signature).arg(row.widget).toLatin1();
            QVERIFY2(meta->indexOfSlot(slot.constData()) >= 0, slot.constData());
            if (row.kind == Check) {
                QVERIFY2(widget<QCheckBox>(row.widget), row.widget);
            } else if (row.kind == IntSpin) {
                QSpinBox* box = widget<QSpinBox>(row.widget);
                QVERIFY2(box, row.widget);
                QCOMPARE(box->minimum(), int(row.min));
                QCOMPARE(box->maximum(), int(row.max));
                QCOMPARE(box->singleStep(), int(row.step));
            } else {
                QDoubleSpinBox* box = widget<QDoubleSpinBox>(row.widget);
                QVERIFY2(box, row.widget);
                QCOMPARE(box->minimum(), row.min);
                QCOMPARE(box->maximum(), row.max);
                QCOMPARE(box->singleStep(), row.step);
                QCOMPARE(box->decimals(), row.decimals);
            }
        }
        // Other tests rely on this number: they click tabs 7 and 8, and take 12 as an index with
        // no tab.
        QCOMPARE(form()->tabWidget->count(), 10);
    }

    // A change as a user makes it stores the global, saves that key alone and refreshes.
    void eachRowStoresSavesAndRefreshes_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < rows().size(); i++)
            QTest::newRow(rows()[i].widget) << int(i);
    }
    void eachRowStoresSavesAndRefreshes()
    {
        QFETCH(int, index);
        const Row& row = rows()[size_t(index)];
        // A dependent row is disabled while its parent is off and would ignore the click. Saving
        // the parent here keeps its key out of the changes compared below.
        if (row.needs) {
            *row.needs = true;
            writeSettings();
        }
        open();
        QWidget* w = widget<QWidget>(row.widget);
        QVERIFY(w);
        showTabOf(w);
        // Opening and switching tabs are over; from here on the calls and the stored values belong
        // to the one change.
        m_host.calls.clear();
        const Store before = storedSettings();
        const double old = valueOf(row.global);
        double expected = 0;

        if (row.kind == Check) {
            QCheckBox* box = static_cast<QCheckBox*>(w);
            // A check box not loaded from its global opens unchecked, whatever the global holds.
            QCOMPARE(box->isChecked(), row.loadedByDisplay ? old != 0 : false);
            if (row.reach == User) {
                QVERIFY(box->isVisible() && box->isEnabled());
                // A QCheckBox reacts on its indicator and label, not over the whole width the
                // layout gives it, so the click goes 8 pixels from the left instead of to the
                // centre.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            } else {
                QVERIFY(!box->isVisible());
                // Toggling by program emits toggled() just as a click does, so the slot of a
                // hidden row is reached too.
                box->setChecked(!box->isChecked());
            }
            expected = box->isChecked() ? 1 : 0;
            // Makes sure the box really flipped: a loaded one ends opposite to the old global,
            // while one that opened unchecked ends checked.
            QCOMPARE(expected, row.loadedByDisplay ? double(old == 0) : 1.0);
        } else {
            QAbstractSpinBox* box = static_cast<QAbstractSpinBox*>(w);
            QVERIFY(box->isVisible() && box->isEnabled());
            // Steps down when a step up would pass the maximum: in a 0 to 1 row with step 0.05, a
            // value of 1 would give 1.05, so Down is pressed and 0.95 expected. Without this the
            // box would stay at its maximum and there would be no change to store.
            const bool up = old + row.step <= row.max;
            // Gives the box focus near its left edge, away from the arrow buttons, so the value
            // moves by the key alone.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
            expected = old + (up ? row.step : -row.step);
        }

        const double stored = valueOf(row.global);
        // Floats are close to, not equal to, the decimal steps: 0.05 kept as a float is off by
        // about 7e-10.
        QVERIFY2(qAbs(stored - expected) < 1e-6, qPrintable(QStringLiteral("%1 != %2").arg(stored).arg(expected)));
        const Store after = storedSettings();
        QCOMPARE(changedKeys(before, after), QStringList{row.key});
        // Numbers are compared as numbers and bools by their text. For a bool that is on, "true"
        // converts to 0, which misses 1, and the text comparison decides.
        QVERIFY(qAbs(after.at(row.key).toDouble() - stored) < 1e-6
                || after.at(row.key) == (stored != 0 ? "true" : "false"));

        // Puts the new state into the expected calls, so a box switched on expects
        // setAutoRefreshImagesStatus(1). The interval rows spell out 0 and 1 instead, since
        // expected is the new interval there; they require the refresh to be switched off and on
        // again.
        QStringList refresh;
        for (const QString& call : row.refresh)
            refresh << QString(call).replace("%1", QString::number(int(expected)));
        QCOMPARE(m_host.calls, refresh);
    }

    // Opening with the defaults leaves the settings as they were.
    void theDefaultsOpenUnchanged()
    {
        const Store before = storedSettings();
        open();
        // The size is the one value the screen may overrule: a page needing more
        // room than the stored size opens at its minimum, and that is stored.
        const QSize minimum = m_dialog->minimumSizeHint();
        QStringList resized;
        if (minimum.width() > 760)
            resized << "preferencesdialog/width";
        if (minimum.height() > 480)
            resized << "preferencesdialog/height";
        QCOMPARE(changedKeys(before, storedSettings()), resized);
        QCOMPARE(form()->tabWidget->currentIndex(), 0);
        // expandedTo() takes the larger of each side on its own, so a minimum of 800 by 400 would
        // give 800 by 480.
        QCOMPARE(m_dialog->size(), QSize(760, 480).expandedTo(minimum));
        QCOMPARE(QSize(g_preferencesDialogWidth, g_preferencesDialogHeight), m_dialog->size());
        QVERIFY(form()->bayazitRadioButton->isChecked());
        QCOMPARE(form()->editorViewBackgroundColor->styleSheet(),
                 QStringLiteral("background:") + g_editorViewBackgroundColor.name());
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Options"));
        QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form()->menubarGroupbox->isVisibleTo(m_dialog.get()));
        QVERIFY(!form()->fontPropertiesPanelButton->isVisibleTo(m_dialog.get()));
        QVERIFY(!form()->fontItemsPanelLabel->isVisibleTo(m_dialog.get()));
    }

    // Stored values the widgets cannot show are brought into range and saved.
    void loadingClampsAndSavesWhatIsShown_data()
    {
        QTest::addColumn<float>("storedDelay");
        QTest::addColumn<int>("shownDelay");
        // The widget's range is 100 to 3000, so 50 is raised to 100 and 5000 lowered to 3000;
        // 777.9 lies inside it but loses its fraction, as the box holds whole numbers.
        QTest::newRow("below") << 50.0f << 100;
        QTest::newRow("above") << 5000.0f << 3000;
        QTest::newRow("fraction") << 777.9f << 777;
    }
    void loadingClampsAndSavesWhatIsShown()
    {
        QFETCH(float, storedDelay);
        QFETCH(int, shownDelay);
        // None of the three values can be shown as it is: the delay comes from the data row, 2
        // belongs to neither radio button, and 12 is past the last tab.
        g_tooltipDelayTimeMs = storedDelay;
        g_polygonDecompositionMethod = 2;
        g_optionsDialogTabIndex = 12;
        writeSettings();
        open();
        QCOMPARE(form()->tooltipDelayTimeSpinBox->value(), shownDelay);
        QCOMPARE(g_tooltipDelayTimeMs, float(shownDelay));
        QCOMPARE(storedSettings().at("display/tooltipdelaytime").toInt(), shownDelay);
        // Unlike the tab below, an unknown method is replaced by 0 in the global and in the file.
        QVERIFY(form()->bayazitRadioButton->isChecked());
        QCOMPARE(g_polygonDecompositionMethod, 0);
        QCOMPARE(storedSettings().at("devstuff/polygondecompositionmethod"), QStringLiteral("0"));
        QCOMPARE(form()->tabWidget->currentIndex(), 0);
        // The dialog opens on the first tab, but the number out of range is kept, in memory and on
        // file, until a tab is chosen.
        QCOMPARE(g_optionsDialogTabIndex, 12);
        QCOMPARE(storedSettings().at("optionsdialog/tabindex"), QStringLiteral("12"));
        // Choosing a tab replaces it.
        QTest::mouseClick(form()->tabWidget->tabBar(), Qt::LeftButton, {},
                          form()->tabWidget->tabBar()->tabRect(7).center());
        QCOMPARE(g_optionsDialogTabIndex, 7);
        QCOMPARE(storedSettings().at("optionsdialog/tabindex"), QStringLiteral("7"));
    }

    void theDecompositionRadioButtonsStoreZeroOrOne()
    {
        // Starting from 1 makes the first click a real change, as a click on a radio button that
        // is already checked toggles nothing.
        g_polygonDecompositionMethod = 1;
        writeSettings();
        open();
        QVERIFY(form()->poly2triRadioButton->isChecked());
        showTabOf(form()->bayazitRadioButton);
        QTest::mouseClick(form()->bayazitRadioButton, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(g_polygonDecompositionMethod, 0);
        QCOMPARE(storedSettings().at("devstuff/polygondecompositionmethod"), QStringLiteral("0"));
        QTest::mouseClick(form()->poly2triRadioButton, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(g_polygonDecompositionMethod, 1);
        QCOMPARE(storedSettings().at("devstuff/polygondecompositionmethod"), QStringLiteral("1"));
    }

    // A dependent row is disabled with its parent off and keeps its state.
    void dependentRowsFollowTheirParentAndKeepTheirState_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("dependents");
        QTest::newRow("right-click") << "rightMouseActionMenu" << QStringList{"spacebarMovesSceneCheckBox"};
        QTest::newRow("re-use view") << "reuseExistingPlayerView"
                                     << QStringList{"pauseAfterReusingView", "reloadAfterReusingView"};
        QTest::newRow("floats") << "useHumanReadableFloats"
                                << QStringList{"compactCommonFloatsCheckBox", "compactZeroVecsCheckBox"};
        QTest::newRow("images") << "automaticallyRefreshImagesCheckBox"
                                << QStringList{"imageRefreshIntervalSpinBox", "imageRefreshIntervalLabel1",
                                               "imageRefreshIntervalLabel2"};
        QTest::newRow("objects") << "automaticallyRefreshObjectsCheckBox"
                                 << QStringList{"objectRefreshIntervalSpinBox", "objectRefreshIntervalLabel1",
                                                "objectRefreshIntervalLabel2"};
    }
    void dependentRowsFollowTheirParentAndKeepTheirState()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, dependents);
        // Parent off, every dependent check box on.
        for (const Row& row : rows()) {
            // Set before opening, so the disabled state comes from loading and not from a click.
            if (parent == row.widget)
                setValue(row.global, 0);
            // A box that is on can reveal a lost state; one that is off would look the same
            // whether its state was kept or cleared.
            if (dependents.contains(row.widget) && row.kind == Check)
                setValue(row.global, 1);
        }
        writeSettings();
        open();
        QCheckBox* parentBox = widget<QCheckBox>(parent.toLatin1().constData());
        showTabOf(parentBox);
        for (const QString& name : dependents) {
            QWidget* w = widget<QWidget>(name.toLatin1().constData());
            QVERIFY2(!w->isEnabled(), qPrintable(name));
            if (auto* box = qobject_cast<QCheckBox*>(w))
                QVERIFY(box->isChecked());
        }
        // Off at loading, then on, then off again: both directions of the switch are covered, and
        // the boxes must still be checked while enabled.
        QTest::mouseClick(parentBox, Qt::LeftButton, {}, QPoint(8, parentBox->height() / 2));
        for (const QString& name : dependents) {
            QWidget* w = widget<QWidget>(name.toLatin1().constData());
            QVERIFY2(w->isEnabled(), qPrintable(name));
            if (auto* box = qobject_cast<QCheckBox*>(w))
                QVERIFY(box->isChecked());
        }
        QTest::mouseClick(parentBox, Qt::LeftButton, {}, QPoint(8, parentBox->height() / 2));
        for (const QString& name : dependents)
            QVERIFY2(!widget<QWidget>(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    }

    // Off, a new interval is only stored; the timer is not started.
    void anIntervalChangedWithAutoRefreshOffStartsNoTimer()
    {
        open();
        showTabOf(form()->imageRefreshIntervalSpinBox);
        // Set by program, since the boxes are disabled while auto refresh is off; valueChanged()
        // is emitted all the same.
        form()->imageRefreshIntervalSpinBox->setValue(7);
        form()->objectRefreshIntervalSpinBox->setValue(8);
        QCOMPARE(g_imageRefreshInterval, 7);
        QCOMPARE(g_objectRefreshInterval, 8);
        QCOMPARE(m_host.calls, QStringList());
    }

    void resetTipsSetsAllFiveAndDisablesItself()
    {
        open();
        // init() has switched the five tips on, so there is nothing to reset.
        QVERIFY(!form()->resetTipsButton->isEnabled());
        QVERIFY(!form()->resetTipsLabel->isEnabled());
        m_dialog.reset();

        // Two of the five are enough to enable the button, and the other three must stay on when
        // it is clicked.
        g_showTip_bodyMassChangesFixtureDensity = false;
        g_showTip_selectNewBodyForSampler = false;
        writeSettings();
        open();
        showTabOf(form()->resetTipsButton);
        QVERIFY(form()->resetTipsButton->isEnabled());
        QVERIFY(form()->resetTipsLabel->isEnabled());
        QTest::mouseClick(form()->resetTipsButton, Qt::LeftButton);
        for (bool* tip : m_tips)
            QVERIFY(*tip);
        QCOMPARE(storedSettings().at("tips/bodymasschangesfixturedensity"), QStringLiteral("true"));
        QCOMPARE(storedSettings().at("tips/selectnewbodyforsampler"), QStringLiteral("true"));
        QVERIFY(!form()->resetTipsButton->isEnabled());
        QVERIFY(!form()->resetTipsLabel->isEnabled());
    }

    // The main window hears of the highlighting only when the value changes.
    void theHighlightingSwitchCallsOnlyOnAChange()
    {
        open();
        QCheckBox* box = form()->useSyntaxHighlighting;
        showTabOf(box);
        // With shown true, the two clicks give false and true, each a change and so one call each.
        // Then the global is forced to false behind the dialog's back, and the third click turns
        // the box to false: box and global agree and no call is made.
        const bool shown = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCOMPARE(m_host.calls, (QStringList{"scriptSyntaxHighlightingChanged", "scriptSyntaxHighlightingChanged"}));
        // Changed elsewhere meanwhile: the click stores what was already there.
        g_useSyntaxHighlighting = !shown;
        m_host.calls.clear();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCOMPARE(g_useSyntaxHighlighting, !shown);
        QCOMPARE(m_host.calls, QStringList());
    }

    // A colour typed into Qt's colour dialog: stored with the swatch, saved, repainted.
    void aChosenColourIsStoredShownSavedAndPainted_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < colorRows().size(); i++)
            QTest::newRow(colorRows()[i].button) << int(i);
    }
    void aChosenColourIsStoredShownSavedAndPainted()
    {
        QFETCH(int, index);
        const ColorRow& row = colorRows()[size_t(index)];
        open();
        QToolButton* button = widget<QToolButton>(row.button);
        showTabOf(button);
        // Taken after opening, so what the dialog saved while loading does not count as a change.
        const Store before = storedSettings();
        QString title;
        bool alphaOffered = false;
        whenShown<QColorDialog>([&](QColorDialog* dialog) {
            title = dialog->windowTitle();
            alphaOffered = dialog->testOption(QColorDialog::ShowAlphaChannel);
            QLineEdit* html = htmlField(dialog);
            html->selectAll();
            QTest::keyClicks(html, QStringLiteral("#204060"));
            QTest::keyClick(html, Qt::Key_Return);
        });
        // Read before the click: the typed #204060 carries no alpha, and in rows with an alpha
        // channel the old one must survive.
        const int alpha = row.global->alpha();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(row.global->name(), QStringLiteral("#204060"));
        if (row.alpha)
            QCOMPARE(row.global->alpha(), alpha);
        QCOMPARE(title, QString::fromLatin1(row.title));
        QCOMPARE(alphaOffered, row.alpha);
        QCOMPARE(widget<QWidget>(row.swatch)->styleSheet(), QStringLiteral("background:#204060"));
        QCOMPARE(changedKeys(before, storedSettings()), QStringList{row.key});
        QCOMPARE(m_host.calls, repaint);
    }

    void aCancelledColourDialogChangesNothing()
    {
        open();
        showTabOf(form()->refGrid1UnitColorButton);
        // Asks QSettings for the path of the file. The raw bytes are compared, which also reveals
        // a rewrite that changed layout or order but no value.
        QFile file(QSettings(QSettings::IniFormat, QSettings::UserScope, "velomar", "kelp").fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const QColor old = g_refGrid1UnitColor;
        const QString swatch = form()->refGrid1UnitColor->styleSheet();
        whenShown<QColorDialog>([](QColorDialog* dialog) {
            QTest::keyClicks(htmlField(dialog), QStringLiteral("#ffffff"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(form()->refGrid1UnitColorButton, Qt::LeftButton);
        QCOMPARE(g_refGrid1UnitColor, old);
        QCOMPARE(form()->refGrid1UnitColor->styleSheet(), swatch);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(m_host.calls, QStringList());
    }

    // The swatch shows the colour without its alpha; the global keeps it.
    void aGridColourKeepsItsAlpha()
    {
        // In hex 10, 20 and 30 are 0a, 14 and 1e, hence the #0a141e below; the 64 is nowhere in
        // the swatch.
        g_refGrid10UnitColor = QColor(10, 20, 30, 64);
        writeSettings();
        open();
        QCOMPARE(form()->refGrid10UnitColor->styleSheet(), QStringLiteral("background:#0a141e"));
        showTabOf(form()->refGrid10UnitColorButton);
        // Confirming at once returns the colour the dialog was given, so an alpha lost on the way
        // in or out would show.
        whenShown<QColorDialog>([](QColorDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        QTest::mouseClick(form()->refGrid10UnitColorButton, Qt::LeftButton);
        QCOMPARE(g_refGrid10UnitColor.alpha(), 64);
        QCOMPARE(form()->refGrid10UnitColor->styleSheet(), QStringLiteral("background:#0a141e"));
    }

    void fontButtonsNameTheirFont()
    {
        g_fontScriptEditor = QFont(QStringLiteral("Sans"), 10);
        QFont pixels(QStringLiteral("Sans"));
        // A font sized in pixels has no point size, and Qt reports -1 for it, which the button
        // shows as it is.
        pixels.setPixelSize(13);
        g_fontMessageLogPanel = pixels;
        open();
        QCOMPARE(form()->fontScriptEditorButton->text(), QStringLiteral("Sans, 10pt"));
        QCOMPARE(form()->fontScriptEditorButton->font().family(), g_fontScriptEditor.family());
        QCOMPARE(form()->fontScriptEditorButton->font().pointSize(), 10);
        QCOMPARE(form()->fontMessageLogPanelButton->text(), QStringLiteral("Sans, -1pt"));
    }

    // The font dialog's choice (its first font, confirmed) is stored, saved and applied.
    void aChosenFontIsStoredSavedAndApplied_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < fontRows().size(); i++)
            QTest::newRow(fontRows()[i].button) << int(i);
    }
    void aChosenFontIsStoredSavedAndApplied()
    {
        QFETCH(int, index);
        const FontRow& row = fontRows()[size_t(index)];
        *row.global = QFont(QStringLiteral("Sans"), 10);
        writeSettings();
        open();
        QPushButton* button = widget<QPushButton>(row.button);
        showTabOf(button);
        const Store before = storedSettings();
        QFont chosen;
        whenShown<QFontDialog>([&chosen](QFontDialog* dialog) {
            QFont font = dialog->currentFont();
            font.setPointSize(17);
            dialog->setCurrentFont(font);
            // Read back from the dialog, because the family it settles on depends on the fonts
            // installed.
            chosen = dialog->currentFont();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        // The hidden rows cannot be clicked; their slot is the same.
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
        QCOMPARE(row.global->pointSize(), 17);
        QCOMPARE(row.global->family(), chosen.family());
        QCOMPARE(button->text(), QStringLiteral("%1, 17pt").arg(chosen.family()));
        const QStringList changed = changedKeys(before, storedSettings());
        // The row's key names the family, and the size key beside it is derived:
        // fonts/itemnames.family becomes fonts/itemnames.size. It is looked for among the changes
        // instead of being the whole list, since the family can change as well.
        if (row.key)
            QVERIFY2(changed.contains(QString::fromLatin1(row.key).replace(".family", ".size")), qPrintable(changed.join(' ')));
        else
            QCOMPARE(changed, QStringList());
        QCOMPARE(m_host.calls, row.refresh);
    }

    void aCancelledFontDialogChangesNothingButItemNamesStillRepaint()
    {
        open();
        showTabOf(form()->fontItemNamesButton);
        const QFont names = g_fontItemNames;
        const QFont editor = g_fontScriptEditor;
        const Store before = storedSettings();
        whenShown<QFontDialog>([](QFontDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QTest::mouseClick(form()->fontScriptEditorButton, Qt::LeftButton);
        // The list is still empty here, so the single repaint at the end can come from the second
        // button alone: a cancelled choice of the item names font still redraws, but does not call
        // updateFonts.
        QCOMPARE(m_host.calls, QStringList());
        whenShown<QFontDialog>([](QFontDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QTest::mouseClick(form()->fontItemNamesButton, Qt::LeftButton);
        QCOMPARE(g_fontItemNames, names);
        QCOMPARE(g_fontScriptEditor, editor);
        QCOMPARE(changedKeys(before, storedSettings()), QStringList());
        QCOMPARE(m_host.calls, repaint);
    }

    void theBackupFolderIsTypedOrChosen()
    {
        QTemporaryDir chosen;
        open();
        QLineEdit* edit = form()->backupFolderLocationLineEdit;
        showTabOf(edit);
        QCOMPARE(edit->placeholderText(), QStringLiteral("(Leave blank to use folder of each .kelp file)"));
        QTest::mouseClick(edit, Qt::LeftButton);
        // Each key is stored as typed, and the spaces at both ends must be kept.
        QTest::keyClicks(edit, QStringLiteral(" /tmp/x "));
        QCOMPARE(g_backupFolderLocation, QStringLiteral(" /tmp/x "));
        QCOMPARE(storedSettings().at("files/backupfolderlocation"), QStringLiteral(" /tmp/x "));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(g_backupFolderLocation, QString());
        // An emptied field has to be written as an empty value: at() throws for a key that is
        // missing.
        QCOMPARE(storedSettings().at("files/backupfolderlocation"), QString());

        // A cancelled chooser leaves both as they were.
        QString title;
        whenShown<QFileDialog>([&title](QFileDialog* dialog) {
            title = dialog->windowTitle();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(form()->browseBackupFolderLocationButton, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Set backup folder"));
        QCOMPARE(g_backupFolderLocation, QString());
        QCOMPARE(edit->text(), QString());

        whenShown<QFileDialog>([&chosen](QFileDialog* dialog) {
            // Typed a character at a time, the dialog follows each folder on the way.
            QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(chosen.path());
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(form()->browseBackupFolderLocationButton, Qt::LeftButton);
        QCOMPARE(g_backupFolderLocation, chosen.path());
        QCOMPARE(edit->text(), chosen.path());
        QCOMPARE(storedSettings().at("files/backupfolderlocation"), chosen.path());
    }

    void spinBoxesRefuseWhatTheyCannotHold()
    {
        open();
        QSpinBox* recent = form()->maxRecentlyOpenedFilesSpinBox;
        showTabOf(recent);
        recent->selectAll();
        QTest::keyClicks(recent, QStringLiteral("0"));
        QCOMPARE(g_maxRecentlyOpenedFiles, 0);
        recent->selectAll();
        // The 2 is accepted and stored; the 1 would make 21, above the maximum of 20, and is
        // refused, so 2 remains.
        QTest::keyClicks(recent, QStringLiteral("21"));
        QCOMPARE(recent->value(), 2);
        QCOMPARE(g_maxRecentlyOpenedFiles, 2);

        // Alpha typed into its field is stored as the nearest float.
        QDoubleSpinBox* alpha = form()->polygonInternalEdgeAlphaDoubleSpinBox;
        showTabOf(alpha);
        alpha->selectAll();
        m_host.calls.clear();
        // Stored while typing: the digits pass through 0 on the way to 0.05, so the number of
        // repaints depends on the starting value and the test asks for at least one.
        QTest::keyClicks(alpha, QStringLiteral("0.05"));
        QCOMPARE(g_polygonInternalEdgeAlpha, 0.05f);
        QVERIFY(m_host.calls.contains("redrawAllViews"));
    }

    // Esc keeps every change; the next dialog opens at the last size on the last tab.
    void escapeKeepsChangesAndTheDialogRemembersSizeAndTab()
    {
        open();
        showTabOf(form()->mouseJointForceDoubleSpinBox);
        QDoubleSpinBox* force = form()->mouseJointForceDoubleSpinBox;
        force->selectAll();
        // On the way to 5000 the text is 5 and then 50, below the minimum of 100; the box treats
        // these as unfinished input and does not take them as values.
        QTest::keyClicks(force, QStringLiteral("5000"));
        m_dialog->resize(900, 640);
        QTest::mouseClick(form()->tabWidget->tabBar(), Qt::LeftButton, {},
                          form()->tabWidget->tabBar()->tabRect(8).center());
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(g_mouseJointForce, 5000.0f);
        QCOMPARE(storedSettings().at("preferencesdialog/width"), QStringLiteral("900"));
        QCOMPARE(storedSettings().at("optionsdialog/tabindex"), QStringLiteral("8"));
        open();
        // Size and tab must both come from what the first dialog left behind, as nothing is set in
        // between.
        QCOMPARE(m_dialog->size(), QSize(900, 640));
        QCOMPARE(form()->tabWidget->currentIndex(), 8);
        QCOMPARE(form()->mouseJointForceDoubleSpinBox->value(), 5000.0);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file follows because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstPreferences)
#include "tst_preferences.moc"
