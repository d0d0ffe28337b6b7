// A value typed into a cell of the Properties or Items panel and not yet
// entered, driven through the keyboard: the commands that save, close, quit,
// re-open or play first end the edit as Enter ends it, so the value goes
// along as one undo step; a value Enter would refuse is refused with the same
// box, and the command goes no further.
#include "mainwindow/windowTestSupport.h"

#include "inspector/InspectorTableView.h"
#include "mainwindow/ItemListTreeView.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QUndoStack>

using namespace windowtest;

namespace {
// The cells typed into.
enum Cell { AngularDamping, PropertiesName, ItemsName };
} // namespace

Q_DECLARE_METATYPE(Cell)

class TstOpenCellEdits : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_window;
    EditorDocument* m_doc = nullptr;
    MetaBody* m_body = nullptr;
    QString m_savedName;

    QString scene() const { return m_dir.filePath(QStringLiteral("cells.kelp")); }
    int steps() const { return m_doc->getUndoStack()->count(); }
    float damping() const { return m_body->getB2Body()->GetAngularDamping(); }
    QString name() const { return m_doc->getNameOfItem(m_body); }

    QAbstractItemView* panelOf(Cell cell) const
    {
        if (cell == ItemsName)
            return m_window->getItemListTreeView();
        return m_window->inspectorView();
    }
    QModelIndex indexOf(Cell cell) const
    {
        QAbstractItemModel* model = panelOf(cell)->model();
        if (!model)
            return QModelIndex();
        if (cell == ItemsName)
            return model->index(0, 0);
        return rowNamed(model, cell == AngularDamping ? QStringLiteral("Angular damping") : QStringLiteral("Name"));
    }

    // The cell opened (a value double-clicked, an item's row current and F2)
    // and the text typed over what it held; no Enter.
    void typeInto(Cell cell, const QString& text)
    {
        QAbstractItemView* panel = panelOf(cell);
        const QModelIndex index = indexOf(cell);
        QVERIFY(index.isValid());
        panel->scrollTo(index);
        if (cell == ItemsName) {
            panel->setCurrentIndex(index);
            panel->setFocus();
            QTest::keyClick(panel, Qt::Key_F2);
        } else {
            QTest::mouseDClick(panel->viewport(), Qt::LeftButton, Qt::NoModifier, panel->visualRect(index).center());
        }
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) && panel->isAncestorOf(editor));
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QCOMPARE(editor->text(), text);
    }

    // Pressed through the window system, the keyboard focus left in the cell.
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        m_window->pressKey(key, modifiers);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qRegisterMetaType<Cell>();
        g_enableCommandRecording = true;
    }
    // A saved scene of one box, open and clean, the box selected.
    void init()
    {
        writeScene(scene(), {b2Vec2(0, 0)});
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
        m_doc = new EditorDocument(scene(), nullptr);
        QVERIFY(m_doc->isValid());
        EditorView* view = m_window->showScene(m_doc);
        m_body = onlyBody(m_doc);
        QVERIFY(m_body);
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        QTRY_COMPARE(m_window->inspectorHeading(), QStringLiteral("1 body selected"));
        QTRY_VERIFY(m_window->getItemListTreeView()->model()
                    && m_window->getItemListTreeView()->model()->rowCount() == 1);
        QVERIFY(!m_doc->hasUnsavedChanges());
        m_savedName = name();
        QCOMPARE(damping(), 0.0f);
    }
    void cleanup()
    {
        for (QMdiSubWindow* window : m_window->workspace()->subWindowList())
            if (auto* shown = qobject_cast<DocumentView*>(window->widget()))
                shown->getDocument()->setClean();
        m_window.reset();
    }

    // Ctrl+S takes the typed value with the earlier unsaved edit: the file
    // holds both, the title is clean, and the value is one undo step.
    void ctrlSSavesTheTypedValue_data()
    {
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("earlierEdit");
        QTest::newRow("angular damping") << AngularDamping << QStringLiteral("0.3") << true;
        QTest::newRow("name in the properties") << PropertiesName << QStringLiteral("crate") << true;
        QTest::newRow("name in the items") << ItemsName << QStringLiteral("crate") << true;
        // Save is offered while a cell is open, though nothing was changed yet.
        QTest::newRow("angular damping, clean scene") << AngularDamping << QStringLiteral("0.3") << false;
        QTest::newRow("name in the items, clean scene") << ItemsName << QStringLiteral("crate") << false;
    }
    void ctrlSSavesTheTypedValue()
    {
        QFETCH(Cell, cell);
        QFETCH(QString, text);
        QFETCH(bool, earlierEdit);
        // An earlier edit, unsaved, goes along.
        ItemSet<MetaItem> bodies{m_body};
        if (earlierEdit)
            m_doc->setLinearDampingOfBodies(bodies, 0.5f);
        const QByteArray before = fileBytes(scene());
        const int stepsBefore = steps();
        typeInto(cell, text);
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(fileBytes(scene()) != before);

        EditorDocument saved(scene(), nullptr);
        QVERIFY(saved.isValid());
        MetaBody* savedBody = onlyBody(&saved);
        QVERIFY(savedBody);
        QCOMPARE(savedBody->getB2Body()->GetLinearDamping(), earlierEdit ? 0.5f : 0.0f);
        if (cell == AngularDamping)
            QCOMPARE(savedBody->getB2Body()->GetAngularDamping(), 0.3f);
        else
            QCOMPARE(saved.getNameOfItem(savedBody), text);
        QVERIFY(!m_doc->hasUnsavedChanges());
        QVERIFY(!m_window->workspace()->getActiveEditorView()->parentWidget()->windowTitle().endsWith('*'));
        QCOMPARE(steps(), stepsBefore + 1);

        m_doc->getUndoStack()->undo();
        QCOMPARE(damping(), 0.0f);
        QCOMPARE(name(), m_savedName);
        QVERIFY(m_doc->hasUnsavedChanges());
        QVERIFY(m_window->findChild<QAction*>(QStringLiteral("action_Save"))->isEnabled());
    }

    // A value Enter would refuse stops the command with Enter's box: Ctrl+S
    // leaves the file as it was and the scene unsaved, Ctrl+Q asks nothing
    // and the window stays.
    void aRefusedValueStopsTheCommand_data()
    {
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("key");
        const int save = int(Qt::Key_S), quit = int(Qt::Key_Q);
        QTest::newRow("save, not a number") << AngularDamping << "abc" << "Invalid input" << save;
        QTest::newRow("save, bad name") << PropertiesName << "bad<name" << "Invalid item name!" << save;
        QTest::newRow("save, bad name in the items") << ItemsName << "bad\"name" << "Invalid item name!" << save;
        QTest::newRow("quit, not a number") << AngularDamping << "abc" << "Invalid input" << quit;
    }
    void aRefusedValueStopsTheCommand()
    {
        QFETCH(Cell, cell);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(int, key);
        // An earlier edit, unsaved.
        ItemSet<MetaItem> bodies{m_body};
        m_doc->setLinearDampingOfBodies(bodies, 0.5f);
        QVERIFY(m_doc->hasUnsavedChanges());
        const QByteArray before = fileBytes(scene());
        const int stepsBefore = steps();

        BoxAnswer refused(refusal, QStringLiteral("OK"));
        BoxAnswer unsaved(QStringLiteral("Unsaved documents"), QStringLiteral("Cancel"));
        typeInto(cell, text);
        press(key, Qt::ControlModifier);
        QTRY_VERIFY(refused.answered());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!unsaved.answered());
        QVERIFY(m_window->isVisible());
        QCOMPARE(fileBytes(scene()), before);
        QVERIFY(m_doc->hasUnsavedChanges());
        QCOMPARE(steps(), stepsBefore);
        QCOMPARE(damping(), 0.0f);
        QCOMPARE(name(), m_savedName);
    }

    // The other commands take the typed value too, before their questions:
    // quitting and closing the view ask about the unsaved work it makes.
    void otherCommandsTakeTheTypedValue_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("quit") << int(Qt::Key_Q) << ctrl << "Unsaved documents" << "Cancel";
        QTest::newRow("close the view") << int(Qt::Key_W) << ctrl << "Unsaved document" << "Cancel";
        QTest::newRow("re-open") << int(Qt::Key_R) << (ctrl | int(Qt::ShiftModifier)) << "Re-open file" << "No";
        QTest::newRow("open the player") << int(Qt::Key_R) << ctrl << QString() << QString();
    }
    void otherCommandsTakeTheTypedValue()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        const int stepsBefore = steps();
        BoxAnswer asked(question, answer);
        typeInto(AngularDamping, QStringLiteral("0.3"));
        press(key, Qt::KeyboardModifiers(modifiers));
        if (!question.isEmpty())
            QTRY_VERIFY(asked.answered());
        QCOMPARE(damping(), 0.3f);
        QCOMPARE(steps(), stepsBefore + 1);
        QVERIFY(m_doc->hasUnsavedChanges());
        QVERIFY(m_window->isVisible());
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TstOpenCellEdits)
#include "tst_open_cell_edits.moc"
