// The item list panel under real mouse and key events: its tree shapes, the
// filter field, sorting by the header, ticking rows to select, renaming in
// place, the rows during a gesture and the hovered item the scene highlights.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "dialogs/FilterLineEdit.h"
#include "dialogs/ItemFilterProxyModel.h"
#include "inspector/InspectorTableView.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/ItemListProxyModel.h"
#include "mainwindow/ItemListTreeView.h"
#include "views/ModelDisplayTreeView.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>

using namespace windowtest;

namespace {

// A body of the given fixture names, the body itself named name.
MetaBody* addNamedBody(EditorDocument* doc, const QString& name, const QStringList& fixtures)
{
    // Building the test scene is kept out of the command recording; the guard lasts for the rest
    // of this function.
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    QString shapes;
    // Each name adds a unit square reaching from -0.5 to 0.5 on both axes, with a comma before all
    // but the first so that the joined text is a valid JSON list. No names give an empty list and
    // a body without fixtures.
    for (int i = 0; i < fixtures.size(); i++) {
        shapes += QStringLiteral(R"(%1{"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                 R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]})")
                      .arg(i ? QStringLiteral(",") : QString());
    }
    // The number of bodies already there sets the position: the first three stand at x = 0, 3 and
    // 6, which leaves a gap of 2 between their unit squares.
    MetaBody* body = doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":0},"fixture":[%2]})")
                                          .arg(doc->getBodyCount() * 3)
                                          .arg(shapes));
    doc->reconstructB2Fixtures();
    doc->setNameOfItems({body}, name);
    ItemSet<MetaItem> owned;
    doc->getMetaFixturesForBody(body, owned);
    // The rows sort by name, so which fixture takes which name does not matter.
    int i = 0;
    // value() gives an empty string past the end of the list, so a surplus fixture would end up
    // without a name and not cause a read out of range.
    for (MetaItem* fixture : owned)
        doc->setNameOfItems({fixture}, fixtures.value(i++));
    return body;
}

// A revolute joint between the two named bodies.
void addNamedJoint(EditorDocument* doc, const QString& name, const QString& a, const QString& b)
{
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    // The joint refers to its bodies by ID, looked up from their names. Both bodies must therefore
    // exist and be named already, and the names should be unique in the scene; the scene with two
    // bodies called "car" joins others.
    MetaJoint* joint = doc->addJoint(-1, QStringLiteral(R"({"type":"revolute","bodyA":%1,"bodyB":%2})")
                                             .arg(doc->getIDOfBody(doc->getBodyByName(a)))
                                             .arg(doc->getIDOfBody(doc->getBodyByName(b))));
    QVERIFY(joint);
    doc->setNameOfItems({joint}, name);
}

// Counts the paints that reach a widget while painting is allowed.
class PaintCounter : public QObject
{
public:
    // The counter watches the widget as an event filter, which Qt drops when the counter is
    // destroyed, so it can live on the stack of a test.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Paint events that arrive while the displays are paused are left out, since nothing is
        // drawn for them.
        if (event->type() == QEvent::Paint && !g_preventPaintEventsForModelDisplays)
            paints++;
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
    int paints = 0;
};

// Every visible row as its name path, in the shown order.
QStringList visiblePaths(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex(),
                         const QString& prefix = QString())
{
    // A row is added before its children, which gives the order a fully opened tree would show:
    // "car", then "car/door". Rows under collapsed parents are included, because the model is read
    // and not the view. A null model gives an empty list.
    QStringList paths;
    for (int row = 0; model && row < model->rowCount(parent); row++) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString path = prefix + index.data().toString();
        paths << path << visiblePaths(model, index, path + QLatin1Char('/'));
    }
    return paths;
}

// Every visible row as its name path and item, in the shown order: rows of
// equal names tell apart by their items.
QStringList visibleItems(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex(),
                         const QString& prefix = QString())
{
    // Walks the rows as visiblePaths does and adds the item's pointer in hexadecimal, as in
    // "car@1f". The path handed down to the children has no pointer in it, so the pointer at the
    // end belongs to the row itself.
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); row++) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString path = prefix + index.data().toString();
        rows << path + QLatin1Char('@') + QString::number(index.data(DocumentItemModel::ItemPointerRole).toULongLong(), 16)
             << visibleItems(model, index, path + QLatin1Char('/'));
    }
    return rows;
}

// The name paths of the expanded rows, under collapsed rows too.
QStringList expandedPaths(const QTreeView* tree, const QModelIndex& parent = QModelIndex(),
                          const QString& prefix = QString())
{
    // The walk goes on below a row whether or not it is open, because the tree remembers an
    // expanded child under a collapsed parent.
    QStringList paths;
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; model && row < model->rowCount(parent); row++) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString path = prefix + index.data().toString();
        if (tree->isExpanded(index))
            paths << path;
        paths << expandedPaths(tree, index, path + QLatin1Char('/'));
    }
    return paths;
}

} // namespace

// The tests share one pattern: init opens a fresh window, newScene fills a scene and shows it in
// the list, real mouse and key events change something, and the result is read back from the model
// as name paths. The helpers look up the active view and the list's model at each call, so they
// follow a change of scene, but an index or model fetched earlier belongs to the scene it came
// from. A failed check inside a helper returns from that helper alone.
class TstItemList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    Ui::MainWindow* ui() { return m_window->form(); }
    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    ItemListTreeView* list() { return ui()->itemlistTreeView; }
    // The model of the list is the filter proxy of the view on show, so these are the rows left
    // after filtering and sorting, and the model changes with the active view.
    QAbstractItemModel* rows() { return list()->model(); }

    // A new scene holding the bodies and the joints (name, body A, body B),
    // shown in the item list.
    void newScene(const std::vector<std::pair<QString, QStringList>>& bodies, const QList<QStringList>& joints = {})
    {
        // The new scene becomes the active view, so view() and doc() refer to it from here on.
        m_window->workspace()->onFileNew_triggered();
        QVERIFY(view());
        // The additions run as one wholesale change. Bodies come before joints, because
        // addNamedJoint finds its bodies by name.
        view()->changeItemsWholesale([&] {
            for (const auto& body : bodies)
                addNamedBody(doc(), body.first, body.second);
            for (const QStringList& joint : joints)
                addNamedJoint(doc(), joint.value(0), joint.value(1), joint.value(2));
        });
        // The mouse helpers work with row positions on the screen, so the panel has to be visible
        // before a test goes on.
        ui()->itemlistDockWidget->show();
        QTRY_VERIFY(list()->isVisible());
        // Confirms that the list has switched to this view's own proxy, since the tests read their
        // rows through it.
        QCOMPARE(list()->model(), static_cast<QAbstractItemModel*>(view()->getItemFilterProxyModel()));
    }
    // Finds a row at any depth by its exact name, with case counting. The first match in tree
    // order is returned, so a name that appears twice, such as a body under a joint, gives the
    // upper row. Without a match the index is invalid.
    QModelIndex rowNamed(const QString& name)
    {
        const QModelIndexList hits =
            rows()->match(rows()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return hits.value(0);
    }
    MetaItem* itemOf(const QModelIndex& index)
    {
        // The model hands out the item's pointer as a number under this role. An invalid index has
        // no data, which reads as 0 and becomes a null pointer.
        return reinterpret_cast<MetaItem*>(quintptr(index.data(DocumentItemModel::ItemPointerRole).toULongLong()));
    }
    // Asks the style where it draws the check box within the row, because that place depends on
    // the platform's style and the row's indentation.
    QPoint checkBoxOf(const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        option.initFrom(list());
        // The row must be laid out: a child of a collapsed row has an empty rectangle, and a click
        // would miss it.
        option.rect = list()->visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return list()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list()).center();
    }
    void clickCheckBox(const QModelIndex& index)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxOf(index));
    }
    // The index is the list's mode: 0 bodies, 1 fixtures, 2 joints, 3 images, 4 samplers, 5
    // objects and 6 all.
    void setMode(int mode) { ui()->itemListTypeComboBox->setCurrentIndex(mode); }
    // Renames the row named from in the list itself: the edit key opens the
    // name, as a double click does, and Return ends it.
    void renameInList(const QString& from, const QString& to)
    {
        const QModelIndex row = rowNamed(from);
        QVERIFY(row.isValid());
        // F2 edits the current row, so the row is made current before the key is pressed.
        list()->setCurrentIndex(row);
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_F2);
        // Takes the first line edit found under the list. One left over from an earlier edit would
        // be found too, so a test that renames again must first wait until the old one is gone.
        QLineEdit* editor = list()->findChild<QLineEdit*>();
        QTRY_VERIFY(editor && editor->isVisible());
        // The old name is removed by its own key press, because typing an empty text sends no keys
        // and would otherwise leave the old name in place.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, to);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The names of the top-level rows, as shown.
    QStringList topRows()
    {
        QStringList names;
        for (int row = 0; row < rows()->rowCount(); row++)
            names << rows()->index(row, 0).data().toString();
        return names;
    }
    InspectorTableView* inspector()
    {
        return m_window->findChild<InspectorTableView*>(QStringLiteral("inspectorTableView"));
    }
    // The namespace is spelled out because the member function of the same name hides the shared
    // helper, and the member searches the item list instead.
    QModelIndex inspectorCell(const QString& name) { return windowtest::rowNamed(inspector()->model(), name); }
    // Clicks the Properties panel's value cell and types the text, then Return.
    void typeIntoInspector(const QString& name, const QString& text)
    {
        const QModelIndex cell = inspectorCell(name);
        QVERIFY(cell.isValid());
        // A cell scrolled out of view has no place in the viewport that could be clicked.
        inspector()->scrollTo(cell);
        QTest::mouseClick(inspector()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          inspector()->visualRect(cell).center());
        // The click opens an editor that takes the focus, so it is found as the focus widget. If
        // the cell did not open for editing, the cast gives null and the check names the property.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(edit, qPrintable(name));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        // Lets events queued by the change run, so that callers can compare the rows directly
        // after the call.
        QCoreApplication::processEvents();
    }
    void activate(EditorView* wanted)
    {
        for (QMdiSubWindow* window : m_window->workspace()->subWindowList()) {
            // The view may be the sub-window's widget itself or sit deeper inside it, so both
            // cases are accepted.
            if (window->widget() == wanted || window->isAncestorOf(wanted))
                m_window->workspace()->setActiveSubWindow(window);
        }
        // The helpers go through the active view, so the switch must have taken effect before the
        // caller continues.
        QTRY_COMPARE(view(), wanted);
    }

private slots:
    void init()
    {
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        m_window.reset();
        // Two tests turn this preference on. It is a global that outlives the window, and it is
        // reset here because cleanup also runs after a failed test.
        g_changeEditMethodOnItemSelect = false;
    }

    void listModesShapeTheTree_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("paths");
        // The fixtures come out sorted although the scene names "wheel2" before "door", so the
        // expected rows also check the order among children.
        QTest::newRow("bodies") << 0 << "Bodies"
                                << QStringList{"car", "car/door", "car/wheel2", "wheel1", "wheel1/bolt"};
        // Here the fixtures are top-level rows in one sorted list, without the bodies they belong
        // to.
        QTest::newRow("fixtures") << 1 << "Fixtures" << QStringList{"bolt", "door", "wheel2"};
        // A joint holds its two bodies, and each of these holds its fixtures, which makes three
        // levels.
        QTest::newRow("joints") << 2 << "Joints"
                                << QStringList{"axle",        "axle/car",   "axle/car/door",
                                               "axle/car/wheel2", "axle/wheel1", "axle/wheel1/bolt"};
        QTest::newRow("images") << 3 << "Images" << QStringList{};
        // All six items appear at the top level, and bodies and fixtures appear again beneath
        // their parents: 14 rows for a scene of one joint, two bodies and three fixtures.
        QTest::newRow("all") << 6 << "All"
                             << QStringList{"axle",   "axle/car",    "axle/car/door", "axle/car/wheel2",
                                            "axle/wheel1", "axle/wheel1/bolt", "bolt", "car",
                                            "car/door",    "car/wheel2", "door", "wheel1",
                                            "wheel1/bolt", "wheel2"};
    }
    void listModesShapeTheTree()
    {
        QFETCH(int, mode);
        QFETCH(QString, header);
        QFETCH(QStringList, paths);
        newScene({{"car", {"wheel2", "door"}}, {"wheel1", {"bolt"}}}, {{"axle", "car", "wheel1"}});
        setMode(mode);
        QCOMPARE(list()->model()->headerData(0, Qt::Horizontal).toString(), header);
        QVERIFY(!list()->isHeaderHidden());
        QCOMPARE(visiblePaths(rows()), paths);
    }

    // A joint's rows hold its two bodies' rows, which the filter treats as
    // any other children.
    void theFilterInJointsMode_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("paths");
        // Without recursion the top-level rows alone are tested. "axle" does not contain "wheel",
        // so the bodies below it are not reached.
        QTest::newRow("body, not recursive") << "wheel" << false << QStringList{};
        // With recursion a row stays if it or something below it matches. "car" stays for the sake
        // of "wheel2", while "door" and "bolt" match nothing and go, the latter even though its
        // parent "wheel1" matches.
        QTest::newRow("body, recursive")
            << "wheel" << true << QStringList{"axle", "axle/car", "axle/car/wheel2", "axle/wheel1"};
        // A top-level row that passes brings its whole subtree along.
        QTest::newRow("joint, not recursive")
            << "ax" << false
            << QStringList{"axle", "axle/car", "axle/car/door", "axle/car/wheel2", "axle/wheel1", "axle/wheel1/bolt"};
        // With recursion the children are tested for themselves, so a matching joint does not keep
        // bodies whose names do not match.
        QTest::newRow("joint, recursive") << "ax" << true << QStringList{"axle"};
        // The fixture is called "bolt", and the capital B keeps it from matching.
        QTest::newRow("case") << "Bolt" << true << QStringList{};
    }
    void theFilterInJointsMode()
    {
        QFETCH(QString, filter);
        QFETCH(bool, recursive);
        QFETCH(QStringList, paths);
        newScene({{"car", {"wheel2", "door"}}, {"wheel1", {"bolt"}}}, {{"axle", "car", "wheel1"}});
        setMode(2);
        QTest::keyClicks(ui()->filterItemsLineEdit, filter);
        // A new view starts without recursion, so one click on the button turns it on.
        if (recursive)
            QTest::mouseClick(ui()->filterItemsLineEdit->recursiveButton(), Qt::LeftButton);
        QCOMPARE(visiblePaths(rows()), paths);
    }

    // A keystroke changes the rows as one layout change: the rows that stay
    // keep their expanded state, and the models stay sound.
    void typingKeepsTheExpandedRowsThatStay()
    {
        newScene({{"car", {"wheel2", "door"}}, {"van", {"bolt"}}});
        // The tester follows the model's signals and reports a broken rule as a test failure. It
        // is attached after the scene is made, because the list has a different model before that.
        QAbstractItemModelTester tester(rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list()->expand(rowNamed(QStringLiteral("car")));
        list()->expand(rowNamed(QStringLiteral("van")));
        FilterLineEdit* filter = ui()->filterItemsLineEdit;
        filter->setFocus();
        // "van" contains an "a" but not "ca" and drops out, while "car" stays with all its
        // fixtures because the filter is not recursive.
        QTest::keyClicks(filter, QStringLiteral("ca"));
        QCOMPARE(visiblePaths(rows()), (QStringList{"car", "car/door", "car/wheel2"}));
        QVERIFY(list()->isExpanded(rowNamed(QStringLiteral("car"))));
        // The child has a valid rectangle only while its parent is open in the view, so this
        // checks what is drawn as well as the stored state.
        QVERIFY(list()->visualRect(rowNamed(QStringLiteral("wheel2"))).isValid());
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClick(filter, Qt::Key_Backspace);
        QCOMPARE(visiblePaths(rows()), (QStringList{"car", "car/door", "car/wheel2", "van", "van/bolt"}));
        // "car" passed the filter throughout and must still be open; "van" was filtered out in
        // between, so nothing is asked of it here.
        QVERIFY(list()->isExpanded(rowNamed(QStringLiteral("car"))));
    }

    // Paints skipped while a script ran are made up for when it ends: no
    // list or inspector left blank or stale.
    void theListsPaintAgainOnceThePauseEnds()
    {
        newScene({{"car", {}}});
        ui()->inspectorDockWidget->show();
        QTRY_VERIFY(ui()->inspectorTableView->isVisible());
        // Paints still pending from showing the panels are let through first, so that they are not
        // counted below.
        QTest::qWait(50);
        // This local hides the method of the same name, which is why the list is reached through
        // "this" from here on.
        PaintCounter list(this->list()->viewport());
        PaintCounter inspector(ui()->inspectorTableView->viewport());
        {
            // The pause covers this block and ends with it, before the waits that expect the
            // paints.
            ModelDisplaysPause pause;
            view()->changeItemsWholesale([&] { addNamedBody(doc(), QStringLiteral("van"), {}); });
            // Events pumped meanwhile, as a running script does.
            QTest::qWait(50);
            // The counter ignores paints that come during a pause, so a zero also shows that the
            // pause was not lifted while events were handled.
            QCOMPARE(list.paints, 0);
        }
        QTRY_VERIFY(list.paints > 0);
        QTRY_VERIFY(inspector.paints > 0);
        QVERIFY(this->list()->visualRect(rowNamed(QStringLiteral("van"))).isValid());
        QCOMPARE(visiblePaths(rows()), (QStringList{"car", "van"}));
    }

    void theFilterFieldFollowsEachView()
    {
        // The names cover three cases for "wheel": "wheel1" matches as a body, "wheel2" matches as
        // a fixture alone, and "Wheel3" differs in case and never shows.
        newScene({{"car", {"wheel2", "door"}}, {"wheel1", {"bolt"}}, {"Wheel3", {"x"}}});
        EditorView* first = view();
        FilterLineEdit* filter = ui()->filterItemsLineEdit;
        filter->setFocus();
        QTest::keyClicks(filter, QStringLiteral("wheel"));
        QCOMPARE(visiblePaths(rows()), (QStringList{"wheel1", "wheel1/bolt"}));
        QTest::mouseClick(filter->recursiveButton(), Qt::LeftButton);
        // Turning recursion on brings in "car" through its "wheel2" and removes "bolt", which had
        // been shown just for being under "wheel1".
        QCOMPARE(visiblePaths(rows()), (QStringList{"car", "car/wheel2", "wheel1"}));
        QCOMPARE(filter->recursiveButton()->property("iconPath").toString(),
                 QStringLiteral(":/icons/magnifier-zoom-in.png"));
        list()->expand(rowNamed(QStringLiteral("car")));
        saveScreenshot(m_window.get(), "itemlist-filter-recursive");

        // A second scene starts with its own empty, non-recursive filter.
        newScene({{"a", {"b"}}});
        QCOMPARE(filter->text(), QString());
        QVERIFY(!filter->isRecursive());
        QCOMPARE(visiblePaths(rows()), (QStringList{"a", "a/b"}));

        // Going back to the first view must bring back its text, its recursion and its open row,
        // so these belong to the view and not to the shared field.
        activate(first);
        QCOMPARE(filter->text(), QStringLiteral("wheel"));
        QVERIFY(filter->isRecursive());
        QCOMPARE(visiblePaths(rows()), (QStringList{"car", "car/wheel2", "wheel1"}));
        QVERIFY(list()->isExpanded(rowNamed(QStringLiteral("car"))));
    }

    // Expanded rows come back, nested ones too, when the list shows the scene
    // again; a row is found by its item, so the same body under another
    // joint that was never opened stays closed.
    void expandedRowsComeBackWhenTheSceneIsShownAgain()
    {
        // Both joints hold the same two bodies, so "car" has a row under each of them, and the two
        // rows stand for the same item.
        newScene({{"car", {"wheel2"}}, {"van", {"bolt"}}},
                 {{"axle", "car", "van"}, {"strut", "car", "van"}});
        EditorView* first = view();
        setMode(2);
        const QModelIndex axle = rowNamed(QStringLiteral("axle"));
        list()->expand(axle);
        // Row 0 below the joint is "car", which sorts before "van".
        list()->expand(rows()->index(0, 0, axle));
        QCOMPARE(expandedPaths(list()), (QStringList{"axle", "axle/car"}));

        newScene({{"a", {"b"}}});
        // The second scene must not take over the open rows of the first.
        QCOMPARE(expandedPaths(list()), QStringList{});
        activate(first);
        // A joint as the first row shows that the scene has come back in the joints mode it was
        // left in.
        QCOMPARE(visiblePaths(rows()).first(), QStringLiteral("axle"));
        // "strut/car" is missing from the list although it shows the same body as "axle/car", so a
        // row is recognised together with its parent.
        QCOMPARE(expandedPaths(list()), (QStringList{"axle", "axle/car"}));
    }

    void aHeaderClickReversesTheOrder()
    {
        newScene({{"b", {}}, {"a", {}}, {"c", {}}});
        QCOMPARE(visiblePaths(rows()), (QStringList{"a", "b", "c"}));
        QHeaderView* header = list()->header();
        // Ten pixels into the section and halfway down keeps the click away from the section's
        // edge, where a press would resize it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        QCOMPARE(visiblePaths(rows()), (QStringList{"c", "b", "a"}));
    }

    // A rename repaints without telling the models: the next keystroke still
    // sorts by the names of that moment, not those of the keystroke before.
    void aKeystrokeSortsByTheNamesOfTheMoment()
    {
        newScene({{"b", {}}, {"a", {}}, {"c", {}}});
        FilterLineEdit* filter = ui()->filterItemsLineEdit;
        filter->setFocus();
        // As a pattern the period matches a single character of whatever kind, so all three rows
        // stay while the filter is no longer empty.
        QTest::keyClick(filter, Qt::Key_Period);
        QCOMPARE(visiblePaths(rows()), (QStringList{"a", "b", "c"}));
        // The item at the top gets the name that sorts last. Sorting by remembered names would
        // leave it first after the next key.
        QVERIFY(view()->doItemNameChange({itemOf(rowNamed(QStringLiteral("a")))}, QStringLiteral("d")));
        QTest::keyClick(filter, Qt::Key_Backspace);
        QCOMPARE(visiblePaths(rows()), (QStringList{"b", "c", "d"}));
    }

    void tickingARowSelectsItsItem()
    {
        newScene({{"car", {"wheel"}}});
        MetaItem* car = itemOf(rowNamed(QStringLiteral("car")));
        QVERIFY(car);
        // The unticked state and its white background are noted first, so that the tick can be
        // seen to change both.
        QCOMPARE(rowNamed(QStringLiteral("car")).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(rowNamed(QStringLiteral("car")).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
        clickCheckBox(rowNamed(QStringLiteral("car")));
        QVERIFY(doc()->isItemSelected(car));
        QCOMPARE(rowNamed(QStringLiteral("car")).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(rowNamed(QStringLiteral("car")).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(QStringLiteral("#ededff")));
        QCOMPARE(rowNamed(QStringLiteral("car")).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        // A second click on the same box takes the item out of the selection again.
        clickCheckBox(rowNamed(QStringLiteral("car")));
        QVERIFY(!doc()->isItemSelected(car));
    }

    void tickingInFixtureModeSwitchesToBodiesWithThePreference()
    {
        newScene({{"car", {"wheel"}}});
        g_changeEditMethodOnItemSelect = true;
        // The view is put in the fixture mode first, so the switch to bodies can only come from
        // ticking the body's row.
        view()->setEditMethod(EM_FIXTURE);
        clickCheckBox(rowNamed(QStringLiteral("car")));
        QCOMPARE(view()->getEditMethod(), EM_BODY);
    }

    void rowsAreGreyAndInertDuringAGesture()
    {
        newScene({{"car", {"wheel"}}});
        view()->setEditMethod(EM_BODY);
        MetaItem* car = itemOf(rowNamed(QStringLiteral("car")));
        ItemSet<MetaItem> items{car};
        // The body is selected before the gesture starts, because G needs something to move and
        // the click below needs a tick it could take away.
        view()->changeSelectionStatusOfItems(items, true);
        QWidget* canvas = view()->getCanvas();
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_G);
        // While the gesture runs the window reports that the selection may not be edited, and the
        // rows take their look from that state.
        QVERIFY(!m_window->canEditItemSelectionNow());
        const QModelIndex row = rowNamed(QStringLiteral("car"));
        QCOMPARE(row.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(192, 192, 192));
        // With no flags the row is neither enabled nor checkable, so the view ignores a click on
        // its box.
        QCOMPARE(row.flags(), Qt::NoItemFlags);
        clickCheckBox(row);
        // A click that had worked would have unticked the body, so its being still selected shows
        // that the row was inert.
        QVERIFY(doc()->isItemSelected(car));
        // Escape ends the gesture, after which the selection can be edited again.
        QTest::keyClick(canvas, Qt::Key_Escape);
        QVERIFY(m_window->canEditItemSelectionNow());
    }

    void renamingRefusesAQuoteOrNoNameAndIsOneUndoStep()
    {
        newScene({{"car", {}}});
        QUndoStack* stack = doc()->getUndoStack();
        // Later counts are compared with this one, so it does not matter how many steps making the
        // scene left on the stack.
        const int steps = stack->count();
        auto rename = [&](const QString& from, const QString& to) { renameInList(from, to); };
        {
            // The answer is prepared before the rename, because the box opens while the Return key
            // is being handled and has to be closed for the rename to come back.
            BoxAnswer answer(QStringLiteral("Invalid item name!"), QStringLiteral("OK"));
            rename(QStringLiteral("car"), QStringLiteral("bad\"name"));
            QTRY_VERIFY(answer.answered());
        }
        QVERIFY(rowNamed(QStringLiteral("car")).isValid());
        QCOMPARE(stack->count(), steps);
        // The refused editor is gone before the next opens.
        QTRY_VERIFY(!list()->findChild<QLineEdit*>());
        // No name, or blanks alone, which would show as none: refused with
        // the box saying why, as the Properties panel refuses them.
        for (const QString& none : {QString(), QStringLiteral("   ")}) {
            BoxAnswer answer(QStringLiteral("Invalid input"), QStringLiteral("OK"));
            rename(QStringLiteral("car"), none);
            QTRY_VERIFY(answer.answered());
            // The box repeats the refused input between the blank lines, so the expected text has
            // nothing there in one case and three blanks in the other.
            QCOMPARE(answer.text(), QStringLiteral("The property could not be set with this input:\n\n%1\n\nOnly "
                                                   "an image may be without a name: please enter one for the body.")
                                        .arg(none));
            QTRY_VERIFY(!list()->findChild<QLineEdit*>());
            QVERIFY(rowNamed(QStringLiteral("car")).isValid());
            QCOMPARE(stack->count(), steps);
        }
        // A valid name after three refusals: the count rises by one in all, so the refused
        // attempts left no step behind.
        rename(QStringLiteral("car"), QStringLiteral("truck"));
        QTRY_VERIFY2(rowNamed(QStringLiteral("truck")).isValid(),
                     qPrintable(doc()->getNameOfItem(*doc()->getMetaBodies().begin())));
        QCOMPARE(stack->count(), steps + 1);
        stack->undo();
        QCOMPARE(doc()->getNameOfItem(*doc()->getMetaBodies().begin()), QStringLiteral("car"));
    }

    void theHoveredRowIsTheScenesHighlightedItem()
    {
        newScene({{"car", {}}, {"van", {}}});
        const QModelIndex row = rowNamed(QStringLiteral("car"));
        MetaItem* car = itemOf(row);
        const QPoint centre = list()->visualRect(row).center();
        // Two moves, three pixels apart, make sure that the last one is a real movement even if
        // the pointer was already at the centre.
        QTest::mouseMove(list()->viewport(), centre - QPoint(3, 0));
        QTest::mouseMove(list()->viewport(), centre);
        QTRY_COMPARE(m_window->getHoveredItem(doc()), car);
        // Without a document there is no hovered item, even while the pointer rests on a row.
        QCOMPARE(m_window->getHoveredItem(nullptr), static_cast<MetaItem*>(nullptr));
        saveScreenshot(m_window.get(), "itemlist-hovered-body");
        // Empty space below the rows.
        QTest::mouseMove(list()->viewport(), QPoint(centre.x(), list()->viewport()->height() - 3));
        QTRY_COMPARE(m_window->getHoveredItem(doc()), static_cast<MetaItem*>(nullptr));
    }

    void deletingTheHoveredBodyForgetsIt()
    {
        newScene({{"car", {"wheel"}}, {"van", {}}});
        const QModelIndex row = rowNamed(QStringLiteral("car"));
        MetaItem* car = itemOf(row);
        const QPoint centre = list()->visualRect(row).center();
        // The pointer stays on this row through the deletion, so no mouse event comes to clear the
        // hovered item.
        QTest::mouseMove(list()->viewport(), centre - QPoint(3, 0));
        QTest::mouseMove(list()->viewport(), centre);
        QTRY_COMPARE(m_window->getHoveredItem(doc()), car);
        view()->setEditMethod(EM_BODY);
        ItemSet<MetaItem> items{car};
        view()->changeSelectionStatusOfItems(items, true);
        view()->doDelete();
        // This is checked before anything is drawn, because the remembered item is a plain pointer
        // and would otherwise still name a body that has left the scene.
        QCOMPARE(ItemListTreeView::s_lastEnteredItem, static_cast<MetaItem*>(nullptr));
        // repaint() draws at once, so the scene is drawn here with the hovered body gone.
        view()->repaint();
        QCOMPARE(visiblePaths(rows()), (QStringList{"van"}));
    }

    void theModelsStaySoundThroughChanges()
    {
        newScene({{"car", {"wheel2", "door"}}, {"wheel1", {"bolt"}}});
        // One tester watches the item model and the other the filter on top of it, so a fault
        // shows at the layer where it arises.
        QAbstractItemModelTester source(view()->getItemListModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxy(rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The scene starts in mode 0, so going through 1 to 6 and back to 0 makes each step a real
        // change and ends with the bodies.
        for (int mode : {1, 2, 3, 4, 5, 6, 0})
            setMode(mode);
        view()->changeItemsWholesale([&] { addNamedBody(doc(), QStringLiteral("new"), {QStringLiteral("f")}); });
        QTest::keyClicks(ui()->filterItemsLineEdit, QStringLiteral("e"));
        // With "e" and recursion, "car" stays because of "wheel2", "wheel1" and "new" match by
        // themselves, and "door", "bolt" and "f" are gone. Deleting "wheel1" then leaves the three
        // rows compared below.
        QTest::mouseClick(ui()->filterItemsLineEdit->recursiveButton(), Qt::LeftButton);
        view()->setEditMethod(EM_BODY);
        ItemSet<MetaItem> items{itemOf(rowNamed(QStringLiteral("wheel1")))};
        view()->changeSelectionStatusOfItems(items, true);
        view()->doDelete();
        QCOMPARE(visiblePaths(rows()), (QStringList{"car", "car/wheel2", "new"}));
        doc()->getUndoStack()->undo();
        // The undo was made directly on the document's stack, so the view is told about it
        // separately.
        view()->onUndoRedo();
        ui()->filterItemsLineEdit->clear();
        QVERIFY(rowNamed(QStringLiteral("wheel1")).isValid());
    }

    // The list's own filter against the toolkit's proxy with the list's
    // former set-up, over the same model: the same rows in the same order for
    // every pattern, recursion and sort order. The scene has names that sort
    // apart only in locale order, equal names (kept in the model's order),
    // and matches only deep in joints' bodies.
    void theListShowsWhatTheToolkitsProxyShowed_data()
    {
        QTest::addColumn<int>("mode");
        // The modes for images, samplers and objects are left out: the scene has none of these, so
        // two empty lists would be compared.
        for (int mode : {0, 1, 2, 6})
            QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(mode))) << mode;
    }
    void theListShowsWhatTheToolkitsProxyShowed()
    {
        QFETCH(int, mode);
        newScene({{"car", {"wheel2", "door", "Wheel9"}},
                  {"wheel1", {"bolt"}},
                  {"Zed", {}},
                  {QString::fromUtf8("\xc3\xa9clair"), {"a10", "a9", "door"}},
                  {"car", {"x"}},
                  {"b", {"car"}}},
                 {{"axle", "Zed", "wheel1"}, {"strut", "b", "Zed"}});
        setMode(mode);
        QAbstractItemModelTester tester(rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ItemFilterProxyModel toolkit;
        toolkit.setDynamicSortFilter(true);
        // Both filters read the same item model, so equal rows carry equal item pointers and can
        // be compared as text.
        toolkit.setSourceModel(view()->getItemListModel());
        toolkit.setSortCaseSensitivity(Qt::CaseInsensitive);
        FilterLineEdit* filter = ui()->filterItemsLineEdit;
        QHeaderView* header = list()->header();
        for (bool flipped : {false, true}) {
            if (flipped)
                QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
            // The order is taken from the header after the click, so the two agree without the
            // test assuming which direction comes first.
            toolkit.sort(0, header->sortIndicatorOrder());
            for (bool recursive : {false, true}) {
                // The button toggles, so it is clicked only when the state is wrong. The second
                // pass needs this, because the first one ends with recursion on.
                if (filter->isRecursive() != recursive)
                    QTest::mouseClick(filter->recursiveButton(), Qt::LeftButton);
                toolkit.setRecursive(recursive);
                // The patterns cover no filter, plain text in two cases, both anchors, a wildcard
                // and an alternative; "(" alone is not a valid expression. Since they are typed
                // key by key, the list also goes through the shorter patterns on the way.
                for (const char* pattern : {"", "wheel", "Wheel", "e", "^c", "9$", "a.c", "(", "car|bolt"}) {
                    // Starts from an empty field, as typing would otherwise add to the pattern
                    // before.
                    filter->clear();
                    QTest::keyClicks(filter, QString::fromLatin1(pattern));
                    // Rebuilt whole, as the list did: the toolkit's own
                    // update puts equal names back in another order.
                    const QRegularExpression expression(QString::fromLatin1(pattern));
                    if (expression.isValid()) {
                        toolkit.setFilterRegularExpression(expression);
                        toolkit.invalidate();
                    }
                    // A pattern still being typed shows nothing.
                    const QStringList expected = expression.isValid() ? visibleItems(&toolkit) : QStringList();
                    // The comparison includes the items' pointers, so two rows of the same name in
                    // swapped places make it fail.
                    QVERIFY2(visibleItems(rows()) == expected,
                             qPrintable(QStringLiteral("pattern \"%1\", recursive %2, flipped %3:\n%4\ninstead of\n%5")
                                            .arg(QLatin1String(pattern))
                                            .arg(recursive)
                                            .arg(flipped)
                                            .arg(visiblePaths(rows()).join(QLatin1Char(' ')),
                                                 expected.join(QLatin1Char(' ')))));
                }
            }
        }
    }

    // Rows the tree tracks (expanded, current) follow their items through
    // filter changes, a change of order and recursion; a row the filter
    // hides is no longer tracked.
    void trackedRowsFollowTheirItems()
    {
        newScene({{"apple", {"a1"}}, {"banana", {"b1"}}, {"cherry", {"c1", "c2"}}});
        QAbstractItemModelTester tester(rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list()->expand(rowNamed(QStringLiteral("cherry")));
        list()->expand(rowNamed(QStringLiteral("banana")));
        // A persistent index is kept up to date by the model when rows move and turns invalid when
        // its row is removed, which is what this test observes. A plain index would be outdated
        // after the first key.
        const QPersistentModelIndex cherry = rowNamed(QStringLiteral("cherry"));
        const QPersistentModelIndex c2 = rowNamed(QStringLiteral("c2"));
        const QPersistentModelIndex banana = rowNamed(QStringLiteral("banana"));
        MetaItem* c2Item = itemOf(c2);
        list()->setCurrentIndex(c2);
        // Third after "apple" and "banana", so the filter and the change of order below both have
        // to move it.
        QCOMPARE(cherry.row(), 2);

        FilterLineEdit* filter = ui()->filterItemsLineEdit;
        filter->setFocus();
        // Neither "apple" nor "banana" contains a "c". "cherry" moves from row 2 to row 0 and
        // keeps both fixtures, since the filter is not yet recursive.
        QTest::keyClicks(filter, QStringLiteral("c"));
        QCOMPARE(visiblePaths(rows()), (QStringList{"cherry", "cherry/c1", "cherry/c2"}));
        // The hidden row's index has become invalid and must not point at the row that took its
        // place.
        QVERIFY(!banana.isValid());
        QCOMPARE(cherry.row(), 0);
        QCOMPARE(cherry.data().toString(), QStringLiteral("cherry"));
        QCOMPARE(c2.parent(), QModelIndex(cherry));
        QCOMPARE(list()->currentIndex(), QModelIndex(c2));
        QVERIFY(list()->isExpanded(cherry));

        // Recursive: only the matching fixtures stay under the body.
        QTest::mouseClick(filter->recursiveButton(), Qt::LeftButton);
        // The pattern is now "c2". The body does not match it but stays for its child, and with
        // "c1" gone that child moves from row 1 to row 0.
        QTest::keyClick(filter, Qt::Key_2);
        QCOMPARE(visiblePaths(rows()), (QStringList{"cherry", "cherry/c2"}));
        QCOMPARE(c2.row(), 0);
        QCOMPARE(itemOf(c2), c2Item);
        QCOMPARE(list()->currentIndex(), QModelIndex(c2));

        // Two keys empty the field. Recursion stays on, which hides nothing while there is no
        // pattern.
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClick(filter, Qt::Key_Backspace);
        QHeaderView* header = list()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        QCOMPARE(visiblePaths(rows()),
                 (QStringList{"cherry", "cherry/c2", "cherry/c1", "banana", "banana/b1", "apple", "apple/a1"}));
        // In descending order "cherry" is first among the bodies and "c2" first among its
        // fixtures, so both stay at row 0 while the rows around them return.
        QCOMPARE(cherry.row(), 0);
        QCOMPARE(c2.row(), 0);
        QVERIFY(list()->isExpanded(cherry));
        QCOMPARE(list()->currentIndex(), QModelIndex(c2));
        QVERIFY(list()->visualRect(c2).isValid());
    }

    // A name typed into the Properties panel places its row at once, for
    // every kind of item: its list sorted, the renamed row last; the keys'
    // undo and redo place it back and again.
    void aRenameInThePropertiesPanelSortsTheList_data()
    {
        // The kind is the letter that starts the names made below, so the row for bodies works
        // with "ba", "bb" and "bc".
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("kind");
        QTest::newRow("bodies") << 0 << "b";
        QTest::newRow("fixtures") << 1 << "f";
        QTest::newRow("joints") << 2 << "j";
        QTest::newRow("images") << 3 << "i";
        QTest::newRow("samplers") << 4 << "s";
        QTest::newRow("objects") << 5 << "o";
    }
    void aRenameInThePropertiesPanelSortsTheList()
    {
        QFETCH(int, mode);
        QFETCH(QString, kind);
        g_changeEditMethodOnItemSelect = true;
        // Three of each kind, made in another order than their names'.
        newScene({{"bc", {"fc"}}, {"ba", {"fa"}}, {"bb", {"fb"}}},
                 {{"jc", "bc", "ba"}, {"ja", "ba", "bb"}, {"jb", "bb", "bc"}});
        view()->changeItemsWholesale([&] {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            // Made in the order c, a, b, so a list left in the order of creation would not pass
            // for a sorted one.
            for (const QString letter : {"c", "a", "b"}) {
                MetaItem* image = doc()->addImage(QString(), b2Vec2(0, 3));
                MetaItem* sampler = doc()->addSampler(b2Vec2(0, -3));
                doc()->setNameOfItems({image}, QStringLiteral("i") + letter);
                doc()->setNameOfItems({sampler}, QStringLiteral("s") + letter);
                doc()->addObject(-1, QStringLiteral(R"({"name":"o%1"})").arg(letter));
            }
        });
        setMode(mode);
        // For bodies, "ba" becomes "bd": the rows "ba", "bb", "bc" turn into "bb", "bc", "bd", and
        // the renamed one goes from first to last.
        const QStringList named{kind + "a", kind + "b", kind + "c"};
        const QStringList renamed{kind + "b", kind + "c", kind + "d"};
        QCOMPARE(topRows(), named);

        // The row ticked, which selects its item and shows it in the panel.
        clickCheckBox(rowNamed(kind + "a"));
        // Waits until the panel shows the ticked item, so that the name typed next goes to that
        // item.
        QTRY_COMPARE(inspectorCell(QStringLiteral("Name")).data().toString(), kind + "a");
        typeIntoInspector(QStringLiteral("Name"), kind + "d");
        // Compared without waiting, since the row must be in its new place as soon as the name is
        // entered.
        QCOMPARE(topRows(), renamed);

        // The keys go to the canvas, so the undo is that of the scene and not that of a text
        // field.
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view()->getCanvas());
        QTRY_COMPARE(topRows(), named);
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, view()->getCanvas());
        QTRY_COMPARE(topRows(), renamed);
        // The rename leaves the document modified, so it is marked clean before cleanup destroys
        // the window.
        doc()->setClean();
    }

    // The same through the list's own edit; a filter that no longer passes
    // the new name hides its row at once.
    void aRenameInTheListSortsAndFiltersIt_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("the list") << "list" << "" << QStringList{"b", "c", "d"};
        // The pattern passes the names a, b and c but not d, so the renamed row disappears and the
        // other two remain.
        QTest::newRow("the list, filtered") << "list" << "[abc]" << QStringList{"b", "c"};
        QTest::newRow("the panel, filtered") << "panel" << "[abc]" << QStringList{"b", "c"};
    }
    void aRenameInTheListSortsAndFiltersIt()
    {
        QFETCH(QString, by);
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        newScene({{"c", {}}, {"a", {}}, {"b", {}}});
        QTest::keyClicks(ui()->filterItemsLineEdit, filter);
        // All three names pass with either filter, so the rows are the same at the start and a
        // later difference is due to the rename.
        QCOMPARE(topRows(), (QStringList{"a", "b", "c"}));
        if (by == "list") {
            renameInList(QStringLiteral("a"), QStringLiteral("d"));
            // Lets the events that follow the closing of the editor run before the rows are read.
            QCoreApplication::processEvents();
            QCOMPARE(topRows(), shown);
        } else {
            // The panel shows the selected item, so the row is ticked first and its name awaited
            // there.
            clickCheckBox(rowNamed(QStringLiteral("a")));
            QTRY_COMPARE(inspectorCell(QStringLiteral("Name")).data().toString(), QStringLiteral("a"));
            typeIntoInspector(QStringLiteral("Name"), QStringLiteral("d"));
            QCOMPARE(topRows(), shown);
        }
        doc()->setClean();
    }

    void aModelWithoutAnEditorViewIsEmpty()
    {
        // A model that was never given a view must still answer a tree's questions: no columns, no
        // rows, a dash as its header and an invalid index even for row 0.
        DocumentItemModel model;
        QCOMPARE(model.columnCount(), 0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("-"));
        QVERIFY(!model.index(0, 0).isValid());
    }
};

QTEST_MAIN(TstItemList)
#include "tst_item_list.moc"
