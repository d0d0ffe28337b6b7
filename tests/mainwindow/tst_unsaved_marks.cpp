// What a user sees of unsaved work in the window right after each edit: the
// "*" of the scene's title and the Save command, for custom property
// definitions made in Scene settings, a bitplane renamed in the properties
// panel and an item renamed in the Items panel; a new definition saved with
// Ctrl+S and found again after a restart; the edit dialog asked again after a
// refused name; and the questions of File > Re-open.
#include "mainwindow/windowTestSupport.h"

#include "dialogs/CollisionFilterTableView.h"
#include "dialogs/CustomPropertyEditDialog.h"
#include "dialogs/SceneSettingsDialog.h"
#include "mainwindow/ItemListTreeView.h"
#include "scripttools/ScriptLibrary.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "ui_CustomPropertyEditDialog.h"
#include "ui_SceneSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace windowtest;

namespace {

void clickRow(QTableView* table, int row, int column = 0)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(row, column)).center());
}

QPushButton* okOf(QWidget* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The edit dialog's answer: class and type when it offers them, the short name typed over the old one.
ModalDriver::Step enterDefinition(const QString& shortName, std::function<void(CustomPropertyEditDialog*)> check = {})
{
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<CustomPropertyEditDialog*>(modal);
        QVERIFY(dialog);
        if (check)
            check(dialog);
        if (dialog->ui->classComboBox->isVisible()) {
            dialog->ui->classComboBox->setCurrentIndex(dialog->ui->classComboBox->findText(QStringLiteral("body")));
            dialog->ui->typeComboBox->setCurrentIndex(dialog->ui->typeComboBox->findText(QStringLiteral("int")));
        }
        dialog->ui->shortNameEdit->setFocus();
        dialog->ui->shortNameEdit->selectAll();
        QTest::keyClicks(dialog->ui->shortNameEdit, shortName);
        QTest::mouseClick(okOf(dialog), Qt::LeftButton);
    };
}

ModalDriver::Step pressButton(const QString& title, const QString& text, QStringList* titles = nullptr)
{
    return [=](QWidget* modal) {
        if (titles)
            *titles << modal->windowTitle();
        QVERIFY2(modal->windowTitle() == title, qPrintable(modal->windowTitle()));
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (button->text().remove(QLatin1Char('&')) == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button %1 in %2").arg(text, title)));
    };
}

} // namespace

class TstUnsavedMarks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_window;

    QString scene() const { return m_dir.filePath(QStringLiteral("marks.kelp")); }
    Ui::MainWindow* form() { return m_window->form(); }
    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    QString title() { return view()->parentWidget()->windowTitle(); }
    bool marked() { return title().endsWith(QLatin1Char('*')); }
    bool saveEnabled() { return form()->action_Save->isEnabled(); }

    void start()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().asAtStartUp()));
        QVERIFY(m_window->ready());
    }
    void stop()
    {
        for (QMdiSubWindow* window : m_window->workspace()->subWindowList())
            if (auto* shown = qobject_cast<EditorView*>(window->widget()))
                shown->getDocument()->setClean();
        m_window.reset();
    }
    void activate()
    {
        m_window->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == m_window.get());
    }
    // The scene file: one box, the body property hp and a scene script.
    void writeMarksScene(const QString& script = QStringLiteral("void main() {}\n"))
    {
        std::unique_ptr<EditorDocument> made(new EditorDocument);
        addBox(made.get(), b2Vec2(0, 0));
        {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            CustomProperty hp;
            hp.setNamespace(QStringLiteral("body"));
            hp.setType(CPT_INT);
            hp.setShortName(QStringLiteral("hp"));
            hp.setDisplayName(QStringLiteral("hp"));
            QString error;
            QVERIFY2(made->addCustomProperty(hp, error), qPrintable(error));
        }
        made->setScriptText(script);
        QVERIFY(saveSceneInEditorFormat(made.get(), scene()));
    }
    void openMarksScene()
    {
        auto* opened = new EditorDocument(scene(), nullptr);
        QVERIFY(opened->isValid());
        // The scene's own script in the panel, not a library entry.
        g_scriptLibrary->setActiveEntry(nullptr);
        m_window->addEditorView(opened);
        QCoreApplication::processEvents();
        QVERIFY(!marked());
        QVERIFY(!saveEnabled());
    }
    void closeScene()
    {
        doc()->setClean();
        m_window->workspace()->closeAllSubWindows();
        QTRY_VERIFY(m_window->workspace()->subWindowList().isEmpty());
    }
    // Scene > Scene settings..., the work done on the custom properties tab
    // with the nested dialogs answered in turn, closed with OK.
    void inSettings(std::vector<ModalDriver::Step> nested, std::function<void(Ui_SceneSettingsDialog*)> work)
    {
        bool nestedDone = false;
        ModalDriver driver({[&](QWidget* modal) {
            auto* dialog = qobject_cast<SceneSettingsDialog*>(modal);
            QVERIFY(dialog);
            QTabBar* tabs = dialog->form()->tabWidget->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
            {
                // A driver's timer does not fire while its own step runs.
                ModalDriver inner(nested);
                work(dialog->form());
                QTRY_VERIFY(inner.allStepsDone());
                QCOMPARE(inner.m_unexpectedWindows, 0);
            }
            nestedDone = true;
            QTest::mouseClick(okOf(dialog), Qt::LeftButton);
        }});
        clickMenu(*m_window, form()->menu_Scene, form()->actionSceneSettings);
        QTRY_VERIFY(driver.allStepsDone());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(nestedDone);
        QCOMPARE(driver.m_unexpectedWindows, 0);
        activate();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, view()->getCanvas());
    }
    // F2 on the view's current cell, the name typed over, Return through
    // the window system (the editor's own Return must pass the shortcuts).
    void renameInPlace(QAbstractItemView* view, const QString& name)
    {
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = view->findChild<QLineEdit*>()) && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    }
    QByteArray fileText() { return fileBytes(scene()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_maximizeAfterOpeningDocument = true;
        g_openMostRecentFileAfterStartup = false;
        g_enableCommandRecording = true;
        start();
    }
    void cleanupTestCase() { stop(); }
    void init()
    {
        writeMarksScene();
        openMarksScene();
    }
    void cleanup() { closeScene(); }

    // Each definition change made in Scene settings, and a bitplane renamed
    // in the properties panel, shows "*" and enables Save as soon as its
    // dialog is closed; Ctrl+Z back to the saved state takes both away.
    void definitionsAndBitplanesMarkTheScene_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("new property") << 0;
        QTest::newRow("edit property") << 1;
        QTest::newRow("delete property") << 2;
        QTest::newRow("bitplane name") << 3;
    }
    void definitionsAndBitplanesMarkTheScene()
    {
        QFETCH(int, change);
        switch (change) {
        case 0:
            inSettings({enterDefinition(QStringLiteral("aaa"))},
                       [](Ui_SceneSettingsDialog* f) { QTest::mouseClick(f->newPropertyButton, Qt::LeftButton); });
            QVERIFY(doc()->getCustomProperty("body", "aaa"));
            break;
        case 1:
            inSettings({enterDefinition(QStringLiteral("health"))}, [](Ui_SceneSettingsDialog* f) {
                clickRow(f->propertiesTableView, 0);
                QTest::mouseClick(f->editPropertyButton, Qt::LeftButton);
            });
            QVERIFY(doc()->getCustomProperty("body", "health"));
            break;
        case 2:
            inSettings({pressButton(QStringLiteral("Delete custom property"), QStringLiteral("OK"))},
                       [](Ui_SceneSettingsDialog* f) {
                           clickRow(f->propertiesTableView, 0);
                           QTest::mouseClick(f->deletePropertyButton, Qt::LeftButton);
                       });
            QVERIFY(!doc()->getCustomProperty("body", "hp"));
            break;
        case 3: {
            // Fixture mode shows the bitplane table under the properties.
            key(Qt::Key_F);
            QTRY_COMPARE(view()->getEditMethod(), EM_FIXTURE);
            if (!g_collisionSettingsVisible)
                QTest::mouseClick(form()->collisionSettingsButton, Qt::LeftButton);
            QTableView* table = form()->collisionBitplanesTableView;
            QTRY_VERIFY(table->isVisible() && table->height() > 0);
            table->scrollTo(table->model()->index(5, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(table->model()->index(5, 0)).center());
            renameInPlace(table, QStringLiteral("ground"));
            QCOMPARE(doc()->getCollisionBitplaneName(5), QStringLiteral("ground"));
            break;
        }
        }
        QVERIFY2(marked(), qPrintable(title()));
        QVERIFY(saveEnabled());
        key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY2(!marked(), qPrintable(title()));
        QVERIFY(!saveEnabled());
        QVERIFY(doc()->getCustomProperty("body", "hp"));
    }

    // New property, OK, OK, Ctrl+S: the file holds the definition, and the
    // program started again finds it there.
    void aNewDefinitionIsSavedAndComesBack()
    {
        inSettings({enterDefinition(QStringLiteral("aaa"))},
                   [](Ui_SceneSettingsDialog* f) { QTest::mouseClick(f->newPropertyButton, Qt::LeftButton); });
        const QByteArray before = fileText();
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(fileText() != before);
        QVERIFY(fileText().contains("\"aaa\""));
        QVERIFY(!marked());
        QVERIFY(!saveEnabled());

        closeScene();
        stop();
        start();
        openMarksScene();
        CustomProperty* aaa = doc()->getCustomProperty("body", "aaa");
        QVERIFY(aaa);
        QCOMPARE(aaa->m_type, CPT_INT);
        QCOMPARE(aaa->getDisplayName(), QStringLiteral("aaa"));
    }

    // A refused duplicate asks again; the short name typed then still fills
    // the display name it filled before.
    void theDisplayNameFollowsTheShortNameWhenAskedAgain()
    {
        bool askedAgain = false;
        inSettings({enterDefinition(QStringLiteral("hp")),
                    pressButton(QStringLiteral("Invalid settings"), QStringLiteral("OK")),
                    enterDefinition(QStringLiteral("armor"),
                                    [&](CustomPropertyEditDialog* again) {
                                        askedAgain = true;
                                        QCOMPARE(again->ui->shortNameEdit->text(), QStringLiteral("hp"));
                                        QCOMPARE(again->ui->displayNameEdit->text(), QStringLiteral("hp"));
                                    })},
                   [](Ui_SceneSettingsDialog* f) { QTest::mouseClick(f->newPropertyButton, Qt::LeftButton); });
        QVERIFY(askedAgain);
        CustomProperty* armor = doc()->getCustomProperty("body", "armor");
        QVERIFY(armor);
        QCOMPARE(armor->getDisplayName(), QStringLiteral("armor"));
        QCOMPARE(doc()->getCustomProperty("body", "hp")->getDisplayName(), QStringLiteral("hp"));
    }

    // A name typed in the Items panel shows "*" before anything else
    // happens; Ctrl+Z takes it away again.
    void aRenameInTheItemsPanelMarksTheSceneAtOnce()
    {
        ItemListTreeView* list = m_window->getItemListTreeView();
        QTRY_VERIFY(list->model() && list->model()->rowCount() == 1);
        const QModelIndex row = list->model()->index(0, 0);
        list->setCurrentIndex(row);
        list->setFocus();
        renameInPlace(list, QStringLiteral("crate"));
        QCOMPARE(doc()->getNameOfItem(onlyBody(doc())), QStringLiteral("crate"));
        QVERIFY2(marked(), qPrintable(title()));
        QVERIFY(saveEnabled());
        key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY2(!marked(), qPrintable(title()));
        QVERIFY(!saveEnabled());
    }

    // File > Re-open asks one question at most: about unsaved changes when
    // there are some (the file's script then comes back with the rest),
    // about the script when only the file's script differs from the panel's
    // (the script kept leaves the scene unsaved), and nothing when nothing
    // would be lost.
    void reopenAsksOnce_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("panelAfter");
        QTest::newRow("unchanged scene") << 0 << QString() << QString() << "void main() {}\n";
        QTest::newRow("an unsaved edit") << 1 << "Re-open file" << "Yes" << "void main() {}\n";
        QTest::newRow("an unsaved edit and script") << 2 << "Re-open file" << "Yes" << "void main() {}\n";
        QTest::newRow("refused") << 1 << "Re-open file" << "No" << "void main() {}\n";
        QTest::newRow("the file's script changed, kept") << 3 << "Re-load script from file" << "No"
                                                          << "void main() {}\n";
        QTest::newRow("the file's script changed, taken") << 3 << "Re-load script from file" << "Yes"
                                                           << "void main() { print('new'); }\n";
    }
    void reopenAsksOnce()
    {
        QFETCH(int, before);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QString, panelAfter);
        QPlainTextEdit* panel = form()->redezozuviTextEdit;
        QCOMPARE(panel->toPlainText(), QStringLiteral("void main() {}\n"));
        // The file on disk gets a second box, so a re-read shows.
        std::unique_ptr<EditorDocument> onDisk(new EditorDocument(scene(), nullptr));
        addBox(onDisk.get(), b2Vec2(3, 0));
        if (before == 3)
            onDisk->setScriptText(QStringLiteral("void main() { print('new'); }\n"));
        QVERIFY(saveSceneInEditorFormat(onDisk.get(), scene()));
        if (before == 1 || before == 2) {
            doc()->setNameOfItems({onlyBody(doc())}, QStringLiteral("edited"));
            QTRY_VERIFY(marked());
        }
        if (before == 2) {
            panel->setFocus();
            QTest::keyClicks(panel, QStringLiteral("// mine"));
        }

        QStringList titles;
        std::vector<ModalDriver::Step> steps;
        if (!question.isEmpty())
            steps.push_back(pressButton(question, answer, &titles));
        ModalDriver driver(steps);
        // Re-open runs inside the key press, its questions too.
        key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(titles, question.isEmpty() ? QStringList() : QStringList{question});
        const bool reopened = answer != QLatin1String("No") || before == 3;
        QCOMPARE(doc()->getBodyCount(), reopened ? 2 : 1);
        QCOMPARE(panel->toPlainText(), reopened ? panelAfter : panel->toPlainText());
        QCOMPARE(doc()->getScriptText(), panel->toPlainText());
        // A script kept over the file's is a change the file does not hold.
        const bool scriptKept = before == 3 && answer == QLatin1String("No");
        QCOMPARE(marked(), !reopened || scriptKept);
        QCOMPARE(doc()->hasUnsavedChanges(), !reopened || scriptKept);
    }
};

QTEST_MAIN(TstUnsavedMarks)
#include "tst_unsaved_marks.moc"
