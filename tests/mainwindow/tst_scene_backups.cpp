// A save that cannot keep the version it replaces still saves, and tells the
// person so: in a box the first time for the scene, in the message log at
// every such save, and in a box again once a backup was kept in between.
#include "mainwindow/windowTestSupport.h"

#include "app/ScopedValue.h"
#include "app/backupFiles.h"
#include "scripting/WaitingDialog.h"
#include "support/LockHolderProcess.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QMessageBox>

using namespace windowtest;

class TstSceneBackups : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CurrentFolder> m_folder;
    std::unique_ptr<MainWindowFixture> m_window;

    EditorView* view() { return m_window->activeEditorView(); }
    EditorDocument* doc() { return view()->getDocument(); }
    bool marked() { return view()->parentWidget()->windowTitle().endsWith(QLatin1Char('*')); }

    // An unsaved edit: the scene's body renamed.
    void edit(const QString& name)
    {
        doc()->setNameOfItems({*doc()->getMetaBodies().begin()}, name);
        QTRY_VERIFY(m_window->form()->action_Save->isEnabled());
    }
    // Ctrl+S, with the boxes it shows answered in turn; none else may show.
    void save(std::vector<ModalDriver::Step> steps = {})
    {
        ModalDriver driver(std::move(steps));
        m_window->pressKey(Qt::Key_S, Qt::ControlModifier, view()->getCanvas());
        QTRY_VERIFY(driver.allStepsDone());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(driver.m_unexpectedWindows, 0);
    }
    static void block(const QString& folder)
    {
        QVERIFY(QDir(folder).removeRecursively());
        writeFile(folder, "a file where the backups folder goes");
    }

private slots:
    void init()
    {
        m_folder.reset(new CurrentFolder);
        QVERIFY(m_folder->isValid());
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup()
    {
        m_window.reset();
        m_folder.reset();
    }

    void aSaveWithoutItsBackupSaysSoOnce()
    {
        const QString scene = m_folder->filePath(QStringLiteral("level.kelp"));
        writeScene(scene, {b2Vec2(0, 0)});
        auto* opened = new EditorDocument(scene, nullptr);
        QVERIFY(opened->isValid());
        QVERIFY(m_window->addEditorView(opened));
        const QString folder = backupsFolderForScene(scene);
        block(folder);

        edit(QStringLiteral("first"));
        QString told;
        LogCapture log(LL_WARNING);
        save({[&](QWidget* modal) {
            m_window->screenshot(QStringLiteral("saving-without-backup"), modal);
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("No backup kept"));
            QCOMPARE(box->icon(), QMessageBox::Warning);
            told = box->text();
            box->accept();
        }});
        QVERIFY2(told.contains(scene) && told.contains(folder) && told.contains(QStringLiteral("Not a directory")),
                 qPrintable(told));
        QVERIFY(fileBytes(scene).contains("\"first\""));
        QVERIFY(!marked());

        // Told once: the next such save says it in the message log alone.
        edit(QStringLiteral("second"));
        save();
        QVERIFY(fileBytes(scene).contains("\"second\""));
        QVERIFY(!marked());
        QCOMPARE(log.text().count(QStringLiteral("saved without a backup")), 2);

        // A backup kept again; the next one lost is told again.
        QVERIFY(QFile::remove(folder));
        edit(QStringLiteral("third"));
        save();
        const QStringList kept = QDir(folder).entryList({QStringLiteral("level-*.kelp")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(fileBytes(folder + QLatin1Char('/') + kept[0]).contains("\"second\""));
        block(folder);
        edit(QStringLiteral("fourth"));
        save({[](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("No backup kept"));
            qobject_cast<QDialog*>(modal)->accept();
        }});
        QVERIFY(fileBytes(scene).contains("\"fourth\""));
    }

    // Another kelp stopped in the middle of a save of the scene holds its
    // backups folder: Ctrl+S waits for its turn a bounded time in the waiting
    // dialog, which says what for, then tells why the scene was not saved.
    // The file stays as it was and the window keeps the change, unsaved; once
    // the other lets go, Ctrl+S saves and keeps the replaced version.
    void aSaveGivesUpItsTurnOnAFolderAnotherKelpHolds()
    {
        const QString scene = m_folder->filePath(QStringLiteral("level.kelp"));
        writeScene(scene, {b2Vec2(0, 0)});
        const QByteArray before = fileBytes(scene);
        auto* opened = new EditorDocument(scene, nullptr);
        QVERIFY(opened->isValid());
        QVERIFY(m_window->addEditorView(opened));
        const QString folder = backupsFolderForScene(scene);
        QVERIFY(QDir().mkpath(folder));
        LockHolderProcess other(QFile::encodeName(folder));
        QVERIFY(other.holding());
        const ScopedValue<int> wait(g_backupFolderTurnWaitMs, 2000);

        edit(QStringLiteral("mine"));
        QString waitedFor;
        QString told;
        save({[&](QWidget* modal) {
                  auto* waiting = qobject_cast<WaitingDialog*>(modal);
                  QVERIFY(waiting);
                  waitedFor = waiting->labelText();
                  m_window->screenshot(QStringLiteral("saving-waits-for-its-turn"), modal);
              },
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  QVERIFY(box);
                  QCOMPARE(box->windowTitle(), QStringLiteral("Scene not saved"));
                  told = box->text();
                  m_window->screenshot(QStringLiteral("saving-not-done-for-another-kelp"), modal);
                  box->accept();
              }});
        QVERIFY2(waitedFor.contains(QFileInfo(folder).canonicalFilePath()), qPrintable(waitedFor));
        QVERIFY2(told.contains(scene) && told.contains(folder) && told.contains(QStringLiteral("another kelp")),
                 qPrintable(told));
        QCOMPARE(fileBytes(scene), before);
        QVERIFY(marked());
        QVERIFY(doc()->hasUnsavedChanges());

        other.release();
        save();
        QVERIFY(fileBytes(scene).contains("\"mine\""));
        QVERIFY(!marked());
        const QStringList kept = QDir(folder).entryList({QStringLiteral("level-*.kelp")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(fileBytes(folder + QLatin1Char('/') + kept[0]), before);
    }
};

QTEST_MAIN(TstSceneBackups)
#include "tst_scene_backups.moc"
