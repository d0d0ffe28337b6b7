// Copy, paste and duplicate of the editor view through the system clipboard,
// with real keys and mouse where the user would use them.
#include "views/editorScene.h"

#include "app/Log.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <cmath>

namespace {

// The system clipboard is shared by all the tests in this program, so a test copies or sets its
// own text before it relies on what is in there.
QString clipboard()
{
    return QGuiApplication::clipboard()->text();
}

void setClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Gives the text of the newest command on the stack. Undone commands still count towards count(),
// so the tests read it right after a step and before they undo it. An empty stack gives an empty
// string.
QString topStep(EditorDocument* doc)
{
    QUndoStack* stack = doc->getUndoStack();
    return stack->count() ? stack->text(stack->count() - 1) : QString();
}

// The log in a file of its own while it lives.
class LogFile
{
public:
    // The initialiser list saves both globals before the body overwrites them, so their old values
    // are there for the destructor.
    LogFile() : m_level(g_log.m_minLevel), m_debug(g_showDebugMessages)
    {
        g_log.m_minLevel = LL_DEBUG;
        g_showDebugMessages = true;
        // encodeName gives the path in the bytes the file system uses, as a plain std::string
        // carries no encoding of its own.
        g_log.setFile(QFile::encodeName(m_dir.filePath("log")).toStdString(), true);
    }
    // The body runs before the members are destroyed, so the log is told to change its file while
    // m_dir still exists. QTemporaryDir removes the directory after that.
    ~LogFile()
    {
        g_log.setFile(std::string(), true);
        g_log.m_minLevel = m_level;
        g_showDebugMessages = m_debug;
    }
    // Opens the file afresh at each call, so the answer holds what has been written up to then. A
    // file that cannot be opened reads as an empty text.
    QString text() const
    {
        QFile file(m_dir.filePath("log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    // The two values found at the start. The destructor puts them back, so that a LogFile in one
    // test does not change the logging of the next.
    int m_level;
    bool m_debug;
};

// Reads the position from the Box2D body behind the item. Pass only bodies, as the cast gives null
// for an item of another class.
b2Vec2 positionOf(MetaItem* item)
{
    return qobject_cast<MetaBody*>(item)->getB2Body()->GetPosition();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with the _data function of a test
// first. Each test builds its own Scene, so documents, undo stacks and selections do not carry
// over, while the clipboard and the g_ globals do.
class TstEditorClipboard : public QObject
{
    Q_OBJECT

private:
    // A member, so that it is there before the first test makes a view and outlives the last one.
    TestViewHost m_host;

    // Two boxed bodies joined by a weld, a third body alone.
    struct Scene
    {
        // The members are initialised in the order they are declared, and those below use those
        // above: the bodies need scene, the weld needs a and b, stack needs doc. Moving one up
        // would read a pointer that is not set yet.
        EditorScene scene;
        MetaBody* a = scene.body(b2Vec2(-2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* b = scene.body(b2Vec2(2, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* c = scene.body(b2Vec2(0, 3), "dynamic", EditorScene::box(0, 0, 0.5f));
        // The JSON names the bodies by ID, so both must be in the document by now. The name "w" is
        // the one betweenDocuments looks for in the log.
        MetaJoint* weld = scene.joint(QStringLiteral(R"({"type":"weld","name":"w","bodyA":%1,"bodyB":%2})")
                                          .arg(scene.id(a))
                                          .arg(scene.id(b)));
        EditorDocument* doc = scene.doc.get();
        QUndoStack* stack = doc->getUndoStack();
    };

private slots:
    // Qt Test calls this before each test and each data row. The tests count undo steps, so
    // recording must be on whatever ran before.
    void init() { g_enableCommandRecording = true; }

    // The kind of a clipboard text decides what Paste offers; the first of
    // the five members present decides, and a text of the wrong shape is no kind.
    void kinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // A count of -1 means that the view left the out-parameter as kinds() had set it. A count
        // of 0 is a real answer, for a list without elements.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pasteText");
        const auto row = [](const char* name, const char* text, int kind, int count, const char* paste) {
            QTest::newRow(name) << QString::fromUtf8(text) << kind << count << QString::fromUtf8(paste);
        };
        // The order within the text does not matter: metaimage comes first here, yet the bodies
        // win. The count is that of the bodies, 2, without the image and the joint.
        row("bodies with their joints and images", R"({"metaimage":[{}],"metabody":[{},{}],"metajoint":[{}]})",
            CDT_BODIES, 2, "&Paste 2 bodies");
        // The "onto 1 body" part comes from the body that kinds() selects, not from the text.
        row("fixtures beat images", R"({"metaimage":[{}],"metafixture":[{}]})", CDT_FIXTURES, 1,
            "&Paste 1 fixture onto 1 body");
        // Strict JSON knows no comments, so the reader has to allow both kinds of them, and blanks
        // around the value.
        row("images, with comments and blanks", "  // copied\n {\"metaimage\":[{}, {}]} /* end */ \n", CDT_IMAGES, 2,
            "&Paste 2 images onto 1 body");
        row("samplers", R"({"metasampler":[{}]})", CDT_SAMPLERS, 1, "&Paste 1 sampler onto 1 body");
        row("objects", R"({"metaobject":[{},{},{}]})", CDT_OBJECTS, 3, "&Paste 3 objects");
        row("a null member is absent", R"({"metabody":null,"metaobject":[{}]})", CDT_OBJECTS, 1, "&Paste 1 object");
        // The empty list hides the object after it. Zero takes the singular noun, and kinds()
        // expects Paste to be on even with nothing in the list.
        row("an empty member still decides", R"({"metabody":[],"metaobject":[{}]})", CDT_BODIES, 0, "&Paste 0 body");
        row("array at top level", R"([{"metabody":[{}]}])", CDT_NONE, -1, "&Paste");
        row("plain text", "hello", CDT_NONE, -1, "&Paste");
        row("empty", "", CDT_NONE, -1, "&Paste");
        // Joints travel along with bodies and are no kind by themselves.
        row("joints alone", R"({"metajoint":[{}]})", CDT_NONE, -1, "&Paste");
        row("member of the wrong shape", R"({"metabody":{"a":1}})", CDT_NONE, -1, "&Paste");
        // One bad element spoils the whole list, although the element before it is well formed.
        row("element of the wrong shape", R"({"metafixture":[{},7]})", CDT_NONE, -1, "&Paste");
    }
    void kinds()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, pasteText);
        Scene s;
        // Fixtures need a selected body as their target. Without this line Paste would be off for
        // them and the texts would name no body.
        s.scene.select({s.a}, MetaItem::MIT_BODY);
        ShownEditorView shown(s.doc);
        setClipboard(text);
        int n = -1;
        QCOMPARE(shown.view.getClipboardDataType(n), kind);
        QCOMPARE(n, count);
        QCOMPARE(shown.view.getTextForPasteAction(), pasteText);
        // Objects go only into the background.
        QCOMPARE(shown.view.canPasteNow(), kind != CDT_NONE && kind != CDT_OBJECTS);
    }

    void copyTexts()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        QCOMPARE(shown.view.getTextForCopyAction(), QStringLiteral("&Copy"));
        QVERIFY(!shown.view.canCopyNow());
        s.scene.select({s.a}, MetaItem::MIT_BODY);
        // The plural noun for one body too.
        QCOMPARE(shown.view.getTextForCopyAction(), QStringLiteral("&Copy 1 bodies"));
        QVERIFY(shown.view.canCopyNow());
        // Copying must leave the document alone, so the stack and the number of bodies are
        // compared with their values from before.
        const int steps = s.stack->count();
        {
            LogFile log;
            shown.view.doCopy();
            QVERIFY(log.text().contains(QStringLiteral("Copied 1 body")));
        }
        QVERIFY(clipboard().startsWith(QStringLiteral("{\"")));
        QVERIFY(clipboard().endsWith(QLatin1Char('\n')));
        // No blank at all shows that the JSON is written compactly, without spaces after colons
        // and commas or for indenting.
        QVERIFY(!clipboard().contains(QLatin1Char(' ')));
        QCOMPARE(s.stack->count(), steps);
        QCOMPARE(s.doc->getBodyCount(), 3);

        // Joints are duplicated but never copied.
        shown.view.setEditMethod(EM_JOINT);
        s.scene.select({s.weld}, MetaItem::MIT_JOINT);
        QVERIFY(!shown.view.canCopyNow());
        QCOMPARE(shown.view.getTextForCopyAction(), QStringLiteral("&Copy"));
        shown.view.setEditMethod(EM_VERTEX);
        QCOMPARE(shown.view.getTextForCopyAction(), QStringLiteral("&Copy"));
        QVERIFY(!shown.view.canCopyNow());
    }

    // Two fixtures onto three bodies: six fixtures in one step, all selected;
    // undo takes all six away.
    void fixturesOntoThreeBodies()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        shown.view.setEditMethod(EM_FIXTURE);
        ItemSet<MetaItem> two;
        // Both calls add to the same set, so a size of 2 means one fixture from each body.
        s.doc->getMetaFixturesForBody(s.a, two);
        s.doc->getMetaFixturesForBody(s.b, two);
        QCOMPARE(int(two.size()), 2);
        s.scene.select(two, MetaItem::MIT_FIXTURE);
        shown.view.doCopy();

        // The bodies selected at this point are the targets of the paste, not its source. The 2
        // copied fixtures go onto each of the 3 bodies, b and a included, which already have one.
        s.scene.select({s.a, s.b, s.c}, MetaItem::MIT_BODY);
        QCOMPARE(shown.view.getTextForPasteAction(), QStringLiteral("&Paste 2 fixtures onto 3 bodies"));
        const int fixtures = s.doc->getFixtureCount();
        const int steps = s.stack->count();
        shown.view.doPaste();
        QCOMPARE(s.doc->getFixtureCount(), fixtures + 6);
        QCOMPARE(s.stack->count(), steps + 1);
        QCOMPARE(topStep(s.doc), QStringLiteral("paste 2 fixtures onto 3 bodies"));
        QCOMPARE(int(s.scene.selected(MetaItem::MIT_FIXTURE).size()), 6);
        // Back at 0, the counter shows that the grouping of the six additions has ended. Left
        // above 0, later edits could be drawn into the same step.
        QCOMPARE(g_enableCommandMacro, 0);
        s.stack->undo();
        QCOMPARE(s.doc->getFixtureCount(), fixtures);
        s.stack->redo();
        QCOMPARE(s.doc->getFixtureCount(), fixtures + 6);

        // Without a selected body fixtures cannot be pasted, and nothing is recorded.
        s.scene.select({}, MetaItem::MIT_BODY);
        QVERIFY(!shown.view.canPasteNow());
        const int before = s.stack->count();
        // The slot is called although Paste is off, because it has to make the check for itself
        // and not lean on the state of a menu item.
        shown.view.doPaste();
        QCOMPARE(s.stack->count(), before);
    }

    // A pair joined by a weld comes back as a new pair joined by a new weld,
    // exactly over the old one; Ctrl+V style paste through the slot.
    void weldedPair()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        // Only bodies are selected. The weld comes along because it hangs on them.
        s.scene.select({s.a, s.b}, MetaItem::MIT_BODY);
        shown.view.doCopy();
        const int steps = s.stack->count();
        shown.view.doPaste();
        QCOMPARE(s.stack->count(), steps + 1);
        QCOMPARE(topStep(s.doc), QStringLiteral("paste 2 bodies"));
        // Starting from 3 bodies and 1 joint, the paste adds 2 and 1.
        QCOMPARE(s.doc->getBodyCount(), 5);
        QCOMPARE(s.doc->getJointCount(), 2);
        ItemSet<MetaItem> copies = s.scene.selected(MetaItem::MIT_BODY);
        QCOMPARE(int(copies.size()), 2);
        QVERIFY(!copies.count(s.a) && !copies.count(s.b));
        for (MetaItem* copy : copies) {
            ItemSet<MetaItem> joints;
            // The call fills the set and returns how many joints it found. Exactly 1 shows that
            // the copy hangs on the new weld alone.
            QCOMPARE(s.doc->getMetaJointsForBody(qobject_cast<MetaBody*>(copy), joints), 1);
            auto* joint = qobject_cast<MetaJoint*>(*joints.begin());
            QVERIFY(joint != s.weld);
            // Both ends must be among the copies. A weld from a copy to an original would pass the
            // counts above but fail here.
            QVERIFY(copies.count(joint->getBodyA()) && copies.count(joint->getBodyB()));
            const b2Vec2 p = positionOf(copy);
            // Compared exactly on purpose: the position goes out as text and comes back, and must
            // be neither rounded nor shifted on the way.
            QVERIFY(p == positionOf(s.a) || p == positionOf(s.b));
        }
        s.stack->undo();
        QCOMPARE(s.doc->getBodyCount(), 3);
        QCOMPARE(s.doc->getJointCount(), 1);
    }

    void imageIntoBackground()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        shown.view.setEditMethod(EM_IMAGE);
        // The test needs no picture. The check below shows that an image item is made for this
        // path all the same.
        MetaImage* image = s.doc->addImage(QStringLiteral("/nowhere/a.png"), b2Vec2(1, 2));
        QVERIFY(image);
        s.scene.select({image}, MetaItem::MIT_IMAGE);
        shown.view.doCopy();
        // No body is selected here, which is why the text names the background and the copy below
        // has no body.
        QCOMPARE(shown.view.getTextForPasteAction(), QStringLiteral("&Paste 1 image into background"));
        shown.view.doPaste();
        QCOMPARE(topStep(s.doc), QStringLiteral("paste 1 image into background"));
        QCOMPARE(s.doc->getImageCount(), 2);
        // Pasting leaves the copy selected in place of the original, so the first item of the
        // selection is the copy.
        auto* copy = qobject_cast<MetaImage*>(*s.scene.selected(MetaItem::MIT_IMAGE).begin());
        QVERIFY(copy != image);
        QVERIFY(!copy->getBody());
        QCOMPARE(copy->getCenter().x, 1.f);
    }

    // Objects go only into the background: with bodies selected Paste is off,
    // records nothing and the object selection stays.
    void objectsWithBodiesSelected()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        shown.view.setEditMethod(EM_OBJECT);
        MetaObject* object = s.doc->addObject(QStringLiteral("/nowhere/sub.kelp"), b2Vec2(0, 0));
        QVERIFY(object);
        s.scene.select({object}, MetaItem::MIT_OBJECT);
        shown.view.doCopy();
        s.scene.select({s.a}, MetaItem::MIT_BODY);
        QVERIFY(!shown.view.canPasteNow());
        const int steps = s.stack->count();
        shown.view.doPaste();
        QCOMPARE(s.stack->count(), steps);
        QCOMPARE(s.doc->getObjectCount(), 1);
        QCOMPARE(s.scene.selected(MetaItem::MIT_OBJECT), ItemSet<MetaItem>{object});
        // The clipboard is the same as before. Clearing the body selection is all it takes to turn
        // Paste on again.
        s.scene.select({}, MetaItem::MIT_BODY);
        QVERIFY(shown.view.canPasteNow());
        shown.view.doPaste();
        QCOMPARE(s.doc->getObjectCount(), 2);
        QCOMPARE(topStep(s.doc), QStringLiteral("paste 1 object"));
    }

    // Text from anywhere: whatever its shape, the scene stays as it was, a
    // WARNING tells why when it looked like a clipboard value, and undo and
    // redo go on working as before.
    void hostileTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warns");
        const auto row = [](const char* name, const QString& text, bool warns) {
            QTest::newRow(name) << text << warns;
        };
        row("bodies an object", R"({"metabody":{"a":1}})", true);
        row("bodies a number", R"({"metabody":5})", true);
        // The body list is in order, but the bad joint list still stops the whole paste. Nothing
        // is pasted in part.
        row("joints an object", R"({"metabody":[{}],"metajoint":{"0":{}}})", true);
        row("an element a number", R"({"metaimage":[{},1]})", true);
        // The fault sits one level down, inside a body, so the check has to go deeper than the top
        // lists.
        row("a body's fixtures an object", R"({"metabody":[{"fixture":{"a":1}}]})", true);
        // The 5000 opening brackets have their 5000 closing ones, so the text is well formed and
        // depth is the one reason to refuse it.
        row("nesting past the limit", QStringLiteral("{\"metabody\":") + QString(5000, '[') + QString(5000, ']') + '}',
            true);
        row("broken JSON", R"({"metabody":[{})", true);
        // Ordinary text on the clipboard is no mistake of the user, so it is passed over without a
        // WARNING.
        row("plain words", "just some words", false);
        row("empty", "", false);
    }
    void hostileTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, warns);
        Scene s;
        ShownEditorView shown(s.doc);
        // A step to undo and redo afterwards.
        s.scene.select({s.c}, MetaItem::MIT_BODY);
        shown.view.doCopy();
        shown.view.doPaste();
        // Taken after the paste of c, with 4 bodies and its copy selected. Steps, items and
        // selection together are the state that the refused paste must leave as it is.
        const int steps = s.stack->count();
        const int items = s.doc->getItemCount();
        const ItemSet<MetaItem> selected = s.scene.selected(MetaItem::MIT_BODY);

        setClipboard(text);
        QVERIFY(!shown.view.canPasteNow());
        QCOMPARE(shown.view.getTextForPasteAction(), QStringLiteral("&Paste"));
        {
            // Opened just before the paste under test, so that messages from the copy and paste
            // above are not in the file.
            LogFile log;
            shown.view.doPaste();
            // Tests both ways: the WARNING must be there for the broken values and must be missing
            // for plain words and empty text.
            QCOMPARE(log.text().contains(QStringLiteral("WARNING]: The clipboard is not pasted")), warns);
        }
        QCOMPARE(s.stack->count(), steps);
        QCOMPARE(s.doc->getItemCount(), items);
        QCOMPARE(s.scene.selected(MetaItem::MIT_BODY), selected);
        QCOMPARE(g_enableCommandMacro, 0);

        s.stack->undo();
        QCOMPARE(s.doc->getBodyCount(), 3);
        s.stack->redo();
        QCOMPARE(s.doc->getBodyCount(), 4);
        // Later edits are steps of their own, not parts of a macro left open.
        shown.view.doPaste();
        // The refused text was pasted once more just above and added no step. A body without any
        // members is well formed and is pasted, so the count grows by exactly 1.
        setClipboard(QStringLiteral(R"({"metabody":[{}]})"));
        shown.view.doPaste();
        QCOMPARE(s.stack->count(), steps + 1);
    }

    void tenThousandBodiesAreOneStep()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        QStringList bodies;
        // i % 100 keeps x between 0 and 99, so 100 bodies share each place. They need no fixtures,
        // as only their number matters here.
        for (int i = 0; i < 10000; i++)
            bodies << QStringLiteral(R"({"position":{"x":%1,"y":0}})").arg(i % 100);
        setClipboard(QStringLiteral("{\"metabody\":[%1]}\n").arg(bodies.join(QLatin1Char(','))));
        const int steps = s.stack->count();
        shown.view.doPaste();
        QCOMPARE(s.doc->getBodyCount(), 10003);
        QCOMPARE(s.stack->count(), steps + 1);
        QCOMPARE(topStep(s.doc), QStringLiteral("paste 10000 bodies"));
        // A single undo takes all 10000 away and leaves the three bodies of the Scene.
        s.stack->undo();
        QCOMPARE(s.doc->getBodyCount(), 3);
    }

    // Copy in one document, paste in another: a pair keeps its joint, a
    // joint to a body left behind is dropped with a WARNING naming it, and
    // nothing hangs on the other document's bodies of the same IDs.
    void betweenDocuments()
    {
        Scene from;
        Scene to;
        // In this test a and b are the two views, while from.a and from.b are bodies.
        ShownEditorView a(from.doc);
        ShownEditorView b(to.doc);
        // The weld of b ends at a, which is not copied. The text therefore holds a joint with one
        // end outside it.
        from.scene.select({from.b}, MetaItem::MIT_BODY);
        a.view.doCopy();
        const QString copied = clipboard();
        LogFile log;
        b.view.doPaste();
        QCOMPARE(to.doc->getBodyCount(), 4);
        QCOMPARE(to.doc->getJointCount(), 1); // only its own weld
        QVERIFY(log.text().contains(QStringLiteral("The joint \"w\" of the clipboard is not pasted")));
        // The same text pasted at home joins the copy to the body left behind.
        a.view.doPaste();
        // Pasting in either view must not write to the clipboard, or the second paste would have
        // used another text than the first.
        QCOMPARE(clipboard(), copied);
        QCOMPARE(from.doc->getJointCount(), 2);
        ItemSet<MetaItem> joints;
        // The old weld and the new one both end at a, as its ID in the text still leads to it in
        // its own document.
        QCOMPARE(from.doc->getMetaJointsForBody(from.a, joints), 2);

        from.scene.select({from.a, from.b}, MetaItem::MIT_BODY);
        a.view.doCopy();
        b.view.doPaste();
        // The other document had 4 bodies and 1 joint, and the pair with its weld makes that 6 and
        // 2.
        QCOMPARE(to.doc->getBodyCount(), 6);
        QCOMPARE(to.doc->getJointCount(), 2);
    }

    // Duplicate makes the copies in place and starts moving them: Esc leaves
    // them on top of the originals, a click puts them down as a step of its own.
    void duplicateThenMove()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        s.scene.select({s.a, s.b}, MetaItem::MIT_BODY);
        const int steps = s.stack->count();
        // The mouse is placed before duplicating, because the move that follows is measured from
        // where the mouse is at that time.
        shown.move(b2Vec2(0, -2));
        shown.view.doDuplicate();
        QCOMPARE(topStep(s.doc), QStringLiteral("duplicate 2 bodies"));
        QCOMPARE(s.stack->count(), steps + 1);
        QCOMPARE(s.doc->getBodyCount(), 5);
        QCOMPARE(s.doc->getJointCount(), 2);
        QCOMPARE(shown.word(), uint32_t(CS_TRANSLATE));
        ItemSet<MetaItem> copies = s.scene.selected(MetaItem::MIT_BODY);
        QVERIFY(!copies.count(s.a) && !copies.count(s.b));
        shown.move(b2Vec2(1, -2));
        shown.key(Qt::Key_Escape);
        QCOMPARE(shown.word(), uint32_t(0));
        for (MetaItem* copy : copies)
            QVERIFY(positionOf(copy) == positionOf(s.a) || positionOf(copy) == positionOf(s.b));
        // The cancelled move adds no step, so the duplicate is the only one so far.
        QCOMPARE(s.stack->count(), steps + 1);

        shown.move(b2Vec2(0, -2));
        shown.view.doDuplicate();
        // Taken anew, since the second duplicate copies the first copies, which were still
        // selected.
        copies = s.scene.selected(MetaItem::MIT_BODY);
        shown.click(b2Vec2(1, -2));
        // One step for the first duplicate, one for the second and one for its move.
        QCOMPARE(s.stack->count(), steps + 3);
        for (MetaItem* copy : copies) {
            const b2Vec2 p = positionOf(copy);
            // From (0, -2) to (1, -2) is a move of 1 in x, so the copies end at -1 and 3. The
            // small tolerance is for the way through mouse events.
            QVERIFY(std::fabs(p.x - (positionOf(s.a).x + 1)) < 1e-4f || std::fabs(p.x - (positionOf(s.b).x + 1)) < 1e-4f);
        }
        s.stack->undo(); // the move
        s.stack->undo(); // the copies
        // The first duplicate has not been undone, so its 2 bodies remain beside the 3 of the
        // Scene.
        QCOMPARE(s.doc->getBodyCount(), 5);
    }

    void duplicateJointsAndImages()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        shown.view.setEditMethod(EM_JOINT);
        s.scene.select({s.weld}, MetaItem::MIT_JOINT);
        shown.view.doDuplicate();
        QCOMPARE(topStep(s.doc), QStringLiteral("duplicate 1 joint"));
        QCOMPARE(s.doc->getJointCount(), 2);
        auto* copy = qobject_cast<MetaJoint*>(*s.scene.selected(MetaItem::MIT_JOINT).begin());
        // A duplicated joint gets the same two bodies as the original, unlike the weld of a
        // duplicated pair, which joins the new bodies.
        QVERIFY(copy != s.weld && copy->getBodyA() == s.a && copy->getBodyB() == s.b);
        // Ends any tool that duplicating has started, so that the next method begins without one.
        shown.key(Qt::Key_Escape);

        shown.view.setEditMethod(EM_IMAGE);
        ItemSet<MetaItem> images;
        for (int i = 0; i < 3; i++)
            images.insert(s.doc->addImage(QStringLiteral("/nowhere/%1.png").arg(i), b2Vec2(i, 0)));
        s.scene.select(images, MetaItem::MIT_IMAGE);
        LogFile log;
        shown.view.doDuplicate();
        QCOMPARE(topStep(s.doc), QStringLiteral("duplicate 3 images"));
        QVERIFY(log.text().contains(QStringLiteral("Duplicated 3 images")));
        QCOMPARE(s.doc->getImageCount(), 6);
        QCOMPARE(int(s.scene.selected(MetaItem::MIT_IMAGE).size()), 3);
        QCOMPARE(shown.word(), uint32_t(CS_TRANSLATE));
        shown.key(Qt::Key_Escape);
    }
};

// Supplies main() with the application object that the clipboard and the views need. The .moc is
// included below because a class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstEditorClipboard)
#include "tst_editor_clipboard.moc"
