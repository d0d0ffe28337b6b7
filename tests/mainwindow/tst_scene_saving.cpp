// What the save and export commands do with the file they are about to
// write: a first save offers a name no file has yet; no save replaces the
// file of another open scene, and no export that of any open scene, even
// after the file dialog's own "Replace?"; a copy onto the scene's own file is
// a save of it;
// a file another program changed since it was read is replaced only when the
// user says so; a name without suffix gets the command's, asking before it
// replaces a file; and a write that fails says so in a box naming the file
// and the reason.
#include "mainwindow/windowTestSupport.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/backupFiles.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>

using namespace windowtest;

namespace {

QAbstractButton* buttonOf(QWidget* modal, const QString& text)
{
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

// Checks the box's title, keeps its text, clicks the button.
ModalDriver::Step answer(const QString& title, const QString& button, QString* text = nullptr)
{
    return [=](QWidget* modal) {
        QCOMPARE(modal->windowTitle(), title);
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && text)
            *text = box->text();
        QAbstractButton* clicked = buttonOf(modal, button);
        QVERIFY2(clicked, qPrintable(QStringLiteral("no button %1 in %2").arg(button, title)));
        QTest::mouseClick(clicked, Qt::LeftButton);
    };
}

// Types name into the toolkit's file dialog and presses Return.
ModalDriver::Step typeName(const QString& name)
{
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// Answers Yes to kelp's "Replace?", which follows the file dialog when the
// file to be written is there; keeps its text.
ModalDriver::Step replaceYes(QString* text = nullptr)
{
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QVERIFY2(box->text().endsWith(QStringLiteral("Do you want to replace it?")), qPrintable(box->text()));
        if (text)
            *text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    };
}

} // namespace

class TstSceneSaving : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CurrentFolder> m_folder; // where kelp was started
    std::unique_ptr<MainWindowFixture> m_window;

    Ui::MainWindow* form() { return m_window->form(); }
    QString file(const QString& name) const { return m_folder->filePath(name); }
    EditorView* view() { return m_window->activeEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    bool marked() { return view()->parentWidget()->windowTitle().endsWith(QLatin1Char('*')); }

    EditorView* open(const QString& path)
    {
        auto* opened = new EditorDocument(path, nullptr);
        return opened->isValid() ? m_window->addEditorView(opened) : nullptr;
    }
    // An unsaved edit: the scene's first body renamed, a body made first
    // when there is none.
    void edit(const QString& name)
    {
        if (doc()->getBodyCount() == 0)
            addBox(doc(), b2Vec2(0, 0));
        doc()->setNameOfItems({*doc()->getMetaBodies().begin()}, name);
        QTRY_VERIFY(form()->action_Save->isEnabled());
    }
    void ctrlS() { m_window->pressKey(Qt::Key_S, Qt::ControlModifier, view()->getCanvas()); }
    // The command run with the boxes it shows answered in turn; none else may show.
    void withBoxes(std::vector<ModalDriver::Step> steps, const std::function<void()>& command)
    {
        ModalDriver driver(std::move(steps));
        command();
        QTRY_VERIFY(driver.allStepsDone());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(driver.m_unexpectedWindows, 0);
    }

private slots:
    void init()
    {
        m_folder.reset(new CurrentFolder);
        QVERIFY(m_folder->isValid());
        g_lastUsedSaveSceneFileDirectory.clear();
        g_lastUsedOpenSceneFileDirectory.clear();
        g_lastUsedSaveACopyDirectory.clear();
        g_lastUsedSaveRawInfoDirectory.clear();
        g_lastUsedSaveSourceCodeDumpDirectory.clear();
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        for (DocumentView* shown : DocumentView::openViews())
            if (shown->getDocument())
                shown->getDocument()->setClean();
        m_window.reset();
        m_folder.reset();
    }

    // Ctrl+N then Ctrl+S, in a folder that holds the new scene's untitled
    // name (an open scene of an earlier run) and the next: the dialog offers
    // the one after. Typing the open scene's name and answering the dialog's
    // own "Replace?" with Yes is refused with a box naming that scene; so is
    // a copy saved there. The open scene's file stays as it was.
    void aFirstSaveNeverReplacesAnOpenScene()
    {
        m_window->pressKey(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(view());
        EditorView* fresh = view();
        const QString untitled = doc()->getUntitledName();
        const int number = untitled.mid(QStringLiteral("untitled").size()).toInt();
        const QString taken = file(untitled + QStringLiteral(".kelp"));
        writeScene(taken, {b2Vec2(0, 0)});
        writeFile(file(QStringLiteral("untitled%1.kelp").arg(number + 1)), "not a scene");
        const QByteArray before = fileBytes(taken);
        QVERIFY(open(taken));
        m_window->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(fresh->parentWidget()));
        QTRY_COMPARE(view(), fresh);
        edit(QStringLiteral("new"));

        QString offeredFolder;
        QString offered;
        QString refusal;
        withBoxes({[&](QWidget* modal) {
                       auto* dialog = qobject_cast<QFileDialog*>(modal);
                       QVERIFY(dialog);
                       auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                       QVERIFY(name);
                       offeredFolder = dialog->directory().absolutePath();
                       offered = name->text();
                       name->selectAll();
                       QTest::keyClicks(name, QFileInfo(taken).fileName());
                       QTest::keyClick(name, Qt::Key_Return);
                   },
                   replaceYes(),
                   [&](QWidget* modal) {
                       m_window->screenshot(QStringLiteral("saving-refused"), modal);
                       answer(QStringLiteral("File of an open scene"), QStringLiteral("OK"), &refusal)(modal);
                   }},
                  [&] { ctrlS(); });
        QCOMPARE(QFileInfo(offeredFolder).canonicalFilePath(), QFileInfo(m_folder->path()).canonicalFilePath());
        QCOMPARE(offered, QStringLiteral("untitled%1.kelp").arg(number + 2));
        QVERIFY2(refusal.contains(QFileInfo(taken).fileName()) && refusal.contains(QStringLiteral("Close that scene")),
                 qPrintable(refusal));
        QCOMPARE(fileBytes(taken), before);
        QVERIFY(doc()->getRealFilename().isEmpty());
        QVERIFY(marked());

        // Save a copy offers the same unused name, and is refused the same way.
        SaveAnswers dialogs;
        dialogs.answers << taken;
        refusal.clear();
        withBoxes({answer(QStringLiteral("File of an open scene"), QStringLiteral("OK"), &refusal)},
                  [&] { form()->action_SaveACopy->trigger(); });
        QCOMPARE(dialogs.starts, QStringList{file(QStringLiteral("untitled%1.kelp").arg(number + 2))});
        QVERIFY2(refusal.contains(QFileInfo(taken).fileName()), qPrintable(refusal));
        QCOMPARE(fileBytes(taken), before);

        // A copy of a saved scene starts out beside it, not over it.
        dialogs.starts.clear();
        m_window->workspace()->setActiveSubWindow(m_window->workspace()->subWindowList().last());
        QTRY_VERIFY(view() != fresh);
        form()->action_SaveACopy->trigger();
        QCOMPARE(dialogs.starts, QStringList{file(QStringLiteral("untitled%1.kelp").arg(number + 2))});
    }

    // Another program writes the scene's file between opening and Ctrl+S:
    // Cancel (the default) keeps its version and the scene unsaved, and
    // Re-open then shows it; Replace writes the scene. A file that is gone is
    // written again without a question.
    void aFileChangedElsewhereIsReplacedOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("button");
        QTest::newRow("rewritten, kept") << "rewritten" << "Cancel";
        QTest::newRow("rewritten, replaced") << "rewritten" << "Replace";
        QTest::newRow("gone") << "gone" << QString();
    }
    void aFileChangedElsewhereIsReplacedOnlyWhenAsked()
    {
        QFETCH(QString, change);
        QFETCH(QString, button);
        const QString scene = file(QStringLiteral("shared.kelp"));
        writeScene(scene, {b2Vec2(0, 0)});
        QVERIFY(open(scene));
        edit(QStringLiteral("mine"));
        if (change == QLatin1String("gone"))
            QVERIFY(QFile::remove(scene));
        else
            writeScene(scene, {b2Vec2(0, 0), b2Vec2(3, 0)});
        const QByteArray theirs = fileBytes(scene);

        QString question;
        std::vector<ModalDriver::Step> steps;
        if (!button.isEmpty())
            steps.push_back(answer(QStringLiteral("File changed on disk"), button, &question));
        withBoxes(steps, [&] { ctrlS(); });
        if (!button.isEmpty())
            QVERIFY2(question.contains(QDir::toNativeSeparators(scene)), qPrintable(question));

        const bool kept = button == QLatin1String("Cancel");
        QCOMPARE(fileBytes(scene) == theirs, kept);
        QCOMPARE(fileBytes(scene).contains("\"mine\""), !kept);
        QCOMPARE(marked(), kept);
        if (kept) {
            withBoxes({answer(QStringLiteral("Re-open file"), QStringLiteral("Yes"))},
                      [&] { m_window->pressKey(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier); });
            QCOMPARE(doc()->getBodyCount(), 2);
        }
        // What kelp wrote or read last is the file's version now: no question.
        edit(QStringLiteral("again"));
        withBoxes({}, [&] { ctrlS(); });
        QVERIFY(fileBytes(scene).contains("\"again\""));
        QVERIFY(!marked());
    }

    // A new scene played, then saved as machine.kelp: the player's tab and
    // the panels name the file as the editor's tab does, with the full path
    // too when the preference asks for it.
    void saveAsRenamesEveryTabOfTheScene()
    {
        EditorView* editor = m_window->showScene(new EditorDocument);
        auto* editorTab = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        const QString untitled = editorTab->windowTitle();
        QVERIFY(untitled.startsWith(QStringLiteral("untitled")));
        QVERIFY(m_window->workspace()->runScene());
        DocumentView* player = m_window->workspace()->getActivePlayerView();
        QVERIFY(player);
        auto* playerTab = qobject_cast<QMdiSubWindow*>(player->parentWidget());
        QCOMPARE(playerTab->windowTitle(), untitled);
        m_window->workspace()->setActiveSubWindow(editorTab);
        QTRY_COMPARE(view(), editor);
        edit(QStringLiteral("mine"));

        SaveAnswers dialogs;
        dialogs.answers << file(QStringLiteral("machine.kelp"));
        withBoxes({}, [&] { form()->actionSaveAs->trigger(); });
        QCOMPARE(doc()->getRealFilename(), file(QStringLiteral("machine.kelp")));
        QCOMPARE(editorTab->windowTitle(), QStringLiteral("machine.kelp"));
        QCOMPARE(playerTab->windowTitle(), QStringLiteral("machine.kelp"));
        QVERIFY(form()->itemlistDockWidget->windowTitle().endsWith(QStringLiteral(" - machine.kelp")));

        // Unsaved changes mark the editor's tab alone.
        edit(QStringLiteral("again"));
        QCOMPARE(editorTab->windowTitle(), QStringLiteral("machine.kelp*"));
        QCOMPARE(playerTab->windowTitle(), QStringLiteral("machine.kelp"));

        ScopedValue<bool> fullPaths(g_showFullPathInTabs, true);
        m_window->updateWindowTitles(nullptr);
        QCOMPARE(playerTab->windowTitle(), QFileInfo(file(QStringLiteral("machine.kelp"))).absoluteFilePath());
    }

    // Save as, Save a copy and the exports answered with a name without
    // suffix write the name with the command's suffix; a file of that name is
    // replaced only after Yes.
    void aNameWithoutSuffixGetsTheCommandsOwn_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("there");
        QTest::newRow("save as") << "save as" << "Save K.E.L.P scene" << "second.kelp" << QString();
        QTest::newRow("save as, kept") << "save as" << "Save K.E.L.P scene" << "second.kelp" << "No";
        QTest::newRow("save as, replaced") << "save as" << "Save K.E.L.P scene" << "second.kelp" << "Yes";
        QTest::newRow("save a copy") << "copy" << "Save a copy of K.E.L.P scene" << "second.kelp" << QString();
        QTest::newRow("save a copy, kept") << "copy" << "Save a copy of K.E.L.P scene" << "second.kelp" << "No";
        QTest::newRow("raw info") << "raw" << "Save raw info" << "second.json" << "Yes";
        QTest::newRow("source code") << "source" << "Save scene as source code" << "second.cpp" << QString();
    }
    void aNameWithoutSuffixGetsTheCommandsOwn()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, written);
        QFETCH(QString, there);
        m_window->showScene(new EditorDocument);
        edit(QStringLiteral("mine"));
        if (!there.isEmpty())
            writeFile(file(written), "old");
        QAction* action = command == QLatin1String("save as") ? form()->actionSaveAs
                          : command == QLatin1String("copy")  ? form()->action_SaveACopy
                          : command == QLatin1String("raw")   ? form()->actionSave_rawInfo
                                                              : form()->actionSave_sourceCode;
        SaveAnswers dialogs;
        dialogs.answers << file(QStringLiteral("second"));
        std::vector<ModalDriver::Step> steps;
        if (!there.isEmpty())
            steps.push_back(answer(title, there));
        withBoxes(steps, [&] { action->trigger(); });

        QVERIFY(!QFileInfo::exists(file(QStringLiteral("second"))));
        const bool writes = there != QLatin1String("No");
        QCOMPARE(fileBytes(file(written)) != "old" && QFileInfo::exists(file(written)), writes);
        if (command == QLatin1String("save as"))
            QCOMPARE(doc()->getRealFilename(), writes ? file(written) : QString());
        if (command == QLatin1String("copy"))
            QCOMPARE(doc()->rememberedFiles().saveACopy, writes ? file(written) : QString());
    }

    // Given a name without a suffix for which a file is there ("fifo1"), the
    // raw export writes fifo1.json, and the question about replacing a file
    // names the file that is written: none when fifo1.json is not there,
    // fifo1.json when it is. fifo1 stays as it was.
    void theQuestionNamesTheFileWritten_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("not there") << false;
        QTest::newRow("there") << true;
    }
    void theQuestionNamesTheFileWritten()
    {
        QFETCH(bool, written);
        m_window->showScene(new EditorDocument);
        writeFile(file(QStringLiteral("fifo1")), "mine");
        if (written)
            writeFile(file(QStringLiteral("fifo1.json")), "old");
        QString asked;
        std::vector<ModalDriver::Step> steps{typeName(QStringLiteral("fifo1"))};
        if (written)
            steps.push_back(replaceYes(&asked));
        withBoxes(steps, [&] { form()->actionSave_rawInfo->trigger(); });

        QCOMPARE(fileBytes(file(QStringLiteral("fifo1"))), QByteArray("mine"));
        QVERIFY(fileBytes(file(QStringLiteral("fifo1.json"))).startsWith('{'));
        if (written)
            QVERIFY2(asked.startsWith(QStringLiteral("fifo1.json already exists")), qPrintable(asked));
    }

    // Each command that writes, pointed at a folder that is not there, shows
    // a box naming the file and the reason; the scene stays unsaved, and a
    // tab closed with "Save" stays open.
    void aWriteThatFailsIsShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("save") << "save" << "Scene not saved";
        QTest::newRow("save as") << "save as" << "Scene not saved";
        QTest::newRow("save a copy") << "copy" << "Copy not saved";
        QTest::newRow("raw info") << "raw" << "Raw info not exported";
        QTest::newRow("source code") << "source" << "Source code not exported";
        QTest::newRow("close, save") << "close" << "Scene not saved";
    }
    void aWriteThatFailsIsShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        const QString target = file(QStringLiteral("gone/scene.") +
                                    (command == QLatin1String("raw")      ? QStringLiteral("json")
                                     : command == QLatin1String("source") ? QStringLiteral("cpp")
                                                                          : QStringLiteral("kelp")));
        m_window->showScene(new EditorDocument);
        edit(QStringLiteral("mine"));
        if (command == QLatin1String("save") || command == QLatin1String("close"))
            doc()->setFilename(target);
        SaveAnswers dialogs;
        dialogs.answers << target;
        QString text;
        std::vector<ModalDriver::Step> steps;
        if (command == QLatin1String("close"))
            steps.push_back(answer(QStringLiteral("Unsaved document"), QStringLiteral("Save")));
        steps.push_back([&](QWidget* modal) {
            m_window->screenshot(QStringLiteral("saving-failed-") + command, modal);
            answer(title, QStringLiteral("OK"), &text)(modal);
        });
        withBoxes(steps, [&] {
            if (command == QLatin1String("save"))
                ctrlS();
            else if (command == QLatin1String("save as"))
                form()->actionSaveAs->trigger();
            else if (command == QLatin1String("copy"))
                form()->action_SaveACopy->trigger();
            else if (command == QLatin1String("raw"))
                form()->actionSave_rawInfo->trigger();
            else if (command == QLatin1String("source"))
                form()->actionSave_sourceCode->trigger();
            else
                form()->action_CloseDocument->trigger();
        });
        QVERIFY2(text.contains(target) && text.contains(QStringLiteral("No such file or directory")), qPrintable(text));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(view());
        QVERIFY(marked());
    }

    // A body no loader can make fixture by fixture (two light circles far
    // out on either side of its origin): each export shows a box naming the
    // fixture, and writes nothing.
    void anExportNoLoaderCanBuildNamesTheFixture_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("raw info") << "raw" << "Raw info not exported";
        QTest::newRow("source code") << "source" << "Source code not exported";
    }
    void anExportNoLoaderCanBuildNamesTheFixture()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        const QString scene = file(QStringLiteral("pair.kelp"));
        writeFile(scene, R"({"metaworld":{"metabody":[{"id":1,"name":"pair","type":"dynamic","fixture":[)"
                         R"({"id":1,"name":"port","density":1,"shapes":[{"type":"circle","radius":0.1}],)"
                         R"("vertices":{"x":[-1000],"y":[0]}},{"id":2,"name":"starboard","density":1,)"
                         R"("shapes":[{"type":"circle","radius":0.1}],"vertices":{"x":[1000],"y":[0]}}]}]}})");
        m_window->showScene(new EditorDocument(scene, nullptr));
        const QString target = file(command == QLatin1String("raw") ? QStringLiteral("pair.json")
                                                                     : QStringLiteral("pair.cpp"));
        SaveAnswers dialogs;
        dialogs.answers << target;
        QString text;
        withBoxes({answer(title, QStringLiteral("OK"), &text)}, [&] {
            if (command == QLatin1String("raw"))
                form()->actionSave_rawInfo->trigger();
            else
                form()->actionSave_sourceCode->trigger();
        });
        QVERIFY2(text.contains(QStringLiteral("cannot make fixture 'port' of body 'pair'")), qPrintable(text));
        QVERIFY(!QFileInfo::exists(target));
    }

    // Save raw info and Save as source code named as a scene's file, through
    // the dialog's own "Replace?": refused with the box Save as shows, for
    // another open scene (by its name or a link to it) and for the scene's
    // own file. Nothing is written, no export is remembered, and the other
    // scene's next Ctrl+S asks nothing.
    void anExportNeverReplacesAnOpenScene_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::newRow("raw info, another scene") << "raw" << "other.kelp";
        QTest::newRow("raw info, a link to another scene") << "raw" << "link.kelp";
        QTest::newRow("raw info, its own file") << "raw" << "mine.kelp";
        QTest::newRow("source code, another scene") << "source" << "other.kelp";
        QTest::newRow("source code, its own file") << "source" << "mine.kelp";
    }
    void anExportNeverReplacesAnOpenScene()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        const QString other = file(QStringLiteral("other.kelp"));
        const QString mine = file(QStringLiteral("mine.kelp"));
        writeScene(other, {b2Vec2(0, 0), b2Vec2(3, 0)});
        writeScene(mine, {b2Vec2(0, 0)});
        QVERIFY(QFile::link(QStringLiteral("other.kelp"), file(QStringLiteral("link.kelp"))));
        EditorView* otherView = open(other);
        QVERIFY(otherView);
        QVERIFY(open(mine));
        edit(QStringLiteral("mine"));
        const QByteArray otherBefore = fileBytes(other);
        const QByteArray mineBefore = fileBytes(mine);
        const QStringList filesBefore = QDir(m_folder->path()).entryList(QDir::Files | QDir::System);

        QString refusal;
        withBoxes({typeName(target), replaceYes(),
                   [&](QWidget* modal) {
                       m_window->screenshot(QStringLiteral("export-refused-") + command, modal);
                       answer(QStringLiteral("File of an open scene"), QStringLiteral("OK"), &refusal)(modal);
                   }},
                  [&] {
                      (command == QLatin1String("raw") ? form()->actionSave_rawInfo : form()->actionSave_sourceCode)
                          ->trigger();
                  });
        const bool own = target == QLatin1String("mine.kelp");
        const QString tab = own ? QStringLiteral("mine.kelp") : QStringLiteral("other.kelp");
        QVERIFY2(refusal.contains(QStringLiteral("is the file of the scene open in the tab '%1'").arg(tab)),
                 qPrintable(refusal));
        // Closing the scene being exported would leave nothing to export.
        QCOMPARE(refusal.contains(QStringLiteral("Close that scene first")), !own);
        QCOMPARE(fileBytes(other), otherBefore);
        QCOMPARE(fileBytes(mine), mineBefore);
        QVERIFY(QFileInfo(file(QStringLiteral("link.kelp"))).isSymLink());
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::System), filesBefore);
        QVERIFY(doc()->rememberedFiles().rawInfoExport.isEmpty());
        QVERIFY(doc()->rememberedFiles().sourceCodeExport.isEmpty());
        QVERIFY(marked());

        m_window->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(otherView->parentWidget()));
        QTRY_COMPARE(view(), otherView);
        edit(QStringLiteral("theirs"));
        withBoxes({}, [&] { ctrlS(); });
        QVERIFY(fileBytes(other).contains("\"theirs\""));
        QVERIFY(!marked());
    }

    // The scene exports raw info to world.json, which is then opened as a
    // scene of its own: a quick export (Shift+Space) to the remembered file
    // is refused while that scene is open, and goes ahead once it is closed.
    void aQuickExportNeverReplacesASceneOpenedSince()
    {
        const QString mine = file(QStringLiteral("mine.kelp"));
        const QString world = file(QStringLiteral("world.json"));
        writeScene(mine, {b2Vec2(0, 0)});
        EditorView* mineView = open(mine);
        QVERIFY(mineView);
        withBoxes({typeName(QStringLiteral("world.json"))}, [&] { form()->actionSave_rawInfo->trigger(); });
        QCOMPARE(doc()->rememberedFiles().rawInfoExport, world);

        withBoxes({typeName(QStringLiteral("world.json"))}, [&] { form()->actionOpen->trigger(); });
        QTRY_VERIFY(view() != mineView);
        QCOMPARE(doc()->getRealFilename(), world);
        const QByteArray exported = fileBytes(world);
        m_window->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(mineView->parentWidget()));
        QTRY_COMPARE(view(), mineView);
        edit(QStringLiteral("moved on"));

        QString refusal;
        withBoxes({answer(QStringLiteral("File of an open scene"), QStringLiteral("OK"), &refusal)},
                  [&] { m_window->pressKey(Qt::Key_Space, Qt::ShiftModifier); });
        QVERIFY2(refusal.contains(QStringLiteral("in the tab 'world.json'")), qPrintable(refusal));
        QCOMPARE(fileBytes(world), exported);

        // Once that scene is closed the quick export writes its file again.
        for (QMdiSubWindow* window : m_window->workspace()->subWindowList())
            if (window != mineView->parentWidget())
                QVERIFY(window->close());
        QTRY_COMPARE(m_window->workspace()->subWindowList().size(), 1);
        withBoxes({}, [&] { m_window->pressKey(Qt::Key_Space, Qt::ShiftModifier); });
        QVERIFY(fileBytes(world) != exported);
    }

    // Save a copy onto the scene's own file, by its name or through a link,
    // answered Yes to the dialog's "Replace?", is a save of the scene: the
    // version it replaces is kept among the backups, the tab is clean and
    // keeps its name, and the next Ctrl+S asks nothing. A file another
    // program changed meanwhile is replaced only when asked, as by a save.
    void aCopyOntoItsOwnFileIsASave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::newRow("its name") << "mine.kelp" << false;
        QTest::newRow("a link to it") << "link.kelp" << false;
        QTest::newRow("changed elsewhere, kept") << "mine.kelp" << true;
    }
    void aCopyOntoItsOwnFileIsASave()
    {
        QFETCH(QString, typed);
        QFETCH(bool, changedElsewhere);
        const QString mine = file(QStringLiteral("mine.kelp"));
        writeScene(mine, {b2Vec2(0, 0)});
        QVERIFY(QFile::link(QStringLiteral("mine.kelp"), file(QStringLiteral("link.kelp"))));
        QVERIFY(open(mine));
        edit(QStringLiteral("copied"));
        if (changedElsewhere)
            writeScene(mine, {b2Vec2(0, 0), b2Vec2(3, 0)});
        const QByteArray before = fileBytes(mine);
        const QDir backups(backupsFolderForScene(mine));

        std::vector<ModalDriver::Step> steps{typeName(typed), replaceYes()};
        if (changedElsewhere)
            steps.push_back(answer(QStringLiteral("File changed on disk"), QStringLiteral("Cancel")));
        withBoxes(steps, [&] { form()->action_SaveACopy->trigger(); });

        QVERIFY(QFileInfo(file(QStringLiteral("link.kelp"))).isSymLink());
        QCOMPARE(doc()->getRealFilename(), mine);
        const QStringList kept = backups.entryList({QStringLiteral("mine-*.kelp")}, QDir::Files);
        if (changedElsewhere) {
            QCOMPARE(fileBytes(mine), before);
            QVERIFY(kept.isEmpty());
            QVERIFY(marked());
            return;
        }
        QVERIFY(fileBytes(mine).contains("\"copied\""));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(fileBytes(backups.filePath(kept.first())), before);
        QVERIFY(!marked());
        QVERIFY(!doc()->hasUnsavedChanges());
        QCOMPARE(view()->parentWidget()->windowTitle(), QStringLiteral("mine.kelp"));

        edit(QStringLiteral("again"));
        withBoxes({}, [&] { ctrlS(); });
        QVERIFY(fileBytes(mine).contains("\"again\""));
        QVERIFY(!marked());
    }

    // A level placing piece1.kelp, which places piece2.kelp: Save as, Save a
    // copy and the exports onto either piece, after the dialog's own
    // "Replace?", are refused in a box naming the piece. Nothing is written,
    // the level keeps its name and stays unsaved.
    void aWriteNeverReplacesAScenePlacedAsAnObject_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::newRow("raw info, a placed scene") << "raw" << "piece1.kelp";
        QTest::newRow("source code, a scene placed inside it") << "source" << "piece2.kelp";
        QTest::newRow("save as, a scene placed inside it") << "save as" << "piece2.kelp";
        QTest::newRow("save a copy, a placed scene") << "copy" << "piece1.kelp";
    }
    void aWriteNeverReplacesAScenePlacedAsAnObject()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        const auto placing = [](const char* piece) {
            return QByteArray("{\"metaworld\":{\"metaobject\":[{\"id\":1,\"file\":\"") + piece
                   + "\",\"position\":{\"x\":3,\"y\":0},\"scale\":1}]}}";
        };
        writeScene(file(QStringLiteral("piece2.kelp")), {b2Vec2(0, 0)});
        writeFile(file(QStringLiteral("piece1.kelp")), placing("piece2.kelp"));
        writeFile(file(QStringLiteral("level.kelp")), placing("piece1.kelp"));
        QVERIFY(open(file(QStringLiteral("level.kelp"))));
        edit(QStringLiteral("mine"));
        const QByteArray one = fileBytes(file(QStringLiteral("piece1.kelp")));
        const QByteArray two = fileBytes(file(QStringLiteral("piece2.kelp")));
        const QByteArray level = fileBytes(file(QStringLiteral("level.kelp")));
        const auto folderNames = [&] {
            return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot);
        };
        const QStringList filesBefore = folderNames();

        QAction* action = command == QLatin1String("save as") ? form()->actionSaveAs
                          : command == QLatin1String("copy")  ? form()->action_SaveACopy
                          : command == QLatin1String("raw")   ? form()->actionSave_rawInfo
                                                              : form()->actionSave_sourceCode;
        QString refusal;
        withBoxes({typeName(target), replaceYes(),
                   [&](QWidget* modal) {
                       m_window->screenshot(QStringLiteral("placed-refused-") + command, modal);
                       answer(QStringLiteral("File of a placed scene"), QStringLiteral("OK"), &refusal)(modal);
                   }},
                  [&] { action->trigger(); });
        const QString piece = QFileInfo(file(target)).canonicalFilePath();
        QVERIFY2(refusal.contains(QStringLiteral("'%1' is the file of a scene that this scene places as an object")
                                      .arg(QDir::toNativeSeparators(piece))),
                 qPrintable(refusal));
        QCOMPARE(fileBytes(file(QStringLiteral("piece1.kelp"))), one);
        QCOMPARE(fileBytes(file(QStringLiteral("piece2.kelp"))), two);
        QCOMPARE(fileBytes(file(QStringLiteral("level.kelp"))), level);
        QCOMPARE(folderNames(), filesBefore);
        QCOMPARE(doc()->getRealFilename(), file(QStringLiteral("level.kelp")));
        QVERIFY(doc()->rememberedFiles().rawInfoExport.isEmpty());
        QVERIFY(doc()->rememberedFiles().sourceCodeExport.isEmpty());
        QVERIFY(doc()->rememberedFiles().saveACopy.isEmpty());
        QVERIFY(marked());

        // The level's own file is its own to save.
        withBoxes({}, [&] { ctrlS(); });
        QVERIFY(fileBytes(file(QStringLiteral("level.kelp"))).contains("\"mine\""));
        QVERIFY(!marked());
    }
};

QTEST_MAIN(TstSceneSaving)
#include "tst_scene_saving.moc"
