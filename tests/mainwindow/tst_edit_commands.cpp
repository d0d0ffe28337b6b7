// The main window's Edit commands, item list and inspector colour cells
// reaching the active editor view, driven with real keys and clicks: copy
// and paste through the system clipboard, the Edit menu's texts, the list
// type box and the colour dialog. Screenshots go to KELP_SCREENSHOT_DIR
// when it is set.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "app/ScopedValue.h"
#include "inspector/ColorEditWidget.h"
#include "inspector/InspectorTableView.h"
#include "items/MetaImage.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/ItemListTreeView.h"
#include "serialization/sceneFiles.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QToolTip>

using namespace windowtest;

// Each test runs against a fresh window: init builds it, the test shows a scene it made or opens
// one it saved, acts through keys, clicks, menu actions or slots, and cleanup destroys it. Results
// are read back from the document, its undo stack, the clipboard, the widgets and the files
// written. Undo counts are compared with a number taken just before the action, so steps recorded
// while the scene was set up do not matter. The helpers at the top open and close the Edit menu
// and make the saved files that the undo tests compare byte for byte.
class TstEditCommands : public QObject
{
    Q_OBJECT

private:
    // Owns the window for one test. Views, menus and models fetched through it are plain pointers
    // to be used only until cleanup resets it.
    std::unique_ptr<MainWindowFixture> m_window;

    Ui::MainWindow* form() { return m_window->form(); }

    // Opens the Edit menu with a click on the menu bar.
    QMenu* openEditMenu()
    {
        // Returns null if the menu has not appeared within the wait. QVERIFY cannot be used in a
        // function that returns a value, so callers check the pointer themselves.
        QMenuBar* bar = form()->menuBar;
        QMenu* edit = form()->menu_Edit;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(edit->menuAction()).center());
        if (!QTest::qWaitFor([edit] { return edit->isVisible(); }))
            return nullptr;
        return edit;
    }
    void closeMenu(QMenu* menu)
    {
        // Waits until the menu is really hidden, so that the next click on the menu bar opens it
        // again. A failure here leaves only this helper; the calling test runs on, marked as
        // failed.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
    // A scene of the one body (item JSON), made without recording and saved
    // to file: its bytes, empty when not saved.
    static QByteArray savedBody(const QString& file, const QString& body)
    {
        // Recording is off only for the length of this function. The fixtures are rebuilt after
        // the body is added and before saving, so the file holds the state of the finished body.
        ScopedValue<bool> recording(g_enableCommandRecording, false);
        EditorDocument made;
        made.addBody(1, body);
        made.reconstructB2Fixtures();
        return saveSceneInEditorFormat(&made, file) ? fileBytes(file) : QByteArray();
    }
    // The file opened in the window: its editor view.
    EditorView* openedView(const QString& file)
    {
        // The view is whichever one is active after opening, and callers check it for null before
        // use.
        m_window->openFiles({file});
        return m_window->workspace()->getActiveEditorView();
    }

private slots:
    void init()
    {
        // These globals outlive a window, so they are set again before each one is built; a value
        // left by an earlier test cannot leak in.
        g_enableCommandRecording = true;
        g_itemListTypeFollowsEditMode = false;
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    // The test framework calls this after a failed test too, so the next init starts without an
    // old window.
    void cleanup() { m_window.reset(); }

    void copyAndPasteABodyWithTheKeys()
    {
        auto* doc = new EditorDocument;
        MetaBody* box = addBox(doc, b2Vec2(0, 0));
        addBox(doc, b2Vec2(3, 2));
        EditorView* view = m_window->showScene(doc);
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        // The second box at (3, 2) must stay out of the selection, or the copy would carry two
        // bodies and the counts below would not hold.
        QCOMPARE(doc->getSelectedItems(MetaItem::MIT_BODY), ItemSet<MetaItem>{box});
        QVERIFY(form()->action_Copy->isEnabled());

        QUndoStack* undo = doc->getUndoStack();
        // Taken after the boxes are added and the click is made, so only what the keys do from
        // here on is counted.
        const int steps = undo->count();
        m_window->pressKey(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1String("body")));
        // Copying changes the clipboard but not the scene, so it adds no undo step.
        QCOMPARE(undo->count(), steps);
        // The clipboard now holds a body: Paste is offered at once.
        QTRY_VERIFY(form()->action_Paste->isEnabled());

        // Two bodies become three in one undo step, and the selection moves from the original to
        // the pasted body.
        m_window->pressKey(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(int(doc->getMetaBodies().size()), 3);
        QCOMPARE(undo->count(), steps + 1);
        const ItemSet<MetaItem> pasted = doc->getSelectedItems(MetaItem::MIT_BODY);
        QCOMPARE(int(pasted.size()), 1);
        // Dereferencing begin() relies on the size check above, which leaves the test when the set
        // is empty.
        QVERIFY(*pasted.begin() != box);
        QCOMPARE(static_cast<MetaBody*>(*pasted.begin())->getB2Body()->GetPosition(), box->getB2Body()->GetPosition());
        m_window->screenshot("edit-commands-pasted");

        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(doc->getMetaBodies().size()), 2);
        QVERIFY(doc->getMetaBodies().count(box));
        // Undo moves the index back but keeps the command for redo: the index is steps again while
        // the count is still steps + 1. That is why the index is compared here.
        QCOMPARE(undo->index(), steps);

        // The menu entry pastes the same way.
        QMenu* edit = openEditMenu();
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->actionGeometry(form()->action_Paste).center());
        QTRY_COMPARE(int(doc->getMetaBodies().size()), 3);
        // Still steps + 1, not steps + 2: pushing the new paste drops the undone one that was
        // waiting for redo.
        QCOMPARE(undo->count(), steps + 1);
    }

    // A body of several fixtures read from its file, deleted with the Delete
    // key and given back with Control+Z: the scene saves byte for byte as the
    // file was, mass values included (the engine sums them over the fixtures
    // in the order they were made).
    void undoOfADeletedBodyGivesBackItsFileBytes()
    {
        const QString file = m_window->path(QStringLiteral("mass.kelp"));
        const QByteArray saved = savedBody(file, QStringLiteral(
            R"({"type":"dynamic","name":"dynB","fixture":[)"
            R"({"density":1.1,"vertices":{"x":[1.1],"y":[-0.08]},"shapes":[{"type":"circle","radius":0.12}]},)"
            R"({"density":2.2,"vertices":{"x":[0.64],"y":[1.26]},"shapes":[{"type":"circle","radius":0.54}]},)"
            R"({"density":1.4,"vertices":{"x":[-0.17],"y":[1.31]},"shapes":[{"type":"circle","radius":0.5}]}]})"));
        // Makes sure the file carries mass data at all; without it the byte comparison at the end
        // would say nothing about the order in which masses are summed.
        QVERIFY(saved.contains("massData-I"));
        EditorView* view = openedView(file);
        QVERIFY(view);
        // Select all works on the kind of item being edited, so the body mode is set before
        // Control+A.
        view->setEditMethod(EM_BODY);
        m_window->pressKey(Qt::Key_A, Qt::ControlModifier, view->getCanvas());
        QCOMPARE(int(view->getDocument()->getSelectedItems(MetaItem::MIT_BODY).size()), 1);

        m_window->pressKey(Qt::Key_Delete, Qt::NoModifier, view->getCanvas());
        // Checked before the undo, so that a Delete key that did nothing cannot pass as a perfect
        // restore.
        QCOMPARE(view->getDocument()->getBodyCount(), 0);
        m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
        QCOMPARE(view->getDocument()->getBodyCount(), 1);
        const QString again = m_window->path(QStringLiteral("again.kelp"));
        QVERIFY(saveSceneInEditorFormat(view->getDocument(), again));
        // Compares whole files, so a changed order, number or id fails as well as a missing
        // fixture.
        QCOMPARE(fileBytes(again), saved);
    }

    // A body of ten fixtures read from its file: one fixture deleted with the
    // Delete key and given back with Control+Z is made again after the ones
    // made after it; the engine still sums the body's mass over them in the
    // order of the file, so the scene saves as the file was, and a reopening
    // saves alike.
    void undoOfADeletedFixtureGivesBackItsFileBytes()
    {
        const QString file = m_window->path(QStringLiteral("ten.kelp"));
        QStringList fixtures;
        // The formulas give uneven values, so that adding the masses in another order can round
        // differently. For i = 1 the density is 0.3 + 1.37 = 1.67, the centre (-3.33, -0.56) and
        // the radius 0.13 + 0.37 + 0.011 = 0.511.
        for (int i = 1; i <= 10; i++)
            fixtures << QStringLiteral(R"({"id":%1,"density":%2,"vertices":{"x":[%3],"y":[%4]},)"
                                       R"("shapes":[{"type":"circle","radius":%5}]})")
                            .arg(i)
                            .arg(0.3 + 1.37 * (i % 5))
                            .arg(-4.3 + 0.97 * i)
                            .arg(0.61 * (i % 4) - 1.17)
                            .arg(0.13 + 0.37 * (i % 3) + 0.011 * i);
        const QByteArray saved = savedBody(file, QStringLiteral(R"({"type":"dynamic","name":"many",)"
                                                                R"("position":{"x":3.7,"y":-12.9},"angle":0.83,)"
                                                                R"("fixture":[%1]})")
                                                     .arg(fixtures.join(QLatin1Char(','))));
        // As in the test above, the comparison is only worth something if mass data was written.
        QVERIFY(saved.contains("massData-I"));
        EditorView* view = openedView(file);
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        view->setEditMethod(EM_FIXTURE);
        // The second round starts from a body whose fixture 3 has already been deleted and
        // restored, so the order has to survive repeated changes.
        for (unsigned long id : {3ul, 6ul}) {
            // Looked up by id in each round, since undo makes the fixture anew and a pointer kept
            // from before the deletion must not be used.
            ItemSet<MetaItem> one{doc->getFixtureByID(id)};
            doc->selectItems(one, ST_REPLACE, MetaItem::MIT_FIXTURE);
            m_window->pressKey(Qt::Key_Delete, Qt::NoModifier, view->getCanvas());
            QVERIFY(!doc->getFixtureByID(id));
            m_window->pressKey(Qt::Key_Z, Qt::ControlModifier, view->getCanvas());
            QVERIFY(doc->getFixtureByID(id));
        }
        const QString again = m_window->path(QStringLiteral("again.kelp"));
        QVERIFY(saveSceneInEditorFormat(doc, again));
        QCOMPARE(fileBytes(again), saved);
    }

    void duplicateWithShiftD()
    {
        auto* doc = new EditorDocument;
        MetaBody* box = addBox(doc, b2Vec2(0, 0));
        EditorView* view = m_window->showScene(doc);
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        // Counted after the click, so that the duplicate alone accounts for the one extra step.
        const int steps = doc->getUndoStack()->count();
        view->getCanvas()->setFocus();
        // The key goes to the window and the Escape below to the canvas, which was given the focus
        // first.
        m_window->pressKey(Qt::Key_D, Qt::ShiftModifier);
        // The copy follows the mouse until Escape leaves it where it was made.
        QTest::keyClick(view->getCanvas(), Qt::Key_Escape);
        QCOMPARE(int(doc->getMetaBodies().size()), 2);
        QCOMPARE(doc->getUndoStack()->count(), steps + 1);
        // The original is no longer selected, so a following move or delete would not touch it.
        QVERIFY(!doc->getSelectedItems(MetaItem::MIT_BODY).count(box));
    }

    void pasteRefusedWhileAJobRuns()
    {
        auto* doc = new EditorDocument;
        MetaBody* box = addBox(doc, b2Vec2(0, 0));
        EditorView* view = m_window->showScene(doc);
        ItemSet<MetaItem> one{box};
        doc->selectItems(one, ST_REPLACE, MetaItem::MIT_BODY);
        // The clipboard is filled before the flag is set; otherwise Paste would have nothing to
        // insert and the refusal would prove nothing.
        view->doCopy();
        const int steps = doc->getUndoStack()->count();
        {
            // Stands in for a running job inside this block only. Duplicate is called as a slot,
            // so its refusal does not depend on whether a menu action is enabled.
            ScopedValue<bool> inside(g_insideProcessGUIEvents, true);
            form()->action_Paste->trigger();
            m_window->on_action_Duplicate_items_triggered();
        }
        QCOMPARE(int(doc->getMetaBodies().size()), 1);
        QCOMPARE(doc->getUndoStack()->count(), steps);
        // The same action with the same clipboard now adds a body, which shows that the flag was
        // what held it back.
        form()->action_Paste->trigger();
        QCOMPARE(int(doc->getMetaBodies().size()), 2);
    }

    void editMenuTexts()
    {
        // Without a view both commands are off, with their plain texts.
        QGuiApplication::clipboard()->setText(QString());
        // No scene has been shown yet, so there is no view for the commands to act on.
        QMenu* edit = openEditMenu();
        QVERIFY(edit);
        QVERIFY(!form()->action_Copy->isEnabled() && !form()->action_Paste->isEnabled());
        QCOMPARE(form()->action_Copy->text(), QStringLiteral("&Copy"));
        QCOMPARE(form()->action_Paste->text(), QStringLiteral("&Paste"));
        closeMenu(edit);

        auto* doc = new EditorDocument;
        std::vector<MetaItem*> boxes{addBox(doc, b2Vec2(0, 0)), addBox(doc, b2Vec2(3, 0)), addBox(doc, b2Vec2(0, 3))};
        EditorView* view = m_window->showScene(doc);
        // Replaces the selection with the first n boxes; n = 0 gives an empty set and so clears
        // it.
        auto select = [&](int n) {
            ItemSet<MetaItem> items(boxes.begin(), boxes.begin() + n);
            doc->selectItems(items, ST_REPLACE, MetaItem::MIT_BODY);
        };

        // Copy's text follows the selection and Paste's the clipboard, so the two numbers are made
        // to differ: in the last row two bodies are copied and then three selected, giving "Copy 3
        // bodies" beside "Paste 2 bodies".
        const struct
        {
            const char* name;
            int copied; // bodies copied to the clipboard; -1 for the text below
            const char* text;
            int selected;
            bool copyOn;
            const char* copyText;
            bool pasteOn;
            const char* pasteText;
        } rows[] = {
            {"nothing anywhere", -1, "", 0, false, "&Copy", false, "&Paste"},
            {"plain text", -1, "hello", 1, true, "&Copy 1 bodies", false, "&Paste"},
            {"wrong structure", -1, R"({"body":5})", 2, true, "&Copy 2 bodies", false, "&Paste"},
            {"one body", 1, "", 0, false, "&Copy", true, "&Paste 1 body"},
            {"two bodies", 2, "", 3, true, "&Copy 3 bodies", true, "&Paste 2 bodies"},
        };
        for (const auto& r : rows) {
            // Copying needs its own selection, which is why the row's final selection is made only
            // afterwards.
            if (r.copied > 0) {
                select(r.copied);
                view->doCopy();
            } else {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(r.text));
            }
            select(r.selected);
            // Opened anew for each row, and the texts are read while the menu is up.
            edit = openEditMenu();
            QVERIFY2(edit, r.name);
            QCOMPARE(form()->action_Copy->isEnabled(), r.copyOn);
            QCOMPARE(form()->action_Copy->text(), QString::fromUtf8(r.copyText));
            QCOMPARE(form()->action_Paste->isEnabled(), r.pasteOn);
            QCOMPARE(form()->action_Paste->text(), QString::fromUtf8(r.pasteText));
            closeMenu(edit);
        }
    }

    void listTypeBoxSwitchesTheItemList()
    {
        auto* doc = new EditorDocument;
        MetaBody* box = addBox(doc, b2Vec2(0, 0));
        addBox(doc, b2Vec2(3, 0));
        EditorView* view = m_window->showScene(doc);
        ItemListTreeView* list = m_window->getItemListTreeView();
        // The window hands out the list by two routes, and both must lead to the same widget.
        QCOMPARE(static_cast<QTreeView*>(list), static_cast<ViewHost*>(m_window.get())->itemListTreeView());
        QComboBox* types = form()->itemListTypeComboBox;
        QCOMPARE(types->currentIndex(), 0);
        QCOMPARE(list->model()->rowCount(), 2);

        // Each row's tooltip is the view's text for its item.
        const QModelIndex first = list->model()->index(0, 0);
        // The model gives the item's address as an integer. The cast back is valid only while the
        // document still holds that item.
        auto* item = reinterpret_cast<MetaItem*>(quintptr(first.data(DocumentItemModel::ItemPointerRole).toULongLong()));
        QVERIFY(item);
        const QString tip = first.data(Qt::ToolTipRole).toString();
        QVERIFY(!tip.isEmpty());
        QCOMPARE(tip, view->getTooltipText(item));
        // The order of the rows is not assumed: the name is looked for only if the first row
        // happens to be this box.
        if (item == box)
            QVERIFY(tip.contains(doc->getNameOfItem(box)));
        // Resting the mouse on the row shows it.
        const QPoint rowCentre = list->visualRect(first).center();
        // Two moves a few pixels apart, so the list sees the mouse move within the row before it
        // rests there.
        QTest::mouseMove(list->viewport(), rowCentre - QPoint(3, 0));
        QTest::mouseMove(list->viewport(), rowCentre);
        // The tooltip comes up after a delay, so its visibility is polled for.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();

        // The Joints entry, two down in the box: an empty list.
        types->setFocus();
        // Each Down key moves one entry, from index 0 to 2. The scene has two bodies and no
        // joints, so the row count falls from 2 to 0.
        QTest::keyClick(types, Qt::Key_Down);
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentIndex(), 2);
        QCOMPARE(view->getItemListType(), 2);
        QCOMPARE(list->model()->rowCount(), 0);

        // Back to bodies.
        QTest::keyClick(types, Qt::Key_Up);
        QTest::keyClick(types, Qt::Key_Up);
        QCOMPARE(view->getItemListType(), 0);
        QCOMPARE(list->model()->rowCount(), 2);
    }

    void saveACopyAndExportsAskThroughTheView()
    {
        auto* doc = new EditorDocument;
        addBox(doc, b2Vec2(0, 0));
        m_window->showScene(doc);
        const QString copy = m_window->path(QStringLiteral("copy.kelp"));
        const QString raw = m_window->path(QStringLiteral("raw.json"));
        // Takes the place of the save dialogs: each request adds to titles, and one made with no
        // answer queued counts as cancelled.
        SaveAnswers dialogs;

        // Cancelled: nothing written, nothing remembered.
        form()->action_SaveACopy->trigger();
        QCOMPARE(dialogs.titles.size(), 1);
        QVERIFY(!QFile::exists(copy));
        QVERIFY(doc->rememberedFiles().saveACopy.isEmpty());

        dialogs.answers << copy;
        form()->action_SaveACopy->trigger();
        QVERIFY(QFile::exists(copy));
        QCOMPARE(doc->rememberedFiles().saveACopy, copy);
        // The document stays untitled after saving a copy, which the last part of this test relies
        // on to make Save ask for a name.
        QVERIFY(doc->getRealFilename().isEmpty());

        // A quick export asks the first time only.
        dialogs.answers << raw;
        form()->actionQuick_export->trigger();
        QVERIFY(QFile::exists(raw));
        QCOMPARE(doc->rememberedFiles().rawInfoExport, raw);
        // Removed so that finding the file again proves the second export wrote it, using the
        // remembered path.
        QFile::remove(raw);
        const int asked = dialogs.titles.size();
        form()->actionQuick_export->trigger();
        QCOMPARE(dialogs.titles.size(), asked);
        QVERIFY(QFile::exists(raw));

        // Save of an untitled scene asks through the same seam.
        const QString scene = m_window->path(QStringLiteral("scene.kelp"));
        dialogs.answers << scene;
        // Unlike the copy and the export, Save gives the document its file name and leaves it
        // without unsaved changes.
        m_window->on_action_Save_triggered();
        QCOMPARE(doc->getRealFilename(), scene);
        QVERIFY(!doc->hasUnsavedChanges());
    }

    // Both ways of leaving the dialog without a new colour must have the same outcome.
    void colourCellNotConfirmedRecordsNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("confirmed unchanged") << false;
    }
    void colourCellNotConfirmedRecordsNothing()
    {
        QFETCH(bool, cancel);
        auto* doc = new EditorDocument;
        EditorView* view = m_window->showScene(doc);
        MetaImage* image;
        {
            // The image and its tint are set up without undo steps, so the checks at the end see
            // only what the dialog causes.
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            image = doc->addImage(QString(), b2Vec2(0, 0));
            image->setColorTint(QColor(10, 20, 30, 255));
        }
        ItemSet<MetaItem> images{image};
        doc->selectItems(images, ST_REPLACE, MetaItem::MIT_IMAGE);
        view->setEditMethod(EM_IMAGE);
        auto* panel = m_window->findChild<InspectorTableView*>(QStringLiteral("inspectorTableView"));
        QVERIFY(panel && panel->model());
        QModelIndex cell;
        // Searches the top-level rows by the label in column 0 and stops at the first match; the
        // value sits in column 1.
        for (int r = 0; r < panel->model()->rowCount() && !cell.isValid(); r++) {
            if (panel->model()->index(r, 0).data().toString() == QLatin1String("Color tint"))
                cell = panel->model()->index(r, 1);
        }
        QVERIFY(cell.isValid());
        auto* widget = qobject_cast<ColorEditWidget*>(panel->indexWidget(cell));
        QVERIFY(widget);
        // The unsaved state is kept as well as the count, because a change could mark the document
        // without adding an undo step.
        const int steps = doc->getUndoStack()->count();
        const bool unsaved = doc->hasUnsavedChanges();

        bool answered = false;
        // Started before the click, so the dialog can be answered even if the click does not
        // return until it closes. The timer is declared after the flag it captures by reference
        // and so is destroyed before it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QColorDialog* dialog = visibleDialog<QColorDialog>();
            if (!dialog || answered)
                return;
            // Set before the button is clicked, since that click may process events and let the
            // timer fire again.
            answered = true;
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QAbstractButton* button =
                buttons->button(cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        answer.start(20);
        QTest::mouseClick(widget->setColorButton(), Qt::LeftButton);
        QTRY_VERIFY(answered);
        answer.stop();
        // Confirming the same colour must not count as an edit: tint, undo count and unsaved state
        // are as they were in both rows.
        QCOMPARE(image->getColorTint(), QColor(10, 20, 30, 255));
        QCOMPARE(doc->getUndoStack()->count(), steps);
        QCOMPARE(doc->hasUnsavedChanges(), unsaved);
    }
};

QTEST_MAIN(TstEditCommands)
#include "tst_edit_commands.moc"
