// The scene tables under real mouse and key events: the custom property edit
// dialog (name auto-fill, options) and its place as the inspector's New, the
// properties panel's bitplane table (bit clicks, the tip, renaming, the
// hover preview) and the exported properties tree.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "dialogs/CollisionFilterModel.h"
#include "dialogs/CollisionFilterTableView.h"
#include "dialogs/CustomPropertyComboboxModel.h"
#include "dialogs/CustomPropertyComboboxTableView.h"
#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/ExportedPropertiesModel.h"
#include "dialogs/ExportedPropertiesTreeView.h"
#include "inspector/InspectorTableView.h"
#include "items/MetaFixture.h"
#include "mainwindow/TipDialog.h"
#include "serialization/exportRawInfo.h"
#include "support/ModalDriver.h"
#include "ui_CustomPropertyEditDialog.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

using namespace windowtest;

namespace {

// Saved when KELP_SCREENSHOT_DIR names a folder; the image either way.
QImage screenshot(QWidget* widget, const char* name, int wait = 50)
{
    // The wait runs the event loop, so paints still pending reach the display before the grab.
    QTest::qWait(wait);
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    // The grab takes the widget's rectangle from the screen itself, hence the global origin. The
    // image therefore holds what the display really shows there, including anything lying on top
    // of the widget.
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
                            .toImage();
    const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
    // The folder has to exist already: save() doesn't create it, and its result is ignored, so a
    // bad path costs the file but not the test.
    if (!folder.isEmpty())
        shot.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
    return shot;
}

QString colourOf(const QModelIndex& index)
{
    // A cell that gives no background yields a default brush, whose colour reads as #000000, so a
    // missing colour fails the comparison instead of passing as white.
    return index.data(Qt::BackgroundRole).value<QBrush>().color().name();
}

// The visible tip dialogs' titles.
QStringList visibleTips()
{
    QStringList titles;
    // The list of top level widgets holds hidden ones too, so the visibility check keeps a closed
    // but still living tip from being counted.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* tip = qobject_cast<TipDialog*>(widget); tip && tip->isVisible())
            titles << tip->windowTitle();
    }
    return titles;
}

} // namespace

// Each private slot below is one test, run by Qt Test between init() and cleanup(), so every test
// starts with its own main window. The bitplane tests build their scene with newFixtureScene(),
// drive the widgets by simulated mouse and keys, then check the document, the undo stack and the
// cell colours. Tests that hold a model under QAbstractItemModelTester abort at the first
// inconsistent signal or index.
class TstSceneTables : public QObject
{
    Q_OBJECT

private:
    // Set in init() and dropped in cleanup(). The accessors below all go through it and look up
    // the active view afresh on each call, so none may be used outside a test, and the result
    // follows the view that is active at that moment.
    std::unique_ptr<MainWindowFixture> m_window;
    Ui::MainWindow* ui() { return m_window->form(); }
    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    CollisionFilterTableView* table() { return ui()->collisionBitplanesTableView; }
    QUndoStack* stack() { return doc()->getUndoStack(); }

    // A new scene with one body of fixtures holding the category bits given,
    // all selected in fixture mode; the bitplane table shown.
    std::vector<MetaFixture*> newFixtureScene(std::vector<unsigned int> categories)
    {
        m_window->workspace()->onFileNew_triggered();
        std::vector<MetaFixture*> made;
        view()->changeItemsWholesale([&] {
            // Recording is off while the scene is built, so the setup leaves nothing on the undo
            // stack. The tests count on this: after the first click they expect exactly one entry.
            ScopedValue<bool> quiet(g_enableCommandRecording, false);
            MetaBody* body = doc()->addBody(-1, R"({"type":"dynamic"})");
            ItemSet<MetaItem> all;
            for (size_t i = 0; i < categories.size(); i++) {
                // The boxes are two units wide with a gap of one: fixture 0 spans x from -4 to -2,
                // fixture 1 from -1 to 1, fixture 2 from 2 to 4. They don't overlap, so each shows
                // separately on the canvas.
                MetaFixture* fixture = doc()->body_addFixture(
                    body, -1,
                    QStringLiteral(R"({"filter-categoryBits":%1,"vertices":{"x":[%2,%3,%3,%2],"y":[-1,-1,1,1]},)"
                                   R"("shapes":[{"type":"polygon"}]})")
                        .arg(categories[i])
                        .arg(int(i) * 3 - 4)
                        .arg(int(i) * 3 - 2));
                made.push_back(fixture);
                all.insert(fixture);
            }
            doc()->reconstructB2Fixtures();
            doc()->selectItems(all, ST_REPLACE, MetaItem::MIT_FIXTURE);
        });
        view()->setEditMethod(EM_FIXTURE);
        // Both globals are set before updateInspectorDataChanged() below, which brings the panel
        // up to date with the new selection and these settings.
        g_collisionSettingsVisible = true;
        g_propertiesSplitterMainSettingsHeight = 150;
        // The properties dock alone on its side, tall enough for the table.
        ui()->redezozuviDockWidget->hide();
        ui()->helpDockWidget->hide();
        ui()->inspectorDockWidget->show();
        m_window->updateInspectorDataChanged();
        // QTRY_VERIFY leaves its function with a bare return, which can't compile in one that
        // returns a vector, so it sits in a lambda. A timeout marks the test as failed but leaves
        // only the lambda; the fixtures are still returned.
        [&] { QTRY_VERIFY(table()->isVisible() && table()->height() > 150); }();
        return made;
    }
    QPoint cellCentre(int row, int column)
    {
        // visualRect() is in viewport coordinates and depends on the scroll position, so the
        // scroll has to come first. Without it a low row such as 20 could give a point outside the
        // viewport, and the click would miss.
        table()->scrollTo(table()->model()->index(row, column));
        return table()->visualRect(table()->model()->index(row, column)).center();
    }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(row, column));
    }

private slots:
    void init()
    {
        // These globals outlive the window, and a test may change them: ticking the tip's box
        // turns the tip off for good. Resetting them here keeps the tests independent of their
        // order.
        g_enableCommandRecording = true;
        g_showTip_need32BitCollisionMasks = true;
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup() { m_window.reset(); }

    // ---- the edit dialog

    void theDisplayNameFollowsTheShortNameUntilTyped()
    {
        // The dialog works on the caller's object through a pointer, so the definition is declared
        // first and is destroyed after the dialog.
        CustomProperty definition;
        CustomPropertyEditDialog dialog(&definition);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create custom property"));
        QVERIFY(dialog.ui->noteLabel->isHidden());
        QLineEdit* shortName = dialog.ui->shortNameEdit;
        QLineEdit* displayName = dialog.ui->displayNameEdit;
        QTest::keyClicks(shortName, QStringLiteral("speed"));
        QCOMPARE(displayName->text(), QStringLiteral("speed"));
        // This text colour marks a display name that was filled in automatically; it goes away as
        // soon as the user types in the field.
        QCOMPARE(displayName->styleSheet(), QStringLiteral("color:#6868cb;"));
        QCOMPARE(shortName->styleSheet(), QString());
        screenshot(&dialog, "edit_dialog_autofill");

        // The keys go after the filled-in text, giving "speed limit". The short name then becomes
        // "speed2" and the display name must stay as it is.
        QTest::keyClicks(displayName, QStringLiteral(" limit"));
        QCOMPARE(displayName->styleSheet(), QString());
        QTest::keyClicks(shortName, QStringLiteral("2"));
        QCOMPARE(displayName->text(), QStringLiteral("speed limit"));

        // Emptied, the display name follows again.
        displayName->selectAll();
        QTest::keyClick(displayName, Qt::Key_Backspace);
        // The Backspace takes the 2 off "speed2". That edit of the short name is what fills the
        // empty display name again, now with "speed".
        QTest::keyClick(shortName, Qt::Key_Backspace);
        QCOMPARE(displayName->text(), QStringLiteral("speed"));

        shortName->selectAll();
        // A short name that starts with a digit gets the pink background, while an empty one does
        // not.
        QTest::keyClicks(shortName, QStringLiteral("2fast"));
        QCOMPARE(shortName->styleSheet(), QStringLiteral("background-color:#ffcccc"));
        shortName->selectAll();
        QTest::keyClick(shortName, Qt::Key_Backspace);
        QCOMPARE(shortName->styleSheet(), QString());
    }

    void optionsAreTypedIntoTheTable()
    {
        CustomProperty definition;
        CustomPropertyEditDialog dialog(&definition);
        QAbstractItemModelTester tester(dialog.optionsModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.ui->typeComboBox->setCurrentIndex(3); // vec2
        CustomPropertyComboboxTableView* options = dialog.ui->comboboxTableView;
        QAbstractItemModel* model = options->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("(Enter a new option)"));
        // Clicks a row, replaces its whole text and commits with Return. A failed QVERIFY in here
        // leaves only the lambda, so the checks after the call still run.
        auto typeInto = [&](int row, const QString& text) {
            QTest::mouseClick(options->viewport(), Qt::LeftButton, Qt::NoModifier,
                              options->visualRect(model->index(row, 0)).center());
            QLineEdit* editor = options->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->selectAll();
            // Typing replaces the selected text, but an empty string sends no keys at all, so
            // Backspace has to clear the field.
            if (text.isEmpty())
                QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::qWait(20);
        };
        // Each entry typed into the last row is stored and a new prompt row appears below it, so
        // the next call can use the next row. Three entries plus the prompt make the four rows
        // expected below.
        typeInto(0, QStringLiteral("1,2"));
        typeInto(1, QStringLiteral("1,"));
        typeInto(2, QStringLiteral("a"));
        QCOMPARE(definition.getComboboxEntries(), QStringList({"1,2", "1,", "a"}));
        QCOMPARE(model->rowCount(), 4);
        // White can't get any lighter, so the valid entry "1,2" is expected to be plain white. The
        // incomplete vector "1," gets the pink of an invalid value but is stored all the same, and
        // the prompt row is drawn in grey.
        QCOMPARE(colourOf(model->index(0, 0)), QColor("#ffffff").lighter(102).name());
        QCOMPARE(colourOf(model->index(1, 0)), QStringLiteral("#ffcccc"));
        QCOMPARE(model->index(3, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(140, 140, 140));
        screenshot(&dialog, "edit_dialog_options");

        // Bool hides the options without losing them.
        dialog.ui->typeComboBox->setCurrentIndex(4);
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!options->isEnabled());
        // With another type the same "1," is no longer marked as invalid: its row has an ordinary
        // shade slightly darker than white. The colour depends on the current type, not on the
        // type at the time of typing.
        dialog.ui->typeComboBox->setCurrentIndex(2);
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(colourOf(model->index(1, 0)), QColor("#ffffff").darker(103).name());

        // Committing an empty text removes the entry instead of storing an empty one, so "a" moves
        // up to row 1.
        typeInto(1, QString());
        QCOMPARE(definition.getComboboxEntries(), QStringList({"1,2", "a"}));
        // Cancel keeps what was typed in the caller's definition.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(definition.getComboboxEntries(), QStringList({"1,2", "a"}));
    }

    void newCustomPropertyFromTheInspector()
    {
        newFixtureScene({1});
        InspectorTableView* inspector = ui()->inspectorTableView;
        QTRY_VERIFY(inspector->isVisible());
        const int before = inspector->model()->rowCount();
        // The driver's step answers the modal dialog while it is open. A failed check inside it
        // leaves only the step, which is why the driver's own state is checked further down.
        ModalDriver driver({[](QWidget* modal) {
            auto* dialog = qobject_cast<CustomPropertyEditDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->ui->classComboBox->currentText(), QStringLiteral("fixture"));
            QTest::keyClicks(dialog->ui->shortNameEdit, QStringLiteral("grip"));
            QTest::mouseClick(dialog->ui->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }});
        // The menu is a popup rather than a modal window: press it from here.
        QTimer::singleShot(200, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        const QPoint below(20, inspector->viewport()->height() - 5);
        QTest::mouseClick(inspector->viewport(), Qt::RightButton, Qt::NoModifier, below);
        QTRY_VERIFY(doc()->getCustomProperty("fixture", "grip"));
        QVERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        // rowCount() without a parent counts only the top level, and the new property may sit
        // deeper, so the count alone proves little. The recursive match below is what finds the
        // row; it stops at the first hit, so it shows that the row exists, not that it is unique.
        QVERIFY(inspector->model()->rowCount() >= before);
        const QModelIndexList rows = inspector->model()->match(inspector->model()->index(0, 0), Qt::DisplayRole,
                                                               QStringLiteral("grip"), 1,
                                                               Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(stack()->count(), 1);
        screenshot(m_window.get(), "inspector_new_custom_property");
    }

    // ---- the bitplane table

    void aBitClickSetsOrClearsOnAllSelectedFixtures()
    {
        // Only the first fixture holds bit 3 (0x8 is 1 shifted left by 3), so the cell at row 3 in
        // the category column starts out mixed. Rows count bits from zero; column 1 is the
        // category, column 2 the mask.
        const std::vector<MetaFixture*> fixtures = newFixtureScene({0x8u, 1u, 1u});
        QAbstractItemModelTester tester(table()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(table()->model()->columnCount(), 3);
        const QModelIndex cell = table()->model()->index(3, 1);
        QCOMPARE(colourOf(cell), QStringLiteral("#9999b4"));
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), QStringLiteral("(multiple)"));
        screenshot(table(), "bitplanes_mixed");
        // A click on a mixed cell clears the bit on every selected fixture, and the next click
        // sets it on all three. Each click is a single undo entry, however many fixtures it
        // changes.
        clickCell(3, 1);
        for (MetaFixture* fixture : fixtures)
            QCOMPARE(fixture->getFilterData().categoryBits & 8u, 0u);
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->text(0), QStringLiteral("set category bit of 3 fixtures"));
        QCOMPARE(colourOf(table()->model()->index(3, 1)), QStringLiteral("#ffffff"));
        clickCell(3, 1);
        for (MetaFixture* fixture : fixtures)
            QCOMPARE(fixture->getFilterData().categoryBits & 8u, 8u);
        QCOMPARE(colourOf(table()->model()->index(3, 1)), QStringLiteral("#353570"));
        QVERIFY(visibleTips().isEmpty());

        // Right of the last column: nothing.
        const int right = table()->horizontalHeader()->length() + 3;
        if (right < table()->viewport()->width()) {
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(right, 5));
            QCOMPARE(stack()->count(), 2);
        }

        // Bitplanes above 16 bring the tip until it is ticked. A tip is
        // modal: it is answered from a timer while it shows.
        QStringList tips;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            TipDialog* tip = visibleDialog<TipDialog>();
            // The timer keeps firing while the tip is being answered, so the tip is marked first;
            // otherwise a later tick would tick the box and press Return again.
            if (!tip || tip->property("answered").toBool())
                return;
            tip->setProperty("answered", true);
            tips << tip->windowTitle();
            QTest::mouseClick(tip->findChild<QCheckBox*>(QStringLiteral("stopTellingMeCheckBox")), Qt::LeftButton,
                              Qt::NoModifier, QPoint(5, 5));
            QTest::keyClick(tip, Qt::Key_Return);
        });
        answer.start(20);
        clickCell(20, 2);
        QCOMPARE(stack()->count(), 3);
        QTRY_COMPARE(tips, QStringList({"Collision bitplanes"}));
        QTRY_VERIFY(visibleTips().isEmpty());
        QVERIFY(!g_showTip_need32BitCollisionMasks);
        // The tip is switched off by now, so this click must only add its undo entry. The wait
        // gives the timer about five ticks to catch a tip that shouldn't have come.
        clickCell(21, 2);
        QCOMPARE(stack()->count(), 4);
        QTest::qWait(100);
        QCOMPARE(tips.size(), 1);

        // Takes back the last click alone, so bit 21 of the mask is clear again.
        doc()->undo();
        QCOMPARE(fixtures[0]->getFilterData().maskBits & (1u << 21), 0u);
    }

    void renamingABitplaneInPlace()
    {
        newFixtureScene({1u});
        // The click makes the cell current, so that F2 opens the editor on row 5.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(5, 0));
        QTest::keyClick(table(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // The lookup is repeated until the editor exists. The assignment is part of the condition,
        // so the pointer is set once the check passes.
        QTRY_VERIFY((editor = table()->findChild<QLineEdit*>()));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("ground"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(doc()->getCollisionBitplaneName(5), QStringLiteral("ground"));
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(table()->model()->index(5, 0).data().toString(), QStringLiteral("ground"));
        doc()->undo();
        // Default names count from one while rows count from zero, so row 5 goes back to
        // "bitplane6".
        QCOMPARE(doc()->getCollisionBitplaneName(5), QStringLiteral("bitplane6"));
    }

    void restingOnABitCellPreviewsTheMatchingFixtures()
    {
        const std::vector<MetaFixture*> fixtures = newFixtureScene({1u, 2u, 1u});
        // Selects the first fixture alone. Its category bit 0 is shared with the third fixture,
        // while the second holds bit 1 instead.
        ItemSet<MetaItem> one{fixtures[0]};
        doc()->selectItems(one, ST_REPLACE, MetaItem::MIT_FIXTURE);
        m_window->updateInspectorDataChanged();
        QWidget* canvas = view()->getCanvas();
        canvas->repaint();
        QTest::qWait(50);
        // The reference for the comparisons below, which are exact for every pixel. Anything else
        // that changes on the canvas meanwhile would upset them.
        const QImage normal = screenshot(canvas, "preview_before");
        EditorView* manipulating = m_window->manipulatingView();

        // Leaving the canvas asks it for a repaint of its own: let that
        // pass first, so the preview frame is the last one painted.
        QTest::mouseMove(table()->viewport(), cellCentre(1, 2));
        QTest::qWait(100);
        QTest::mouseMove(table()->viewport(), cellCentre(0, 2));
        // The pointer's move reaches the table through the display: look
        // until the frame painted while the pointer rests there shows.
        QTRY_VERIFY(screenshot(canvas, "preview_on_bit_cell", 10) != normal);
        // The preview is still on screen here, yet the candidate fixture, the view's rendering
        // flag and the manipulated view are all back to their former values. They may differ only
        // while the preview frame is painted, or later repaints would go on drawing it.
        QCOMPARE(g_candidateFixtureFromCollisionFilterTable, static_cast<MetaFixture*>(nullptr));
        QVERIFY(!view()->isRenderingMatchingFilterFixtures());
        QCOMPARE(m_window->manipulatingView(), manipulating);

        // Column 0 holds the names and has no bit to preview, so the canvas must return to exactly
        // the first image.
        QTest::mouseMove(table()->viewport(), cellCentre(0, 0));
        QTRY_VERIFY(screenshot(canvas, "preview_after", 10) == normal);
    }

    // ---- the exported properties tree

    void untickingBodyExcludesItsPropertiesFromTheExport()
    {
        newFixtureScene({1u});
        // A clean document and a refreshed title give a known start, so the changed state and the
        // asterisk checked later can only come from the click.
        doc()->setClean();
        m_window->updateWindowTitles(doc());
        ExportedPropertiesTreeView tree;
        tree.resize(300, 500);
        tree.attachToEditorView(view());
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QAbstractItemModel* model = tree.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // visualRect() is empty for a row under a collapsed parent, so everything is expanded
        // before the check box is located.
        tree.expandAll();
        // value(0) gives an invalid index when nothing matches, so a missing row fails the QVERIFY
        // instead of reading past an empty list. Both indexes are used again after the clicks, so
        // the model has to change in place, without a reset.
        const QModelIndex body = model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("body"), 1,
                                              Qt::MatchExactly | Qt::MatchRecursive)
                                     .value(0);
        QVERIFY(body.isValid());
        const QModelIndex angle = model->match(model->index(0, 0, body), Qt::DisplayRole, QStringLiteral("angle"), 1,
                                               Qt::MatchExactly)
                                      .value(0);
        QVERIFY(angle.isValid());
        QVERIFY(rawInfoText(doc(), QString()).find("\"angularVelocity\"") != std::string::npos);

        // Asks the style where it draws the check box in this row. The check indicator feature has
        // to be set, as the style otherwise reserves no room for one. A click elsewhere in the row
        // would not toggle it.
        QStyleOptionViewItem option;
        option.initFrom(&tree);
        option.rect = tree.visualRect(body);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, box);
        QCOMPARE(body.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(colourOf(body), QStringLiteral("#facaca"));
        // The child keeps its own tick and only takes on a pale red, showing that its parent
        // excludes it. Ticking the parent again therefore brings back the earlier choice for each
        // property.
        QCOMPARE(colourOf(angle), QStringLiteral("#fff7f7"));
        QCOMPARE(angle.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The change marks the document as modified without adding an undo entry, so undo can't
        // take it back.
        QCOMPARE(stack()->count(), 0);
        QVERIFY(!doc()->isClean());
        QVERIFY(view()->parentWidget()->windowTitle().endsWith(QLatin1Char('*')));
        const std::string text = rawInfoText(doc(), QString());
        QVERIFY(text.find("\"angularVelocity\"") == std::string::npos);
        QVERIFY(text.find("\"body\"") == std::string::npos);
        QTest::qWait(50);
        screenshot(&tree, "exported_body_unticked");

        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, box);
        QCOMPARE(colourOf(body), QStringLiteral("#cafaca"));
        QCOMPARE(colourOf(angle), QStringLiteral("#f7fff7"));
        // Detaching must leave the tree disabled and without a model.
        tree.attachToEditorView(nullptr);
        QVERIFY(!tree.isEnabled());
        QVERIFY(!tree.model());
    }
};

// Supplies main() with the application object the widgets need. The class is defined in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(TstSceneTables)
#include "tst_scene_tables.moc"
