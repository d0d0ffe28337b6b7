// A raw world's gear joint in the window, driven with real keys and clicks:
// every way the gear goes or comes back (its body's type, re-parenting one of
// its joints, deleting a joint or a body, a script, undo and redo) leaves the
// item list naming the scene's joints and nothing else, and a removal says
// why; the step that deletes a geared joint names the gear too; copied with
// its joints, the gear pastes onto their copies, and without them it is left
// out with a warning naming it; duplicated, its copy couples the same joints;
// the property panel says what holds for a gear.
#include "mainwindow/windowTestSupport.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"

#include "inspector/InspectorTableView.h"
#include "items/MetaJoint.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/ItemListTreeView.h"
#include "views/PlayerView.h"

#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QToolButton>


using namespace windowtest;

namespace {

const b2Vec2 s_ground(0, -4);
const b2Vec2 s_dynA(-3, 0);
const b2Vec2 s_dynB(3, 0);
const b2Vec2 s_kin(0, 3);

// Positions of the lists in the item list's type box.
enum ListType { LT_BODIES = 0, LT_JOINTS = 2 };

MetaBody* addSquare(EditorDocument* doc, int id, const char* name, const char* type, b2Vec2 p)
{
    return doc->addBody(id, QStringLiteral(R"({"type":"%1","name":"%2","position":{"x":%3,"y":%4},"fixture":[)"
                                           R"({"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                           R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]}]})")
                                .arg(QLatin1String(type), QLatin1String(name))
                                .arg(double(p.x))
                                .arg(double(p.y)));
}

// Static ground (body 1) below dynamic dynA and dynB (2 and 3); the hinge
// jrev (ground, dynA, ID 1), the slide jpri (ground, dynB, ID 2) and the gear
// jgear (ID 3) coupling them with ratio 2, as a raw world brings them.
EditorDocument* gearScene()
{
    auto* doc = new EditorDocument;
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    addSquare(doc, 1, "ground", "static", s_ground);
    addSquare(doc, 2, "dynA", "dynamic", s_dynA);
    addSquare(doc, 3, "dynB", "dynamic", s_dynB);
    doc->reconstructB2Fixtures();
    doc->addJoint(1, QStringLiteral(R"({"type":"revolute","name":"jrev","bodyA":1,"bodyB":2,)"
                                    R"("anchorA":{"x":-3,"y":4}})"));
    doc->addJoint(2, QStringLiteral(R"({"type":"prismatic","name":"jpri","bodyA":1,"bodyB":3,)"
                                    R"("anchorA":{"x":3,"y":4},"localAxisA":{"x":1,"y":0}})"));
    doc->addJoint(3, QStringLiteral(R"({"type":"gear","name":"jgear","bodyA":2,"bodyB":3,)"
                                    R"("joint1":1,"joint2":2,"ratio":2})"));
    return doc;
}

// The engine gear of the item couples the engine joints of the two items.
bool gearCouples(MetaJoint* gear, MetaJoint* joint1, MetaJoint* joint2)
{
    if (!gear || !joint1 || !joint2 || gear->getType() != e_gearJoint)
        return false;
    auto* engine = static_cast<b2GearJoint*>(gear->getB2Joint());
    return engine->GetJoint1() == joint1->getB2Joint() && engine->GetJoint2() == joint2->getB2Joint()
           && engine->GetRatio() == 2;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

class TstGearJoints : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    Ui::MainWindow* ui() { return m_window->form(); }
    EditorView* view() { return m_window->activeEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    ItemListTreeView* list() { return ui()->itemlistTreeView; }
    InspectorTableView* inspector() { return ui()->inspectorTableView; }
    MetaJoint* joint(const char* name) { return doc()->getJointByName(QLatin1String(name)); }

    // With a kinematic body "kin" (ID 4) too when asked.
    void showGearScene(bool withKinematic = false)
    {
        EditorDocument* scene = gearScene();
        if (withKinematic) {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            addSquare(scene, 4, "kin", "kinematic", s_kin);
            scene->reconstructB2Fixtures();
        }
        QVERIFY(m_window->showScene(scene));
        ui()->itemlistDockWidget->show();
        QTRY_VERIFY(list()->isVisible());
        ui()->itemListTypeComboBox->setCurrentIndex(LT_JOINTS);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, view()->getCanvas());
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    QModelIndex listRow(const QString& name)
    {
        QAbstractItemModel* rows = list()->model();
        for (int row = 0; row < rows->rowCount(); row++) {
            const QModelIndex index = rows->index(row, 0);
            if (index.data().toString() == name)
                return index;
        }
        return QModelIndex();
    }
    // A click on the check box of the list's row named name, which selects its item.
    void tickRow(const QString& name)
    {
        const QModelIndex index = listRow(name);
        QVERIFY2(index.isValid(), qPrintable(name));
        list()->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(list());
        option.rect = list()->visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint box =
            list()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list()).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    }
    // The inspector's value cell of the row named name.
    QModelIndex inspectorRow(const QString& name, const QModelIndex& parent = QModelIndex())
    {
        QAbstractItemModel* model = inspector()->model();
        for (int r = 0; model && r < model->rowCount(parent); r++) {
            const QModelIndex cell = model->index(r, 0, parent);
            if (cell.data().toString() == name)
                return model->index(r, 1, parent);
            const QModelIndex inner = inspectorRow(name, cell);
            if (inner.isValid())
                return inner;
        }
        return QModelIndex();
    }

    // The body button of the inspector's row; the cell widget holds it.
    QPushButton* bodyButton(const char* row)
    {
        QWidget* cell = inspector()->indexWidget(inspectorRow(QLatin1String(row)));
        if (!cell)
            return nullptr;
        auto* button = qobject_cast<QPushButton*>(cell);
        return button ? button : cell->findChild<QPushButton*>();
    }

    // The joints list names the scene's joints, each row's item a live joint
    // of the scene under its name; as many gears named "jgear" as expected.
    void checkListedJoints(int gears)
    {
        QCOMPARE(ui()->itemListTypeComboBox->currentIndex(), int(LT_JOINTS));
        QStringList listed;
        QAbstractItemModel* rows = list()->model();
        for (int row = 0; row < rows->rowCount(); row++) {
            const QModelIndex index = rows->index(row, 0);
            auto* item = reinterpret_cast<MetaItem*>(
                quintptr(index.data(DocumentItemModel::ItemPointerRole).toULongLong()));
            QVERIFY2(item && doc()->validateMetaItem(item, MetaItem::MIT_JOINT), qPrintable(index.data().toString()));
            QCOMPARE(index.data().toString(), doc()->getNameOfItem(item));
            listed << index.data().toString();
        }
        QStringList scene;
        for (MetaJoint* j : doc()->getMetaJoints())
            scene << doc()->getNameOfJoint(j);
        QCOMPARE(sorted(listed), sorted(scene));
        QCOMPARE(listed.count(QStringLiteral("jgear")), gears);
    }
    // The scene as it began: the gear on its two joints.
    void checkGearCouplesItsJoints()
    {
        checkListedJoints(true);
        QCOMPARE(int(doc()->getMetaJoints().size()), 3);
        QVERIFY(gearCouples(joint("jgear"), joint("jrev"), joint("jpri")));
    }

private slots:
    void init()
    {
        g_enableCommandRecording = true;
        g_itemListTypeFollowsEditMode = false;
        g_changeEditMethodOnItemSelect = false;
        // The tip of a body pick would wait for an answer.
        g_showTip_selectNewBodyForJoint = false;
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        {
            ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
            m_window->workspace()->closeAllSubWindows();
        }
        m_window.reset();
    }

    // Each way of losing the gear, then undo and redo: the list follows at
    // every step without a rebuild of its own.
    void everyRemovalLeavesTheListNamingTheScenesJoints_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("left");
        // The warning that the gear was removed, when it is.
        QTest::addColumn<QString>("why");
        QTest::newRow("body type in the inspector")
            << "type" << QStringList{"jpri", "jrev"} << "Gear joint jgear was removed: body dynA is no longer dynamic";
        QTest::newRow("joint re-parented onto the other's body")
            << "reparent" << QStringList{"jpri", "jrev"}
            << "Gear joint jgear was removed: joints jpri and jrev now have the same body B, dynA";
        QTest::newRow("joint re-parented onto a kinematic body")
            << "reparent kinematic" << QStringList{"jpri", "jrev"}
            << "Gear joint jgear was removed: body kin, now body B of joint jpri, is not dynamic";
        QTest::newRow("geared joint deleted") << "joint" << QStringList{"jpri"} << "";
        QTest::newRow("body deleted") << "body" << QStringList{"jrev"} << "";
        QTest::newRow("script") << "script" << QStringList{"jpri", "jrev"}
                                << "Gear joint jgear was removed: body dynA is no longer dynamic";
    }
    void everyRemovalLeavesTheListNamingTheScenesJoints()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, left);
        QFETCH(QString, why);
        showGearScene(path == "reparent kinematic");
        checkGearCouplesItsJoints();
        QUndoStack* stack = doc()->getUndoStack();
        LogCapture log(LL_WARNING);

        if (path == "type") {
            key(Qt::Key_B);
            MainWindowFixture::clickAt(view(), s_dynA);
            QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_BODY),
                     ItemSet<MetaItem>{doc()->getBodyByName(QStringLiteral("dynA"))});
            QTRY_VERIFY(qobject_cast<QComboBox*>(inspector()->indexWidget(inspectorRow("Type"))));
            auto* types = qobject_cast<QComboBox*>(inspector()->indexWidget(inspectorRow("Type")));
            // Opened with a click, the first entry (static) taken with the keys.
            QTest::mouseClick(types, Qt::LeftButton);
            QTRY_VERIFY(types->view()->isVisible());
            QTest::keyClick(types->view(), Qt::Key_Home);
            QTest::keyClick(types->view(), Qt::Key_Return);
            QTRY_COMPARE(doc()->getBodyByName(QStringLiteral("dynA"))->getB2Body()->GetType(), b2_staticBody);
            // The inspector shows the change too.
            QTRY_COMPARE(inspectorRow("Type").data().toString(), QStringLiteral("static"));
        } else if (path.startsWith("reparent")) {
            key(Qt::Key_J);
            tickRow(QStringLiteral("jpri"));
            QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_JOINT), ItemSet<MetaItem>{joint("jpri")});
            // Body B of the slide becomes dynA, the hinge's (the engine cannot
            // gear two joints on one body), or kin, which it does not gear.
            QTRY_VERIFY(bodyButton("Body B"));
            QTest::mouseClick(bodyButton("Body B"), Qt::LeftButton);
            QVERIFY(view()->getSharedControlState()->word != 0);
            const char* onto = path == "reparent" ? "dynA" : "kin";
            MainWindowFixture::clickAt(view(), path == "reparent" ? s_dynA : s_kin);
            QTRY_COMPARE(joint("jpri")->getBodyB(), doc()->getBodyByName(QLatin1String(onto)));
        } else if (path == "joint") {
            key(Qt::Key_J);
            tickRow(QStringLiteral("jrev"));
            QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_JOINT), ItemSet<MetaItem>{joint("jrev")});
            key(Qt::Key_Delete);
        } else if (path == "body") {
            key(Qt::Key_B);
            MainWindowFixture::clickAt(view(), s_dynB);
            QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_BODY),
                     ItemSet<MetaItem>{doc()->getBodyByName(QStringLiteral("dynB"))});
            key(Qt::Key_Delete);
        } else {
            m_window->runScript(QStringLiteral("void main() { getBody(\"dynA\").setType(0); }"));
        }
        QTRY_VERIFY(!joint("jgear"));
        // One warning, which says why, or none where the gear went with what it needs.
        QCOMPARE(log.lines().size(), why.isEmpty() ? 0 : 1);
        if (!why.isEmpty())
            QVERIFY2(log.lines().first().endsWith(why), qPrintable(log.text()));
        QStringList names;
        for (MetaJoint* j : doc()->getMetaJoints())
            names << doc()->getNameOfJoint(j);
        QCOMPARE(sorted(names), left);
        checkListedJoints(false);
        const int steps = stack->index();

        undo();
        QTRY_COMPARE(stack->index(), steps - 1);
        checkGearCouplesItsJoints();
        redo();
        QTRY_COMPARE(stack->index(), steps);
        checkListedJoints(false);
        undo();
        QTRY_COMPARE(stack->index(), steps - 1);
        checkGearCouplesItsJoints();
    }

    // The step names every joint it deletes, the gear included; undo gives
    // both back, the gear on the joint again.
    void deletingAGearedJointNamesTheGearInItsStep_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("step");
        QTest::newRow("one joint") << QStringList{"jrev"} << "delete 2 joints";
        QTest::newRow("both joints") << QStringList{"jrev", "jpri"} << "delete 3 joints";
        QTest::newRow("joint and its gear") << QStringList{"jpri", "jgear"} << "delete 2 joints";
        QTest::newRow("the gear alone") << QStringList{"jgear"} << "delete 1 joint";
    }
    void deletingAGearedJointNamesTheGearInItsStep()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, step);
        showGearScene();
        QUndoStack* stack = doc()->getUndoStack();
        key(Qt::Key_J);
        for (const QString& name : ticked)
            tickRow(name);
        QCOMPARE(int(doc()->getSelectedItems(MetaItem::MIT_JOINT).size()), ticked.size());
        const int steps = stack->count();
        key(Qt::Key_Delete);
        QCOMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->text(steps), step);
        QCOMPARE(int(doc()->getMetaJoints().size()), 3 - step.section(' ', 1, 1).toInt());
        checkListedJoints(false);

        undo();
        QTRY_COMPARE(stack->index(), steps);
        checkGearCouplesItsJoints();
        QCOMPARE(doc()->getWorld()->GetJointCount(), 3);
    }

    // Shift+D on the gear alone does what the script's duplicate does: a
    // second gear on the same two joints, selected in place of the first, in
    // one step and without a word. It has no anchors the move could take, so
    // none starts. Undo and redo take it away and give it back.
    void shiftDDuplicatesAGearOntoTheSameJoints()
    {
        showGearScene();
        key(Qt::Key_J);
        tickRow(QStringLiteral("jgear"));
        MetaJoint* const jgear = joint("jgear");
        QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_JOINT), ItemSet<MetaItem>{jgear});
        QUndoStack* stack = doc()->getUndoStack();
        const int steps = stack->count();
        LogCapture log(LL_WARNING);

        key(Qt::Key_D, Qt::ShiftModifier);
        QCOMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->text(steps), QStringLiteral("duplicate 1 joint"));
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.text()));
        QCOMPARE(view()->getSharedControlState()->word, uint32_t(0));

        MetaJoint* copy = nullptr;
        const auto checkDuplicated = [&] {
            QCOMPARE(int(doc()->getMetaJoints().size()), 4);
            QCOMPARE(doc()->getWorld()->GetJointCount(), 4);
            copy = nullptr;
            for (MetaJoint* j : doc()->getMetaJoints()) {
                if (j->getType() == e_gearJoint && j != jgear)
                    copy = j;
            }
            QVERIFY(copy);
            QVERIFY(gearCouples(copy, joint("jrev"), joint("jpri")));
            QVERIFY(gearCouples(jgear, joint("jrev"), joint("jpri")));
            QCOMPARE(copy->getBodyA(), jgear->getBodyA());
            QCOMPARE(copy->getBodyB(), jgear->getBodyB());
            QCOMPARE(doc()->getNameOfJoint(copy), QStringLiteral("jgear"));
            QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_JOINT), ItemSet<MetaItem>{copy});
            checkListedJoints(2);
        };
        checkDuplicated();

        undo();
        QTRY_COMPARE(stack->index(), steps);
        checkGearCouplesItsJoints();
        QCOMPARE(doc()->getWorld()->GetJointCount(), 3);
        QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_JOINT), ItemSet<MetaItem>{jgear});
        redo();
        QTRY_COMPARE(stack->index(), steps + 1);
        checkDuplicated();
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.text()));
    }

    // One gear selected: the rows say what holds for it, its anchors are not
    // the editor's to show, and its body buttons say why they change nothing
    // instead of starting a pick. Beside a hinge the anchors' types differ,
    // and a pick changes the hinge and says why the gear keeps its bodies.
    void thePanelOfAGearSaysWhatHolds()
    {
        showGearScene();
        key(Qt::Key_J);
        tickRow(QStringLiteral("jgear"));
        QTRY_VERIFY(bodyButton("Body A") && bodyButton("Body B"));
        const char* const anchors[] = {"Anchor A (local)", "Anchor B (local)", "Anchor A (world)", "Anchor B (world)"};
        for (const char* row : anchors)
            QCOMPARE(inspectorRow(QLatin1String(row)).data().toString(), QStringLiteral("<not applicable>"));
        QCOMPARE(inspectorRow("Type").data().toString(), QStringLiteral("<gear>"));
        QCOMPARE(inspectorRow("Body A").data().toString(), QStringLiteral("dynA"));
        QCOMPARE(inspectorRow("Body B").data().toString(), QStringLiteral("dynB"));
        m_window->screenshot(QStringLiteral("gear-panel"));

        QUndoStack* stack = doc()->getUndoStack();
        const int steps = stack->count();
        for (const char* row : {"Body A", "Body B"}) {
            LogCapture log(LL_WARNING);
            QTest::mouseClick(bodyButton(row), Qt::LeftButton);
            QCOMPARE(view()->getSharedControlState()->word, uint32_t(0));
            QCOMPARE(view()->getEditMethod(), EM_JOINT);
            QCOMPARE(log.lines().size(), 1);
            QVERIFY2(log.lines().first().endsWith(QStringLiteral(
                         "The bodies of gear joint jgear are not changed: they are body B of each of the two joints "
                         "it couples, whose bodies can be changed instead")),
                     qPrintable(log.text()));
        }
        QCOMPARE(stack->count(), steps);
        checkGearCouplesItsJoints();

        tickRow(QStringLiteral("jrev"));
        QCOMPARE(doc()->getSelectedItems(MetaItem::MIT_JOINT), (ItemSet<MetaItem>{joint("jgear"), joint("jrev")}));
        for (const char* row : anchors)
            QTRY_COMPARE(inspectorRow(QLatin1String(row)).data().toString(), QStringLiteral("<multiple joint types>"));
        QTRY_VERIFY(bodyButton("Body A"));
        LogCapture log(LL_WARNING);
        QTest::mouseClick(bodyButton("Body A"), Qt::LeftButton);
        QVERIFY(view()->getSharedControlState()->word != 0);
        MainWindowFixture::clickAt(view(), s_dynB);
        QTRY_COMPARE(joint("jrev")->getBodyA(), doc()->getBodyByName(QStringLiteral("dynB")));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(QStringLiteral("The bodies of gear joint jgear are not changed")),
                 qPrintable(log.text()));
        QVERIFY(gearCouples(joint("jgear"), joint("jrev"), joint("jpri")));
        QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("set body A of 2 joints"));
    }

    // Ground, dynA and dynB copied with every joint of the gear: the pasted
    // gear couples the pasted joints, nothing is refused, and undo and redo
    // take it away and give it back with them.
    void aGearCopiedWithItsJointsPastesOntoTheirCopies()
    {
        showGearScene();
        key(Qt::Key_B);
        ui()->itemListTypeComboBox->setCurrentIndex(LT_BODIES);
        QTest::mouseClick(ui()->selectAllItemsButton, Qt::LeftButton);
        QCOMPARE(doc()->getSelectedBodyCount(), 3);
        key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(ui()->action_Paste->isEnabled());

        MetaJoint* const jrev = joint("jrev");
        MetaJoint* const jpri = joint("jpri");
        MetaJoint* const jgear = joint("jgear");
        const ItemSet<MetaJoint> originals{jrev, jpri, jgear};
        LogCapture log(LL_WARNING);
        QUndoStack* stack = doc()->getUndoStack();
        const int steps = stack->count();
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(stack->count(), steps + 1);
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.text()));

        const auto checkPasted = [&] {
            QCOMPARE(int(doc()->getMetaJoints().size()), 6);
            MetaJoint* gear = nullptr;
            MetaJoint* hinge = nullptr;
            MetaJoint* slide = nullptr;
            for (MetaJoint* j : doc()->getMetaJoints()) {
                if (!originals.count(j))
                    (j->getType() == e_gearJoint ? gear : j->getType() == e_revoluteJoint ? hinge : slide) = j;
            }
            QVERIFY(gearCouples(gear, hinge, slide));
            QCOMPARE(slide->getType(), e_prismaticJoint);
            // The original keeps its joints.
            QVERIFY(gearCouples(jgear, jrev, jpri));
            QVERIFY(hinge->getBodyB() != jrev->getBodyB());
            QCOMPARE(gear->getBodyA(), hinge->getBodyB());
            QCOMPARE(gear->getBodyB(), slide->getBodyB());
        };
        checkPasted();
        ui()->itemListTypeComboBox->setCurrentIndex(LT_JOINTS);
        QCOMPARE(list()->model()->rowCount(), 6);

        undo();
        QTRY_COMPARE(stack->index(), steps);
        checkGearCouplesItsJoints();
        redo();
        QTRY_COMPARE(stack->index(), steps + 1);
        checkPasted();
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.text()));
    }

    // dynA alone brings the hinge and the gear, not the slide: the hinge is
    // pasted, the gear left out with a warning that names it and says why.
    void aGearCopiedWithoutBothJointsIsLeftOutWithAWarning()
    {
        showGearScene();
        key(Qt::Key_B);
        MainWindowFixture::clickAt(view(), s_dynA);
        QCOMPARE(doc()->getSelectedBodyCount(), 1);
        key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(ui()->action_Paste->isEnabled());

        MetaJoint* gear = joint("jgear");
        MetaJoint* hinge = joint("jrev");
        MetaJoint* slide = joint("jpri");
        LogCapture log(LL_WARNING);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(int(doc()->getMetaBodies().size()), 4);
        QCOMPARE(int(doc()->getMetaJoints().size()), 4);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().endsWith(QStringLiteral(
                     "The gear joint \"jgear\" of the clipboard is not pasted: the two joints it couples were not "
                     "both pasted with it")),
                 qPrintable(log.text()));
        int gears = 0;
        for (MetaJoint* j : doc()->getMetaJoints())
            gears += j->getType() == e_gearJoint;
        QCOMPARE(gears, 1);
        QVERIFY(gearCouples(gear, hinge, slide));
        checkListedJoints(true);
    }

    // A gear of a slide and a hinge that both hold an inactive body, as a raw
    // world brings it: the player's single step (Shift+Space) and play
    // (Space) leave the gear out with its joints, and the body it would have
    // slowed keeps its sideways speed while it falls.
    void thePlayerStepsAGearOfJointsOfAnInactiveBody()
    {
        auto* scene = new EditorDocument;
        {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            scene->addBody(1, QStringLiteral(R"({"type":"dynamic","name":"b0","awake":true,)"
                                             R"("linearVelocity":{"x":1,"y":0}})"));
            scene->addBody(2, QStringLiteral(R"({"type":"dynamic","name":"b2","active":false})"));
            scene->addBody(3, QStringLiteral(R"({"type":"dynamic","name":"b3","awake":true})"));
            scene->addJoint(1, QStringLiteral(R"({"type":"prismatic","name":"j4","bodyA":2,"bodyB":1})"));
            scene->addJoint(2, QStringLiteral(R"({"type":"revolute","name":"j6","bodyA":2,"bodyB":3})"));
            scene->addJoint(3, QStringLiteral(R"({"type":"gear","name":"j9","bodyA":1,"bodyB":3,)"
                                              R"("joint1":1,"joint2":2,"ratio":1})"));
        }
        QVERIFY(m_window->showScene(scene));
        QCOMPARE(doc()->getJointByName(QStringLiteral("j9"))->getType(), e_gearJoint);
        QVERIFY(!doc()->getBodyByName(QStringLiteral("b2"))->isReallyActive());
        key(Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(m_window->workspace()->getActivePlayerView());
        auto* player = qobject_cast<PlayerView*>(m_window->workspace()->getActivePlayerView());
        QVERIFY(player);
        b2Body* moving = nullptr;
        for (b2Body* b : player->getBodies())
            if (b->GetLinearVelocity().x == 1)
                moving = b;
        QVERIFY(moving);

        m_window->pressKey(Qt::Key_Space, Qt::ShiftModifier, player->getCanvas());
        // One step of free fall under the scene's gravity (0, -10), as the engine integrates it.
        const float h = 1.0f / 60;
        QCOMPARE(moving->GetLinearVelocity(), b2Vec2(1, h * -10.0f));
        QCOMPARE(moving->GetPosition(), b2Vec2(h, h * (h * -10.0f)));
        m_window->pressKey(Qt::Key_Space, Qt::NoModifier, player->getCanvas());
        QTRY_VERIFY(player->isPlaying() && moving->GetPosition().x > 0.1f);
        m_window->pressKey(Qt::Key_Space, Qt::NoModifier, player->getCanvas());
        QVERIFY(!player->isPlaying());
        QCOMPARE(moving->GetLinearVelocity().x, 1.0f);
        QVERIFY(!player->isOutOfRange());
    }
};

QTEST_MAIN(TstGearJoints)
#include "tst_gear_joints.moc"
