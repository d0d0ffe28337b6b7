// The editor view's spine: edit methods, the action answers, the control
// state shared between views of one document, and closing.
#include "views/editorScene.h"

#include "inspector/ItemPropertiesModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>

#include <functional>

namespace {

// Answers the next modal widget that comes up with act; records its kind.
void whenModalShows(QStringList* seen, std::function<void(QWidget*)> act)
{
    // The wait re-arms itself every 10 ms until a modal widget is up. It has to be started before
    // the call that opens the dialog, because that call does not return until the dialog is
    // answered; act then runs from the dialog's own event loop. Whatever seen points to and act
    // refers to must still exist at that time.
    QTimer::singleShot(10, [seen, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModalShows(seen, act);
            return;
        }
        // The name is noted before act runs, so when act starts a further wait the list keeps the
        // order in which the widgets appeared.
        seen->append(QString::fromLatin1(modal->metaObject()->className()));
        act(modal);
    });
}

void pressButton(QWidget* widget, QMessageBox::StandardButton button)
{
    // On a widget of another kind the cast gives null, and QVERIFY then leaves this helper before
    // the box is used.
    QMessageBox* box = qobject_cast<QMessageBox*>(widget);
    QVERIFY(box);
    box->button(button)->click();
}

} // namespace

class TstEditorView : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so the tests that count undo steps or need
    // unsaved changes find recording on.
    void init() { g_enableCommandRecording = true; }

    void choosingTheCurrentMethodDoesNothing()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        // Made after the view is shown, so redraws and status lines caused by the showing are not
        // in its counts.
        TestViewHost host;
        QSignalSpy resets(shown.view.getItemPropertiesModel(), &QAbstractItemModel::modelAboutToBeReset);
        // A new view stands in EM_BODY, so this call asks for the method it already has and must
        // cause no model reset, redraw or status line.
        shown.view.setEditMethod(EM_BODY);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(host.redraws, 0);
        QVERIFY(host.statusLines.empty());

        // A real change rebuilds the properties model once and writes one status line. The redraws
        // are only required to be more than none, as their number may vary.
        shown.view.setEditMethod(EM_FIXTURE);
        QCOMPARE(shown.view.getEditMethod(), EM_FIXTURE);
        QCOMPARE(resets.count(), 1);
        QVERIFY(host.redraws > 0);
        QCOMPARE(host.statusLines.size(), size_t(1));
    }

    void methodByItemType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("method");
        QTest::newRow("body") << 0 << int(EM_BODY);
        QTest::newRow("fixture") << 1 << int(EM_FIXTURE);
        QTest::newRow("joint") << 2 << int(EM_JOINT);
        QTest::newRow("image") << 3 << int(EM_IMAGE);
        QTest::newRow("sampler") << 4 << int(EM_SAMPLER);
        QTest::newRow("object") << 5 << int(EM_OBJECT);
        QTest::newRow("vertex") << 6 << int(EM_VERTEX);
        QTest::newRow("world") << 7 << int(EM_WORLD);
        // Item types 8 and 100 have no edit method of their own, so the view must stay in the
        // EM_OBJECT it was put in beforehand.
        QTest::newRow("none changes nothing") << 8 << int(EM_OBJECT);
        QTest::newRow("out of range changes nothing") << 100 << int(EM_OBJECT);
    }
    void methodByItemType()
    {
        QFETCH(int, type);
        QFETCH(int, method);
        EditorView view;
        // Starting from a method other than the default EM_BODY lets a row that changes nothing be
        // told from one that falls back to the default.
        view.setEditMethod(EM_OBJECT);
        view.setEditMethod(MetaItem::type(type));
        QCOMPARE(int(view.getEditMethod()), method);
    }

    // Every action and what the view answers, idle and while a tool runs.
    void actionAnswers()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        EditorView& view = shown.view;
        view.setEditMethod(EM_JOINT);
        // Actions 0 to 7 share their values with the edit methods, which is why they can be
        // compared with EM_JOINT; only the current method's action is checked.
        for (int action = 0; action <= 18; ++action) {
            const _viewContextAction a = _viewContextAction(action);
            const bool editMethod = action <= 7;
            QCOMPARE(view.shouldCheckAction(a), action == int(EM_JOINT));
            // Idle, a method action is enabled unless it is the current method. Of the others, 8
            // to 17 are enabled except 11, and 18 is not.
            const bool enabled = editMethod ? action != int(EM_JOINT) : action <= 17 && action != 11;
            QVERIFY2(view.shouldEnableAction(a) == enabled, qPrintable(QString::number(action)));
        }
        // Re-opening needs a file.
        scene.doc->setFilename(scene.m_dir.filePath(QStringLiteral("scene.kelp")));
        // A filename on the document is enough for the answer: nothing is written to that path
        // here.
        QVERIFY(view.shouldEnableAction(VCA_REOPEN_SCENE));

        // Setting the control word by hand stands in for a running tool, without key or mouse
        // events.
        view.getOwnControlState().word = CS_MEASURE;
        for (int action = 0; action <= 18; ++action)
            QVERIFY(!view.shouldEnableAction(_viewContextAction(action)));
        // The running tool disables the actions but does not uncheck the current method. Both ways
        // of switching, the toolbar and the direct call, are then ignored, so EM_JOINT stays.
        QVERIFY(view.shouldCheckAction(_viewContextAction(EM_JOINT)));
        view.toolbarButtonTriggered(_viewContextAction(EM_BODY));
        view.setEditMethod(EM_BODY);
        QCOMPARE(view.getEditMethod(), EM_JOINT);
        QVERIFY(!view.canUndoRedoNow());
        QVERIFY(!view.canEditItemSelectionNow());
        QVERIFY(!view.canEditItemPropertiesNow());
        // With the word back at 0 the same toolbar call goes through, which shows that the running
        // tool alone was holding it back.
        view.getOwnControlState().word = 0;
        view.toolbarButtonTriggered(_viewContextAction(EM_BODY));
        QCOMPARE(view.getEditMethod(), EM_BODY);
        QVERIFY(view.canUndoRedoNow());
    }

    // G in one view, the release in the other: one commit, through the one record.
    void twoViewsShareOneTool()
    {
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        scene.select({body}, MetaItem::MIT_BODY);
        ShownEditorView first(scene.doc.get()), second(scene.doc.get());
        QVERIFY(first.exposed && second.exposed);
        // Counted after the scene is set up, so only the commit of the move below can add to it.
        const int steps = scene.doc->getUndoStack()->count();

        // The mouse position when G is pressed is where the translation is measured from, so it is
        // put at the origin first.
        first.move(b2Vec2(0, 0));
        first.key(Qt::Key_G);
        QCOMPARE(first.word(), uint32_t(CS_TRANSLATE));
        QCOMPARE(second.word(), uint32_t(CS_TRANSLATE));
        // The addresses are compared: the second view reads the first one's record itself, not a
        // copy with equal values.
        QCOMPARE(second.view.getSharedControlState(), &first.view.getOwnControlState());
        QVERIFY(!second.view.shouldEnableAction(VCA_SAVE));

        second.move(b2Vec2(1, 0.5f));
        // The delta runs from the start point in the first view to the mouse in the second: (1,
        // 0.5) - (0, 0) = (1, 0.5).
        QCOMPARE(second.view.getTranslatedDelta(), b2Vec2(1, 0.5f));
        second.click(b2Vec2(1, 0.5f));
        QCOMPARE(body->getB2Body()->GetPosition(), b2Vec2(1, 0.5f));
        // One step more, not one for each view. Clearing the single record also frees the actions
        // in both views at once.
        QCOMPARE(scene.doc->getUndoStack()->count(), steps + 1);
        QCOMPARE(first.word(), 0u);
        QVERIFY(first.view.shouldEnableAction(VCA_SAVE));
        QVERIFY(second.view.shouldEnableAction(VCA_SAVE));
        QCOMPARE(viewHost().manipulatingView(), nullptr);
    }

    void viewsInOtherMethodsKeepTheirOwnRecord()
    {
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        scene.select({body}, MetaItem::MIT_BODY);
        ShownEditorView first(scene.doc.get()), second(scene.doc.get());
        // Sharing depends on the edit method: once the second view is in EM_FIXTURE, the first
        // one's translation neither shows in its word nor disables its actions.
        second.view.setEditMethod(EM_FIXTURE);
        first.key(Qt::Key_G);
        QCOMPARE(first.word(), uint32_t(CS_TRANSLATE));
        QCOMPARE(second.word(), 0u);
        QVERIFY(second.view.shouldEnableAction(VCA_SAVE));
        first.key(Qt::Key_Escape);
        QCOMPARE(first.word(), 0u);
    }

    // Only the last editor view of an unsaved document asks; Cancel, or Save
    // with the file dialog cancelled, keep it open.
    void closingAsksOnlyForTheLastEditorView()
    {
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(0, 0));
        // The move is recorded as a command, which is what makes the document count as unsaved.
        scene.doc->body_setPosition(body, b2Vec2(2, 0));
        QVERIFY(scene.doc->hasUnsavedChanges());
        ShownEditorView first(scene.doc.get()), second(scene.doc.get());
        QSignalSpy firstClosing(&first.view, &DocumentView::documentViewClosing);
        QSignalSpy secondClosing(&second.view, &DocumentView::documentViewClosing);

        QStringList seen;
        // No answer is waiting for this close, so a question here would hold the test in its
        // dialog. With the second view still open, none is asked.
        QVERIFY(first.view.close());
        QCOMPARE(firstClosing.count(), 1);
        QVERIFY(seen.isEmpty());
        // The last one: the workspace would have dropped the first.
        first.view.setDocument(nullptr);

        QString text;
        whenModalShows(&seen, [&](QWidget* w) {
            // The text is copied out here because the box can only be reached while it is up.
            text = qobject_cast<QMessageBox*>(w)->text();
            pressButton(w, QMessageBox::Cancel);
        });
        QVERIFY(!second.view.close());
        QCOMPARE(seen, QStringList{QStringLiteral("QMessageBox")});
        // The question names the file without its folder: /a/b.kelp would be asked about as
        // b.kelp.
        QCOMPARE(text, QStringLiteral("Save changes to '%1' before closing?")
                           .arg(QFileInfo(scene.doc->getFilename()).fileName()));
        QVERIFY(second.view.isVisible());

        seen.clear();
        whenModalShows(&seen, [&](QWidget* w) {
            pressButton(w, QMessageBox::Save);
            // This wait starts only after Save has been clicked, so that it finds the file dialog
            // and not the message box again. Rejecting the dialog leaves the document unsaved, and
            // the close is refused as with Cancel.
            whenModalShows(&seen, [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        });
        QVERIFY(!second.view.close());
        QCOMPARE(seen, (QStringList{QStringLiteral("QMessageBox"), QStringLiteral("QFileDialog")}));
        QCOMPARE(secondClosing.count(), 0);

        seen.clear();
        whenModalShows(&seen, [](QWidget* w) { pressButton(w, QMessageBox::Discard); });
        QVERIFY(second.view.close());
        // The spy has watched all three attempts, so a count of 1 means the two refused ones sent
        // no closing signal.
        QCOMPARE(secondClosing.count(), 1);
    }

    void closingIsRefusedWhileViewsAreHeldOpen()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        QSignalSpy closing(&shown.view, &DocumentView::documentViewClosing);
        // While this global flag is off, close() fails without a closing signal. The scene is
        // unchanged, so no question about saving plays a part in the refusal.
        g_enableClosingOfEditorViews = false;
        QVERIFY(!shown.view.close());
        g_enableClosingOfEditorViews = true;
        QCOMPARE(closing.count(), 0);
        QVERIFY(shown.view.close());
        QCOMPARE(closing.count(), 1);
    }

    void aViewWithoutADocumentAnswersNeutrally()
    {
        // No document is ever set, so each query has to answer without one: null, zero, false or
        // its idle text, and clean because there is nothing to save.
        EditorView view;
        QCOMPARE(view.getUndoStack(), nullptr);
        QVERIFY(view.isClean());
        QVERIFY(!view.shouldEnableAction(VCA_REOPEN_SCENE));
        QCOMPARE(view.haveSelection(), 0);
        QVERIFY(!view.doItemSelectToggle(nullptr));
        QVERIFY(!view.render());
        QCOMPARE(view.getInspectorHeadingLabelText(), QStringLiteral("No selection"));
        QCOMPARE(view.getCurrentHelpContextId(), QStringLiteral("editor_idle"));
    }
};

QTEST_MAIN(TstEditorView)
#include "tst_editor_view.moc"
