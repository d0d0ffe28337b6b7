// The editor view's slots behind the inspector's cells and the save and
// export questions, with every dialog answered by the test; dropped images;
// and the item list's expanded rows across model resets.
#include "views/editorScene.h"

#include "geometry/Shape.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"
#include "mainwindow/ItemListProxyModel.h"
#include "views/ViewDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTreeView>

#include <deque>

namespace {

// Answers each dialog with the next queued answer (cancel when none) and
// records what was asked.
class AnsweringDialogs : public ViewDialogs
{
public:
    // Installs itself for its own lifetime and keeps the dialogs that were in place, which the
    // destructor puts back. Tests declare it after the view, so it is uninstalled before the view
    // is destroyed.
    AnsweringDialogs() : m_previous(installViewDialogs(this)) {}
    ~AnsweringDialogs() override { installViewDialogs(m_previous); }

    // The entry starts with the kind of dialog, then gives the title and the start path. The
    // filter is not recorded.
    QString getOpenFileName(QWidget*, const QString& title, const QString& start, const QString&) override
    {
        asked << QStringLiteral("open|%1|%2").arg(title, start);
        return next();
    }
    // Draws on the same queue as getOpenFileName(), so answers are used up in the order of the
    // questions, whichever kind they are.
    QString getSaveFileName(QWidget*, const QString& title, const QString& start, const QString&, const QString&) override
    {
        asked << QStringLiteral("save|%1|%2").arg(title, start);
        return next();
    }
    // All four channels of the start colour are recorded, alpha included, so that a test can
    // compare them as one string.
    QColor getColor(const QColor& initial, QWidget*, const QString&) override
    {
        asked << QStringLiteral("color|%1,%2,%3,%4")
                     .arg(initial.red())
                     .arg(initial.green())
                     .arg(initial.blue())
                     .arg(initial.alpha());
        // An invalid colour is what Qt's own colour dialog returns when it is cancelled.
        if (colors.empty())
            return QColor();
        const QColor c = colors.front();
        colors.pop_front();
        return c;
    }
    // Nothing is shown or answered; title and text are joined by a bar for the test to compare.
    void warnLater(QWidget*, const QString& title, const QString& text) override { warnings << title + '|' + text; }

    // A test that checks several questions in turn removes each with takeFirst(), so an empty list
    // afterwards proves that nothing more was asked.
    QStringList asked, warnings;
    std::deque<QString> files;
    std::deque<QColor> colors;

private:
    // With the queue empty it returns a null string, as Qt's file dialogs do on cancel. A test
    // that queues nothing therefore cancels every file question.
    QString next()
    {
        if (files.empty())
            return QString();
        const QString f = files.front();
        files.pop_front();
        return f;
    }
    ViewDialogs* m_previous;
};

// A host whose window shows the item list in a tree view of its own.
class ListHost : public TestViewHost
{
public:
    QTreeView* itemListTreeView() override { return tree; }
    // Not owned. The test points it at a tree of its own and must clear it before that tree goes
    // away.
    QTreeView* tree = nullptr;
};

} // namespace

// Each slot builds its own scene and view, so no items, selection or undo steps carry over from
// one to the next. Shared are the folder of files and the program's globals, which a slot that
// changes them has to put back.
class TstEditorSlots : public QObject
{
    Q_OBJECT

private:
    // The folder and its contents are removed together with the test object.
    QTemporaryDir m_files;

    // Writes a real 4 by 4 picture or a one-byte file and returns its full path. The suffix comes
    // from the name alone, and calling it again with the same name overwrites the file.
    QString file(const char* name, bool image = false)
    {
        const QString path = m_files.filePath(QLatin1String(name));
        if (image) {
            QImage picture(4, 4, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            picture.save(path);
        } else {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        return path;
    }

private slots:
    // Qt Test calls this before every test function and every data row. The slots that count undo
    // steps need recording to be on.
    void init() { g_enableCommandRecording = true; }

    // The file pickers: refused while a tool runs (nothing asked), when
    // cancelled, for a missing file to open, and for a wrong suffix; a
    // sampler's output file may be new.
    void filePickers_data()
    {
        // The columns are filled by position, so their order must match the order in which the row
        // lambda streams its values.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("toolRunning");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("questions");
        const QString png = file("p.png", true), txt = file("t.txt");
        // Only the path is made here; no file is written for it.
        const QString missing = m_files.filePath("missing.png");
        const auto row = [](const char* name, _editMethod m, const QString& answer, bool tool, bool result, int asked) {
            // The edit method travels as an int and is cast back in filePickers().
            QTest::newRow(name) << int(m) << answer << tool << result << asked;
        };
        row("image", EM_IMAGE, png, false, true, 1);
        // The queued answer is a good one, so the false result can come only from the running
        // tool. Zero questions show that the refusal comes before the dialog.
        row("image while a tool runs", EM_IMAGE, png, true, false, 0);
        row("image cancelled", EM_IMAGE, QString(), false, false, 1);
        row("image missing", EM_IMAGE, missing, false, false, 1);
        row("image of a wrong suffix", EM_IMAGE, txt, false, false, 1);
        row("object missing", EM_OBJECT, m_files.filePath("missing.kelp"), false, false, 1);
        row("sampler output not there yet", EM_SAMPLER, missing, false, true, 1);
        row("sampler output of a wrong suffix", EM_SAMPLER, txt, false, false, 1);
    }
    void filePickers()
    {
        QFETCH(int, method);
        QFETCH(QString, answer);
        QFETCH(bool, toolRunning);
        QFETCH(bool, result);
        QFETCH(int, questions);
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        EditorDocument* doc = scene.doc.get();
        MetaItem* item = nullptr;
        // The item starts with a file that is in no row's answer, so a later match with the answer
        // can only come from the change under test.
        if (method == EM_IMAGE)
            item = doc->addImage(file("old.png", true), b2Vec2(0, 0));
        else if (method == EM_OBJECT)
            item = doc->addObject(QStringLiteral("/nowhere/old.kelp"), b2Vec2(0, 0));
        else
            item = doc->addSampler(b2Vec2(0, 0));
        // The object's file does not exist, yet the item has to be created all the same.
        QVERIFY(item);
        shown.view.setEditMethod(_editMethod(method));
        scene.select({item}, MetaItem::type(item->itemType()));
        AnsweringDialogs dialogs;
        dialogs.files.push_back(answer);
        // M starts a tool on the selected item, so it must come after the selection above.
        if (toolRunning)
            shown.key(Qt::Key_M);
        const bool done = method == EM_IMAGE    ? shown.view.doImageFileChange()
                          : method == EM_OBJECT ? shown.view.doObjectFileChange()
                                                : shown.view.doSamplerFileChange();
        QCOMPARE(done, result);
        QCOMPARE(dialogs.asked.size(), questions);
        // Compares two booleans: the new file must be in place exactly when the row expects
        // success. On a refusal the old file has to remain.
        if (method == EM_IMAGE)
            QCOMPARE(qobject_cast<MetaImage*>(item)->getFile() == answer, result);
        if (method == EM_SAMPLER)
            QCOMPARE(qobject_cast<MetaSampler*>(item)->getFile() == answer, result);
        // Ends the tool before the view is destroyed.
        if (toolRunning)
            shown.key(Qt::Key_Escape);
    }

    // The colour cell's text: four parts are the start colour, anything else
    // starts at white and counts as unset.
    void colours_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("answer");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("written");
        // White equals the start colour here, but an empty value counts as unset, so choosing it
        // is still a change.
        QTest::newRow("unset, white chosen") << "" << QColor(255, 255, 255, 255) << "255,255,255,255" << true
                                             << "255,255,255,255";
        // Choosing the colour already set is no change: the result is false and nothing is
        // written.
        QTest::newRow("set, unchanged") << "10,20,30,40" << QColor(10, 20, 30, 40) << "10,20,30,40" << false << "";
        QTest::newRow("set, changed") << "10,20,30,40" << QColor(1, 2, 3, 4) << "10,20,30,40" << true << "1,2,3,4";
        QTest::newRow("cancelled") << "10,20,30,40" << QColor() << "10,20,30,40" << false << "";
        // With only three parts the text is not read as a colour at all, so the dialog starts at
        // opaque white and not at 1,2,3.
        QTest::newRow("three parts are no colour") << "1,2,3" << QColor(0, 0, 0, 255) << "255,255,255,255" << true
                                                   << "0,0,0,255";
    }
    void colours()
    {
        QFETCH(QString, value);
        QFETCH(QColor, answer);
        QFETCH(QString, start);
        QFETCH(bool, result);
        QFETCH(QString, written);
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        AnsweringDialogs dialogs;
        dialogs.colors.push_back(answer);
        // Starts empty, so the rows that expect false also show that the text was left alone.
        QString text;
        QCOMPARE(shown.view.startColorEdit(value, text), result);
        // Comparing the whole list checks the start colour and also that there was just one
        // question.
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("color|") + start});
        QCOMPARE(text, written);
    }

    // A text file and a picture dropped together: one image at the drop
    // point, one undo step.
    void droppedFiles()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        EditorDocument* doc = scene.doc.get();
        // Building the scene may leave steps on the stack, so the checks below count from here and
        // not from zero.
        const int steps = doc->getUndoStack()->count();
        std::vector<MetaImage*> images;
        // The drop point is given in the view's pixels, so the world point (2, 1) is converted
        // first.
        Vector2i drop;
        drop.x = shown.at(b2Vec2(2, 1)).x();
        drop.y = shown.at(b2Vec2(2, 1)).y();
        // Two files go in and one is counted, since the text file is passed over.
        QCOMPARE(shown.view.openImageFiles({file("notes.txt"), file("pic.png", true)}, drop, images), 1);
        QCOMPARE(doc->getImageCount(), 1);
        QCOMPARE(doc->getUndoStack()->count(), steps + 1);
        // Undo commands are indexed from 0, so the one just added sits at the old count.
        QCOMPARE(doc->getUndoStack()->text(steps), QStringLiteral("add images"));
        // The point went through whole pixels and back. QCOMPARE on floats allows a tiny relative
        // difference, not a pixel's worth.
        QCOMPARE(images[0]->getCenter().x, 2.f);
        QCOMPARE(images[0]->getCenter().y, 1.f);
        doc->getUndoStack()->undo();
        QCOMPARE(doc->getImageCount(), 0);
    }

    void saveQuestions()
    {
        EditorScene scene;
        ShownEditorView shown(scene.doc.get());
        EditorDocument* doc = scene.doc.get();
        const QString folder = m_files.path();
        // This is a global, so the value found is kept and restored at the end. It is cleared so
        // that no earlier folder plays a part in the start paths checked below.
        const QString rawFolder = g_lastUsedSaveRawInfoDirectory;
        g_lastUsedSaveRawInfoDirectory.clear();
        doc->setFilename(folder + QStringLiteral("/level.json"));
        AnsweringDialogs dialogs;
        // A raw info scene is saved beside itself in the editor format.
        QCOMPARE(shown.view.getSaveSceneFilename(false), QString());
        // No answer is queued, so the question counts as cancelled and the name came back empty.
        // The suggestion is level.json with its suffix changed to .kelp.
        QCOMPARE(dialogs.asked.takeFirst(), QStringLiteral("save|Save K.E.L.P scene|%1/level.kelp").arg(folder));
        doc->setFilename(folder + QStringLiteral("/level.kelp"));
        // The document now has a name in the editor format, which is returned without a question.
        QCOMPARE(shown.view.getSaveSceneFilename(false), folder + QStringLiteral("/level.kelp"));
        QVERIFY(dialogs.asked.isEmpty());
        // Quick export asks only while there is no remembered file.
        dialogs.files.push_back(folder + QStringLiteral("/out.json"));
        QCOMPARE(shown.view.getRawInfoFilename(true), folder + QStringLiteral("/out.json"));
        // With nothing remembered, the suggestion comes from the scene's own name, level.kelp
        // turned into level.json.
        QCOMPARE(dialogs.asked.takeFirst(), QStringLiteral("save|Save raw info|%1/level.json").arg(folder));
        doc->rememberedFiles().rawInfoExport = folder + QStringLiteral("/out.json");
        // The queue is empty by now, so a dialog would have given an empty string: this name can
        // come only from the remembered file.
        QCOMPARE(shown.view.getRawInfoFilename(true), folder + QStringLiteral("/out.json"));
        QVERIFY(dialogs.asked.isEmpty());
        // Without the quick flag it asks even though a file is remembered, and starts at that
        // file. The result is ignored, as the question is cancelled.
        shown.view.getRawInfoFilename(false);
        QCOMPARE(dialogs.asked.takeFirst(), QStringLiteral("save|Save raw info|%1/out.json").arg(folder));
        g_lastUsedSaveRawInfoDirectory = rawFolder;
    }

    void invalidName()
    {
        EditorScene scene;
        MetaBody* body = scene.body(b2Vec2(0, 0));
        ShownEditorView shown(scene.doc.get());
        AnsweringDialogs dialogs;
        // The name holds a double quote. The change must be refused with a warning, and the body
        // must keep the name it had.
        QVERIFY(!shown.view.doItemNameChange({body}, QStringLiteral("a\"b")));
        QCOMPARE(dialogs.warnings,
                 QStringList{"Invalid item name!|These characters cannot be used in item names:\n \" ' \\ < > "});
        QVERIFY(scene.doc->getNameOfBody(body) != QStringLiteral("a\"b"));
        // The same call with a permitted name goes through, so the refusal above was about the
        // characters.
        QVERIFY(shown.view.doItemNameChange({body}, QStringLiteral("fine")));
        QCOMPARE(scene.doc->getNameOfBody(body), QStringLiteral("fine"));
    }

    // Two fixtures of three shapes each: every shape changes type, in one
    // undo step that gives each shape its own type back.
    void shapeTypes()
    {
        EditorScene scene;
        // One fixture with four vertices shared by three shapes. It is used twice below, joined by
        // a comma, which makes six shapes in all.
        const QString shapes =
            QStringLiteral(R"({"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},)"
                           R"("shapes":[{"type":"polygon"},{"type":"circle","radius":0.5},{"type":"loop"}]})");
        MetaBody* body = scene.body(b2Vec2(0, 0), "dynamic", shapes + ',' + shapes);
        ItemSet<MetaItem> fixtures;
        // The call fills the set and also returns how many fixtures it found.
        QCOMPARE(scene.doc->getMetaFixturesForBody(body, fixtures), 2);
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(EM_FIXTURE);
        scene.select(fixtures, MetaItem::MIT_FIXTURE);
        QUndoStack* undo = scene.doc->getUndoStack();
        const int steps = undo->count();
        QVERIFY(shown.view.doShapeTypeChange(MFST_LINE));
        // Reads the types fixture by fixture in the set's order. Both fixtures hold the same three
        // types in the same order, so the expected list does not depend on which comes first.
        const auto types = [&] {
            QVector<int> out;
            for (MetaItem* item : fixtures) {
                auto* fixture = qobject_cast<MetaFixture*>(item);
                for (int i = 0; i < fixture->getNumShapes(); i++)
                    out << fixture->getShape(i)->getType();
            }
            return out;
        };
        // Six copies of the line type, one for each shape of both fixtures.
        QCOMPARE(types(), QVector<int>(6, MFST_LINE));
        QCOMPARE(undo->count(), steps + 1);
        undo->undo();
        const QVector<int> own{MFST_POLYGON, MFST_CIRCLE, MFST_LOOP};
        // Each shape has to get back its own type and not one common type, which is why the three
        // were made different.
        QCOMPARE(types(), own + own);
    }

    // A sampler's paths change type together, and go back together.
    void pathTypes()
    {
        EditorScene scene;
        MetaSampler* sampler;
        {
            // The set-up runs unrecorded and then restores the earlier setting, because the type
            // change below must be recorded to be undone.
            const bool recording = g_enableCommandRecording;
            g_enableCommandRecording = false;
            sampler = scene.doc->addSampler(b2Vec2(0, 0));
            sampler->addPath(MSPT_POLYGON);
            sampler->addPath(MSPT_CIRCLE);
            g_enableCommandRecording = recording;
        }
        ShownEditorView shown(scene.doc.get());
        shown.view.setEditMethod(EM_SAMPLER);
        scene.select({sampler}, MetaItem::MIT_SAMPLER);
        QUndoStack* undo = scene.doc->getUndoStack();
        const int steps = undo->count();
        // One call changes both paths, and the count below allows it a single step. The paths
        // start with different types, so the undo shows that each one's own type was kept.
        QVERIFY(shown.view.doPathTypeChange(MSPT_LOOP));
        QCOMPARE(sampler->getPath(0)->getType(), MSPT_LOOP);
        QCOMPARE(sampler->getPath(1)->getType(), MSPT_LOOP);
        QCOMPARE(undo->count(), steps + 1);
        undo->undo();
        QCOMPARE(sampler->getPath(0)->getType(), MSPT_POLYGON);
        QCOMPARE(sampler->getPath(1)->getType(), MSPT_CIRCLE);
    }

    // Expanded rows are found again by their exact key after a reset, also
    // after the list type was switched away and back; samplers and objects
    // are keyed by their own IDs.
    void expandedRows()
    {
        // Declared first, so it is destroyed last and outlives the view.
        ListHost host;
        EditorScene scene;
        EditorDocument* doc = scene.doc.get();
        const QString fixture = EditorScene::box(0, 0, 0.5f);
        const auto body = [&](int id) {
            return doc->addBody(id, QStringLiteral(R"({"fixture":[%1]})").arg(fixture));
        };
        // The IDs 12 and 1 are chosen because the key "0_1" is also the beginning of "0_12". A
        // lookup by prefix could expand the wrong row, all the more as 12 is added first.
        MetaBody* b12 = body(12);
        MetaBody* b1 = body(1);
        QVERIFY(b1 && b12 && doc->getIDOfBody(b1) == 1 && doc->getIDOfBody(b12) == 12);
        MetaSampler* s1 = doc->addSampler(b2Vec2(0, 0));
        MetaSampler* s2 = doc->addSampler(b2Vec2(1, 0));
        // Called once all items have been added and before the view is made.
        doc->generateMetaItemTrees();
        ShownEditorView shown(doc);
        QTreeView tree;
        tree.setModel(shown.view.getItemFilterProxyModel());
        // From here on the view can reach this tree through its host, which it needs in order to
        // read and restore the expanded rows.
        host.tree = &tree;
        QAbstractItemModel* model = tree.model();
        // Looks among the top-level rows for one whose user data is exactly the key and stops at
        // the first hit. Without a hit, value(0) gives an invalid index, which the checks test
        // with isValid().
        const auto rowOf = [&](const QString& key) {
            const QModelIndexList hits =
                model->match(model->index(0, 0), Qt::UserRole, key, 1, Qt::MatchExactly | Qt::MatchWrap);
            return hits.value(0);
        };
        QVERIFY(rowOf("0_12").isValid() && rowOf("0_1").isValid());
        tree.expand(rowOf("0_1"));
        // A model reset makes QTreeView forget its expanded rows, so the state has to be saved
        // before it and applied again after it. The two calls belong together in this order.
        shown.view.beginModelsReset();
        shown.view.endModelsReset();
        QCOMPARE(shown.view.getItemListExpandState(0), QStringList{"0_1"});
        QVERIFY(tree.isExpanded(rowOf("0_1")));
        // The row that merely shares the prefix must stay closed.
        QVERIFY(!tree.isExpanded(rowOf("0_12")));

        // Switches the list to type 4, whose keys carry sampler IDs after the 4.
        shown.view.setItemListType(4, &tree);
        const QString k1 = QStringLiteral("4_%1").arg(doc->getIDOfSampler(s1));
        const QString k2 = QStringLiteral("4_%1").arg(doc->getIDOfSampler(s2));
        // Both samplers must be found under keys of their own.
        QVERIFY(k1 != k2 && rowOf(k1).isValid() && rowOf(k2).isValid());
        // Back to the bodies: the state kept for type 0 has to survive the time spent on another
        // list.
        shown.view.setItemListType(0, &tree);
        QVERIFY(tree.isExpanded(rowOf("0_1")));
        QVERIFY(!tree.isExpanded(rowOf("0_12")));
        // The tree is a local declared after the view and is destroyed before it, so the host must
        // not keep pointing at it.
        host.tree = nullptr;
    }
};

// Supplies main() with a widget application, which the QTreeView above needs.
QTEST_MAIN(TstEditorSlots)
#include "tst_editor_slots.moc"
