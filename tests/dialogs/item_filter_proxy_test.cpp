/*
 * Checks how a tree of named items is filtered and sorted through a proxy, and how the line edit's
 * button switches recursive matching. The proxy tests build a small source model, apply a pattern
 * and a recursion flag, then flatten what remains visible into name paths that can be compared as
 * one list. Model testers watch the proxy's signals and indexes while the filter or the source
 * changes. The line edit tests click the real button and compare the emitted signal, the stored
 * state and the icon, with no proxy connected.
 */
#include "dialogs/FilterLineEdit.h"
#include "dialogs/ItemFilterProxyModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace {

// car { wheel2, door }, wheel1 { bolt }, Wheel3, abc
void fillScene(QStandardItemModel& model)
{
    // Appending hands ownership of an item to its parent or to the model, so nothing is deleted
    // here. The capital in Wheel3 lets the cases tell a case-sensitive match from an insensitive
    // one.
    auto* car = new QStandardItem(QStringLiteral("car"));
    car->appendRow(new QStandardItem(QStringLiteral("wheel2")));
    car->appendRow(new QStandardItem(QStringLiteral("door")));
    auto* wheel = new QStandardItem(QStringLiteral("wheel1"));
    wheel->appendRow(new QStandardItem(QStringLiteral("bolt")));
    model.appendRow(car);
    model.appendRow(wheel);
    model.appendRow(new QStandardItem(QStringLiteral("Wheel3")));
    model.appendRow(new QStandardItem(QStringLiteral("abc")));
}

// Every visible row as its name path, in the proxy's order.
QStringList visiblePaths(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(),
                         const QString& prefix = QString())
{
    QStringList paths;
    for (int row = 0; row < model.rowCount(parent); row++) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString path = prefix + index.data().toString();
        // Lists a row before its children and passes its own path down as their prefix, so wheel2
        // below car becomes car/wheel2. A child hidden by the proxy does not appear, as only the
        // proxy's rows are walked.
        paths << path << visiblePaths(model, index, path + QLatin1Char('/'));
    }
    return paths;
}

struct FilterCase {
    // Read as UTF-8 and compiled as a regular expression, so special characters keep their
    // meaning.
    const char* pattern;
    bool recursive;
    QStringList expected;
};

class ItemFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(ItemFilterTest, ShowsTheRowsAPatternReaches)
{
    const FilterCase& c = GetParam();
    QStandardItemModel source;
    fillScene(source);
    ItemFilterProxyModel proxy;
    // Attached before the source model is set, so that change is checked as well. Fatal mode
    // aborts the run on the first breach of the model contract.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&source);
    // Set before the pattern, so the filter is evaluated with the recursion flag already in place.
    proxy.setRecursive(c.recursive);
    proxy.setFilterRegularExpression(QRegularExpression(QString::fromUtf8(c.pattern)));
    EXPECT_EQ(visiblePaths(proxy), c.expected) << c.pattern << " recursive " << c.recursive;
}

// The unfiltered tree in source order, parents ahead of their children; an empty pattern must give
// this with recursion on or off.
const QStringList everything{"car", "car/wheel2", "car/door", "wheel1", "wheel1/bolt", "Wheel3", "abc"};

// The pattern a.c finds abc only if the dot is a wildcard. In the recursive wheel case wheel1
// stays but its bolt goes: there a match no longer carries its descendants along.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ItemFilterTest,
    testing::Values(
        // Off: a match keeps everything below it; a match under a non-matching parent is lost with it.
        FilterCase{"wheel", false, {"wheel1", "wheel1/bolt"}},
        // On: a matching descendant keeps its ancestors, non-matching siblings go.
        FilterCase{"wheel", true, {"car", "car/wheel2", "wheel1"}},
        FilterCase{"Wheel", false, {"Wheel3"}},
        FilterCase{"Wheel", true, {"Wheel3"}},
        FilterCase{"a.c", false, {"abc"}},
        FilterCase{"", false, everything},
        FilterCase{"", true, everything},
        // A pattern still being typed matches nothing rather than everything.
        FilterCase{"wheel(", false, {}},
        FilterCase{"wheel(", true, {}}));

TEST(ItemFilterProxy, SortsInLocaleOrderUnderTheDescendingIndicatorAndFlipsBack)
{
    QStandardItemModel source;
    for (const char* name : {"b", "a", "c"})
        source.appendRow(new QStandardItem(QString::fromLatin1(name)));
    ItemFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    // The order is reversed relative to Qt's usual meaning: descending lists a, b, c and ascending
    // lists c, b, a.
    proxy.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(visiblePaths(proxy), (QStringList{"a", "b", "c"}));
    proxy.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(visiblePaths(proxy), (QStringList{"c", "b", "a"}));
}

TEST(ItemFilterProxy, SwitchingRecursionKeepsTheModelSound)
{
    QStandardItemModel source;
    fillScene(source);
    ItemFilterProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&source);
    proxy.setDynamicSortFilter(true);
    proxy.setFilterRegularExpression(QRegularExpression(QStringLiteral("wheel")));
    proxy.setRecursive(true);
    // Asks for the rows to be evaluated again after the flag has changed under an existing
    // pattern.
    proxy.invalidate();
    // The source is edited while the filter is active, so the proxy has to map the insertion and
    // the removal itself. Row 1 is wheel1, which takes its bolt with it.
    source.item(0)->appendRow(new QStandardItem(QStringLiteral("wheel4")));
    source.removeRow(1);
    proxy.setRecursive(false);
    proxy.invalidate();
    // The remaining top-level rows are car, Wheel3 and abc. None matches the lowercase pattern,
    // and without recursion the matches below car are lost with it.
    EXPECT_EQ(visiblePaths(proxy), QStringList{});
    proxy.setRecursive(true);
    proxy.invalidate();
    EXPECT_EQ(visiblePaths(proxy), (QStringList{"car", "car/wheel2", "car/wheel4"}));
}

TEST(FilterLineEdit, TheButtonTogglesRecursionAndItsIcon)
{
    FilterLineEdit edit;
    edit.resize(200, 30);
    edit.show();
    // The spy must exist before the first click, since it records only emissions made after its
    // creation.
    QSignalSpy toggled(&edit, &FilterLineEdit::recursiveToggled);
    QToolButton* button = edit.recursiveButton();
    // The icon is compared through a property holding its path, because QIcon offers no equality
    // comparison.
    EXPECT_EQ(button->property("iconPath").toString(), QStringLiteral(":/icons/magnifier-left.png"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(toggled.count(), 1);
    // The signal's first argument is the new state, not the previous one.
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(edit.isRecursive());
    EXPECT_EQ(button->property("iconPath").toString(), QStringLiteral(":/icons/magnifier-zoom-in.png"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
    EXPECT_EQ(button->property("iconPath").toString(), QStringLiteral(":/icons/magnifier-left.png"));
}

TEST(FilterLineEdit, WithRecursionDisabledClicksChangeNothing)
{
    FilterLineEdit edit;
    edit.setEnableRecursive(false);
    edit.resize(200, 30);
    edit.show();
    QSignalSpy toggled(&edit, &FilterLineEdit::recursiveToggled);
    // The button still exists and receives the click, but neither the state nor the icon may
    // change and no signal may be sent.
    QTest::mouseClick(edit.recursiveButton(), Qt::LeftButton);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_FALSE(edit.isRecursive());
    EXPECT_EQ(edit.recursiveButton()->property("iconPath").toString(), QStringLiteral(":/icons/magnifier-left.png"));
}

TEST(FilterLineEdit, TheButtonSitsInsideTheRightEdge)
{
    FilterLineEdit edit;
    edit.resize(200, 30);
    edit.show();
    const QRect button = edit.recursiveButton()->geometry();
    EXPECT_LE(button.right(), edit.rect().right());
    // In an edit 200 wide the button must start beyond x = 100, so it lies in the right half
    // without crossing the edge.
    EXPECT_GT(button.left(), edit.width() / 2);
    EXPECT_GE(button.top(), 0);
    EXPECT_GE(edit.minimumWidth(), 18);
}

} // namespace
