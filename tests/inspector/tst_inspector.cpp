// The Properties panel as a person uses it: items are selected as a click in
// the view selects them, then the panel is driven with real clicks and keys.
#include "support/TestUserInterface.h"

#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "inspector/ColorEditWidget.h"
#include "inspector/InspectorHost.h"
#include "inspector/InspectorTableView.h"
#include "inspector/PropertyInspector.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Drives a panel without a main window: a document, a plain host, the inspector and a table view
// in a bare widget. init() builds the chain anew for each test and cleanup() takes it down, so no
// test sees the selection, undo steps or message boxes of another. A test selects items with
// select(), finds cells with row(), sends mouse and key events, and then compares the engine's
// body, the undo stack and the cell's text.
class TestInspectorPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_backups;
    std::unique_ptr<TestUserInterface> m_ui;
    std::unique_ptr<EditorDocument> m_doc;
    std::unique_ptr<PlainInspectorHost> m_host;
    std::unique_ptr<PropertyInspector> m_inspector;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child widget, so it goes when the window does.
    InspectorTableView* m_view = nullptr;
    // Both bodies are made anew by makeItems() in each init(); they belong to the current m_doc
    // and must not be used once it is reset.
    MetaBody* m_one = nullptr;
    MetaBody* m_two = nullptr;

    // Adds the two bodies with command recording off, so that making the scene leaves no undo
    // step, and then puts the flag back to what it was.
    void makeItems()
    {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        // The position is given as (1, 2), away from the default, so that badInputChangesNothing()
        // can tell an untouched position from one that was reset.
        m_one = m_doc->addBody(0, QStringLiteral(R"({"type":"dynamic","name":"crate","position":{"x":1,"y":2}})"));
        m_two = m_doc->addBody(0, QStringLiteral(R"({"type":"dynamic","name":"barrel"})"));
        for (MetaBody* body : {m_one, m_two})
            m_doc->body_addFixture(body, 0, QStringLiteral(
                R"({"density":1,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})"));
        m_doc->reconstructB2Fixtures();
        g_enableCommandRecording = recording;
    }

    // What a click in the editor view does: the document's selection, then the tree.
    void select(ItemSet<MetaItem> items, _editMethod method)
    {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        m_host->setEditMethod(method);
        m_doc->selectItems(items, ST_REPLACE, (MetaItem::type)(*items.begin())->itemType());
        g_enableCommandRecording = recording;
        m_inspector->generateItemPropertyTree();
        m_doc->getUndoStack()->clear();
        QCoreApplication::processEvents();
    }

    // Searches depth first and returns the first row with that name, so of several equal names,
    // such as the rows of two path groups, the topmost is found. The name is read from column 0,
    // which also carries the children; the index returned is for the column asked for. An invalid
    // index means no such row.
    QModelIndex row(const QString& name, int column = 1, const QModelIndex& parent = QModelIndex())
    {
        QAbstractItemModel* model = m_view->model();
        for (int r = 0; r < model->rowCount(parent); r++) {
            const QModelIndex cell = model->index(r, 0, parent);
            if (cell.data().toString() == name)
                return model->index(r, column, parent);
            const QModelIndex inner = row(name, column, cell);
            if (inner.isValid())
                return inner;
        }
        return QModelIndex();
    }

    // The cell is scrolled into view first, because the click goes to its rectangle in the
    // viewport. A failed QVERIFY marks the test as failed but leaves this helper alone; the caller
    // runs on.
    void clickCell(const QModelIndex& index)
    {
        QVERIFY(index.isValid());
        m_view->scrollTo(index);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->visualRect(index).center());
    }

    // Relies on the click opening the editor and giving it the keyboard. Returns null when what
    // has the focus is not a line edit, so callers verify the pointer before typing.
    QLineEdit* openLineEdit(const QString& name)
    {
        clickCell(row(name));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return edit;
    }

    // Saves the view as a picture in the folder named by the environment variable, or in the
    // current one when the variable is unset or empty.
    void screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariableIsEmpty("KELP_SCREENSHOT_DIR")
                                   ? QDir::currentPath()
                                   : qEnvironmentVariable("KELP_SCREENSHOT_DIR");
        const QPixmap shot = m_view->grab();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QDir(folder).filePath(name)));
    }

private slots:
    // Builds from the document outwards, as each object is handed the one before it: host,
    // inspector, then view. Angles are set to degrees because the tests type and read degrees, and
    // the mass tip is turned off so that it cannot open during an edit.
    void init()
    {
        g_backupFolderLocation = m_backups.path();
        g_angleDisplayDegrees = true;
        g_showTip_bodyMassChangesFixtureDensity = false;
        m_ui = std::make_unique<TestUserInterface>();
        m_doc = std::make_unique<EditorDocument>();
        m_host = std::make_unique<PlainInspectorHost>(m_doc.get(), EM_BODY);
        m_inspector = std::make_unique<PropertyInspector>(m_host.get());
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_view = new InspectorTableView(m_window.get());
        layout->addWidget(m_view);
        m_window->resize(460, 640);
        m_view->attachToInspector(m_inspector.get());
        m_window->show();
        // Clicks and keyboard focus need a window that is really on screen and active, so the test
        // waits for it before going on.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        makeItems();
    }

    // Takes things down in the reverse order of init(): the view is attached to the inspector,
    // which was given the host, which was given the document, so each user goes before what it
    // uses.
    void cleanup()
    {
        m_window.reset();
        m_inspector.reset();
        m_host.reset();
        m_doc.reset();
        m_ui.reset();
    }

    void typedAngleTurnsTheBodyInOneStep()
    {
        select({m_one}, EM_BODY);
        QLineEdit* edit = openLineEdit("Angle");
        QVERIFY(edit);
        // Nothing is cleared before typing. That the angle comes out as exactly 90 degrees, or
        // 1.5707964 radians, shows that the typed text takes the place of the old.
        QTest::keyClicks(edit, "90");
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_one->getB2Body()->GetAngle(), 1.5707964f);
        QCOMPARE(m_doc->getUndoStack()->count(), 1);
        QCOMPARE(row("Angle").data().toString(), QStringLiteral("90 degrees"));
        QVERIFY(m_ui->queuedBoxes.empty());
        QCOMPARE(m_two->getB2Body()->GetAngle(), 0.f);
        screenshot(QStringLiteral("inspector-body.png"));
    }

    // Leaving a changed cell for another commits it, once.
    void leavingAChangedCellCommitsIt()
    {
        select({m_one}, EM_BODY);
        QLineEdit* edit = openLineEdit("Gravity scale");
        QVERIFY(edit);
        QTest::keyClicks(edit, "0.5");
        // The click takes the keyboard away from the changed cell, which commits it, and opens the
        // name cell. That second cell is not typed into, so the count stays at one step and the
        // name stays "crate".
        clickCell(row("Name"));
        QCoreApplication::processEvents();
        QCOMPARE(m_one->getB2Body()->GetGravityScale(), 0.5f);
        QCOMPARE(m_doc->getUndoStack()->count(), 1);
        QCOMPARE(m_doc->getNameOfItem(m_one), QStringLiteral("crate"));
    }

    void badInputChangesNothing()
    {
        select({m_one}, EM_BODY);
        QLineEdit* edit = openLineEdit("Position");
        QVERIFY(edit);
        // A semicolon in place of the comma makes this no pair of numbers. The message is read
        // from the test interface's queue, so no box has to be answered here.
        QTest::keyClicks(edit, "3;4");
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(m_ui->queuedBoxes.size(), size_t(1));
        QCOMPARE(m_ui->queuedBoxes[0].title, QStringLiteral("Invalid input"));
        QCOMPARE(m_one->getB2Body()->GetPosition(), b2Vec2(1, 2));
        QCOMPARE(m_doc->getUndoStack()->count(), 0);
        QCOMPARE(row("Position").data().toString(), QStringLiteral("1, 2"));
    }

    // Arrowing through a "(multiple)" name and the rows below it renames nothing.
    void arrowingThroughMixedCellsKeepsThem()
    {
        select({m_one, m_two}, EM_BODY);
        QCOMPARE(row("Name").data().toString(), QStringLiteral("(multiple)"));
        QLineEdit* edit = openLineEdit("Name");
        QVERIFY(edit);
        // A mixed cell opens empty. Were that empty text committed on the way out, both bodies
        // would lose their names, which the checks below would catch.
        QCOMPARE(edit->text(), QString());
        for (int i = 0; i < 6; i++) {
            // The focus widget is asked for again at every key, since moving to another row can
            // hand the keyboard to another editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(m_doc->getNameOfItem(m_one), QStringLiteral("crate"));
        QCOMPARE(m_doc->getNameOfItem(m_two), QStringLiteral("barrel"));
        QCOMPARE(m_doc->getUndoStack()->count(), 0);
        QVERIFY(m_ui->queuedBoxes.empty());
    }

    void checkBoxAndComboBox()
    {
        select({m_one}, EM_BODY);
        const QModelIndex bullet = row("Bullet");
        // The style decides where in the cell the check box is drawn, so its rectangle is asked
        // for here instead of clicking the middle of the cell. The option must say that there is
        // an indicator, or the style has no rectangle to give for it.
        QStyleOptionViewItem option;
        option.initFrom(m_view->viewport());
        option.rect = m_view->visualRect(bullet);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = m_view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_view);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCoreApplication::processEvents();
        QVERIFY(m_one->getB2Body()->IsBullet());
        QCOMPARE(m_doc->getUndoStack()->count(), 1);

        auto* type = qobject_cast<QComboBox*>(m_view->indexWidget(row("Type")));
        QVERIFY(type);
        QCOMPARE(type->currentText(), QStringLiteral("dynamic"));
        type->setFocus();
        // Up moves one entry back in the list static, kinematic, dynamic, so from dynamic the body
        // becomes kinematic, as a second undo step.
        QTest::keyClick(type, Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(m_one->getB2Body()->GetType(), b2_kinematicBody);
        QCOMPARE(m_doc->getUndoStack()->count(), 2);
        QCOMPARE(row("Type").data().toString(), QStringLiteral("kinematic"));
    }

    void colourThroughTheDialog()
    {
        MetaImage* image;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            image = m_doc->addImage(QString(), b2Vec2(0, 0));
            g_enableCommandRecording = recording;
        }
        select({image}, EM_IMAGE);
        auto* cell = qobject_cast<ColorEditWidget*>(m_view->indexWidget(row("Color tint")));
        QVERIFY(cell);
        bool answered = false;
        // Looks for the open colour dialog, answers it, and sets itself again every 20 ms until it
        // has found one. The first call is scheduled before the click, because the click may not
        // return until the dialog has closed.
        std::function<void()> answer = [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog && dialog->isVisible()) {
                    QCOMPARE(dialog->windowTitle(), QStringLiteral("Color tint"));
                    // An alpha of 200 instead of the full 255 shows that opacity comes through the
                    // dialog as well.
                    dialog->setCurrentColor(QColor(0, 128, 255, 200));
                    dialog->accept();
                    answered = true;
                    return;
                }
            }
            QTimer::singleShot(20, answer);
        };
        QTimer::singleShot(20, answer);
        QTest::mouseClick(cell->setColorButton(), Qt::LeftButton);
        QTRY_VERIFY(answered);
        QCOMPARE(image->getColorTint(), QColor(0, 128, 255, 200));
        QCOMPARE(m_doc->getUndoStack()->count(), 1);
    }

    void jointAndSamplerScreenshots()
    {
        MetaJoint* joint;
        MetaSampler* sampler;
        {
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            joint = m_doc->addJoint(0, QStringLiteral(
                R"({"type":"revolute","name":"hinge","bodyA":1,"bodyB":2,"anchorA":{"x":0.5,"y":0},)"
                R"("anchorB":{"x":-0.5,"y":0},"enableLimit":true,"lowerLimit":-0.5,"upperLimit":0.5})"));
            sampler = m_doc->addSampler(b2Vec2(0, 0));
            sampler->addPath(MSPT_POLYGON);
            sampler->addPath(MSPT_LINE);
            g_enableCommandRecording = recording;
        }
        QVERIFY(joint);
        select({joint}, EM_JOINT);
        // The limit is stored in radians and shown in degrees: -0.5 times 180 / pi is -28.6479.
        QCOMPARE(row("Lower limit").data().toString(), QStringLiteral("-28.6479 degrees"));
        screenshot(QStringLiteral("inspector-joint.png"));

        select({sampler}, EM_SAMPLER);
        QCOMPARE(m_view->model()->rowCount(row("Paths", 0)), 2);
        QVERIFY(m_view->isExpanded(row("Paths", 0)));
        m_view->scrollTo(row("Paths", 0), QAbstractItemView::PositionAtTop);
        screenshot(QStringLiteral("inspector-sampler.png"));
        // Deleting the sampler with both paths' sliders open is clean.
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        m_doc->sampler_delete(sampler);
        g_enableCommandRecording = recording;
        // The later selection has to rebuild the panel with the sampler already gone; clearing the
        // stack first leaves no step that refers to it.
        m_doc->getUndoStack()->clear();
        select({m_one}, EM_BODY);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestInspectorPanel)
#include "tst_inspector.moc"
