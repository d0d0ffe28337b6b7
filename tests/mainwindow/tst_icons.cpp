// The pictures compiled into the program: every icon name the sources, the
// forms and the icon table use loads as a 16 x 16 picture, and the main
// window's commands and buttons show the picture they name, in toolbars that
// draw pictures; the window and each toolbar are kept as pictures.
#include "dialogs/FilterLineEdit.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"
#include "userWalkthrough.h"
#include "support/testPaths.h"

#include <QAction>
#include <QDirIterator>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The sources are read from disk when the test runs, from the folder two levels above the test
// data.
const QString s_sourceRoot = testDataDir() + QStringLiteral("/../..");

// Renders the icon at 16 x 16 and converts it to one fixed pixel format, so that two pictures can
// be compared with == whatever format they were loaded in.
QImage picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Through a pixmap as the icon's is, so both carry the same rounding.
QImage picture(const QString& path)
{
    return QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The first test is driven by rows gathered from the source tree, one for each icon path, and
// loads the pictures straight from the resources. The second opens a real main window and compares
// what its actions, buttons and list entries draw with the picture expected for them, pixel by
// pixel and not by name. It then creates a scene and runs it, so that the toolbars and a player
// view are seen in use.
class TstIcons : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedIconLoads_data()
    {
        QTest::addColumn<QString>("path");
        // A set, because the same icon is named in several places and should give one row.
        QSet<QString> paths;
        // Matches a complete path such as ":/icons/disk.png". A path built at run time, like
        // ":/icons/%1.png", does not match, since the percent sign is outside the character class.
        const QRegularExpression named(QStringLiteral(R"(:/icons/[A-Za-z0-9_.+-]+\.png)"));
        QDirIterator files(s_sourceRoot + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                                                                   QStringLiteral("*.ui")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (auto match = named.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();)
                paths.insert(match.next().captured());
        }
        // Guards against a search that finds nothing: with a wrong folder or a pattern that no
        // longer fits, the test would have few rows and still pass.
        QVERIFY2(paths.size() > 40, "the sources name fewer icons than they did");
        // The table also holds names of commands yet to come.
        QFile table(s_sourceRoot + QStringLiteral("/resources/icons/icons.txt"));
        QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
        // The icon name is the part of a row before its first space, so a row beginning "disk "
        // gives ":/icons/disk.png"; empty rows and rows starting with # are passed over.
        for (const QString& row : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!row.startsWith(QLatin1Char('#')))
                paths.insert(QStringLiteral(":/icons/%1.png").arg(row.section(QLatin1Char(' '), 0, 0)));
        }
        // A set has no dependable order, so the paths are sorted to list the rows the same way in
        // each run.
        QStringList sorted(paths.begin(), paths.end());
        sorted.sort();
        for (const QString& path : sorted)
            QTest::newRow(qPrintable(path)) << path;
    }

    void everyNamedIconLoads()
    {
        QFETCH(QString, path);
        const QImage image(path);
        QVERIFY(!image.isNull());
        // The size is settled before the loops below read pixels up to 15, 15.
        QCOMPARE(image.size(), QSize(16, 16));
        // A drawing, not a square of one colour.
        QSet<QRgb> colours;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                colours.insert(image.pixel(x, y));
        }
        // Two different values are enough, and transparency counts as part of the value, so a
        // one-coloured shape on a clear background passes.
        QVERIFY(colours.size() > 1);
    }

    void theWindowShowsThePicturesItNames()
    {
        MainWindow window;
        // The global points at a window on this function's stack, so it is set for the length of
        // the test and cleared before the window goes away.
        g_mainWindow = &window;
        window.resize(1200, 700);
        window.show();
        window.activateWindow();
        // The later clicks need a window that is shown and active, not one still being mapped.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const Ui::MainWindow* ui = window.form();

        // Pairs of an action and the bare name of its picture; two actions may share one, as both
        // save commands do with "disk".
        const QList<QPair<QAction*, const char*>> actions = {
            {ui->actionOpen, "blue-folder-open-document"},
            {ui->action_New, "document--plus"},
            {ui->actionEdit_bodies, "em_body"},
            {ui->actionEdit_fixtures, "em_fixture"},
            {ui->actionEdit_vertices, "em_vertex"},
            {ui->actionEdit_joints, "em_joint"},
            {ui->actionUndo, "arrow-undo"},
            {ui->actionRedo, "arrow-redo"},
            {ui->actionRun, "arrow-skip-red"},
            {ui->actionPlay_Pause, "control"},
            {ui->actionReload, "arrow-circle-225-left"},
            {ui->actionSpeed, "control-double"},
            {ui->actionPlayInfo, "information-white"},
            {ui->actionRotateAroundCursor, "cursor"},
            {ui->actionRotateAroundSelectionCenter, "whitecross"},
            {ui->actionEdit_world, "globe-green"},
            {ui->actionEdit_images, "image"},
            {ui->actionSingleStep, "arrow-stop"},
            {ui->action_Save, "disk"},
            {ui->action_SaveACopy, "disk"},
            {ui->actionShow_item_names, "edit-style"},
            {ui->action_deltaSnap, "deltaSnap"},
            {ui->action_absoluteSnap, "absoluteSnap"},
            {ui->actionEdit_samplers, "em_sampler"},
            {ui->actionEdit_objects, "em_object"},
            {ui->actionShowRuler, "ruler"},
        };
        for (const auto& [action, name] : actions) {
            const QString path = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
            // Compares the pixels drawn, so the test does not depend on how the icon was assigned.
            QVERIFY2(picture(action->icon()) == picture(path), qPrintable(action->objectName()));
        }

        const QList<QPair<QAbstractButton*, const char*>> buttons = {
            {ui->scriptFeedbackButton, "tick-circle"},
            {ui->scriptLibraryButton, "scripts-text"},
            {ui->runScriptButton, "arrow-skip-yellow"},
            {ui->openScriptHooksDialogButton, "node-design"},
            {ui->newLibraryScriptButton, "script--plus"},
            {ui->openLibraryScriptButton, "script-open"},
            {ui->saveLibraryScriptButton, "disk"},
            {ui->helpBackButton, "ui-button-navigation-back"},
            {ui->helpForwardButton, "ui-button-navigation"},
            {window.findChild<QToolButton*>(QStringLiteral("infoButton")), "information-white"},
            {ui->filterItemsLineEdit->recursiveButton(), "magnifier-left"},
        };
        for (const auto& [button, name] : buttons) {
            // One button is looked up by object name, and findChild returns null when there is
            // none, so the pointer is checked before it is used.
            QVERIFY(button);
            const QString path = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
            QVERIFY2(picture(button->icon()) == picture(path), qPrintable(button->objectName()));
        }

        // In the order of the combo box's entries. The count is compared first because the loop
        // uses the entry's index to read this array.
        const char* kinds[] = {"em_body", "em_fixture", "em_joint", "em_image", "em_sampler", "em_object",
                               "node-magnifier"};
        QCOMPARE(ui->itemListTypeComboBox->count(), int(std::size(kinds)));
        for (int i = 0; i < ui->itemListTypeComboBox->count(); ++i) {
            QVERIFY2(picture(ui->itemListTypeComboBox->itemIcon(i))
                         == picture(QStringLiteral(":/icons/%1.png").arg(QLatin1String(kinds[i]))),
                     kinds[i]);
        }

        // With a scene open, as the user sees the commands on it: every
        // command on a toolbar shows its picture there.
        QTest::mouseClick(ui->mainToolBar->widgetForAction(ui->action_New), Qt::LeftButton);
        // The new scene is ready when its sub-window exists and an editing command has become
        // enabled; the toolbars are examined after that.
        QTRY_COMPARE(ui->workspace->subWindowList().size(), 1);
        QTRY_VERIFY(ui->actionEdit_fixtures->isEnabled());
        const QList<QToolBar*> bars = window.findChildren<QToolBar*>();
        // Keeps the loop below from passing because no toolbars were found.
        QVERIFY(bars.size() >= 5);
        for (QToolBar* bar : bars) {
            // A bar set to text only would hide its icons even though the actions have them.
            QVERIFY2(bar->toolButtonStyle() != Qt::ToolButtonTextOnly, qPrintable(bar->objectName()));
            for (QAction* action : bar->actions()) {
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                // Separators and actions shown by some other widget than a tool button have no
                // picture to check.
                if (!button || action->isSeparator())
                    continue;
                // The button's own style is checked too, since it can differ from that of its bar.
                QVERIFY2(!picture(button->icon()).isNull() && button->toolButtonStyle() != Qt::ToolButtonTextOnly,
                         qPrintable(action->objectName()));
            }
            // Hidden bars are checked like the others, but a screenshot is taken just of those on
            // show.
            if (bar->isVisible())
                walkthrough::saveScreenshot(bar, QStringLiteral("toolbar-") + bar->objectName());
        }
        walkthrough::saveScreenshot(&window, QStringLiteral("mainwindow"));

        // A player view of the scene: its sub-window's mark and its panel.
        QTest::mouseClick(ui->sceneToolbar->widgetForAction(ui->actionRun), Qt::LeftButton);
        // The editor's sub-window stays open beside the player's, which makes two.
        QTRY_COMPARE(ui->workspace->subWindowList().size(), 2);
        walkthrough::saveScreenshot(&window, QStringLiteral("mainwindow-player"));
        g_mainWindow = nullptr;
    }
};

QTEST_MAIN(TstIcons)
#include "tst_icons.moc"
