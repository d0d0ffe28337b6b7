// Changes that replace the document's items wholesale (scripts, paste,
// delete, undo history jumps, re-opening, ...) as the window shows them: the
// item list and the inspector are rebuilt around every one, never read freed
// items, and the titles, Save and Re-open follow. Also Ctrl+W from the panels.
#include "mainwindow/windowTestSupport.h"
#include "support/LogLineCount.h"
#include "support/MainWindowFixture.h"

#include "items/TextureManager.h"
#include "mainwindow/DocumentItemModel.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/ItemListTreeView.h"
#include "inspector/ItemPropertiesModel.h"
#include "views/ViewDialogs.h"

#include <QAbstractItemModelTester>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

using namespace windowtest;

namespace {

// Save As answered with a fixed file name.
class SaveAsDialogs : public ViewDialogs
{
public:
    explicit SaveAsDialogs(QString file) : m_file(std::move(file)) { m_previous = installViewDialogs(this); }
    ~SaveAsDialogs() override { installViewDialogs(m_previous); }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return m_file; }

private:
    QString m_file;
    ViewDialogs* m_previous = nullptr;
};

// The number of bodies of a scene file, read as a fresh document.
int bodiesInFile(const QString& file)
{
    ScopedValue<bool> noTextures(g_disableTextureUpdate, true);
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    EditorDocument doc(file, nullptr);
    return doc.isValid() ? doc.getBodyCount() : -1;
}

} // namespace

class TstWholesaleChanges : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QTemporaryDir m_dir;

    Ui::MainWindow* ui() { return m_window->form(); }
    EditorWorkspace* workspace() { return m_window->workspace(); }
    // The active view, or the current one while another program has the focus.
    EditorView* view() { return m_window->activeEditorView(); }
    ItemListTreeView* list() { return m_window->getItemListTreeView(); }
    QString path(const QString& name) { return m_dir.filePath(name); }
    // Empty without a view: the checks on it fail instead of crashing.
    QString title() { return view() ? view()->parentWidget()->windowTitle() : QString(); }

    // A scene file of two boxes, the first named "crate", opened in the window
    // with the item list showing every item and every row expanded.
    EditorView* openCrateScene(const QString& name)
    {
        {
            std::unique_ptr<EditorDocument> doc(new EditorDocument);
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            MetaBody* crate = addBox(doc.get(), b2Vec2(0, 0));
            addBox(doc.get(), b2Vec2(3, 0));
            doc->setNameOfItems({crate}, QStringLiteral("crate"));
            if (!saveSceneInEditorFormat(doc.get(), path(name)))
                return nullptr;
        }
        m_window->openFiles({path(name)});
        showAllRows();
        return view();
    }
    void showAllRows()
    {
        ui()->itemlistDockWidget->show();
        ui()->itemListTypeComboBox->setCurrentIndex(6);
        list()->expandAll();
    }
    // Every index of the list, depth first.
    QModelIndexList allRows()
    {
        QModelIndexList rows;
        QAbstractItemModel* model = list()->model();
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); row++) {
                rows << model->index(row, 0, parent);
                walk(rows.last());
            }
        };
        walk(QModelIndex());
        return rows;
    }
    MetaItem* itemOf(const QModelIndex& index)
    {
        return reinterpret_cast<MetaItem*>(quintptr(index.data(DocumentItemModel::ItemPointerRole).toULongLong()));
    }
    // Every row names a live item of the document, by name.
    void checkRowsAreLive()
    {
        QVERIFY(view());
        EditorDocument* doc = view()->getDocument();
        for (const QModelIndex& index : allRows()) {
            MetaItem* item = itemOf(index);
            QVERIFY2(item && doc->validateMetaItem(item), qPrintable(index.data().toString()));
            QCOMPARE(index.data().toString(), doc->getNameOfItem(item));
        }
    }
    // Rests the mouse on every row in turn: each shows its item's tooltip.
    void hoverEveryRow()
    {
        // Tooltips show only in the active window.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        list()->expandAll();
        const QModelIndexList rows = allRows();
        QVERIFY(!rows.isEmpty());
        EditorView* shown = view();
        QVERIFY(shown);
        for (const QModelIndex& index : rows) {
            list()->scrollTo(index);
            const QPoint centre = list()->visualRect(index).center();
            QTest::mouseMove(list()->viewport(), centre - QPoint(3, 0));
            QTest::mouseMove(list()->viewport(), centre);
            QTRY_VERIFY(QToolTip::isVisible());
            QTRY_COMPARE(QToolTip::text(), shown->getTooltipText(itemOf(index)));
            // Gone before the next row: sorted rows can put the same item's rows side by side.
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    }
    void checkTitles()
    {
        QVERIFY(view());
        EditorDocument* doc = view()->getDocument();
        QCOMPARE(title().endsWith(QLatin1Char('*')), doc->hasUnsavedChanges());
        QCOMPARE(ui()->action_Save->isEnabled(), doc->hasUnsavedChanges());
        QVERIFY2(ui()->itemlistDockWidget->windowTitle().endsWith(QStringLiteral(" - ") + view()->getDocumentShortName()),
                 qPrintable(ui()->itemlistDockWidget->windowTitle()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_enableCommandRecording = true;
        g_maximizeAfterOpeningDocument = true;
        g_itemListTypeFollowsEditMode = false;
    }

    void init()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1100, 800)));
        QVERIFY(m_window->ready());
    }

    void cleanup()
    {
        QToolTip::hideText();
        {
            ScopedValue<bool> noChecks(g_allowViewsToCloseWithNoChecks, true);
            workspace()->closeAllSubWindows();
        }
        m_window.reset();
    }

    // The freed body's row goes; hovering the rows and "Select: All" read
    // only live items.
    void aScriptDeletingABodyLeavesNoStaleRow()
    {
        EditorView* editor = openCrateScene(QStringLiteral("delete.kelp"));
        QVERIFY(editor);
        EditorDocument* doc = editor->getDocument();
        hoverEveryRow();
        m_window->runScript(QStringLiteral("void main() { getBody(\"crate\").delete(); }"));
        QCOMPARE(doc->getBodyCount(), 1);
        QVERIFY(!doc->getBodyByName(QStringLiteral("crate")));
        checkRowsAreLive();
        hoverEveryRow();
        checkTitles();
        QVERIFY(title().endsWith(QLatin1Char('*')));

        editor->setEditMethod(EM_BODY);
        ui()->itemListTypeComboBox->setCurrentIndex(0);
        QTest::mouseClick(ui()->selectAllItemsButton, Qt::LeftButton);
        QCOMPARE(doc->getSelectedBodyCount(), 1);
        checkRowsAreLive();
    }

    // Run is one wholesale change: one reset of the item list around the
    // whole run and one refresh after it, for a script that frees and adds
    // bodies too.
    void runResetsAndRefreshesOnce()
    {
        EditorView* editor = openCrateScene(QStringLiteral("run.kelp"));
        QVERIFY(editor);
        EditorDocument* doc = editor->getDocument();
        QSignalSpy listResets(editor->getItemListModel(), &QAbstractItemModel::modelAboutToBeReset);
        LogLineCount refreshes("onUndoRedo");
        m_window->runScript(QStringLiteral("void main() { getBody(\"crate\").delete(); addBody(-1, '{}'); "
                                           "addBody(-1, '{}'); }"));
        QCOMPARE(doc->getBodyCount(), 3);
        QCOMPARE(listResets.count(), 1);
        QCOMPARE(refreshes.count, 1);
        checkRowsAreLive();
    }

    void aScriptAddingBodiesShowsThemAndCtrlSWritesThem()
    {
        {
            std::unique_ptr<EditorDocument> empty(new EditorDocument);
            QVERIFY(saveSceneInEditorFormat(empty.get(), path("add.kelp")));
        }
        m_window->openFiles({path("add.kelp")});
        showAllRows();
        EditorDocument* doc = view()->getDocument();
        QVERIFY(!title().endsWith(QLatin1Char('*')));
        QVERIFY(!ui()->action_Save->isEnabled());

        m_window->runScript(QStringLiteral("void main() { addBody(-1, '{\"type\":\"dynamic\"}'); "
                                 "addBody(-1, '{\"type\":\"static\"}'); }"));
        QCOMPARE(doc->getBodyCount(), 2);
        QCOMPARE(list()->model()->rowCount(), 2);
        checkRowsAreLive();
        checkTitles();
        QVERIFY(title().endsWith(QLatin1Char('*')));

        // A view cloned afterwards lists them too.
        EditorView* first = view();
        ui()->action_cloneView->trigger();
        QTRY_VERIFY(view() && view() != first);
        showAllRows();
        QCOMPARE(list()->model()->rowCount(), 2);

        m_window->pressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!doc->hasUnsavedChanges());
        QCOMPARE(bodiesInFile(path("add.kelp")), 2);
        checkTitles();
    }

    // The views of one document share its item trees: a change made in one
    // leaves the other's list sound.
    void aChangeInOneViewKeepsTheOtherViewsListSound()
    {
        EditorView* first = openCrateScene(QStringLiteral("two.kelp"));
        QVERIFY(first);
        ui()->action_cloneView->trigger();
        QTRY_VERIFY(view() && view() != first);
        EditorView* second = view();
        QAbstractItemModelTester tester(first->getItemListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        showAllRows();
        m_window->runScript(QStringLiteral("void main() { getBody(\"crate\").delete(); addBody(-1, '{}'); addBody(-1, '{}'); }"));
        QCOMPARE(first->getDocument()->getBodyCount(), 3);
        checkRowsAreLive();

        static_cast<QMdiArea*>(workspace())->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        QTRY_COMPARE(view(), first);
        showAllRows();
        QCOMPARE(second->getItemListModel()->rowCount(), first->getItemListModel()->rowCount());
        checkRowsAreLive();
        hoverEveryRow();
        ui()->itemListTypeComboBox->setCurrentIndex(0);
        QCOMPARE(list()->model()->rowCount(), 3);
    }

    // Clicking an earlier row of the undo stack panel moves the document and
    // everything that shows it to that step.
    void anUndoStackClickMovesTheWholeWindow()
    {
        EditorView* editor = openCrateScene(QStringLiteral("paste.kelp"));
        QVERIFY(editor);
        EditorDocument* doc = editor->getDocument();
        QUndoStack* stack = doc->getUndoStack();
        m_window->runScript(QStringLiteral("void main() { addBody(-1, '{\"type\":\"static\"}'); }"));
        QCOMPARE(doc->getBodyCount(), 3);
        editor->setEditMethod(EM_BODY);
        editor->doSelectAll();
        editor->doCopy();
        editor->doPaste();
        QCOMPARE(doc->getBodyCount(), 6);
        showAllRows();
        const int afterScript = 1;
        QVERIFY(stack->count() > afterScript + 1);

        ui()->undoStackDockWidget->show();
        EditorUndoView* history = ui()->undoStackView;
        QTRY_VERIFY(history->isVisible());
        const QModelIndex row = history->model()->index(afterScript, 0);
        history->scrollTo(row);
        QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::NoModifier, history->visualRect(row).center());
        QCOMPARE(stack->index(), afterScript);
        QCOMPARE(doc->getBodyCount(), 3);
        QCOMPARE(history->currentIndex().row(), afterScript);
        checkRowsAreLive();
        hoverEveryRow();
        checkTitles();
        QVERIFY(title().endsWith(QLatin1Char('*')));
        // The inspector shows a live selection, no error rows.
        QAbstractItemModel* inspector = editor->getItemPropertiesModel();
        for (int row = 0; row < inspector->rowCount(); row++)
            QVERIFY(!inspector->index(row, 1).data().toString().startsWith(QLatin1String("Error")));

        m_window->pressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!doc->hasUnsavedChanges());
        QCOMPARE(bodiesInFile(path("paste.kelp")), 3);

        // The history is not walked with the keyboard.
        m_window->pressKey(Qt::Key_Up, Qt::NoModifier, history);
        m_window->pressKey(Qt::Key_Down, Qt::NoModifier, history);
        QCOMPARE(stack->index(), afterScript);
        QCOMPARE(doc->getBodyCount(), 3);
        QCOMPARE(history->currentIndex().row(), afterScript);
        checkRowsAreLive();
        checkTitles();
    }

    void ctrlWClosesTheViewFromThePanelsOnly_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("closes");
        QTest::newRow("script text") << "redezozuviTextEdit" << true;
        QTest::newRow("item list") << "itemlistTreeView" << true;
        QTest::newRow("message log") << "logTextBrowser" << true;
        QTest::newRow("item filter") << "filterItemsLineEdit" << false;
    }

    void ctrlWClosesTheViewFromThePanelsOnly()
    {
        QFETCH(QString, widget);
        QFETCH(bool, closes);
        workspace()->onFileNew_triggered();
        QVERIFY(view());
        for (QDockWidget* dock : {ui()->itemlistDockWidget, ui()->redezozuviDockWidget, ui()->logDockWidget})
            dock->show();
        auto* focus = m_window->findChild<QWidget*>(widget);
        QVERIFY(focus);
        QTRY_VERIFY(focus->isVisible());
        m_window->pressKey(Qt::Key_W, Qt::ControlModifier, focus);
        QTRY_COMPARE(workspace()->subWindowList().isEmpty(), closes);
        QTest::qWait(50);
        QCOMPARE(workspace()->subWindowList().isEmpty(), closes);
    }

    void titlesAndReopenFollowTheFirstSaveAs()
    {
        workspace()->onFileNew_triggered();
        QVERIFY(ui()->itemlistDockWidget->windowTitle().contains(QLatin1String("untitled")));
        QVERIFY(!ui()->actionReopen->isEnabled());
        SaveAsDialogs dialogs(path("named.kelp"));
        ui()->actionSaveAs->trigger();
        QTRY_VERIFY(QFileInfo::exists(path("named.kelp")));
        for (QDockWidget* dock : {ui()->itemlistDockWidget, ui()->inspectorDockWidget, ui()->redezozuviDockWidget})
            QVERIFY2(dock->windowTitle().endsWith(QLatin1String(" - named.kelp")), qPrintable(dock->windowTitle()));
        QVERIFY(ui()->actionReopen->isEnabled());
        QCOMPARE(title(), QStringLiteral("named.kelp"));
    }

    void theResultsPaneFollowsTheActiveScene()
    {
        workspace()->onFileNew_triggered();
        m_window->runScript(QStringLiteral("void main() { print('first scene'); }"));
        QTRY_VERIFY(ui()->scriptFeedbackTextBrowser->toPlainText().contains(QLatin1String("first scene")));
        workspace()->onFileNew_triggered();
        QVERIFY(!ui()->scriptFeedbackTextBrowser->toPlainText().contains(QLatin1String("first scene")));
    }

    // Each change of the list, done with every row expanded and testers on
    // the models, leaves them consistent and the titles right.
    void everyWholesaleChangeKeepsTheModelsConsistent_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"run script", "paste", "duplicate", "delete", "select by click", "select none",
                                   "undo", "redo", "history jump", "reopen", "edit method"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void everyWholesaleChangeKeepsTheModelsConsistent()
    {
        QFETCH(QString, change);
        EditorView* editor = openCrateScene(QStringLiteral("table.kelp"));
        QVERIFY(editor);
        EditorDocument* doc = editor->getDocument();
        editor->setEditMethod(EM_BODY);
        editor->doSelectAll();
        m_window->runScript(QStringLiteral("void main() { addBody(-1, '{\"type\":\"static\"}'); }"));
        showAllRows();
        QAbstractItemModelTester listTester(list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester sourceTester(editor->getItemListModel(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester inspectorTester(editor->getItemPropertiesModel(),
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int bodies = doc->getBodyCount();

        if (change == "run script") {
            m_window->runScript(QStringLiteral("void main() { getBody(\"crate\").delete(); addBody(-1, '{}'); }"));
            QCOMPARE(doc->getBodyCount(), bodies);
        } else if (change == "paste") {
            editor->doCopy();
            editor->doPaste();
            QVERIFY(doc->getBodyCount() > bodies);
        } else if (change == "duplicate") {
            editor->doDuplicate();
            // Esc ends the move that follows a duplicate.
            m_window->pressKey(Qt::Key_Escape, Qt::NoModifier, editor->getCanvas());
            QVERIFY(doc->getBodyCount() >= bodies);
        } else if (change == "delete") {
            editor->doSelectAll();
            editor->doDelete();
            QCOMPARE(doc->getBodyCount(), 0);
        } else if (change == "select by click") {
            editor->doItemSelectToggle(doc->getBodyByName(QStringLiteral("crate")));
        } else if (change == "select none") {
            QTest::mouseClick(ui()->selectNoneItemsButton, Qt::LeftButton);
            QCOMPARE(doc->getSelectedBodyCount(), 0);
        } else if (change == "undo" || change == "redo") {
            m_window->onUndo();
            QCOMPARE(doc->getBodyCount(), bodies - 1);
            if (change == "redo") {
                m_window->onRedo();
                QCOMPARE(doc->getBodyCount(), bodies);
            }
        } else if (change == "history jump") {
            QVERIFY(m_window->jumpInUndoHistory(editor, 0));
            QCOMPARE(doc->getBodyCount(), bodies - 1);
        } else if (change == "reopen") {
            BoxAnswer yes(QStringLiteral("Re-open file"), QStringLiteral("Yes"));
            QVERIFY(workspace()->reopenFile());
            QCOMPARE(doc->getBodyCount(), bodies - 1);
        } else if (change == "edit method") {
            editor->setEditMethod(EM_FIXTURE);
        }
        list()->expandAll();
        checkRowsAreLive();
        checkTitles();
    }

    // A model asked for data between the two halves of the bracket stops the
    // program: a new wholesale change without the bracket shows at once.
    void askingTheModelsInsideTheBracketFailsLoudly()
    {
        if (qEnvironmentVariableIsSet("KELP_ASK_INSIDE_RESET")) {
            EditorView* editor = openCrateScene(QStringLiteral("inside.kelp"));
            QVERIFY(editor);
            QAbstractItemModel* model = editor->getItemListModel();
            editor->changeItemsWholesale([&] { model->index(0, 0).data(); });
            QFAIL("the model answered inside the bracket");
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELP_ASK_INSIDE_RESET"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("askingTheModelsInsideTheBracketFailsLoudly")});
        // The bound only keeps a child that never ends from hanging the test:
        // a loaded machine takes a while to start it and report its crash.
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardError() + child.readAllStandardOutput());
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("inside a models reset")), qPrintable(output));
    }
};

QTEST_MAIN(TstWholesaleChanges)
#include "tst_wholesale_changes.moc"
