// The options dialog as a new user meets it: opened from the Tools menu over
// a scene, a colour chosen in the toolkit's colour dialog shows in the editor
// view at once, and the colour, a typed value, the dialog's size and its tab
// are all there again after a restart. Screenshots of the view and of each
// tab are written to KELP_SCREENSHOT_DIR when it is set.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "dialogs/PreferencesDialog.h"
#include "inspector/InspectorTableView.h"
#include "items/MetaBody.h"
#include "ui_PreferencesDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QSizeGrip>
#include <QTabBar>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

void clickTab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
}

} // namespace

class TstPreferencesSession : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<MainWindowFixture> m_window;
    int m_shot = 0;

    QString scene(const QString& name = QStringLiteral("scene.kelp")) const { return m_dir.filePath(name); }

    void start()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1200, 950).asAtStartUp()));
        QVERIFY(m_window->ready());
    }
    void stop()
    {
        m_window->close();
        m_window.reset();
    }

    void screenshot(QWidget* widget, const QString& step)
    {
        m_window->screenshot(QStringLiteral("preferences-%1-%2").arg(++m_shot, 2, 10, QLatin1Char('0')).arg(step), widget);
    }

    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }

    // Waits until the view shows the background, for as long as a loaded
    // machine may take, then compares (the message says what it shows).
    void waitForBackground(const QColor& colour)
    {
        if (!QTest::qWaitFor([&] { return viewBackground() == colour; }, 60000))
            QCOMPARE(viewBackground(), colour);
    }

    QColor viewBackground()
    {
        // What the view shows after the repaints already asked for.
        QTest::qWait(100);
        // Every fourth pixel of every fourth row: the background is most of the view.
        return mostFrequentColour(view()->getCanvas()->grabFrameBuffer(), 4);
    }

    // File > Open in the toolkit's file dialog.
    void openScene(const QString& path)
    {
        whenShown<QFileDialog>(this, [path](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        clickMenu(*m_window, m_window->form()->menuFile, m_window->form()->actionOpen);
        QTRY_VERIFY(view() && view()->getDocument()->getRealFilename() == path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        g_maximizeAfterOpeningDocument = true;
        g_openMostRecentFileAfterStartup = false;
        // Two small boxes far apart: the background is most of the view.
        writeScene(scene(), {b2Vec2(0, 0), b2Vec2(8, 6)});
        QVERIFY(QDir().mkpath(scene("a")) && QDir().mkpath(scene("b")));
        writeScene(scene("a/level.kelp"), {b2Vec2(0, 0)});
        writeScene(scene("b/level.kelp"), {b2Vec2(0, 0)});
    }

    void aColourAndAForceChosenAsAUserSurviveARestart()
    {
        start();
        openScene(scene());
        QVERIFY(viewBackground() != QColor(0x20, 0x40, 0x60));
        screenshot(m_window.get(), "view-before");

        QSize enlarged;
        inOptions(this, *m_window, [&](PreferencesDialog* dialog) {
            Ui_PreferencesDialog* form = dialog->form();
            for (int tab = 0; tab < form->tabWidget->count(); tab++) {
                clickTab(form->tabWidget, tab);
                screenshot(dialog, QStringLiteral("tab-%1").arg(tab));
            }
            clickTab(form->tabWidget, 4);
            whenShown<QColorDialog>(this, [](QColorDialog* colours) {
                QLineEdit* html = nullptr;
                for (QLineEdit* edit : colours->findChildren<QLineEdit*>())
                    if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                        html = edit;
                if (!html)
                    closeLeftOpen(colours);
                QVERIFY(html);
                html->selectAll();
                QTest::keyClicks(html, QStringLiteral("#204060"));
                QTest::keyClick(html, Qt::Key_Return);
            });
            QTest::mouseClick(form->editorViewBackgroundColorButton, Qt::LeftButton);
            QCOMPARE(form->editorViewBackgroundColor->styleSheet(), QStringLiteral("background:#204060"));
            // Behind the dialog, without closing it.
            waitForBackground(QColor(0x20, 0x40, 0x60));
            if (QTest::currentTestFailed())
                return;

            clickTab(form->tabWidget, 3);
            QDoubleSpinBox* force = form->mouseJointForceDoubleSpinBox;
            QTest::mouseClick(force, Qt::LeftButton, Qt::NoModifier, QPoint(5, force->height() / 2));
            force->selectAll();
            QTest::keyClicks(force, QStringLiteral("5000"));
            QCOMPARE(g_mouseJointForce, 5000.0f);

            QSizeGrip* grip = dialog->findChild<QSizeGrip*>();
            QVERIFY(grip && grip->isVisible());
            const QSize before = dialog->size();
            // Through the window system, so the grip sees the button held while the mouse moves.
            QWindow* window = dialog->windowHandle();
            const QPoint from = grip->mapTo(dialog, grip->rect().center());
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
            for (int step = 1; step <= 4; step++)
                QTest::mouseMove(window, from + QPoint(20 * step, 15 * step));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(80, 60));
            QTRY_VERIFY(dialog->width() > before.width() && dialog->height() > before.height());
            enlarged = dialog->size();
            screenshot(dialog, "enlarged");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(g_preferencesDialogWidth, enlarged.width());
        QCOMPARE(g_optionsDialogTabIndex, 3);

        // A restart: nothing but the settings file carries the choices over.
        stop();
        g_editorViewBackgroundColor = Qt::white;
        g_mouseJointForce = 100;
        readSettings();
        QCOMPARE(g_editorViewBackgroundColor, QColor(0x20, 0x40, 0x60));
        start();
        openScene(scene());
        waitForBackground(QColor(0x20, 0x40, 0x60));
        if (QTest::currentTestFailed())
            return;
        screenshot(m_window.get(), "view-after-restart");

        inOptions(this, *m_window, [&](PreferencesDialog* dialog) {
            Ui_PreferencesDialog* form = dialog->form();
            QCOMPARE(dialog->size(), enlarged);
            QCOMPARE(form->tabWidget->currentIndex(), 3);
            QCOMPARE(form->mouseJointForceDoubleSpinBox->value(), 5000.0);
            clickTab(form->tabWidget, 4);
            QCOMPARE(form->editorViewBackgroundColor->styleSheet(), QStringLiteral("background:#204060"));
            screenshot(dialog, "colors-after-restart");
        });
        stop();
    }

    // Titles and the inspector's angle unit change while the dialog is still open.
    void titlesAndAnglesFollowAtOnce()
    {
        g_showFullPathInTabs = false;
        g_angleDisplayDegrees = true;
        writeSettings();
        start();
        // Opened as the command line opens them; the dialog is what is driven here.
        m_window->openFiles({scene("a/level.kelp"), scene("b/level.kelp")});
        QTRY_COMPARE(m_window->workspace()->subWindowList().size(), 2);
        QStringList titles;
        for (QMdiSubWindow* window : m_window->workspace()->subWindowList())
            titles << window->windowTitle();
        QCOMPARE(titles, (QStringList{"level.kelp", "level.kelp"}));
        // The body selected, as a click selects it.
        MetaBody* turned = *view()->getDocument()->getMetaBodies().begin();
        QVERIFY(view()->getDocument()->body_setAngle(turned, 1.5707964f));
        ItemSet<MetaItem> body{turned};
        view()->getDocument()->selectItems(body, ST_REPLACE, MetaItem::MIT_BODY);
        m_window->updateInspectorDataChanged();
        auto* inspector = m_window->findChild<InspectorTableView*>(QStringLiteral("inspectorTableView"));
        auto angleText = [inspector]() {
            QAbstractItemModel* model = inspector->model();
            std::function<QString(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QString {
                for (int r = 0; model && r < model->rowCount(parent); r++) {
                    const QModelIndex cell = model->index(r, 0, parent);
                    if (cell.data().toString() == QLatin1String("Angle"))
                        return model->index(r, 1, parent).data().toString();
                    const QString inner = find(cell);
                    if (!inner.isEmpty())
                        return inner;
                }
                return QString();
            };
            return find(QModelIndex());
        };
        QVERIFY2(angleText().startsWith(QLatin1String("90")), qPrintable(angleText()));

        inOptions(this, *m_window, [&](PreferencesDialog* dialog) {
            Ui_PreferencesDialog* form = dialog->form();
            clickTab(form->tabWidget, 6);
            QCheckBox* fullPath = form->showFullPathInTabsCheckBox;
            QTest::mouseClick(fullPath, Qt::LeftButton, Qt::NoModifier, QPoint(8, fullPath->height() / 2));
            QStringList shown;
            for (QMdiSubWindow* window : m_window->workspace()->subWindowList())
                shown << window->windowTitle();
            // The turned body's scene is marked unsaved.
            QCOMPARE(shown, (QStringList{scene("a/level.kelp"), scene("b/level.kelp") + "*"}));

            clickTab(form->tabWidget, 1);
            QCheckBox* degrees = form->angleDisplayDegrees;
            QTest::mouseClick(degrees, Qt::LeftButton, Qt::NoModifier, QPoint(8, degrees->height() / 2));
            QVERIFY2(angleText().startsWith(QLatin1String("1.57")), qPrintable(angleText()));
        });
        // Nothing to ask about when the window closes.
        view()->getDocument()->setClean();
        stop();
    }
};

QTEST_MAIN(TstPreferencesSession)
#include "tst_preferences_session.moc"
