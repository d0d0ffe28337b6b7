// The Properties panel of the main window, driven as a person drives it:
// bodies are clicked in the editor view, the panel's cells are clicked and
// typed into, and the boxes and dialogs that open are answered.
#include "support/MainWindowFixture.h"

#include "app/ScopedValue.h"
#include "app/jsonparse.h"
#include "document/ScriptCommand.h"
#include "document/bodySleepState.h"
#include "inspector/ColorEditWidget.h"
#include "inspector/InspectorTableView.h"
#include "inspector/PropertyInspector.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "mainwindow/windowTestSupport.h"
#include "mainwindow/ItemListTreeView.h"
#include "support/LogCapture.h"
#include "serialization/sceneFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// A body of one square fixture with the shapes given.
MetaBody* addBody(EditorDocument* doc, b2Vec2 p, const QString& name, const char* type = "dynamic",
                  const char* shapes = R"([{"type":"polygon"}])")
{
    // With recording off the body is made without an undo step; the old value comes back at the
    // end, so the helper works the same whether its caller has recording on or off.
    const bool recording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    // The markers are filled by number, not by their place in the text: the first two calls fill
    // %1 and %2, and the last call gives %3 the name, %4 the type and %5 the shapes. Passing the
    // three strings in one call keeps a percent sign in one of them from being taken as a marker.
    // The square reaches 0.5 to each side of the position, so a click at the position hits the
    // body.
    MetaBody* body = doc->addBody(-1, QStringLiteral(R"({"type":"%4","name":"%3","position":{"x":%1,"y":%2},)"
                                                     R"("fixture":[{"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                                     R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":%5}]})")
                                          .arg(double(p.x))
                                          .arg(double(p.y))
                                          .arg(name, QLatin1String(type), QLatin1String(shapes)));
    doc->reconstructB2Fixtures();
    g_enableCommandRecording = recording;
    return body;
}

// Items of the edit method's kind whose type (for images, filter) differs,
// made without a step; gives back what each holds, in a fixed order.
std::function<QVector<int>()> itemsOfDifferentTypes(EditorDocument* doc, _editMethod method)
{
    // The functions returned capture plain pointers and read the items anew at each call, so they
    // must not be called after the document is gone. They list the items in the order they were
    // made, and not in the order of a selection set, so that results can be compared as vectors.
    switch (method) {
    case EM_BODY: {
        MetaBody* a = addBody(doc, b2Vec2(0, 0), QStringLiteral("crate"), "dynamic");
        MetaBody* b = addBody(doc, b2Vec2(3, 0), QStringLiteral("floor"), "static");
        return [a, b] { return QVector<int>{a->getB2Body()->GetType(), b->getB2Body()->GetType()}; };
    }
    case EM_FIXTURE: {
        // The types that differ are those of two shapes in one fixture. Two fixtures would not do,
        // since the panel lists no shapes when more than one fixture is selected.
        MetaBody* body = addBody(doc, b2Vec2(0, 0), QStringLiteral("crate"), "dynamic",
                                 R"([{"type":"polygon"},{"type":"circle","radius":0.5}])");
        ItemSet<MetaItem> fixtures;
        doc->getMetaFixturesForBody(body, fixtures);
        auto* f = qobject_cast<MetaFixture*>(*fixtures.begin());
        return [f] { return QVector<int>{f->getShape(0)->getType(), f->getShape(1)->getType()}; };
    }
    case EM_SAMPLER: {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        MetaSampler* sampler = doc->addSampler(b2Vec2(0, 0));
        sampler->addPath(MSPT_POLYGON);
        sampler->addPath(MSPT_CIRCLE);
        g_enableCommandRecording = recording;
        return [sampler] { return QVector<int>{sampler->getPath(0)->getType(), sampler->getPath(1)->getType()}; };
    }
    case EM_IMAGE: {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        MetaImage* a = doc->addImage(QString(), b2Vec2(0, 0));
        MetaImage* b = doc->addImage(QString(), b2Vec2(3, 0));
        g_enableCommandRecording = recording;
        a->setFilter(0);
        b->setFilter(1);
        return [a, b] { return QVector<int>{a->getFilter(), b->getFilter()}; };
    }
    default:
        // An empty function, which must not be called; each method used by the tests' data has a
        // case above.
        return {};
    }
}

// A scene of every kind, each kind counted differently: three bodies (the
// middle one with two fixtures, so four fixtures), two joints, and one
// image, sampler and object. Made without a step.
void addEveryKind(EditorDocument* doc)
{
    addBody(doc, b2Vec2(-3, 0), QStringLiteral("left"));
    const bool recording = g_enableCommandRecording;
    g_enableCommandRecording = false;
    // The middle body is a unit square cut into a left and a right half, one fixture for each,
    // with densities 1 and 2.
    doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","name":"middle","position":{"x":0,"y":0},"fixture":[)"
                                    R"({"density":1,"vertices":{"x":[-0.5,0,0,-0.5],"y":[-0.5,-0.5,0.5,0.5]},)"
                                    R"("shapes":[{"type":"polygon"}]},)"
                                    R"({"density":2,"vertices":{"x":[0,0.5,0.5,0],"y":[-0.5,-0.5,0.5,0.5]},)"
                                    R"("shapes":[{"type":"polygon"}]}]})"));
    doc->reconstructB2Fixtures();
    g_enableCommandRecording = recording;
    addBody(doc, b2Vec2(3, 0), QStringLiteral("right"));
    g_enableCommandRecording = false;
    // Body numbers start at 1 in the order of adding, so this joins left to middle. The anchors
    // meet: left stands at -3 and its anchor at -3 + 1.5 = -1.5, the middle body's at 0 - 1.5 =
    // -1.5.
    doc->addJoint(-1, QStringLiteral(R"({"type":"revolute","name":"l","bodyA":1,"bodyB":2,)"
                                     R"("anchorA":{"x":1.5,"y":0},"anchorB":{"x":-1.5,"y":0}})"));
    // Joins middle to right from centre to centre; the length of 3 is the distance between them,
    // from 0 to 3.
    doc->addJoint(-1, QStringLiteral(R"({"type":"distance","name":"r","bodyA":2,"bodyB":3,)"
                                     R"("anchorA":{"x":0,"y":0},"anchorB":{"x":0,"y":0},"length":3})"));
    doc->addImage(QString(), b2Vec2(0, 3));
    doc->addSampler(b2Vec2(0, -3));
    doc->addObject(-1, QStringLiteral(R"({"name":"placed"})"));
    g_enableCommandRecording = recording;
}

// The paths at which two JSON values differ, each with both values
// ("(none)" for a key one of them lacks).
void jsonDifferences(const Json::Value& a, const Json::Value& b, const QString& path, QStringList& out)
{
    if (a.isObject() && b.isObject()) {
        // The keys of both objects go into one ordered set, so a key that just one side has is not
        // missed and the differences come out in a steady order.
        std::set<std::string> keys;
        for (const std::string& key : a.getMemberNames())
            keys.insert(key);
        for (const std::string& key : b.getMemberNames())
            keys.insert(key);
        const auto text = [](const Json::Value& object, const std::string& key) {
            return object.isMember(key) ? QString::fromStdString(object[key].toStyledString()).trimmed()
                                        : QStringLiteral("(none)");
        };
        for (const std::string& key : keys) {
            const QString inner = path + QLatin1Char('/') + QString::fromStdString(key);
            // A key missing on one side is reported once with its whole value, without going into
            // it. A missing object with ten members is therefore one difference and not ten.
            if (!a.isMember(key) || !b.isMember(key))
                out << inner + QStringLiteral(": ") + text(a, key) + QStringLiteral(" / ") + text(b, key);
            else
                jsonDifferences(a[key], b[key], inner, out);
        }
    } else if (a.isArray() && b.isArray() && a.size() == b.size()) {
        // Arrays of the same length are compared entry by entry, with the place as a part of the
        // path: {"x":[1,2]} against {"x":[1,3]} gives "/x/1: 2 / 3". Arrays of different lengths
        // fall to the last branch and are reported as one difference, both in full.
        for (Json::ArrayIndex i = 0; i < a.size(); i++)
            jsonDifferences(a[i], b[i], path + QLatin1Char('/') + QString::number(i), out);
    } else if (!(a == b)) {
        out << path + QStringLiteral(": ") + QString::fromStdString(a.toStyledString()).trimmed()
                   + QStringLiteral(" / ") + QString::fromStdString(b.toStyledString()).trimmed();
    }
}

// Where two scene files differ, key by key; empty when they hold the same.
QStringList sceneFileDifferences(const QString& first, const QString& second)
{
    Json::Value a;
    Json::Value b;
    std::string errors;
    // A file that cannot be parsed gives one entry with the parser's message and not an empty
    // list, because callers take an empty list to mean that the files hold the same.
    if (!parseJson(windowtest::fileBytes(first).toStdString(), a, errors)
        || !parseJson(windowtest::fileBytes(second).toStdString(), b, errors))
        return {QStringLiteral("not a scene: ") + QString::fromStdString(errors)};
    QStringList out;
    jsonDifferences(a, b, QString(), out);
    return out;
}

} // namespace

// Each test gets a main window of its own from init(). Most build a document without undo steps,
// show it with open(), select items and then work the panel through type(), tick() or the widgets
// in its cells. What is checked is usually threefold: the item or the saved scene, the undo stack,
// and the text the panel shows afterwards. Selecting can be an undo step itself, so counts are
// taken after the selection and compared relative to that.
class TstInspectorWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    // A view showing 11.25 units around (0, 0).
    EditorView* open(EditorDocument* doc) { return m_window->showSceneScaled(doc, QSize(520, 420), 32); }

    // Looked up by object name at each call; null if the window has no such view, which init()
    // checks before a test starts.
    InspectorTableView* panel()
    {
        return m_window->findChild<InspectorTableView*>(QStringLiteral("inspectorTableView"));
    }

    // The cell of the row named name (searched through the groups too).
    QModelIndex row(const QString& name, int column = 1)
    {
        return windowtest::rowNamed(panel()->model(), name, column);
    }

    // Clicks the check box of the row named name.
    void tick(const QString& name)
    {
        const QModelIndex index = row(name);
        QVERIFY(index.isValid());
        panel()->scrollTo(index);
        // The check box fills just a part of the cell and its place depends on the style, so the
        // style is asked for the rectangle, with an option that says the cell has an indicator.
        QStyleOptionViewItem option;
        option.initFrom(panel()->viewport());
        option.rect = panel()->visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = panel()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, panel());
        QTest::mouseClick(panel()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCoreApplication::processEvents();
    }

    // Saves a copy of the active scene as the file named, as File > Save a copy does.
    void saveACopy(const QString& path)
    {
        // The answer has to be waiting before the action is triggered, because the action asks for
        // the path while it runs. The path must be one that does not exist yet: the wait below
        // ends as soon as a file is there, and an older file would end it at once.
        windowtest::SaveAnswers dialogs;
        dialogs.answers << path;
        m_window->form()->action_SaveACopy->trigger();
        QTRY_VERIFY(QFileInfo::exists(path));
    }

    void clickCell(const QModelIndex& index)
    {
        // A failure here ends this helper and not the test that called it, as with the other
        // helpers that verify something.
        QVERIFY(index.isValid());
        panel()->scrollTo(index);
        QTest::mouseClick(panel()->viewport(), Qt::LeftButton, Qt::NoModifier, panel()->visualRect(index).center());
    }

    // Clicks the value cell and types into the line edit it opens.
    void type(const QString& name, const QString& text, Qt::Key end = Qt::Key_Return)
    {
        // The cell's editor is taken from the keyboard focus, so the main window has to be active;
        // that is why tests wait for it after a message box has closed.
        clickCell(row(name));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(edit, qPrintable(name));
        // Selecting the text and pressing Backspace empties the cell explicitly, so an empty text
        // typed here really clears it. With one key press in the editor, even a cell that opened
        // empty has been touched.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
        QCoreApplication::processEvents();
    }

    // Notches of the wheel (down when negative) at the widget's point, as a
    // mouse's wheel comes from the window system: to the widget under the
    // pointer, then up to its parents until one takes it.
    static void wheel(QWidget* widget, QPoint pos, int notches)
    {
        // One notch of a usual mouse wheel is 120 units, so -1 gives a vertical delta of -120,
        // which scrolls down.
        QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Marks the event as coming from the window system, which an event built in code otherwise
        // does not claim to be. It is then passed to the application itself, so delivery is
        // finished when the call returns.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
        QCoreApplication::processEvents();
    }

    // The panel lower than its rows, so that it scrolls.
    void shortPanel()
    {
        auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("inspectorDockWidget"));
        // init() makes the dock 700 high; 170 is less than the rows need. The new size takes
        // effect with the layout, so the test waits until the scroll bar has a range to move in.
        m_window->resizeDocks({dock}, {170}, Qt::Vertical);
        QTRY_VERIFY(panel()->verticalScrollBar()->maximum() > 0);
    }

    QMessageBox* visibleBox()
    {
        // A closed box can still be a child of the window, so finding one is not enough and its
        // visibility is asked too. Null means that no box is showing.
        for (QMessageBox* box : m_window->findChildren<QMessageBox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }

    // Answers the question box with Yes as soon as it shows.
    static void answerYes(bool* asked)
    {
        // While no message box is the active modal window, the function schedules itself again
        // from the event loop, so it can be started before the action that brings up the question.
        // The flag is written through a pointer and has to outlive the pending calls. It is set
        // before the click, since the click lets the waiting code go on.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, [asked] { answerYes(asked); });
            return;
        }
        *asked = true;
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    }

    void screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        // An unset or empty variable means the current folder. The dock is grabbed and not the
        // table alone.
        const QString folder = qEnvironmentVariableIsEmpty("KELP_SCREENSHOT_DIR")
                                   ? QDir::currentPath()
                                   : qEnvironmentVariable("KELP_SCREENSHOT_DIR");
        auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("inspectorDockWidget"));
        QVERIFY(dock);
        const QPixmap shot = dock->grab();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QDir(folder).filePath(name)));
    }

private slots:
    void init()
    {
        // The globals are set for each test, because they outlive the window and another test may
        // have left them changed. Recording is on so that edits make undo steps, and angles are in
        // degrees, as the tests type them.
        g_enableCommandRecording = true;
        g_angleDisplayDegrees = true;
        g_showTip_bodyMassChangesFixtureDensity = false;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1100, 760)));
        QVERIFY(m_window->ready());
        QVERIFY(panel());
        // Room for every row of a body in the screenshots.
        auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("inspectorDockWidget"));
        m_window->resizeDocks({dock}, {340}, Qt::Horizontal);
        m_window->resizeDocks({dock}, {700}, Qt::Vertical);
    }
    void cleanup()
    {
        m_window.reset();
        // The window's global pointer must be cleared when the window goes, or the next test would
        // start with a pointer to a window that no longer exists.
        QCOMPARE(g_mainWindow, nullptr);
    }

    // Follows two bodies through one long session: a click in the view, edits of one body, a
    // refused input, then both bodies together. Each part builds on the state the part before it
    // left, such as the crate's angle of 90 degrees, so the order of the blocks matters.
    void bodiesClickedAndEditedInThePanel()
    {
        auto* doc = new EditorDocument;
        MetaBody* crate = addBody(doc, b2Vec2(0, 0), QStringLiteral("crate"));
        MetaBody* barrel = addBody(doc, b2Vec2(3, 0), QStringLiteral("barrel"));
        EditorView* view = open(doc);
        // With nothing selected the panel may be disabled or just empty; either counts as showing
        // no properties.
        QVERIFY(!panel()->isEnabled() || panel()->model()->rowCount() == 0);
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("1 body selected"));
        QVERIFY(panel()->isEnabled());
        QCOMPARE(row("Name").data().toString(), QStringLiteral("crate"));
        QUndoStack* undo = doc->getUndoStack();
        // Taken after the click, because selecting a body has already put a step on the stack.
        const int steps = undo->count();

        // 90 in the Angle cell turns the body a quarter, in one step.
        type(QStringLiteral("Angle"), QStringLiteral("90"));
        QCOMPARE(crate->getB2Body()->GetAngle(), 1.5707964f);
        QCOMPARE(barrel->getB2Body()->GetAngle(), 0.0f);
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(row("Angle").data().toString(), QStringLiteral("90 degrees"));
        QVERIFY(doc->hasUnsavedChanges());
        screenshot(QStringLiteral("inspector-window-body.png"));

        // Input that is not a pair: the box, and nothing changed.
        type(QStringLiteral("Position"), QStringLiteral("abc"));
        QTRY_VERIFY(visibleBox());
        QMessageBox* box = visibleBox();
        QCOMPARE(box->windowTitle(), QStringLiteral("Invalid input"));
        QCOMPARE(box->text(), QStringLiteral("The property could not be set with this input:\n\nabc\n\n"
                                             "Please enter two numbers separated by a comma."));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!visibleBox());
        // The next cell is found through the keyboard focus, which comes back to the main window
        // only once the box is closed and the window is active again.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(crate->getB2Body()->GetPosition(), b2Vec2(0, 0));
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(row("Position").data().toString(), QStringLiteral("0, 0"));

        // The second body added as the item list adds it: mixed names, angles and positions.
        ItemSet<MetaItem> second{barrel};
        view->changeSelectionStatusOfItems(second, true);
        // Selecting is a step of its own.
        const int selected = undo->count();
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("2 bodies selected"));
        QCOMPARE(row("Name").data().toString(), QStringLiteral("(multiple)"));
        QCOMPARE(row("Angle").data().toString(), QStringLiteral("(multiple)"));
        // Both bodies are dynamic, so the type is not mixed: the cell gives the common value where
        // name and angle give "(multiple)".
        QCOMPARE(row("Type").data(Qt::EditRole).toString(), QStringLiteral("dynamic"));
        panel()->scrollToTop();
        screenshot(QStringLiteral("inspector-window-mixed.png"));

        // Arrowing down through the mixed Name cell and the rows below renames nothing.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        clickCell(row("Name"));
        // Waits for the name cell's editor to take the keyboard; on failure the message names the
        // class of the widget that has it instead, or "none".
        QTRY_VERIFY2(qobject_cast<QLineEdit*>(QApplication::focusWidget()),
                     QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        for (int i = 0; i < 12; i++) {
            // Each row may have an editor of its own, so the widget that gets the next key is
            // looked up every time. The Escape after the loop leaves the last cell without
            // committing it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(doc->getNameOfItem(crate), QStringLiteral("crate"));
        QCOMPARE(doc->getNameOfItem(barrel), QStringLiteral("barrel"));
        // The angles differ too, 1.5707964 and 0, so an empty mixed Angle cell committed in
        // passing would show up here as well as in the names.
        QCOMPARE(crate->getB2Body()->GetAngle(), 1.5707964f);
        QCOMPARE(barrel->getB2Body()->GetAngle(), 0.0f);
        QCOMPARE(undo->count(), selected);
        QVERIFY(!visibleBox());

        // A tick in the Bullet check box sets both bodies, one step.
        const QModelIndex bullet = row("Bullet");
        QStyleOptionViewItem option;
        option.initFrom(panel()->viewport());
        option.rect = panel()->visualRect(bullet);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect tick = panel()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, panel());
        QTest::mouseClick(panel()->viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
        QCoreApplication::processEvents();
        // Both bodies change, but the stack grows by one: an edit of several items is a single
        // step.
        QVERIFY(crate->getB2Body()->IsBullet() && barrel->getB2Body()->IsBullet());
        QCOMPARE(undo->count(), selected + 1);
        QCOMPARE(row("Bullet").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // "static" chosen from the Type combo box's list.
        auto* types = qobject_cast<QComboBox*>(panel()->indexWidget(row("Type")));
        QVERIFY(types);
        // Clicked open, then the first entry taken with the keys.
        QTest::mouseClick(types, Qt::LeftButton);
        QTRY_VERIFY(types->view()->isVisible());
        QTest::keyClick(types->view(), Qt::Key_Home);
        QTest::keyClick(types->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(crate->getB2Body()->GetType(), b2_staticBody);
        QCOMPARE(barrel->getB2Body()->GetType(), b2_staticBody);
        QCOMPARE(undo->count(), selected + 2);
        QCOMPARE(row("Type").data().toString(), QStringLiteral("static"));

        // Undo takes the type back on both bodies.
        undo->undo();
        QCoreApplication::processEvents();
        QCOMPARE(crate->getB2Body()->GetType(), b2_dynamicBody);
        QCOMPARE(barrel->getB2Body()->GetType(), b2_dynamicBody);
    }

    // A Type or Filter box over items that differ shows no entry, only
    // "(multiple)". Opening and closing its list, Return and Tab on it and a
    // rebuild of the panel change nothing; an entry picked goes to every
    // item in one step, and undo gives each item its own value back.
    void mixedTypeBoxes_data()
    {
        // "before" lists the items' values in the order itemsOfDifferentTypes() gives them. "pick"
        // is both the place of an entry in the box's list and the value the items hold once it is
        // picked: kinematic is entry 1 of static, kinematic, dynamic and also the engine's number
        // for it.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVector<int>>("before");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("picked");
        const QString type = QStringLiteral("Type");
        QTest::newRow("body type") << int(EM_BODY) << type << QVector<int>{b2_dynamicBody, b2_staticBody}
                                   << int(b2_kinematicBody) << QStringLiteral("kinematic");
        QTest::newRow("shape type") << int(EM_FIXTURE) << type << QVector<int>{MFST_POLYGON, MFST_CIRCLE}
                                    << int(MFST_LINE) << QStringLiteral("Line");
        QTest::newRow("path type") << int(EM_SAMPLER) << type << QVector<int>{MSPT_POLYGON, MSPT_CIRCLE}
                                   << int(MSPT_LOOP) << QStringLiteral("Loop");
        // The second image already has filter 1, so the pick changes the first alone. Undo must
        // then give 0 back to one and leave 1 on the other, where a single shared old value would
        // be wrong for one of them.
        QTest::newRow("image filter") << int(EM_IMAGE) << QStringLiteral("Filter") << QVector<int>{0, 1} << 1
                                      << QStringLiteral("Linear");
    }
    void mixedTypeBoxes()
    {
        QFETCH(int, method);
        QFETCH(QString, name);
        QFETCH(QVector<int>, before);
        QFETCH(int, pick);
        QFETCH(QString, picked);
        auto* doc = new EditorDocument;
        const std::function<QVector<int>()> values = itemsOfDifferentTypes(doc, _editMethod(method));
        EditorView* view = open(doc);
        view->setEditMethod(_editMethod(method));
        // Ctrl+A in the canvas selects what the current edit method works on, so the method is set
        // first. The test then waits for the named row to appear in the panel.
        m_window->pressKey(Qt::Key_A, Qt::ControlModifier, view->getCanvas());
        QTRY_VERIFY(row(name).isValid());
        QCOMPARE(values(), before);
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();

        // Fetched anew at each use, because a rebuild of the panel replaces the widgets in its
        // cells and a kept pointer would be left behind.
        const auto box = [&] { return qobject_cast<QComboBox*>(panel()->indexWidget(row(name))); };
        // The box and the model have to agree: no current entry, no text, the placeholder in view,
        // and the same "(multiple)" from the cell's data. An index of 0 here would show the first
        // type as if the items had it.
        const auto showsMultiple = [&] {
            QComboBox* b = box();
            return b && b->currentIndex() == -1 && b->currentText().isEmpty()
                   && b->placeholderText() == QStringLiteral("(multiple)")
                   && row(name).data().toString() == QStringLiteral("(multiple)");
        };
        // Comparing the values alone would miss a step that writes back what was already there, so
        // the length of the undo stack is compared too.
        const auto unchanged = [&] { return values() == before && undo->count() == steps; };
        QVERIFY(showsMultiple());
        panel()->scrollTo(row(name));
        QTRY_VERIFY(box() && box()->isVisible());
        const QString tag = QLatin1String(QTest::currentDataTag());
        screenshot(QStringLiteral("inspector-window-mixed-%1.png").arg(QString(tag).replace(' ', '-')));
        // The text is painted, not only held: some styles of Qt 5.15 paint none.
        const QImage shown = box()->grab().toImage();
        box()->setPlaceholderText(QStringLiteral("(other)"));
        const QImage other = box()->grab().toImage();
        box()->setPlaceholderText(QStringLiteral("(multiple)"));
        QVERIFY(shown != other);

        // The list opened and closed without a pick.
        QTest::mouseClick(box(), Qt::LeftButton);
        QTRY_VERIFY(box()->view()->isVisible());
        QTest::keyClick(box()->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box()->view()->isVisible());
        QVERIFY(unchanged());
        QVERIFY(showsMultiple());

        // Return commits the box to the model, Tab commits it and moves on.
        QSignalSpy commits(panel()->itemDelegate(), &QAbstractItemDelegate::commitData);
        QComboBox* focused = box();
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(commits.count() >= 2);
        QVERIFY(unchanged());
        QVERIFY(showsMultiple());

        // The panel rebuilt, as after any change, makes new boxes.
        view->getPropertyInspector()->generateItemPropertyTree();
        QCoreApplication::processEvents();
        QVERIFY(unchanged());
        QTRY_VERIFY(showsMultiple());

        // An entry picked from the list: every item, one step.
        panel()->scrollTo(row(name));
        QTRY_VERIFY(box() && box()->isVisible());
        QTest::mouseClick(box(), Qt::LeftButton);
        QTRY_VERIFY(box()->view()->isVisible());
        // Home goes to entry 0 whatever was current, then Down is pressed "pick" times: once for
        // kinematic, so Return takes entry 1.
        QTest::keyClick(box()->view(), Qt::Key_Home);
        for (int i = 0; i < pick; i++)
            QTest::keyClick(box()->view(), Qt::Key_Down);
        QTest::keyClick(box()->view(), Qt::Key_Return);
        // The expected vector is as long as the old one and filled with the picked value, so an
        // item left out of the edit shows up.
        QTRY_COMPARE(values(), QVector<int>(before.size(), pick));
        QCOMPARE(undo->count(), steps + 1);
        QTRY_COMPARE(row(name).data().toString(), picked);
        QTRY_VERIFY(box() && box()->currentText() == picked);

        // Undo: each item holds its own value again, and the box says so.
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
        QTRY_COMPARE(values(), before);
        // An undone step stays on the stack for redo: the count remains steps + 1 while the index
        // goes back to steps.
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(undo->index(), steps);
        QTRY_VERIFY(showsMultiple());
    }

    // A wheel passing over a box nobody clicked changes nothing and scrolls
    // the panel; clicked into, the box takes the wheel: one notch, one step
    // (from "(multiple)", the first entry for every item).
    void wheelOverBoxes_data() { mixedTypeBoxes_data(); }
    void wheelOverBoxes()
    {
        QFETCH(int, method);
        QFETCH(QString, name);
        QFETCH(QVector<int>, before);
        auto* doc = new EditorDocument;
        const std::function<QVector<int>()> values = itemsOfDifferentTypes(doc, _editMethod(method));
        EditorView* view = open(doc);
        view->setEditMethod(_editMethod(method));
        m_window->pressKey(Qt::Key_A, Qt::ControlModifier, view->getCanvas());
        QTRY_VERIFY(row(name).isValid());
        shortPanel();
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();
        const auto box = [&] { return qobject_cast<QComboBox*>(panel()->indexWidget(row(name))); };

        // One notch down and one up, each with the box scrolled to the middle, so that the pointer
        // is over it and the panel has room to move where it can.
        for (int notches : {-1, 1}) {
            panel()->scrollTo(row(name), QAbstractItemView::PositionAtCenter);
            QTRY_VERIFY(box() && box()->isVisible());
            QScrollBar* bar = panel()->verticalScrollBar();
            const int scrolled = bar->value();
            // At an end of its range the bar cannot move further that way, for example upward from
            // 0. In that case the test checks only that no value changed.
            const bool canScroll = notches < 0 ? scrolled < bar->maximum() : scrolled > 0;
            wheel(box(), box()->rect().center(), notches);
            QCOMPARE(values(), before);
            QCOMPARE(undo->count(), steps);
            QVERIFY(!visibleBox());
            QCOMPARE(row(name).data().toString(), QStringLiteral("(multiple)"));
            if (canScroll)
                QVERIFY2(bar->value() != scrolled, qPrintable(QString::number(notches)));
        }
        const QString tag = QLatin1String(QTest::currentDataTag());
        screenshot(QStringLiteral("inspector-window-wheel-%1.png").arg(QString(tag).replace(' ', '-')));

        // The first shape type, a circle, needs a radius the polygon has not.
        if (method == EM_FIXTURE)
            return;
        panel()->scrollTo(row(name), QAbstractItemView::PositionAtCenter);
        QTRY_VERIFY(box() && box()->isVisible());
        // Opening the list and closing it with Escape is the way to give the box the keyboard
        // without choosing anything. The focus is waited for before the wheel turns, since it
        // decides whether the box or the panel takes the notch.
        QTest::mouseClick(box(), Qt::LeftButton);
        QTRY_VERIFY(box()->view()->isVisible());
        QTest::keyClick(box()->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box()->view()->isVisible());
        QTRY_VERIFY(box()->hasFocus());
        QCOMPARE(values(), before);
        wheel(box(), box()->rect().center(), -1);
        // From no entry, index -1, one notch down leads to entry 0, so both items end up with
        // value 0, in one step.
        QTRY_COMPARE(values(), QVector<int>(before.size(), 0));
        QCOMPARE(undo->count(), steps + 1);
        undo->undo();
        QTRY_COMPARE(values(), before);
    }

    // Clicked, a box takes the wheel and the arrow keys until the keyboard
    // leaves it, however its list was closed, though every step rebuilds the
    // panel: one notch or key, one step of the value and one undo step; each
    // undo takes one back.
    void wheelAndArrowsAfterAClick_data()
    {
        // Three kinds of box, each with its list closed in two ways: by Escape, or by Return on
        // the entry already shown. Neither may count as a change, and after both the box must keep
        // the keyboard.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pickShown");
        for (bool pickShown : {false, true}) {
            const char* closed = pickShown ? "the shown entry picked" : "the list closed";
            QTest::addRow("body type, %s", closed) << int(EM_BODY) << QStringLiteral("Type") << pickShown;
            QTest::addRow("path type, %s", closed) << int(EM_SAMPLER) << QStringLiteral("Type") << pickShown;
            QTest::addRow("image filter, %s", closed) << int(EM_IMAGE) << QStringLiteral("Filter") << pickShown;
        }
    }
    void wheelAndArrowsAfterAClick()
    {
        QFETCH(int, method);
        QFETCH(QString, name);
        QFETCH(bool, pickShown);
        auto* doc = new EditorDocument;
        // One item: its box shows its value.
        MetaItem* item = nullptr;
        // A std::function, because each branch below assigns a lambda of a different type. It
        // reads the item itself, so the test compares what was stored and not what the box claims.
        std::function<int()> value;
        {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            if (method == EM_BODY) {
                MetaBody* body = addBody(doc, b2Vec2(0, 0), QStringLiteral("crate"), "dynamic");
                item = body;
                value = [body] { return int(body->getB2Body()->GetType()); };
            } else if (method == EM_SAMPLER) {
                MetaSampler* sampler = doc->addSampler(b2Vec2(0, 0));
                sampler->addPath(MSPT_CIRCLE);
                item = sampler;
                value = [sampler] { return int(sampler->getPath(0)->getType()); };
            } else {
                MetaImage* image = doc->addImage(QString(), b2Vec2(0, 0));
                item = image;
                value = [image] { return image->getFilter(); };
            }
        }
        EditorView* view = open(doc);
        view->setEditMethod(_editMethod(method));
        ItemSet<MetaItem> selected{item};
        view->changeSelectionStatusOfItems(selected, true);
        QTRY_VERIFY(row(name).isValid());
        shortPanel();
        const auto box = [&] { return qobject_cast<QComboBox*>(panel()->indexWidget(row(name))); };
        panel()->scrollTo(row(name), QAbstractItemView::PositionAtCenter);
        QTRY_VERIFY(box() && box()->isVisible());
        const int start = value();
        // The place of the current entry equals the item's value, and the steps below rely on that
        // when they compare both with the same number.
        QCOMPARE(box()->currentIndex(), start);
        QVERIFY(box()->count() >= 2);
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();

        QTest::mouseClick(box(), Qt::LeftButton);
        QTRY_VERIFY(box()->view()->isVisible());
        QTest::keyClick(box()->view(), pickShown ? Qt::Key_Return : Qt::Key_Escape);

        QTRY_VERIFY(!box()->view()->isVisible());
        QCOMPARE(value(), start);
        QCOMPARE(undo->count(), steps);

        // Away from the ends, so that each step changes the value: a notch
        // up and the Up key go one entry back, Down one on.
        struct Step
        {
            int notches;
            Qt::Key key;
            int change;
        };
        // Starting at entry 0, the values go 1, 0, 1. Starting at 2, as the dynamic body does,
        // they go 1, 2, 1. Either way no move runs against an end of the list, where it would
        // change nothing and make no undo step.
        const std::vector<Step> stepsToTake = start == 0 ? std::vector<Step>{{-1, Qt::Key_unknown, 1},
                                                                             {0, Qt::Key_Up, -1},
                                                                             {0, Qt::Key_Down, 1}}
                                                         : std::vector<Step>{{1, Qt::Key_unknown, -1},
                                                                             {0, Qt::Key_Down, 1},
                                                                             {0, Qt::Key_Up, -1}};
        QVector<int> shown{start};
        for (const Step& step : stepsToTake) {
            // The step before has rebuilt the panel, so this may be a new widget. It has to have
            // been given the keyboard again, or the next notch or key would go elsewhere.
            QTRY_VERIFY(box() && box()->hasFocus());
            if (step.notches)
                wheel(box(), box()->rect().center(), step.notches);
            else
                QTest::keyClick(m_window->windowHandle(), step.key);
            shown.append(shown.last() + step.change);
            QTRY_COMPARE(value(), shown.last());
            // The list of shown values starts with one entry and grows by one per step. After the
            // first step it has two, and the stack must hold steps + 1.
            QCOMPARE(undo->count(), steps + shown.size() - 1);
            QTRY_COMPARE(box()->currentIndex(), shown.last());
        }
        const QString tag = QLatin1String(QTest::currentDataTag());
        screenshot(QStringLiteral("inspector-window-clicked-%1.png").arg(QString(tag).replace(' ', '-').remove(',')));
        // Ctrl+Z, the keyboard still in the box.
        while (shown.size() > 1) {
            // Drops the newest value first, so the last one left is what undo has to bring back.
            // With values 2, 1, 2, 1 the first undo must give 2, at index steps + 2.
            shown.removeLast();
            m_window->pressKey(Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(value(), shown.last());
            QCOMPARE(undo->index(), steps + shown.size() - 1);
            QTRY_COMPARE(box()->currentIndex(), shown.last());
        }
        QCOMPARE(undo->index(), steps);

        // The keyboard elsewhere: the box lets the wheel scroll the panel again.
        m_window->pressKey(Qt::Key_Escape, Qt::NoModifier, view->getCanvas());
        QTRY_VERIFY(!box()->hasFocus());
        // The notch turns in the direction that would change the value if the box took it: down
        // from entry 0, up from any other. A notch against an end of the list would prove nothing.
        wheel(box(), box()->rect().center(), start == 0 ? -1 : 1);
        QCOMPARE(value(), start);
        QCOMPARE(undo->index(), steps);
    }

    // The sliders of a path take the wheel only with the keyboard focus too.
    void wheelOverSliders()
    {
        // One sampler with one path, so there is a single "Min angle" row to find. The same notch
        // is sent to its slider twice: without the keyboard it must leave the path and the undo
        // stack alone, with it the angle must grow.
        auto* doc = new EditorDocument;
        MetaSampler* sampler;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            sampler = doc->addSampler(b2Vec2(0, 0));
            sampler->addPath(MSPT_POLYGON);
            g_enableCommandRecording = recording;
        }
        EditorView* view = open(doc);
        ItemSet<MetaItem> samplers{sampler};
        doc->selectItems(samplers, ST_REPLACE, MetaItem::MIT_SAMPLER);
        view->setEditMethod(EM_SAMPLER);
        QTRY_VERIFY(row("Min angle").isValid());
        shortPanel();
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();
        // The slider sits inside the cell's widget, not directly in the cell, so it is searched
        // for among the children. Null is returned while the cell has no widget, which lets
        // QTRY_VERIFY wait for it.
        const auto slider = [&]() -> QSlider* {
            QWidget* cell = panel()->indexWidget(row("Min angle"));
            return cell ? cell->findChild<QSlider*>() : nullptr;
        };
        panel()->scrollTo(row("Min angle"), QAbstractItemView::PositionAtCenter);
        QTRY_VERIFY(slider() && slider()->isVisible());
        QCOMPARE(sampler->getPath(0)->getMinAngle(), 0);
        wheel(slider(), slider()->rect().center(), 1);
        QCOMPARE(slider()->value(), 0);
        QCOMPARE(sampler->getPath(0)->getMinAngle_tracking(), 0);
        QCOMPARE(undo->count(), steps);

        slider()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(slider()->hasFocus());
        wheel(slider(), slider()->rect().center(), 1);
        // How far one notch moves a slider depends on the wheel settings, so the test asks for
        // more than 0 and not for an exact angle. The step is waited for separately, since it may
        // be pushed after the value has changed.
        QTRY_VERIFY(sampler->getPath(0)->getMinAngle() > 0);
        QTRY_COMPARE(undo->count(), steps + 1);
    }

    void colourChosenInTheDialog()
    {
        auto* doc = new EditorDocument;
        EditorView* view = open(doc);
        MetaImage* image;
        {
            // The image is added without recording. The step count is read after the selection,
            // just before the click, so the one step expected below is the colour alone.
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            image = doc->addImage(QString(), b2Vec2(0, 0));
            g_enableCommandRecording = recording;
        }
        QVERIFY(image);
        ItemSet<MetaItem> images{image};
        doc->selectItems(images, ST_REPLACE, MetaItem::MIT_IMAGE);
        view->setEditMethod(EM_IMAGE);
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("1 image selected"));
        auto* cell = qobject_cast<ColorEditWidget*>(panel()->indexWidget(row("Color tint")));
        QVERIFY(cell);
        bool answered = false;
        // Searches the open top-level windows for the colour dialog and tries again after 20 ms if
        // it is not up yet. It is scheduled ahead of the click, as the click may return only when
        // the dialog is done. The function refers to itself by reference, so it must stay in scope
        // until the dialog has been answered.
        std::function<void()> answer = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible()) {
                    dialog->setCurrentColor(QColor(255, 64, 0, 255));
                    dialog->accept();
                    answered = true;
                    return;
                }
            }
            QTimer::singleShot(20, answer);
        };
        QTimer::singleShot(20, answer);
        const int steps = doc->getUndoStack()->count();
        QTest::mouseClick(cell->setColorButton(), Qt::LeftButton);
        QTRY_VERIFY(answered);
        QCOMPARE(image->getColorTint(), QColor(255, 64, 0, 255));
        QCOMPARE(doc->getUndoStack()->count(), steps + 1);
        // For editing, the colour reads as red, green, blue and alpha separated by commas, with no
        // spaces.
        QCOMPARE(row("Color tint").data(Qt::EditRole).toString(), QStringLiteral("255,64,0,255"));
    }

    // The world's iteration cells take counts a step can do in bounded time:
    // one past the bound is refused with its range, and the scene keeps its count.
    void iterationCountsTypedIntoTheWorldsCells()
    {
        auto* doc = new EditorDocument;
        addBody(doc, b2Vec2(0, 0), QStringLiteral("crate"));
        open(doc);
        Ui::MainWindow* form = m_window->form();
        // The world needs no selected item; its mode button alone brings up the rows.
        QTest::mouseClick(form->editorViewToolBar->widgetForAction(form->actionEdit_world), Qt::LeftButton);
        QTRY_VERIFY(row("Velocity iterations").isValid());
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();

        // 1000 is the bound itself and must be taken; the allowed range includes both its ends.
        type(QStringLiteral("Velocity iterations"), QStringLiteral("1000"));
        QCOMPARE(doc->getVelocityIterations(), 1000);
        QCOMPARE(undo->count(), steps + 1);

        // Two thousand million still fits a 32-bit int, whose largest value is 2147483647. The
        // refusal therefore comes from the range and not from a number that could not be read.
        type(QStringLiteral("Velocity iterations"), QStringLiteral("2000000000"));
        QTRY_VERIFY(visibleBox());
        QMessageBox* box = visibleBox();
        QCOMPARE(box->text(), QStringLiteral("The property could not be set with this input:\n\n2000000000\n\n"
                                             "Please enter a whole number from 1 to 1000."));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!visibleBox());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(doc->getVelocityIterations(), 1000);
        QCOMPARE(undo->count(), steps + 1);
        QCOMPARE(row("Velocity iterations").data().toString(), QStringLiteral("1000"));
        undo->undo();
        // Undoing the single accepted edit brings back 8, the count a new document starts with.
        QCOMPARE(doc->getVelocityIterations(), 8);
    }

    // A point past the scene's coordinate limit, typed into any vector cell
    // (the world's gravity first), is refused with the box, as its setter
    // would refuse it, before anything is written: the scene, its history
    // and the cell stay as they were, and the setter warns of nothing.
    void vectorCellsRefusePointsPastTheLimit_data()
    {
        // Each input has one coordinate outside -1e12 to 1e12 and the other inside. The rows vary
        // which coordinate it is, its sign and its size: 1.0001e12 is just past the limit, while
        // 3.4e38 is close to the largest float yet still finite, so a test for infinity alone
        // would let it through.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("input");
        QTest::newRow("gravity") << int(EM_WORLD) << "Gravity" << "0, 3.4e38";
        QTest::newRow("body position") << int(EM_BODY) << "Position" << "1e13, 0";
        QTest::newRow("linear velocity") << int(EM_BODY) << "Linear velocity" << "0, -2e12";
        QTest::newRow("local anchor A") << int(EM_JOINT) << "Anchor A (local)" << "-3.4e38, 0";
        QTest::newRow("local anchor B") << int(EM_JOINT) << "Anchor B (local)" << "0, 1.5e12";
        QTest::newRow("world anchor A") << int(EM_JOINT) << "Anchor A (world)" << "1e13, 1";
        QTest::newRow("world anchor B") << int(EM_JOINT) << "Anchor B (world)" << "1, -1e13";
        QTest::newRow("local axis") << int(EM_JOINT) << "Local axis" << "2e12, 0";
        QTest::newRow("image centre") << int(EM_IMAGE) << "Center" << "0, 3.4e38";
        QTest::newRow("sampler centre") << int(EM_SAMPLER) << "Center" << "3.4e38, 0";
        QTest::newRow("object position") << int(EM_OBJECT) << "Position" << "0, 1.0001e12";
        QTest::newRow("vertex, local") << int(EM_VERTEX) << "Local position" << "0, 3.4e38";
        QTest::newRow("vertex, world") << int(EM_VERTEX) << "World position" << "-1e13, 0";
    }
    void vectorCellsRefusePointsPastTheLimit()
    {
        QFETCH(int, method);
        QFETCH(QString, cell);
        QFETCH(QString, input);
        auto* doc = new EditorDocument;
        MetaBody* left = addBody(doc, b2Vec2(-1, 0), QStringLiteral("left"));
        addBody(doc, b2Vec2(1, 0), QStringLiteral("right"));
        ItemSet<MetaItem> items;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            // Makes the one item the method needs. The joint is prismatic because the "Local axis"
            // row is among the cells tried. Its anchors meet at the origin: -1 + 1 and 1 - 1 are
            // both 0.
            if (method == EM_JOINT)
                items.insert(doc->addJoint(-1, QStringLiteral(
                    R"({"type":"prismatic","name":"slide","bodyA":1,"bodyB":2,"anchorA":{"x":1,"y":0},)"
                    R"("anchorB":{"x":-1,"y":0},"localAxisA":{"x":1,"y":0}})")));
            if (method == EM_IMAGE)
                items.insert(doc->addImage(QString(), b2Vec2(0, 3)));
            if (method == EM_SAMPLER)
                items.insert(doc->addSampler(b2Vec2(0, -3)));
            if (method == EM_OBJECT)
                items.insert(doc->addObject(-1, QStringLiteral(R"({"name":"placed"})")));
            g_enableCommandRecording = recording;
        }
        EditorView* view = open(doc);
        // Each method is selected in its own way: a body by a click on it, the world by its tool
        // bar button, a vertex through the document's vertex selection. The last branch covers
        // joint, image, sampler and object, for which the set was filled above; it reads the first
        // item and needs the set not to be empty.
        if (method == EM_BODY) {
            MainWindowFixture::clickAt(view, b2Vec2(-1, 0));
        } else if (method == EM_WORLD) {
            Ui::MainWindow* form = m_window->form();
            QTest::mouseClick(form->editorViewToolBar->widgetForAction(form->actionEdit_world), Qt::LeftButton);
        } else if (method == EM_VERTEX) {
            ItemSet<MetaItem> fixtures;
            doc->getMetaFixturesForBody(left, fixtures);
            std::set<MetaVertex> vertices{MetaVertex(qobject_cast<MetaFixture*>(*fixtures.begin()), 1)};
            doc->selectVertices(vertices, ST_REPLACE);
            view->setEditMethod(EM_VERTEX);
        } else {
            doc->selectItems(items, ST_REPLACE, MetaItem::type((*items.begin())->itemType()));
            view->setEditMethod(_editMethod(method));
        }
        QTRY_VERIFY(row(cell).isValid());
        // The whole scene is kept as JSON once the selection is in place. Comparing all of it
        // catches a stray change to another item or property, not just to the cell typed into.
        const Json::Value scene = doc->writeMetaworld(QString());
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();
        const QString shown = row(cell).data().toString();

        // Capturing starts here, so warnings from building the scene do not count. A warning after
        // this point would mean that the value got as far as a setter, which is later than the
        // refusal has to come.
        LogCapture log(LL_WARNING);
        type(cell, input);
        QTRY_VERIFY(visibleBox());
        QMessageBox* box = visibleBox();
        QCOMPARE(box->windowTitle(), QStringLiteral("Invalid input"));
        QCOMPARE(box->text(), QStringLiteral("The property could not be set with this input:\n\n%1\n\n"
                                             "Please enter two numbers separated by a comma, each from -1e+12 "
                                             "to 1e+12.")
                                  .arg(input));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!visibleBox());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY2(!log.has("WARNING"), qPrintable(log.text()));
        QVERIFY(doc->writeMetaworld(QString()) == scene);
        QCOMPARE(undo->count(), steps);
        QCOMPARE(row(cell).data().toString(), shown);
    }

    // Limits that would cross on a prismatic joint, a mass for a body
    // without one to set, a cell cleared and a name no item but an image
    // may have are refused with the box saying why, before anything is
    // written: the scene, its history and its redo step stay, and no setter
    // is reached to warn. Each row selects the items named.
    void cellsRefuseWhatNoSetterCanMake_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("why");
        const QString lower = QStringLiteral("The lower limit of a prismatic joint cannot be above its upper limit.");
        const QString upper = QStringLiteral("The upper limit of a prismatic joint cannot be below its lower limit.");
        const QString mass =
            QStringLiteral("Only a dynamic body with fixtures of density above 0 has a mass to set.");
        // The joint "slide" has limits -1 and 1, so a lower limit of 1.5 would pass the upper one,
        // and an upper limit of -2 would fall below the lower.
        QTest::newRow("lower above upper") << int(EM_JOINT) << QStringList{"slide"} << "Lower limit" << "1.5" << lower;
        QTest::newRow("upper below lower") << int(EM_JOINT) << QStringList{"slide"} << "Upper limit" << "-2" << upper;
        // The rail would take it; both are refused.
        QTest::newRow("lower, with a joint taking it")
            << int(EM_JOINT) << QStringList{"rail", "slide"} << "Lower limit" << "1.5" << lower;
        // Three dynamic bodies for which a mass cannot be set: one whose fixture has density 0,
        // one without fixtures, and one whose mass is given by mass data of its own over a fixture
        // of density 0.
        QTest::newRow("fixtures of density 0") << int(EM_BODY) << QStringList{"hollow"} << "Mass" << "5" << mass;
        QTest::newRow("no fixtures") << int(EM_BODY) << QStringList{"bare"} << "Mass" << "5" << mass;
        QTest::newRow("mass data of its own") << int(EM_BODY) << QStringList{"weighed"} << "Mass" << "5" << mass;
        // A static body alone shows no Mass row.
        QTest::newRow("a static body with a dynamic one")
            << int(EM_BODY) << QStringList{"left", "ground"} << "Mass" << "5" << mass;
        // A cell cleared, though it opened empty for items that differ, or a
        // name of blanks alone, which would show as none.
        const QString number = QStringLiteral("Please enter a number.");
        const QString name = QStringLiteral("Only an image may be without a name: please enter one for the %1.");
        // "slide" has a motor speed of 0.5 and "rail" names none, so their values differ and the
        // cell opens empty. Clearing it must be refused like any text that is no number, and not
        // be taken for an untouched cell.
        QTest::newRow("motor speed of two joints, cleared")
            << int(EM_JOINT) << QStringList{"rail", "slide"} << "Motor speed" << "" << number;
        QTest::newRow("name of a joint, cleared")
            << int(EM_JOINT) << QStringList{"slide"} << "Name" << "" << name.arg("joint");
        QTest::newRow("name of two bodies, cleared")
            << int(EM_BODY) << QStringList{"left", "right"} << "Name" << "" << name.arg("body");
        QTest::newRow("name of a body, blanks")
            << int(EM_BODY) << QStringList{"left"} << "Name" << "   " << name.arg("body");
    }
    void cellsRefuseWhatNoSetterCanMake()
    {
        QFETCH(int, method);
        QFETCH(QStringList, selected);
        QFETCH(QString, cell);
        QFETCH(QString, input);
        QFETCH(QString, why);
        auto* doc = new EditorDocument;
        addBody(doc, b2Vec2(-2, 0), QStringLiteral("left"));
        addBody(doc, b2Vec2(2, 0), QStringLiteral("right"));
        addBody(doc, b2Vec2(0, -3), QStringLiteral("ground"), "static");
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            // The fixture shared by "hollow" and "weighed". With a density of 0 it adds no mass,
            // so the mass of 2 checked below can only come from the mass data.
            const QString square = QStringLiteral(R"("fixture":[{"density":0,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                                  R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]}])");
            doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","name":"hollow","position":{"x":-3,"y":3},%1})")
                                 .arg(square));
            doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","name":"bare","position":{"x":0,"y":3}})"));
            doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","name":"weighed","position":{"x":3,"y":3},)"
                                            R"("massData-mass":2,"massData-I":1,%1})")
                                 .arg(square));
            // Bodies are numbered from 1 in the order they were added: left 1, right 2, ground 3.
            // The three bodies added just above come after these and leave the numbers as they
            // are.
            doc->addJoint(-1, QStringLiteral(R"({"type":"prismatic","name":"slide","bodyA":1,"bodyB":2,)"
                                             R"("anchorA":{"x":2,"y":0},"anchorB":{"x":-2,"y":0},)"
                                             R"("localAxisA":{"x":1,"y":0},"enableLimit":true,)"
                                             R"("lowerLimit":-1,"upperLimit":1,"motorSpeed":0.5})"));
            doc->addJoint(-1, QStringLiteral(R"({"type":"prismatic","name":"rail","bodyA":1,"bodyB":3,)"
                                             R"("anchorA":{"x":2,"y":-3},"anchorB":{"x":-2,"y":0},)"
                                             R"("localAxisA":{"x":1,"y":0},"enableLimit":true,)"
                                             R"("lowerLimit":-1,"upperLimit":3})"));
            doc->reconstructB2Fixtures();
            g_enableCommandRecording = recording;
        }
        QCOMPARE(doc->getBodyByName(QStringLiteral("weighed"))->getB2Body()->GetMass(), 2.0f);
        EditorView* view = open(doc);
        ItemSet<MetaItem> items;
        // The data rows use the body and joint methods alone, so a name that is not a body's is a
        // joint's.
        for (const QString& name : selected) {
            if (method == EM_BODY)
                items.insert(doc->getBodyByName(name));
            else
                items.insert(doc->getJointByName(name));
        }
        // Selected as ticking their rows in the item list selects them.
        view->setEditMethod(_editMethod(method));
        view->changeSelectionStatusOfItems(items, true);
        QTRY_VERIFY(row(cell).isValid());

        // A step undone with the keys: its redo step waits.
        QUndoStack* undo = doc->getUndoStack();
        // Makes a step and undoes it, so that one step waits to be redone. Pushing anything onto a
        // QUndoStack throws such steps away, so a refused input that still pushed a command would
        // be noticed, even one that changed no value.
        type(QStringLiteral("Name"), QStringLiteral("renamed"));
        QTRY_VERIFY(undo->canUndo());
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
        QTRY_VERIFY(undo->canRedo());
        const Json::Value scene = doc->writeMetaworld(QString());
        const int steps = undo->count();
        // Count, index and redo text are kept together: a new step replacing the undone one would
        // leave the count as it was, but not the index or the text.
        const int index = undo->index();
        const QString redo = undo->redoText();
        const QString shown = row(cell).data().toString();

        LogCapture log(LL_WARNING);
        type(cell, input);
        QTRY_VERIFY(visibleBox());
        QMessageBox* box = visibleBox();
        QCOMPARE(box->windowTitle(), QStringLiteral("Invalid input"));
        QCOMPARE(box->text(), QStringLiteral("The property could not be set with this input:\n\n%1\n\n%2").arg(input, why));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!visibleBox());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY2(!log.has("WARNING"), qPrintable(log.text()));
        QStringList changed;
        // The differences are collected as text and not just compared, so a failure names the path
        // that changed along with both values.
        jsonDifferences(scene, doc->writeMetaworld(QString()), QString(), changed);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
        QCOMPARE(undo->count(), steps);
        QCOMPARE(undo->index(), index);
        QCOMPARE(undo->redoText(), redo);
        QCOMPARE(row(cell).data().toString(), shown);
        // Marks the scene as saved before cleanup() closes the window, so that the document is not
        // left with unsaved changes.
        doc->setClean();
    }

    void jointAndSamplerMethods()
    {
        auto* doc = new EditorDocument;
        addBody(doc, b2Vec2(-1, 0), QStringLiteral("left"));
        addBody(doc, b2Vec2(1, 0), QStringLiteral("right"));
        EditorView* view = open(doc);
        MetaJoint* joint;
        MetaSampler* sampler;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            // Bodies 1 and 2 are left and right in the order they were added, and the anchors meet
            // at the origin. The limit of -0.5 radians is the -28.6479 degrees read below.
            joint = doc->addJoint(-1, QStringLiteral(
                R"({"type":"revolute","name":"hinge","bodyA":1,"bodyB":2,"anchorA":{"x":1,"y":0},)"
                R"("anchorB":{"x":-1,"y":0},"enableLimit":true,"lowerLimit":-0.5,"upperLimit":0.5})"));
            sampler = doc->addSampler(b2Vec2(0, 3));
            sampler->addPath(MSPT_POLYGON);
            sampler->addPath(MSPT_LINE);
            g_enableCommandRecording = recording;
        }
        QVERIFY(joint && sampler);
        ItemSet<MetaItem> joints{joint};
        doc->selectItems(joints, ST_REPLACE, MetaItem::MIT_JOINT);
        view->setEditMethod(EM_JOINT);
        // The type of a joint stands in angle brackets, unlike the plain type names of a body.
        QCOMPARE(row("Type").data().toString(), QStringLiteral("<revolute>"));
        QCOMPARE(row("Lower limit").data().toString(), QStringLiteral("-28.6479 degrees"));
        QCOMPARE(row("Body A").data().toString(), QStringLiteral("left"));
        screenshot(QStringLiteral("inspector-window-joint.png"));

        ItemSet<MetaItem> samplers{sampler};
        doc->selectItems(samplers, ST_REPLACE, MetaItem::MIT_SAMPLER);
        view->setEditMethod(EM_SAMPLER);
        QCOMPARE(panel()->model()->rowCount(row("Paths", 0)), 2);
        // Groups must be open when the panel is built, since the path rows and their sliders would
        // otherwise be out of sight.
        QVERIFY(panel()->isExpanded(row("Paths", 0)));
        panel()->scrollTo(row("Paths", 0), QAbstractItemView::PositionAtTop);
        screenshot(QStringLiteral("inspector-window-sampler.png"));

        // Deleting the sampler while both paths' sliders are open is clean.
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        doc->sampler_delete(sampler);
        g_enableCommandRecording = recording;
        // Changing the edit method makes the panel turn to bodies while its last rows were about a
        // sampler that no longer exists; the events still queued are then run.
        view->setEditMethod(EM_BODY);
        QCoreApplication::processEvents();
    }

    // A scene file whose dynamic body sleeps (saved without "awake", as a
    // body made by a script is), at rest or with velocities it keeps until
    // something wakes it. The engine wakes a body whose permission to sleep,
    // type or velocity changes: an edit in the panel wakes it, and undoing
    // every step gives back the file as it was opened, the title unmarked;
    // redoing every step gives back the file saved after the edit.
    void undoGivesBackASleepingBody_data()
    {
        // Five edits, each on a body at rest and on one that keeps velocities in its sleep, make
        // ten cases.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("moving");
        for (const char* edit : {"sleeping allowed", "static", "kinematic", "linear velocity", "angular velocity"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, at rest").arg(QLatin1String(edit)))) << edit << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, moving").arg(QLatin1String(edit)))) << edit << true;
        }
    }
    void undoGivesBackASleepingBody()
    {
        QFETCH(QString, edit);
        QFETCH(bool, moving);
        const QString original = m_window->path(QStringLiteral("sleeper.kelp"));
        {
            // The file is written by a document of its own that ends with the block, so what is
            // tested below comes from reading the file and not from anything still in memory.
            EditorDocument written;
            MetaBody* body = addBody(&written, b2Vec2(0, 0), QStringLiteral("sleeper"));
            if (moving)
                setSleepState(body->getB2Body(), BodySleepState{false, b2Vec2(1.5f, -2), 0.75f});
            else
                body->getB2Body()->SetAwake(false);
            QVERIFY(saveSceneInEditorFormat(&written, original));
        }
        // The file's own word on the body, not the editor's: asleep, velocities as given.
        Json::Value scene;
        std::string errors;
        QVERIFY(parseJson(windowtest::fileBytes(original).toStdString(), scene, errors));
        const Json::Value& saved = scene["metaworld"]["metabody"][0];
        // A sleeping body is marked by the missing "awake" key, not by a false one, so the key
        // must be absent in the file.
        QVERIFY(!saved.isMember("awake"));
        QCOMPARE(saved["angularVelocity"].asFloat(), moving ? 0.75f : 0.0f);

        auto* doc = new EditorDocument(original, nullptr);
        QVERIFY(doc->isValid());
        EditorView* view = open(doc);
        // Unsaved changes show as a star at the end of the title of the window around the view.
        const auto marked = [view] { return view->parentWidget()->windowTitle().endsWith(QLatin1Char('*')); };
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        QCOMPARE(m_window->inspectorHeading(), QStringLiteral("1 body selected"));
        MetaBody* body = *doc->getMetaBodies().begin();
        const b2Body* engine = body->getB2Body();
        // Checked after the click: selecting a body must not wake it or mark the scene as changed.
        QVERIFY(!engine->IsAwake());
        QVERIFY(!marked());
        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();

        if (edit == QLatin1String("sleeping allowed")) {
            tick(QStringLiteral("Sleeping allowed"));
            QVERIFY(!engine->IsSleepingAllowed());
        } else if (edit == QLatin1String("static") || edit == QLatin1String("kinematic")) {
            // Picked from the Type box's list: static first, kinematic next.
            auto* types = qobject_cast<QComboBox*>(panel()->indexWidget(row("Type")));
            QVERIFY(types);
            QTest::mouseClick(types, Qt::LeftButton);
            QTRY_VERIFY(types->view()->isVisible());
            QTest::keyClick(types->view(), Qt::Key_Home);
            if (edit == QLatin1String("kinematic"))
                QTest::keyClick(types->view(), Qt::Key_Down);
            QTest::keyClick(types->view(), Qt::Key_Return);
            QTRY_COMPARE(engine->GetType(), edit == QLatin1String("static") ? b2_staticBody : b2_kinematicBody);
        } else if (edit == QLatin1String("linear velocity")) {
            // The new velocity differs from both starting ones, (0, 0) and (1.5, -2), so it is a
            // real change in either case. The same holds for -90 degrees a second, or -1.5707964
            // radians, against 0 and 0.75.
            type(QStringLiteral("Linear velocity"), QStringLiteral("3, 4"));
            QCOMPARE(engine->GetLinearVelocity(), b2Vec2(3, 4));
        } else {
            type(QStringLiteral("Angular velocity"), QStringLiteral("-90"));
            QCOMPARE(engine->GetAngularVelocity(), -1.5707964f);
        }
        QCOMPARE(undo->count(), steps + 1);
        // Woken; made static, it lost its velocities instead.
        const bool madeStatic = edit == QLatin1String("static");
        QCOMPARE(engine->IsAwake(), !madeStatic);
        if (madeStatic)
            QVERIFY(engine->GetLinearVelocity() == b2Vec2(0, 0) && engine->GetAngularVelocity() == 0);
        QTRY_VERIFY(marked());
        // Waking is a side effect of the edit, not the property edited, so the Awake row shows
        // whether the panel follows the engine.
        QCOMPARE(row("Awake").data(Qt::CheckStateRole).toInt(), int(madeStatic ? Qt::Unchecked : Qt::Checked));
        // Turns the case's name into part of a file name: "linear velocity, moving" becomes
        // "linear-velocity-moving". The comma and its blank are replaced together first, so they
        // give one dash and not two.
        const QString tag = QString(QLatin1String(QTest::currentDataTag())).replace(QLatin1String(", "), "-").replace(' ', '-');
        screenshot(QStringLiteral("inspector-window-woken-%1.png").arg(tag));
        const QString edited = m_window->path(QStringLiteral("edited.kelp"));
        saveACopy(edited);

        // Every step undone, the selection's too.
        while (undo->canUndo()) {
            const int index = undo->index();
            m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
            // The index must drop with each key press. If a press did nothing, this check would
            // end the test, where the loop by itself would go on for ever.
            QTRY_COMPARE(undo->index(), index - 1);
        }
        const QString undone = m_window->path(QStringLiteral("undone.kelp"));
        saveACopy(undone);
        // Compared with the file that was opened, so a body left awake, or a velocity that the
        // change of type had cleared and undo did not restore, shows as a difference.
        const QStringList undoneDiffers = sceneFileDifferences(original, undone);
        QVERIFY2(undoneDiffers.isEmpty(), qPrintable(undoneDiffers.join(QLatin1Char('\n'))));
        QVERIFY(!engine->IsAwake());
        // Being back at the opened state has to be known in three places: the engine's body, the
        // document's own flag and the star in the title.
        QVERIFY(!doc->hasUnsavedChanges());
        QTRY_VERIFY(!marked());

        while (undo->canRedo()) {
            const int index = undo->index();
            m_window->pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, view->getCanvas());
            QTRY_COMPARE(undo->index(), index + 1);
        }
        QCOMPARE(engine->IsAwake(), !madeStatic);
        const QString redone = m_window->path(QStringLiteral("redone.kelp"));
        saveACopy(redone);
        // Redo is measured against the copy saved right after the edit, so the waking that came
        // with the edit has to be repeated too, not just the edited value.
        const QStringList redoneDiffers = sceneFileDifferences(edited, redone);
        QVERIFY2(redoneDiffers.isEmpty(), qPrintable(redoneDiffers.join(QLatin1Char('\n'))));
        doc->setClean();
    }

    // The Items panel listing every kind: Select "All" selects every row,
    // each item in its own kind's selection, and the Properties panel shows
    // and edits only the items of the edit mode's kind. An edit through it
    // changes those items' records alone in the saved file; undo takes the
    // edit back, and then the selection.
    void selectAllWithEveryKindListed_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        // The saved records the edit changes: "/metaworld/<array>/<n>[/fixture/<m>]/<key>".
        QTest::addColumn<QString>("changed");
        QTest::addColumn<int>("count");
        // The pattern is matched against lines of jsonDifferences(), such as
        // "/metaworld/metabody/0/linearDamping: ...", and the count is how many such lines there
        // must be. The vertex and world rows have an empty cell name, which leaves out the edit
        // part of the test.
        QTest::newRow("bodies") << int(EM_BODY) << "3 bodies selected" << "Linear damping" << "7"
                                << "^/metaworld/metabody/\\d+/linearDamping:" << 3;
        QTest::newRow("fixtures") << int(EM_FIXTURE) << "4 fixtures selected" << "Friction" << "0.75"
                                  << "^/metaworld/metabody/\\d+/fixture/\\d+/friction:" << 4;
        QTest::newRow("vertices") << int(EM_VERTEX) << "No selection" << "" << "" << "" << 0;
        QTest::newRow("joints") << int(EM_JOINT) << "2 joints selected" << "Name" << "link"
                                << "^/metaworld/metajoint/\\d+/name:" << 2;
        QTest::newRow("images") << int(EM_IMAGE) << "1 image selected" << "Name" << "picture"
                                << "^/metaworld/metaimage/\\d+/name:" << 1;
        QTest::newRow("samplers") << int(EM_SAMPLER) << "1 sampler selected" << "Name" << "trace"
                                  << "^/metaworld/metasampler/\\d+/name:" << 1;
        QTest::newRow("objects") << int(EM_OBJECT) << "1 object selected" << "Name" << "thing"
                                 << "^/metaworld/metaobject/\\d+/name:" << 1;
        QTest::newRow("world") << int(EM_WORLD) << "World properties" << "" << "" << "" << 0;
    }
    void selectAllWithEveryKindListed()
    {
        QFETCH(int, method);
        QFETCH(QString, heading);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(QString, changed);
        QFETCH(int, count);
        auto* doc = new EditorDocument;
        addEveryKind(doc);
        EditorView* view = open(doc);
        const QString original = m_window->path(QStringLiteral("every-kind.kelp"));
        saveACopy(original);
        Ui::MainWindow* form = m_window->form();

        // The edit mode from its tool bar button, the list's kind from its box.
        QAction* modes[] = {form->actionEdit_bodies, form->actionEdit_fixtures, form->actionEdit_vertices,
                            form->actionEdit_joints, form->actionEdit_world,    form->actionEdit_images,
                            form->actionEdit_samplers, form->actionEdit_objects};
        QTest::mouseClick(form->editorViewToolBar->widgetForAction(modes[method]), Qt::LeftButton);
        QTRY_COMPARE(int(view->getEditMethod()), method);
        form->itemlistDockWidget->show();
        QComboBox* kinds = form->itemListTypeComboBox;
        QTest::mouseClick(kinds, Qt::LeftButton);
        QTRY_VERIFY(kinds->view()->isVisible());
        // End jumps to the last entry of the list, which is "All"; the text is checked once the
        // list has closed.
        QTest::keyClick(kinds->view(), Qt::Key_End);
        QTest::keyClick(kinds->view(), Qt::Key_Return);
        QTRY_COMPARE(kinds->currentText(), QStringLiteral("All"));

        QUndoStack* undo = doc->getUndoStack();
        const int steps = undo->count();
        QTest::mouseClick(form->selectAllItemsButton, Qt::LeftButton);
        QTRY_COMPARE(m_window->inspectorHeading(), heading);
        // Every row listed is selected, each in its own kind, in one step.
        QCOMPARE(undo->count(), steps + 1);
        // How many items of each kind addEveryKind() makes, in the order of the kinds listed
        // below: three bodies, four fixtures, two joints, and one each of image, sampler and
        // object. The two arrays are read side by side.
        const int everyKind[] = {3, 4, 2, 1, 1, 1};
        const MetaItem::type kindsOfItems[] = {MetaItem::MIT_BODY,  MetaItem::MIT_FIXTURE, MetaItem::MIT_JOINT,
                                               MetaItem::MIT_IMAGE, MetaItem::MIT_SAMPLER, MetaItem::MIT_OBJECT};
        for (int k = 0; k < 6; k++) {
            const ItemSet<MetaItem>& selected = doc->getSelectedItems(kindsOfItems[k]);
            QCOMPARE(int(selected.size()), everyKind[k]);
            for (MetaItem* item : selected)
                QCOMPARE(item->itemType(), int(kindsOfItems[k]));
        }
        // Every cell of the panel read, as the panel paints and edits them.
        const std::function<void(const QModelIndex&)> readAll = [&](const QModelIndex& parent) {
            QAbstractItemModel* model = panel()->model();
            for (int r = 0; r < model->rowCount(parent); r++) {
                for (int c = 0; c < model->columnCount(parent); c++) {
                    const QModelIndex index = model->index(r, c, parent);
                    index.data(Qt::DisplayRole);
                    index.data(Qt::EditRole);
                    index.data(Qt::ToolTipRole);
                    index.data(Qt::CheckStateRole);
                }
                readAll(model->index(r, 0, parent));
            }
        };
        if (panel()->model())
            readAll(QModelIndex());

        if (!cell.isEmpty()) {
            type(cell, text);
            // Two steps since the start: the selection and the edit, however many items the edit
            // reached.
            QCOMPARE(undo->count(), steps + 2);
            const QString edited = m_window->path(QStringLiteral("every-kind-edited.kelp"));
            saveACopy(edited);
            // The kind's records changed, each once; nothing else did.
            const QStringList differences = sceneFileDifferences(original, edited);
            const QRegularExpression expected(changed);
            // Count and pattern work together: the pattern allows only the edited key of the right
            // kind, and the count makes sure that no item was left out. For fixtures that means
            // four friction values spread over three bodies.
            QCOMPARE(differences.size(), count);
            for (const QString& difference : differences)
                QVERIFY2(expected.match(difference).hasMatch(), qPrintable(difference));

            m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
            // The first undo takes back the edit and leaves the selection step in place, at steps
            // + 1. Without an edit this block is skipped, and the undo below is the first.
            QTRY_COMPARE(undo->index(), steps + 1);
            const QString undone = m_window->path(QStringLiteral("every-kind-undone.kelp"));
            saveACopy(undone);
            const QStringList left = sceneFileDifferences(original, undone);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        }
        // Undoing the selection leaves no kind selected.
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
        QTRY_COMPARE(undo->index(), steps);
        for (MetaItem::type kind : kindsOfItems)
            QVERIFY(doc->getSelectedItems(kind).empty());
        // The world's rows do not depend on a selection, so its heading stays when nothing is
        // selected any more.
        QTRY_COMPARE(m_window->inspectorHeading(),
                     method == EM_WORLD ? QStringLiteral("World properties") : QStringLiteral("No selection"));
        doc->setClean();
    }

    // Giving a joint's body B its body A from the panel, and answering Yes,
    // switches the two: said once in the log, of the edit, and not again as
    // undo and redo replay the step.
    void switchedJointBodiesAreSaidOnce()
    {
        // Picking a body from the panel could bring up a tip first. It is switched off for this
        // test, and the old setting returns when the test ends.
        ScopedValue<bool> noTip(g_showTip_selectNewBodyForJoint, false);
        auto* doc = new EditorDocument;
        MetaBody* left = addBody(doc, b2Vec2(-2, 0), QStringLiteral("left"));
        MetaBody* right = addBody(doc, b2Vec2(2, 0), QStringLiteral("right"));
        EditorView* view = open(doc);
        MetaJoint* joint;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            joint = doc->addJoint(-1, QStringLiteral(R"({"type":"revolute","name":"j3","bodyA":1,"bodyB":2,)"
                                                     R"("anchorA":{"x":2,"y":0},"anchorB":{"x":-2,"y":0}})"));
            g_enableCommandRecording = recording;
        }
        QVERIFY(joint);
        ItemSet<MetaItem> joints{joint};
        doc->selectItems(joints, ST_REPLACE, MetaItem::MIT_JOINT);
        QTest::mouseClick(m_window->form()->editorViewToolBar->widgetForAction(m_window->form()->actionEdit_joints),
                          Qt::LeftButton);
        QTRY_COMPARE(view->getEditMethod(), EM_JOINT);
        QTRY_COMPARE(row("Body B").data().toString(), QStringLiteral("right"));
        QUndoStack* undo = doc->getUndoStack();
        // The index is used here and not the count, because undone steps stay on the stack and the
        // count would not show where undo and redo stand.
        const int steps = undo->index();

        LogCapture log;
        // Counts how often the message occurs in everything captured so far, so a repeat during
        // undo or redo raises the number to 2.
        const auto said = [&] { return log.text().count(QStringLiteral("Switched body A and B for joint j3")); };
        // The cell for a body holds a button. Pressing it makes the next click in the view choose
        // the body, so the click on "left" further down sets body B and does not select.
        auto* pick = qobject_cast<QPushButton*>(panel()->indexWidget(row("Body B")));
        QVERIFY(pick);
        QTest::mouseClick(pick, Qt::LeftButton);
        bool asked = false;
        // The answer is scheduled before the click in the view, as that click brings up the
        // question and may not return until it has been answered.
        QTimer::singleShot(0, [&] { answerYes(&asked); });
        MainWindowFixture::clickAt(view, b2Vec2(-2, 0));
        QTRY_VERIFY(asked);
        QTRY_COMPARE(undo->index(), steps + 1);
        // Left was body A and is now chosen as body B. A joint needs two different bodies, so
        // right, which was B, takes the place of A.
        QCOMPARE(joint->getBodyA(), right);
        QCOMPARE(joint->getBodyB(), left);
        QCOMPARE(said(), 1);

        // Undo, redo, undo, each with the index and body A expected afterwards. Body B is then the
        // other of the two, so it need not be listed.
        const struct {
            Qt::KeyboardModifiers keys;
            int index;
            MetaBody* bodyA;
        } presses[] = {{Qt::ControlModifier, steps, left},
                       {Qt::ControlModifier | Qt::ShiftModifier, steps + 1, right},
                       {Qt::ControlModifier, steps, left}};
        for (const auto& press : presses) {
            m_window->pressKey(Qt::Key_Z, press.keys, view->getCanvas());
            QTRY_COMPARE(undo->index(), press.index);
            QCOMPARE(joint->getBodyA(), press.bodyA);
            QCOMPARE(joint->getBodyB(), press.bodyA == left ? right : left);
            // The engine's joint is compared as well as the editor's, since both have to name the
            // same body A after each replay.
            QCOMPARE(joint->getB2Joint()->GetBodyA(), press.bodyA->getB2Body());
            QCOMPARE(said(), 1);
        }
        doc->setClean();
    }
};

QTEST_MAIN(TstInspectorWindow)
#include "tst_inspector_window.moc"
