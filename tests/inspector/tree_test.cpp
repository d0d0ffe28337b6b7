/*
 * Checks the tree of rows a property inspector builds for a selection: which rows appear and in
 * what order, their ids, their editor kinds and name colours, and the keys behind them. The tests
 * that need a tree make an InspectorScene, add items, pass them to select() with an edit method
 * and then read the model through names(), row() and shown(). Each select() replaces the rows, so
 * a model index has to be looked up again afterwards; one test checks that an old index is
 * refused. The last test needs no scene and calls the id-to-key functions directly.
 */
#include "inspectorScene.h"

#include "inspector/propertyIds.h"

#include <QAbstractItemModelTester>

namespace {

// The fifteen built-in rows of a body, in display order. The whole list is compared, so a row
// added, dropped or moved shows up, and the custom property test relies on the count when it takes
// mid(15) as the first custom row.
const QStringList s_bodyRows = {"Type", "Name", "Bullet", "Fixed rotation", "Sleeping allowed", "Linear damping",
                                "Angular damping", "Mass", "Gravity scale", "Active", "Position", "Angle",
                                "Linear velocity", "Angular velocity", "Awake"};

// Takes one scene through a series of selections, so each block also checks that the rows of the
// selection before it are gone. Joints have a test of their own below, because their rows depend
// on the joint types selected.
TEST(InspectorTree, RowsOfEachEditMethod)
{
    InspectorScene s;
    MetaBody* a = s.body(R"({"type":"dynamic","name":"a"})");
    s.select({a}, EM_BODY);
    EXPECT_EQ(s_bodyRows, s.names());

    MetaFixture* f = s.fixture(a);
    s.select({f}, EM_FIXTURE);
    EXPECT_EQ(QStringList({"Name", "Friction", "Restitution", "Density", "Sensor", "Filter category bits",
                           "Filter mask bits", "Filter group index", "Shapes"}),
              s.names());
    // Column 0 is asked for because child rows hang under the name cell. The ASSERT ends the test
    // if the group is missing, before the lines below read from it.
    const QModelIndex shapes = s.row("Shapes", 0);
    ASSERT_EQ(1, s.model()->rowCount(shapes));
    const QModelIndex group = s.model()->index(0, 0, shapes);
    EXPECT_EQ("Shape index", group.data().toString());
    EXPECT_EQ(QStringList({"Type", "Radius"}), s.names(group));

    // Two fixtures: the shapes of neither.
    MetaFixture* g = s.fixture(a);
    s.select({f, g}, EM_FIXTURE);
    EXPECT_EQ(0, s.model()->rowCount(s.row("Shapes", 0)));
    EXPECT_EQ("<multiple fixtures>", s.shown("Shapes").toString());

    // Two paths give two groups of the same name, so the second is reached by its place, index 1,
    // and must carry its full set of rows as well.
    MetaSampler* sampler = s.sampler(2);
    s.select({sampler}, EM_SAMPLER);
    const QModelIndex paths = s.row("Paths", 0);
    ASSERT_EQ(2, s.model()->rowCount(paths));
    EXPECT_EQ(QStringList({"Path index", "Path index"}), s.names(paths));
    EXPECT_EQ(QStringList({"Type", "Radius", "Max points", "Min angle"}), s.names(s.model()->index(1, 0, paths)));
    EXPECT_EQ("<2 paths>", s.shown("Paths").toString());

    // The world needs no selection; the vertices method shows two rows.
    s.select({}, EM_WORLD);
    EXPECT_EQ(QStringList({"Gravity", "Steps per second", "Velocity iterations", "Position iterations"}), s.names());
    {
        Recording off(false);
        // Two vertices of one fixture still give one pair of rows, not a pair for each vertex. The
        // vertices are selected in the document, which is why select() gets an empty set of items
        // below.
        std::set<MetaVertex> vertices{MetaVertex{f, 0}, MetaVertex{f, 2}};
        s.doc.selectVertices(vertices, ST_REPLACE);
    }
    s.select({}, EM_VERTEX);
    EXPECT_EQ(QStringList({"Local position", "World position"}), s.names());

    // Nothing selected: the root alone.
    s.select({}, EM_OBJECT);
    EXPECT_EQ(0, s.model()->rowCount());
}

// Rows shown for a mix of joint types are those the types share. "Motor speed" shows the finer
// rule: a prismatic joint alone has it, as do a revolute and a wheel joint together, but a
// revolute with a prismatic joint does not.
TEST(InspectorTree, JointRowsFollowTheSelectedTypes)
{
    // These numbers go to InspectorScene::joint() as they are, so the order here has to agree with
    // the order used there.
    enum { revolute = 0, prismatic, distance, wheel, rope, motor, weld, friction };
    const struct {
        std::vector<int> kinds;
        QStringList present, absent;
    } rows[] = {
        {{revolute, prismatic}, {"Enable limit", "Lower limit", "Upper limit", "Enable motor"}, {"Motor speed", "Length"}},
        {{revolute, wheel}, {"Motor speed", "Enable motor", "Max motor torque"}, {"Enable limit", "Lower limit"}},
        {{weld, distance}, {"Frequency", "Damping ratio"}, {"Length", "Reference angle"}},
        {{prismatic}, {"Motor speed", "Local axis", "Max motor force"}, {"Max motor torque"}},
        {{motor}, {"Angular offset", "Max torque", "Max force", "Correction factor"}, {"Reference angle"}},
        {{friction}, {"Max torque", "Max force"}, {"Correction factor"}},
    };
    for (const auto& row : rows) {
        // A new scene for each table row keeps the joints of one case out of the next. The two
        // bodies come first, for the joint to connect.
        InspectorScene s;
        s.body();
        s.body();
        ItemSet<MetaItem> joints;
        for (int kind : row.kinds)
            joints.insert(s.joint(kind));
        s.select(joints, EM_JOINT);
        const QStringList names = s.names();
        SCOPED_TRACE(names.join(", ").toStdString());
        // The nine rows common to the joint types lead the list whatever is selected; the
        // type-dependent ones are looked for by name, so their order is left open.
        EXPECT_EQ(QStringList({"Type", "Name", "Body A", "Body B", "Anchor A (local)", "Anchor B (local)",
                               "Anchor A (world)", "Anchor B (world)", "Collide connected"}),
                  names.mid(0, 9));
        for (const QString& name : row.present)
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        for (const QString& name : row.absent)
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
    }
}

TEST(InspectorTree, DisplayFilterDecidesBuiltInAndCustomRows)
{
    InspectorScene s;
    MetaBody* a = s.body();
    MetaBody* b = s.body();
    MetaFixture* f = s.fixture(a);
    MetaFixture* g = s.fixture(b);
    s.define("body", "alpha", "A first", CPT_INT);
    s.define("body", "beta", "B second", CPT_INT);
    s.define("body", "gamma", "C third", CPT_INT);

    // Hiding the first custom property keeps the ids of the others.
    s.host.filter = [](MetaItem*, const std::string& key) { return key != "alpha"; };
    // Custom ids follow the fifteen built-in ones in order of definition: alpha 15, beta 16, gamma
    // 17. With alpha hidden, "B second" is the first custom row on display and still has id 16.
    s.select({a, b}, EM_BODY);
    EXPECT_EQ(QStringList({"B second", "C third"}), s.names().mid(15));
    EXPECT_EQ(16, s.idOf("B second"));
    EXPECT_EQ(17, s.idOf("C third"));

    // A row is kept when one item accepts it, and the asking stops there.
    s.host.filter = [f](MetaItem* item, const std::string& key) { return key != "friction" || item == f; };
    // The count starts again here because the selection above has already asked the filter. Eight
    // rows besides "Shapes" and two items give 16 questions at the most.
    s.host.filterCalls = 0;
    s.select({f, g}, EM_FIXTURE);
    EXPECT_TRUE(s.names().contains("Friction"));
    EXPECT_LE(s.host.filterCalls, 8 * 2);

    // Rejected everywhere: gone; the "Shapes" row stays whatever the filter says.
    s.host.filter = [](MetaItem*, const std::string& key) { return key != "friction" && !key.empty(); };
    s.select({f, g}, EM_FIXTURE);
    EXPECT_FALSE(s.names().contains("Friction"));
    EXPECT_TRUE(s.names().contains("Shapes"));
}

// The ids of custom rows and path rows overlap in one tree: 19 is both "a5" at the top level and
// "Min angle" in the path group. The editor and the name colour must therefore follow from where a
// node sits as well as from its id.
TEST(InspectorTree, SamplerCustomIdsBesidePathRows)
{
    InspectorScene s;
    // The last property alone is a bool, so id 19 asks for a check box at the top level and a
    // slider in the group; a mix-up of the two would show in the editor kind.
    for (const char* name : {"a1", "a2", "a3", "a4", "a5"})
        s.define("sampler", name, name, name[1] == '5' ? CPT_BOOL : CPT_STRING);
    MetaSampler* sampler = s.sampler(1);
    s.select({sampler}, EM_SAMPLER);
    // Top level: custom rows 15 to 19; in the path group: the path's rows.
    EXPECT_EQ(QStringList({"a1", "a2", "a3", "a4", "a5"}), s.names().mid(15));
    EXPECT_EQ(19, s.idOf("a5"));
    EXPECT_EQ(PEK_CHECKBOX, s.inspector.getWidgetTypeForEditing(s.row("a5")));
    EXPECT_EQ(PEK_LINEEDIT, s.inspector.getWidgetTypeForEditing(s.row("a2")));
    // "a4" has id 18, the same as "Max points" in the group, and the two get different colours.
    EXPECT_EQ("#fcfbde", s.inspector.getPropertyNameBackgroundColor(s.row("a4", 0)));
    const QModelIndex group = s.model()->index(0, 0, s.row("Paths", 0));
    const int kinds[] = {PEK_COMBOBOX, PEK_LINEEDIT, PEK_SLIDER, PEK_SLIDER};
    for (int r = 0; r < 4; r++) {
        const QModelIndex value = s.model()->index(r, 1, group);
        EXPECT_EQ(16 + r, s.nodeId(value));
        EXPECT_EQ(kinds[r], s.inspector.getWidgetTypeForEditing(value));
        EXPECT_EQ("#e6e6ff", s.inspector.getPropertyNameBackgroundColor(value.siblingAtColumn(0)));
    }
}

TEST(InspectorTree, EditorKinds)
{
    InspectorScene s;
    s.define("body", "flag", "Flag", CPT_BOOL);
    s.define("body", "tint", "Tint", CPT_COLOR);
    // The list of choices is what turns a string property into an editable combo box; "Word", a
    // string without one, gets a plain line edit.
    s.define("body", "pick", "Pick", CPT_STRING, {"x", "y"});
    s.define("body", "word", "Word", CPT_STRING);
    s.select({s.body()}, EM_BODY);
    const struct {
        const char* row;
        int kind;
    } rows[] = {{"Type", PEK_COMBOBOX}, {"Bullet", PEK_CHECKBOX}, {"Awake", PEK_CHECKBOX}, {"Angle", PEK_LINEEDIT},
                {"Flag", PEK_CHECKBOX}, {"Tint", PEK_COLOR},      {"Pick", PEK_EDITABLECOMBOBOX}, {"Word", PEK_LINEEDIT}};
    for (const auto& row : rows)
        EXPECT_EQ(row.kind, s.inspector.getWidgetTypeForEditing(s.row(row.row))) << row.row;
    EXPECT_EQ(QStringList({"x", "y"}), s.inspector.getComboBoxPropertyContents(s.row("Pick")));
    EXPECT_EQ(QStringList({"static", "kinematic", "dynamic"}), s.inspector.getComboBoxPropertyContents(s.row("Type")));
}

// The model tester listens to the model while trees are replaced and reports broken promises as Qt
// warnings, which the message handler counts. No warning may be left over at the end.
TEST(InspectorTree, RebuildsKeepTheModelConsistent)
{
    InspectorScene s;
    MetaBody* a = s.body();
    MetaFixture* f = s.fixture(a);
    s.fixture(a);
    int warnings = 0;
    // Installing a null handler returns the current one, which is kept so that it can be put back
    // at the end.
    QtMessageHandler old = qInstallMessageHandler(nullptr);
    // The handler must be a plain function pointer, so its lambda cannot capture the counter and
    // reaches it through this static pointer instead.
    static int* s_warnings;
    s_warnings = &warnings;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ++*s_warnings;
    });
    {
        // The tester lives in an inner block so that it is gone before the old handler returns,
        // and everything it reports is counted.
        QAbstractItemModelTester tester(s.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        s.select({f}, EM_FIXTURE);
        const QModelIndex typeRow = s.row("Type");
        const QModelIndex group = s.model()->parent(typeRow);
        EXPECT_EQ("Shape index", group.data().toString());
        EXPECT_EQ(0, group.row());
        // "Shapes" is the last of a fixture's nine rows, hence row 8.
        EXPECT_EQ(8, s.model()->parent(group).row());
        EXPECT_FALSE(s.model()->parent(s.row("Name")).isValid());
        for (int i = 0; i < 5; i++) {
            // Even passes show a body under the fixture method, odd ones under its own. The extra
            // call below rebuilds the tree for an unchanged selection too.
            s.select({a}, (i % 2) ? EM_BODY : EM_FIXTURE);
            s.inspector.generateItemPropertyTree();
        }
        // An index of an earlier tree is refused, not read.
        EXPECT_FALSE(s.inspector.isCurrentNode(typeRow.internalPointer()));
        EXPECT_FALSE(s.model()->parent(typeRow).isValid());
    }
    qInstallMessageHandler(old);
    EXPECT_EQ(0, warnings);
}

// An id that stands for no property, such as FPI_UNUSED or OPI_MAX, gives "error". Keys belong to
// their kind: the height of an image is "heightWorldUnits", that of a sampler "height".
TEST(InspectorTree, KeysOfEveryKind)
{
    EXPECT_EQ("sleepingAllowed", getPropertyName_body(BPI_SLEEPINGALLOWED));
    EXPECT_EQ("", getPropertyName_fixture(FPI_SHAPES));
    EXPECT_EQ("error", getPropertyName_fixture(FPI_UNUSED));
    EXPECT_EQ("correctionFactor", getPropertyName_joint(JPI_CORRECTIONFACTOR));
    EXPECT_EQ("heightWorldUnits", getPropertyName_image(IPI_HEIGHT));
    EXPECT_EQ("height", getPropertyName_sampler(SPI_HEIGHT));
    EXPECT_EQ("file", getPropertyName_sampler(SPI_FILE));
    EXPECT_EQ("error", getPropertyName_object(OPI_MAX));
    EXPECT_EQ("positionIterations", getPropertyName_world(WPI_POSITIONITERATIONS));
}

} // namespace
