// The scene tables' models over an editor view's document: the definitions
// table, the bitplane table, the exported properties tree, the option list's
// value rule and the tables' cell height.
#include "app/ScopedValue.h"
#include "dialogs/CollisionFilterModel.h"
#include "dialogs/CustomPropertiesModel.h"
#include "dialogs/ExportedPropertiesModel.h"
#include "dialogs/MySortFilterProxyModel.h"
#include "dialogs/panelLook.h"
#include "dialogs/validateComboboxValue.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/ExportedPropertiesTreeNode.h"
#include "document/ScriptCommand.h"
#include "items/MetaFixture.h"
#include "serialization/exportRawInfo.h"
#include "views/EditorView.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QDebug>
#include <QFontMetrics>
#include <QUndoStack>

#include <memory>

namespace {

// An editor view on a document of its own, the recording switch kept.
struct TableScene
{
    TableScene() { view.setDocument(doc.get()); }
    // Detaches the view before the members are destroyed, so it no longer refers to the document
    // while the two are taken down.
    ~TableScene() { view.setDocument(nullptr); }

    // Adds one definition with the upper-cased short name as display name, hp giving HP. A failed
    // ASSERT leaves only this helper and the calling test runs on. Callers with a live model wrap
    // the calls in beginReset and endReset, because the row count changes.
    void define(const char* cls, const char* name, _customPropertyType type)
    {
        CustomProperty d;
        d.setNamespace(cls);
        d.setShortName(name);
        d.setDisplayName(QString(name).toUpper());
        d.setType(type);
        QString error;
        ASSERT_TRUE(doc->addCustomProperty(d, error)) << error.toStdString();
    }
    // Fixtures with the category bits given, all selected, in fixture mode.
    std::vector<MetaFixture*> fixtures(std::vector<unsigned int> categories, unsigned int mask = 0xffff)
    {
        // Recording is off while the scene is built, so creating and selecting the fixtures leaves
        // no undo steps. Tests that count steps from zero depend on this. The former value is put
        // back before returning.
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        MetaBody* body = doc->addBody(-1, R"({"type":"dynamic"})");
        std::vector<MetaFixture*> made;
        ItemSet<MetaItem> all;
        for (unsigned int category : categories) {
            // Each fixture is a triangle with its own category bits and a shared mask. The
            // pointers are returned in the order of the categories, so tests can address a fixture
            // by its position.
            MetaFixture* f = doc->body_addFixture(
                body, -1,
                QStringLiteral(R"({"filter-categoryBits":%1,"filter-maskBits":%2,"vertices":{"x":[0,1,1],"y":[0,0,1]},)"
                               R"("shapes":[{"type":"polygon"}]})")
                    .arg(category)
                    .arg(mask));
            made.push_back(f);
            all.insert(f);
        }
        doc->selectItems(all, ST_REPLACE, MetaItem::MIT_FIXTURE);
        view.setEditMethod(EM_FIXTURE);
        g_enableCommandRecording = recording;
        return made;
    }

    // Replaces the selection with an empty set. The recording switch is left as it is, unlike in
    // fixtures().
    void deselectAll()
    {
        ItemSet<MetaItem> none;
        doc->selectItems(none, ST_REPLACE, MetaItem::MIT_FIXTURE);
    }

    // Declared ahead of the view: the document then exists when the constructor hands it over and
    // is destroyed after the view.
    std::unique_ptr<EditorDocument> doc{new EditorDocument};
    EditorView view;
};

// Reduces a cell's background to #rrggbb text, so colours can be compared and read in failure
// messages. A cell without a brush gives black.
QString colourOf(const QModelIndex& index)
{
    return index.data(Qt::BackgroundRole).value<QBrush>().color().name();
}

TEST(ComboboxValueRule, OptionsAreJudgedByTheSelectedType)
{
    // The rows pin the borders of each type. Floats accept exponents but neither inf, nan nor a
    // decimal comma. A vector needs exactly two finite numbers. A colour is either four numbers or
    // six hex digits in either case, without a leading #. Empty text is valid for strings but not
    // for integers, and the bool and unknown samples are refused.
    const struct {
        _customPropertyType type;
        const char* text;
        bool valid;
    } rows[] = {
        {CPT_INT, "12", true},           {CPT_INT, "12.5", false},        {CPT_INT, "-3", true},
        {CPT_INT, "", false},            {CPT_FLOAT, "1.5", true},        {CPT_FLOAT, "-3e2", true},
        {CPT_FLOAT, "inf", false},       {CPT_FLOAT, "nan", false},       {CPT_FLOAT, "1,5", false},
        {CPT_STRING, "", true},          {CPT_STRING, "anything, at all", true},
        {CPT_VEC2, "1,2", true},         {CPT_VEC2, "1.5,-3", true},      {CPT_VEC2, "1,2,3", false},
        {CPT_VEC2, "1,", false},         {CPT_VEC2, "1,inf", false},      {CPT_VEC2, "nan,0", false},
        {CPT_COLOR, "1,0,0,1", true},    {CPT_COLOR, "FF8800", true},     {CPT_COLOR, "ff8800", true},
        {CPT_COLOR, "#FF8800", false},   {CPT_COLOR, "FF880", false},     {CPT_COLOR, "1,0,0", false},
        {CPT_COLOR, "GG8800", false},    {CPT_BOOL, "true", false},       {CPT_UNKNOWN, "1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " as " + getCustomPropertyTypeStrFromType(row.type).toStdString());
        EXPECT_EQ(row.valid, validateComboboxValue(row.type, QString::fromUtf8(row.text)));
    }
}

TEST(CustomPropertiesModel, ListsDefinitionsByClassWithTheirTexts)
{
    TableScene scene;
    CustomPropertiesModel& model = *scene.view.getCustomPropertiesModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(scene.view.getCustomPropertiesProxyModel(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(4, model.columnCount());
    EXPECT_EQ("Display name", model.headerData(3, Qt::Horizontal).toString());

    // Definitions are added between beginReset and endReset, so the attached testers see one
    // consistent reset instead of rows appearing unannounced.
    model.beginReset();
    scene.define("world", "gravityScale", CPT_FLOAT);
    scene.define("object", "weight", CPT_INT);
    scene.define("body", "hp", CPT_INT);
    // The type is changed on the stored definition after it was added, so that one row shows the
    // text for an unknown type.
    scene.doc->getCustomProperty("object", "weight")->setType(CPT_UNKNOWN);
    model.endReset();

    ASSERT_EQ(3, model.rowCount());
    QStringList rows;
    for (int row = 0; row < 3; row++) {
        QStringList cells;
        for (int column = 0; column < 4; column++)
            cells << model.index(row, column).data().toString();
        rows << cells.join('|');
    }
    // Added as world, object, body but listed by class name, so the row order does not depend on
    // the order of insertion.
    EXPECT_EQ(QStringList({"body|int|hp|HP", "object|unknown|weight|WEIGHT", "world|float|gravityScale|GRAVITYSCALE"}),
              rows);
    // The role carries the definition's address as an integer, which is converted back to a
    // pointer. It refers to the document's own object, not a copy, and is usable only while that
    // definition exists.
    const auto* definition = reinterpret_cast<CustomProperty*>(
        quintptr(model.index(1, 0).data(CustomPropertiesModel::DefinitionRole).toLongLong()));
    EXPECT_EQ(scene.doc->getCustomProperty("object", "weight"), definition);
    EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsEnabled, model.flags(model.index(0, 2)));
    // Even rows are slightly lighter than the base colour and odd rows slightly darker, which
    // gives the table its stripes.
    EXPECT_EQ(QColor("#fcfbde").lighter(102).name(), colourOf(model.index(0, 0)));
    EXPECT_EQ(QColor("#fcfbde").darker(103).name(), colourOf(model.index(1, 0)));

    // Without a view the model has neither rows nor columns; attaching the view again brings the
    // three definitions back.
    model.setDocumentView(nullptr);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(0, model.columnCount());
    model.setDocumentView(&scene.view);
    EXPECT_EQ(3, model.rowCount());
}

// Rows of one class follow their short names, case last, however the
// definitions were added.
TEST(CustomPropertiesModel, RowsOfOneClassByShortName)
{
    TableScene scene;
    CustomPropertiesModel& model = *scene.view.getCustomPropertiesModel();
    model.beginReset();
    for (const char* name : {"hp", "zone", "Hp", "armour"})
        scene.define("body", name, CPT_INT);
    scene.define("fixture", "a", CPT_INT);
    model.endReset();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); row++)
        rows << model.index(row, 0).data().toString() + '|' + model.index(row, 2).data().toString();
    // Letters are compared without case first, so armour precedes Hp; plain character order would
    // put the capital first. Case only breaks the tie between Hp and hp, where the capital wins.
    EXPECT_EQ(QStringList({"body|armour", "body|Hp", "body|hp", "body|zone", "fixture|a"}), rows);
}

TEST(CollisionFilterModel, ColumnsFollowTheEditModeAndTheSelection)
{
    TableScene scene;
    CollisionFilterModel& model = *scene.view.getCollisionFilterModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // One row per bit of a 32-bit filter value. With no fixture selected only the name column is
    // present.
    EXPECT_EQ(32, model.rowCount());
    EXPECT_EQ(1, model.columnCount());
    model.beginReset();
    scene.fixtures({1});
    model.endReset();
    // With fixtures selected in fixture mode, the category and mask columns join the name column.
    EXPECT_EQ(3, model.columnCount());
    model.beginReset();
    // The selection alone is not enough: leaving fixture mode removes the two bit columns again.
    // The next block checks the reverse, fixture mode with nothing selected.
    scene.view.setEditMethod(EM_BODY);
    model.endReset();
    EXPECT_EQ(1, model.columnCount());
    model.beginReset();
    scene.view.setEditMethod(EM_FIXTURE);
    scene.deselectAll();
    model.endReset();
    EXPECT_EQ(1, model.columnCount());
    // Default names count from 1 while rows count from 0, so row 5 is bitplane6.
    EXPECT_EQ("bitplane6", model.index(5, 0).data().toString());
    // The top bit's value does not fit a signed 32-bit integer, so this text also guards against a
    // negative number.
    EXPECT_EQ("2^31 = 2147483648", model.index(31, 0).data(Qt::ToolTipRole).toString());
    EXPECT_EQ("2^0 = 1", model.index(0, 0).data(Qt::ToolTipRole).toString());
    EXPECT_EQ(QColor("#f4fff4").lighter(102).name(), colourOf(model.index(0, 0)));
    EXPECT_EQ(QColor("#f4f4ff").darker(103).name(), colourOf(model.index(17, 0)));
    model.setDocumentView(nullptr);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(0, model.columnCount());
}

TEST(CollisionFilterModel, BitStatusIsNoneAllOrMixed)
{
    TableScene scene;
    // Bit 3 is in two of the three categories, bit 31 in all three and bit 0 in the last only. The
    // shared mask holds just bit 0.
    scene.fixtures({0x8u | 0x80000000u, 0x8u | 0x80000000u, 0x80000001u}, 0x1u);
    const struct {
        // Property 5 means the category bits and 6 the mask bits; status 0 is none, 1 all and 2
        // mixed. Property 4 is neither and gives 0. Bit 35 is expected to answer like bit 3, since
        // 35 - 32 = 3.
        int bit, property, status;
    } rows[] = {{3, 5, 2}, {31, 5, 1}, {0, 5, 2}, {1, 5, 0}, {0, 6, 1}, {31, 6, 0}, {3, 4, 0}, {35, 5, 2}};
    CollisionFilterModel& model = *scene.view.getCollisionFilterModel();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "bit " << row.bit << " of " << row.property);
        EXPECT_EQ(row.status, bitStatus(&scene.view, row.bit, row.property));
        // The table has rows for bits 0 to 31 and bit columns for the two properties only, so the
        // other entries are checked through bitStatus alone.
        if (row.bit < 32 && (row.property == 5 || row.property == 6)) {
            // Subtracting 4 turns property 5 into column 1 and property 6 into column 2.
            const QModelIndex cell = model.index(row.bit, row.property - 4);
            const char* const colours[] = {"#ffffff", "#353570", "#9999b4"};
            const char* const tips[] = {"Not set", "Set", "(multiple)"};
            EXPECT_EQ(colours[row.status], colourOf(cell));
            EXPECT_EQ(tips[row.status], cell.data(Qt::ToolTipRole).toString());
        }
    }
    scene.deselectAll();
    // The fixtures still carry bit 31, but an empty selection counts as not set.
    EXPECT_EQ(0, bitStatus(&scene.view, 31, 5));
    EXPECT_EQ(0, bitStatus(nullptr, 3, 5));
}

TEST(CollisionFilterModel, APressSetsOrClearsTheBitOnAllAsOneStep)
{
    TableScene scene;
    const std::vector<MetaFixture*> f = scene.fixtures({0x8u, 0, 0});
    CollisionFilterModel& model = *scene.view.getCollisionFilterModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QUndoStack* stack = scene.doc->getUndoStack();
    // Reads the bits from the fixtures on each call, so the comparison shows the document's state
    // and not what the model reports.
    auto categories = [&] {
        std::vector<unsigned int> bits;
        for (MetaFixture* fixture : f)
            bits.push_back(fixture->getFilterData().categoryBits);
        return bits;
    };
    // One of three fixtures has bit 3, a mixed state, and a press on a mixed cell clears the bit.
    // The second press finds it on none and sets it on all, giving 8 for each.
    ASSERT_TRUE(model.mousePress(3, 1));
    EXPECT_EQ(std::vector<unsigned int>({0, 0, 0}), categories());
    ASSERT_EQ(1, stack->count());
    EXPECT_EQ("set category bit of 3 fixtures", stack->text(0));
    ASSERT_TRUE(model.mousePress(3, 1));
    EXPECT_EQ(std::vector<unsigned int>({8, 8, 8}), categories());
    EXPECT_EQ(2, stack->count());
    // Column 2 is the mask. The default mask 0xffff lacks bit 31, so the press adds it and leaves
    // the lower sixteen bits alone.
    ASSERT_TRUE(model.mousePress(31, 2));
    for (MetaFixture* fixture : f)
        EXPECT_EQ(0xffffu | 0x80000000u, fixture->getFilterData().maskBits);
    EXPECT_EQ("set mask bit of 3 fixtures", stack->text(2));
    // Not a bit cell: nothing happens.
    EXPECT_FALSE(model.mousePress(3, 0));
    EXPECT_FALSE(model.mousePress(32, 1));
    EXPECT_FALSE(model.mousePress(3, 3));
    EXPECT_EQ(3, stack->count());
    // Undo gives each fixture its own bits back.
    scene.doc->undo();
    // The first undo took back the mask step and this one the setting of bit 3, which returns to
    // the cleared state. The third restores the original 8, 0, 0, so a step must remember the bits
    // per fixture and not one common value.
    scene.doc->undo();
    EXPECT_EQ(std::vector<unsigned int>({0, 0, 0}), categories());
    scene.doc->undo();
    EXPECT_EQ(std::vector<unsigned int>({8, 0, 0}), categories());
    EXPECT_EQ("(multiple)", model.index(3, 1).data(Qt::ToolTipRole).toString());
}

// The model keeps what it worked out between asks; after each change below,
// whether or not a reset came with it, every value of every role and cell is
// what a model built afresh gives.
TEST(CollisionFilterModel, KeptValuesFollowEveryChangeOfFiltersSelectionAndNames)
{
    TableScene scene;
    // Five of the six fixtures have category bit 3 and f[2] lacks it. The first three are
    // therefore mixed on that bit and the last three agree, which the selection changes below rely
    // on.
    const std::vector<MetaFixture*> f = scene.fixtures({0x8u, 0x8u | 0x2u, 0, 0x8u, 0x8u, 0x8u}, 0x5u);
    CollisionFilterModel& model = *scene.view.getCollisionFilterModel();
    const int roles[] = {Qt::DisplayRole,   Qt::DecorationRole,    Qt::EditRole,       Qt::ToolTipRole,
                         Qt::StatusTipRole, Qt::WhatsThisRole,     Qt::SizeHintRole,   Qt::FontRole,
                         Qt::TextAlignmentRole, Qt::BackgroundRole, Qt::ForegroundRole, Qt::CheckStateRole};
    // Compares the long-lived model with a new one on the same view, which has nothing kept from
    // earlier asks. Reading each cell also fills the kept values, so the next change is tested
    // against a model that has something to go stale.
    auto expectAsFresh = [&](const char* step) {
        CollisionFilterModel fresh;
        fresh.setDocumentView(&scene.view);
        ASSERT_EQ(fresh.columnCount(), model.columnCount()) << step;
        int differing = 0;
        for (int row = 0; row < 32; row++) {
            for (int column = 0; column < model.columnCount(); column++) {
                for (int role : roles) {
                    const QVariant kept = model.index(row, column).data(role);
                    const QVariant made = fresh.index(row, column).data(role);
                    // The counter grows only on a mismatch. The first five are described in
                    // detail, the rest are merely counted, so one stale column does not flood the
                    // output.
                    if (kept != made && differing++ < 5) {
                        QString texts;
                        QDebug(&texts) << kept << "instead of" << made;
                        ADD_FAILURE() << step << ": row " << row << ", column " << column << ", role " << role
                                      << ": " << texts.toStdString();
                    }
                }
            }
        }
        EXPECT_EQ(0, differing) << step;
    };
    // Selects with recording on or off for the length of the call, so a selection change can be
    // tried with and without an undo step.
    auto select = [&](ItemSet<MetaItem> items, bool recording) {
        ScopedValue<bool> record(g_enableCommandRecording, recording);
        scene.doc->selectItems(items, ST_REPLACE, MetaItem::MIT_FIXTURE);
    };
    auto category = [&](int bit) { return model.index(bit, 1).data(Qt::ToolTipRole).toString(); };

    expectAsFresh("at the start");
    ASSERT_EQ("(multiple)", category(3));
    ASSERT_TRUE(model.mousePress(3, 1));
    expectAsFresh("after a bit click");
    ASSERT_TRUE(scene.doc->undo());
    expectAsFresh("after its undo");
    ASSERT_TRUE(scene.doc->redo());
    expectAsFresh("after its redo");
    // Undone, then another step in its place: the stack is as long and at
    // the same place as before the undo.
    ASSERT_TRUE(scene.doc->undo());
    // Sets mask bit 1, which the initial mask 0x5 lacks. The categories stay as the undo left
    // them, so bit 3 is still mixed.
    scene.doc->setBitForSelectedFixtures(1, true, 6);
    expectAsFresh("after another step in place of the undone one");
    EXPECT_EQ("(multiple)", category(3));

    select({f[0], f[1], f[2]}, true);
    expectAsFresh("after a recorded selection change");
    // As many fixtures as before and no new step, so neither the selection's size nor the undo
    // stack reveals the change. Only the identity of the fixtures differs, and these three all
    // have bit 3.
    select({f[3], f[4], f[5]}, false);
    expectAsFresh("after an unrecorded selection change to as many fixtures");
    EXPECT_EQ("Set", category(3));
    {
        // As a replayed script sets them: no step, no reset.
        ScopedValue<bool> record(g_enableCommandRecording, false);
        // Overwrites the whole category value, so f[4] loses bit 3 while its two neighbours keep
        // it, and the cell turns from set to mixed.
        f[4]->setFilterCategoryBits(0x2);
    }
    expectAsFresh("after an unrecorded filter change");
    EXPECT_EQ("(multiple)", category(3));

    scene.doc->setCollisionBitplaneName(4, QStringLiteral("walls"));
    expectAsFresh("after a rename");
    EXPECT_EQ("walls", model.index(4, 0).data().toString());
    ASSERT_TRUE(scene.doc->undo());
    expectAsFresh("after the rename's undo");
    EXPECT_EQ("bitplane5", model.index(4, 0).data().toString());

    // The column count drops from three to one here, which the check at the start of expectAsFresh
    // covers.
    scene.deselectAll();
    expectAsFresh("after deselecting all");
}

// The cells' font and height are kept for the font they came from; another
// font, or the same one resolving other attributes, is taken again.
TEST(PanelLook, CellFontAndHeightFollowTheFont)
{
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPixelSize(40);
    QFont largeResolvingNothing = large;
    // Clears the record of which attributes were set explicitly while the attributes stay the
    // same. The two fonts still count as copies of each other, so comparing fonts for equality
    // cannot tell them apart; the resolve mask has to be compared too.
    largeResolvingNothing.resolve(0u);
    ASSERT_TRUE(largeResolvingNothing.isCopyOf(large));
    std::vector<int> heights;
    // The original comes round again at the end, so returning to an earlier font is checked as
    // well as moving to a new one.
    for (const QFont& font : {original, large, largeResolvingNothing, original}) {
        QApplication::setFont(font);
        const QFont cellFont = commonPanelData(Qt::FontRole).value<QFont>();
        EXPECT_EQ(QApplication::font(), cellFont);
        EXPECT_EQ(QApplication::font().resolve(), cellFont.resolve());
        heights.push_back(panelCellSizeHint().height());
        EXPECT_EQ(QFontMetrics(QApplication::font()).lineSpacing(), heights.back());
    }
    // The font belongs to the whole application and would otherwise carry over into later tests.
    QApplication::setFont(original);
    // Makes sure the fonts really differ in height; otherwise a height that was never refreshed
    // could pass the loop.
    EXPECT_LT(heights[0], heights[1]);
}

TEST(CollisionFilterModel, RenamingABitplaneIsOneStep)
{
    TableScene scene;
    CollisionFilterModel& model = *scene.view.getCollisionFilterModel();
    ASSERT_TRUE(model.setData(model.index(5, 0), QStringLiteral("ground")));
    EXPECT_EQ("ground", model.index(5, 0).data().toString());
    EXPECT_EQ(1, scene.doc->getUndoStack()->count());
    scene.doc->undo();
    EXPECT_EQ("bitplane6", model.index(5, 0).data().toString());
    // No fixture is selected, so the table has just its name column and column 1 lies outside it.
    // The edit must be refused.
    EXPECT_FALSE(model.setData(model.index(5, 0).siblingAtColumn(1), QStringLiteral("x")));
}

TEST(ExportedPropertiesModel, UntickingAGroupExcludesItsSubtreeButKeepsTheBoxes)
{
    TableScene scene;
    ExportedPropertiesModel& model = *scene.view.getExportedPropertiesModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    scene.fixtures({1});
    // Marks the document clean after the scene is built, so the later dirty state can come only
    // from the tick box.
    scene.doc->setClean();
    ASSERT_EQ(1, model.rowCount());
    const QModelIndex world = model.index(0, 0);
    EXPECT_EQ("world", world.data().toString());
    QModelIndex body;
    // The node is searched by its text, so the test does not depend on the order of the children.
    for (int row = 0; row < model.rowCount(world); row++) {
        if (model.index(row, 0, world).data().toString() == "body")
            body = model.index(row, 0, world);
    }
    ASSERT_TRUE(body.isValid());
    EXPECT_EQ("/world/body", body.data(Qt::ToolTipRole).toString());
    // Nodes can be ticked but not selected.
    EXPECT_EQ(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled, model.flags(body));
    QModelIndex angle;
    for (int row = 0; row < model.rowCount(body); row++) {
        if (model.index(row, 0, body).data().toString() == "angle")
            angle = model.index(row, 0, body);
    }
    ASSERT_TRUE(angle.isValid());
    EXPECT_EQ("/world/body/angle", angle.data(Qt::ToolTipRole).toString());
    EXPECT_EQ(body, model.parent(angle));
    EXPECT_EQ("#cafaca", colourOf(body));
    EXPECT_EQ("#f7fff7", colourOf(angle));
    // Establishes that the key is exported to begin with; without this its absence after unticking
    // would prove nothing.
    EXPECT_TRUE(rawInfoText(scene.doc.get(), QString()).find("\"angularVelocity\"") != std::string::npos);

    ASSERT_TRUE(model.setData(body, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(Qt::Unchecked, body.data(Qt::CheckStateRole).toInt());
    EXPECT_EQ("#facaca", colourOf(body));
    // The child takes the excluded colours because its parent is unticked, yet its own box stays
    // ticked. Inclusion therefore depends on the ancestors as well as on the node itself.
    EXPECT_EQ("#fff7f7", colourOf(angle));
    EXPECT_EQ("#707070", angle.data(Qt::ForegroundRole).value<QBrush>().color().name());
    EXPECT_EQ(Qt::Checked, angle.data(Qt::CheckStateRole).toInt());
    EXPECT_FALSE(nodeIsIncluded(static_cast<ExportedPropertiesTreeNode*>(angle.internalPointer()), scene.doc.get()));
    // Ticking adds no undo step, but it does mark the document as changed.
    EXPECT_EQ(0, scene.doc->getUndoStack()->count());
    EXPECT_FALSE(scene.doc->isClean());
    const std::string text = rawInfoText(scene.doc.get(), QString());
    EXPECT_EQ(std::string::npos, text.find("\"angularVelocity\"")) << text;
    // The whole body key disappears from the export instead of remaining as an empty object.
    EXPECT_EQ(std::string::npos, text.find("\"body\"")) << text;

    // Ticking the group again brings the child back without touching it, because its own box was
    // never cleared.
    ASSERT_TRUE(model.setData(body, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ("#cafaca", colourOf(body));
    EXPECT_EQ("#f7fff7", colourOf(angle));
    // Exclusion works downwards only: unticking the child leaves its parent in the included
    // colour.
    ASSERT_TRUE(model.setData(angle, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ("#cafaca", colourOf(body));
    EXPECT_EQ("#fff7f7", colourOf(angle));

    model.setDocumentView(nullptr);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(0, model.columnCount());
}

} // namespace
