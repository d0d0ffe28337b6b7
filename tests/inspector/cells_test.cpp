/*
 * Drives the inspector's cell editors as a table view would: the delegate creates an editor for a
 * row, loads it from the model and, where a test asks for it, writes it back. The document, the
 * count from steps() and the boxes of the scene's ui then show what was committed. Check box and
 * slider cells differ from the plain editors, as their changes travel by the widgets' own signals
 * and not by the write-back. A slider previews each move on the sampler and records one step when
 * the change ends. The last tests attach a whole InspectorTableView to an inspector.
 */
#include "inspectorScene.h"

#include "app/process.h"
#include "inspector/CheckboxButtonWidget.h"
#include "inspector/ColorEditWidget.h"
#include "inspector/InspectorTableView.h"
#include "inspector/ItemDelegate_PropertyInspector.h"
#include "inspector/SliderEditWidget.h"
#include "inspector/propertyIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// Adds a delegate and the widget that its editors are created under. An editor is a child of that
// widget and is also owned by the pointer editor() returns, so it has to be destroyed before the
// scene, or both would delete it. Tests get this order by declaring editors after the scene.
struct CellScene : InspectorScene
{
    ItemDelegate_PropertyInspector delegate;
    QWidget parent;

    // Creates and loads the editor in the order a view uses; setEditorData needs the widget that
    // createEditor made for the same index.
    std::unique_ptr<QWidget> editor(const QModelIndex& index)
    {
        std::unique_ptr<QWidget> e(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        delegate.setEditorData(e.get(), index);
        return e;
    }
};

// Leaving a cell the user did not touch changes nothing: no rename, no
// clearing, no step, no box.
TEST(InspectorCells, UntouchedEditorsCommitNothing)
{
    CellScene s;
    s.define("body", "count", "Count", CPT_INT);
    s.define("body", "pick", "Pick", CPT_STRING, {"a", "b"});
    MetaBody* a = s.body(R"({"type":"dynamic","name":"one"})");
    MetaBody* b = s.body(R"({"type":"dynamic","name":"two"})");
    // The rows differ in what a careless commit would spoil: Count holds 1 and 2, Pick is held by
    // one body only, and the names differ. Writing back an empty or default value would flatten
    // the first or add the second.
    a->setCustomProperty_int("count", 1);
    b->setCustomProperty_int("count", 2);
    a->setCustomProperty_string("pick", "a");
    s.select({a, b}, EM_BODY);
    for (const char* row : {"Name", "Count", "Pick", "Position", "Type"}) {
        auto e = s.editor(s.row(row));
        s.delegate.setModelData(e.get(), s.model(), s.row(row));
    }
    EXPECT_EQ("one", s.doc.getNameOfItem(a));
    EXPECT_EQ("two", s.doc.getNameOfItem(b));
    EXPECT_EQ(2, b->getCustomProperty_int("count", 0));
    EXPECT_EQ("a", a->getCustomProperty_string("pick", ""));
    // Committing the first entry of the list would have given this body a value it did not hold.
    EXPECT_FALSE(b->hasCustomProperty("pick"));
    EXPECT_EQ(0, s.steps());
    EXPECT_TRUE(s.ui.queuedBoxes.empty());

    // What the user typed is committed.
    auto e = s.editor(s.row("Name"));
    auto* edit = qobject_cast<QLineEdit*>(e.get());
    ASSERT_TRUE(edit);
    // The names differ, so the editor opens empty and the typed text becomes the whole new name.
    EXPECT_EQ("", edit->text());
    QTest::keyClicks(edit, "hull");
    s.delegate.setModelData(edit, s.model(), s.row("Name"));
    EXPECT_EQ("hull", s.doc.getNameOfItem(a));
    // Two bodies are selected, yet the one commit counts as one step.
    EXPECT_EQ(1, s.steps());
}

TEST(InspectorCells, EditorsStartFromTheEditingForm)
{
    CellScene s;
    s.define("body", "tint", "Tint", CPT_COLOR);
    s.define("body", "word", "Word", CPT_STRING);
    MetaBody* a = s.body();
    // The other body is dynamic, so a static one makes the Type row mixed for the checks further
    // down.
    MetaBody* b = s.body(R"({"type":"static"})");
    s.select({a, b}, EM_BODY);
    // No one holds it: "(unset)", and a line edit starts empty.
    auto tint = s.editor(s.row("Tint"));
    auto* colour = qobject_cast<ColorEditWidget*>(tint.get());
    ASSERT_TRUE(colour);
    EXPECT_EQ("(unset)", colour->findChild<QLabel*>("multipleLabel")->text());
    // The editor is not on screen, so isVisible would be false in any case; isVisibleTo tells
    // whether the child would show along with it.
    EXPECT_FALSE(colour->findChild<QWidget*>("colorWidget")->isVisibleTo(colour));
    auto word = s.editor(s.row("Word"));
    EXPECT_EQ("", qobject_cast<QLineEdit*>(word.get())->text());
    a->setCustomProperty_color("tint", QColor(255, 0, 0));
    tint = s.editor(s.row("Tint"));
    EXPECT_EQ("(multiple)", tint->findChild<QLabel*>("multipleLabel")->text());
    // One holder out of two counted as mixed although there was only one value. Now that both hold
    // the same red, the editor has a colour to show.
    b->setCustomProperty_color("tint", QColor(255, 0, 0));
    tint = s.editor(s.row("Tint"));
    colour = qobject_cast<ColorEditWidget*>(tint.get());
    EXPECT_EQ(QColor(255, 0, 0, 255), colour->getColor());
    EXPECT_EQ("background:#ff0000;border:1px solid black", colour->findChild<QWidget*>("colorWidget")->styleSheet());
    // A mixed type shows no entry but says that the bodies differ; left
    // untouched it commits nothing.
    auto type = s.editor(s.row("Type"));
    auto* box = qobject_cast<QComboBox*>(type.get());
    ASSERT_TRUE(box);
    // An index of -1 means no current entry, which is when a combo box shows its placeholder text.
    EXPECT_EQ(-1, box->currentIndex());
    EXPECT_EQ("(multiple)", box->placeholderText());
    s.delegate.setModelData(box, s.model(), s.row("Type"));
    EXPECT_EQ(b2_dynamicBody, a->getB2Body()->GetType());
    EXPECT_EQ(b2_staticBody, b->getB2Body()->GetType());
    EXPECT_EQ(0, s.steps());
    // The same box, loaded again once the bodies agree, shows their type.
    b->getB2Body()->SetType(b2_dynamicBody);
    // Loading again has to set the entry and also clear the placeholder left over from the mixed
    // state.
    s.delegate.setEditorData(box, s.row("Type"));
    EXPECT_EQ("dynamic", box->currentText());
    EXPECT_EQ("", box->placeholderText());
}

TEST(InspectorCells, CompositeCellsCommitNothingThroughTheModel)
{
    CellScene s;
    MetaSampler* sampler = s.sampler(1);
    sampler->setAutoUpdate(true);
    s.select({sampler}, EM_SAMPLER);
    auto refresh = s.editor(s.row("Edge refresh"));
    auto* check = qobject_cast<CheckboxButtonWidget*>(refresh.get());
    ASSERT_TRUE(check);
    EXPECT_EQ(int(Qt::Checked), check->getCheckValue());
    // This is a global that outlives the scene, so it is compared with its earlier state and not
    // with a fixed value.
    const bool before = g_doFixtureReconstructionInMainThread;
    // Leaving the cell triggers this write-back even if nothing was clicked, so it must not change
    // the flag, the sampler or the steps.
    s.delegate.setModelData(check, s.model(), s.row("Edge refresh"));
    auto slider = s.editor(s.row("Max points"));
    s.delegate.setModelData(slider.get(), s.model(), s.row("Max points"));
    EXPECT_EQ(before, g_doFixtureReconstructionInMainThread);
    EXPECT_TRUE(sampler->getAutoUpdate());
    EXPECT_TRUE(s.ui.queuedBoxes.empty());
    EXPECT_EQ(0, s.steps());
    // Qt::PartiallyChecked has the value 1, between Unchecked at 0 and Checked at 2.
    check->setCheckValue("1");
    EXPECT_EQ(int(Qt::PartiallyChecked), check->getCheckValue());
    // The user's click reaches the samplers as one step.
    QSignalSpy toggled(check, &CheckboxButtonWidget::toggled);
    QTest::mouseClick(check->findChild<QCheckBox*>("checkBox"), Qt::LeftButton);
    // The spy was set up after setCheckValue, so the one signal counted comes from the click.
    EXPECT_EQ(1, toggled.count());
}

TEST(InspectorCells, SliderChangesAreRecordedOnceWhenTheyEnd)
{
    SliderEditWidget widget;
    widget.setMaximum(100);
    widget.setValue(50);
    // The spies are created after the first maximum and value are set, so they count only what
    // follows.
    QSignalSpy changed(&widget, &SliderEditWidget::valueChanged);
    QSignalSpy released(&widget, &SliderEditWidget::sliderReleased);
    auto* slider = widget.findChild<QSlider*>("slider");
    // Values set from outside are no change of the user's: nothing previews
    // or records them, nor the value a smaller maximum clamps to.
    widget.setValue(40);
    widget.setMaximum(45);
    widget.setMaximum(100);
    // Runs the event loop before counting, so that a signal put off until later would be caught as
    // well.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, changed.count());
    EXPECT_EQ(0, released.count());
    // Keys: every step previewed, one release at the end.
    QTest::keyPress(slider, Qt::Key_Right);
    QTest::keyPress(slider, Qt::Key_Right);
    EXPECT_EQ(2, changed.count());
    EXPECT_EQ(0, released.count());
    // The release of the key ends the change, and the event loop runs before the count because the
    // signal need not be sent within the key event itself.
    QTest::keyRelease(slider, Qt::Key_Right);
    QCoreApplication::processEvents();
    ASSERT_EQ(1, released.count());
    // Two steps up from 40 give 42. takeFirst also removes the record, so the check at the end
    // counts from zero again.
    EXPECT_EQ(42, released.takeFirst().at(0).toInt());
    EXPECT_EQ("42", widget.findChild<QLabel*>("label")->text());
    // A release with nothing pending signals nothing.
    QTest::keyRelease(slider, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(0, released.count());
}

TEST(InspectorCells, SliderMovesThePathLiveAndRecordsTheEnd)
{
    CellScene s;
    MetaSampler* sampler = s.sampler(2);
    s.select({sampler}, EM_SAMPLER);
    // Children hang on column 0 of their row, hence the index of column 0 as parent. This is the
    // second path's group, while the checks look at the first path: the slider's listener is the
    // sampler, and the change reaches its other path too.
    const QModelIndex group = s.model()->index(1, 0, s.row("Paths", 0));
    auto cell = s.editor(s.model()->index(2, 1, group));
    auto* widget = qobject_cast<SliderEditWidget*>(cell.get());
    ASSERT_TRUE(widget);
    EXPECT_EQ(sampler, widget->getListener());
    auto* slider = widget->findChild<QSlider*>("slider");
    // QSlider clamps a value to its range, so the maximum has to be raised before 50 is set.
    slider->setMaximum(100);
    // Moves the QSlider itself, as a drag would. Setting the value through SliderEditWidget
    // signals nothing, so it would preview nothing.
    slider->setValue(50);
    SamplerPath* first = sampler->getPath(0);
    EXPECT_EQ(50, first->getMaxPoints_tracking());
    EXPECT_EQ(0, s.steps());
    // A click is a press and a release: the press steps from 50 to 49 and the release records that
    // as the one step.
    QTest::keyClick(slider, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(49, first->getMaxPoints());
    EXPECT_EQ(1, s.steps());
    EXPECT_TRUE(s.doc.hasUnsavedChanges());

    // The "Min angle" slider reaches up to 90 (the recorded edit rebuilt the tree).
    auto angle = s.editor(s.row("Min angle"));
    EXPECT_EQ(90, angle->findChild<QSlider*>("slider")->maximum());
}

// The sampler refreshes its "Max points" slider when its path changes; a
// value it puts in marks no maximum as chosen. The user's own change to the
// value already chosen records nothing and leaves every point kept; a
// change to another is the one recorded choice.
TEST(InspectorCells, OnlyTheUsersRecordedChangeChoosesAMaximum)
{
    CellScene s;
    MetaSampler* sampler = s.sampler(1);
    SamplerPath* path = sampler->getPath(0);
    for (b2Vec2 corner : {b2Vec2(-0.25f, -0.25f), b2Vec2(0.25f, -0.25f), b2Vec2(0.25f, 0.25f)})
        path->appendControlPoint(corner);
    sampler->updateDirtyPaths();
    s.select({sampler}, EM_SAMPLER);
    auto cell = s.editor(s.row("Max points"));
    auto* slider = cell->findChild<QSlider*>("slider");
    ASSERT_TRUE(slider);
    // Three control points make a range up to 3, and with no maximum chosen the slider stands at
    // its end.
    EXPECT_EQ(3, slider->maximum());
    EXPECT_EQ(3, slider->value());
    // Counts the points the path ends up with, by the returned number; the vector is filled only
    // because the call needs one.
    const auto finalPoints = [&] {
        std::vector<b2Vec2> points;
        return path->getBodySpacePoints_final(nullptr, points);
    };

    // The editor stays open while the path grows, so the sampler has to move both the range and
    // the value from 3 to 4, without this passing for a choice of the user's.
    path->appendControlPoint(b2Vec2(-0.25f, 0.25f));
    sampler->updateDirtyPaths();
    QCoreApplication::processEvents();
    EXPECT_EQ(4, slider->maximum());
    EXPECT_EQ(4, slider->value());
    EXPECT_FALSE(path->isMaxPointsSpecified());
    EXPECT_EQ(4, finalPoints());
    EXPECT_EQ(0, s.steps());

    // To 0, the value already held: previewed while it moves, then dropped.
    QTest::keyPress(slider, Qt::Key_Home);
    // Home takes the slider to its minimum, so the preview keeps no points until the key is
    // released.
    EXPECT_EQ(0, finalPoints());
    QTest::keyRelease(slider, Qt::Key_Home);
    QCoreApplication::processEvents();
    EXPECT_FALSE(path->isMaxPointsSpecified());
    EXPECT_EQ(4, finalPoints());
    EXPECT_EQ(0, s.steps());

    // A new editor starts from the model again, at 4 and not at the dropped 0.
    auto again = s.editor(s.row("Max points"));
    auto* moved = again->findChild<QSlider*>("slider");
    ASSERT_EQ(4, moved->value());
    // One step down gives 3, which differs from the stored 0 and is therefore recorded as a
    // choice.
    QTest::keyClick(moved, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_TRUE(path->isMaxPointsSpecified());
    EXPECT_EQ(3, path->getMaxPoints());
    EXPECT_EQ(3, finalPoints());
    EXPECT_EQ(1, s.steps());
}

TEST(InspectorCells, SlidersAndTheirSamplerForgetEachOther)
{
    // Sampler first: both sliders of its two path groups outlive it.
    {
        CellScene s;
        MetaSampler* sampler = s.sampler(2);
        s.select({sampler}, EM_SAMPLER);
        const QModelIndex paths = s.row("Paths", 0);
        auto one = s.editor(s.model()->index(2, 1, s.model()->index(0, 0, paths)));
        auto two = s.editor(s.model()->index(2, 1, s.model()->index(1, 0, paths)));
        {
            Recording off(false);
            s.doc.sampler_delete(sampler);
        }
        s.doc.getUndoStack()->clear(); // the stack's texts name it; the item is gone
        // A listener kept past the deletion would be a dangling pointer that the next move of the
        // slider would use.
        EXPECT_EQ(nullptr, static_cast<SliderEditWidget*>(one.get())->getListener());
        EXPECT_EQ(nullptr, static_cast<SliderEditWidget*>(two.get())->getListener());
    }
    // Sliders first: the sampler keeps nothing of them.
    {
        CellScene s;
        MetaSampler* sampler = s.sampler(1);
        s.select({sampler}, EM_SAMPLER);
        auto one = s.editor(s.row("Max points"));
        one.reset();
        // Updating a dirty path is what makes the sampler refresh its sliders, so a pointer it
        // still kept to the deleted one would be used here.
        sampler->getPath(0)->setPathDirty(true);
        sampler->updateDirtyPaths();
    }
}

TEST(InspectorCells, RowHeightsFollowTheFont)
{
    CellScene s;
    s.select({s.body()}, EM_BODY);
    QStyleOptionViewItem option;
    // A row is as high as the font plus a fixed margin, 4 here and 2 in the item list: a font 16
    // high gives 20 and 18.
    EXPECT_EQ(QFontMetrics(QApplication::font()).height() + 4, s.delegate.sizeHint(option, s.row("Angle")).height());
    ItemDelegate_ItemList list;
    option.font = QApplication::font();
    EXPECT_EQ(QFontMetrics(QApplication::font()).height() + 2, list.sizeHint(option, s.row("Angle")).height());
}

TEST(InspectorPanel, ColumnWidthAndAttachments)
{
    InspectorScene first, second;
    first.select({first.body()}, EM_BODY);
    second.select({second.body()}, EM_BODY);
    InspectorTableView view;
    EXPECT_FALSE(view.isEnabled());
    EXPECT_EQ(QSize(200, 200), view.sizeHint());
    view.attachToInspector(&first.inspector);
    EXPECT_TRUE(view.isEnabled());
    EXPECT_EQ(140, view.columnWidth(0));
    // A width unlike the initial 140, so that a reset on attaching to the other inspector would
    // show.
    view.setColumnWidth(0, 220);
    view.attachToInspector(&second.inspector);
    EXPECT_EQ(220, view.columnWidth(0));
    // The body type keeps its combo box open.
    EXPECT_TRUE(qobject_cast<QComboBox*>(view.indexWidget(second.row("Type"))));
    view.attachToInspector(nullptr);
    EXPECT_FALSE(view.isEnabled());
}

TEST(InspectorPanel, NewCustomPropertyAsksAgainUntilValid)
{
    InspectorScene s;
    s.define("body", "speed", "Speed", CPT_FLOAT);
    s.select({s.body()}, EM_BODY);
    InspectorTableView view;
    view.attachToInspector(&s.inspector);
    std::vector<int> presets;
    int answers = 0;
    // Plays the part of the dialog: true confirms the settings and false cancels. The first two
    // answers describe body/speed, which already exists, so each is refused and the view asks
    // again. The third has to return false, or the asking would not end.
    InspectorTableView::setCustomPropertyEditor([&](CustomProperty& definition, int classIndex) {
        // Records the class preset of each asking: 1 at first, with a body selected, then -1 when
        // the question is repeated after a refusal.
        presets.push_back(classIndex);
        if (++answers > 2)
            return false;
        definition.setNamespace("body");
        definition.setShortName("speed");
        definition.setDisplayName("Again");
        definition.setType(CPT_INT);
        return true;
    });
    view.startCustomPropertyAddition();
    // The editor function is static and captures this test's locals by reference, so it has to be
    // removed before they go out of scope.
    InspectorTableView::setCustomPropertyEditor(nullptr);
    // The duplicate was refused twice with its reason; the third asking was cancelled.
    EXPECT_EQ(std::vector<int>({1, -1, -1}), presets);
    ASSERT_EQ(2u, s.ui.boxes.size());
    EXPECT_EQ("Invalid settings", s.ui.boxes[0].title);
    EXPECT_EQ(1, s.doc.getCustomPropertyCount());
    // The refused definitions had the display name "Again" and the type int; the existing property
    // must have kept its own.
    EXPECT_EQ("Speed", s.doc.getCustomProperty("body", "speed")->getDisplayName());
}

} // namespace
