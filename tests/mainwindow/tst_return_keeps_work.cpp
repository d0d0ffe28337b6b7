// Return, a common reflex to dismiss a box, answers every question whose
// other answer throws work away with the answer that keeps it: quitting with
// unsaved scenes or scripts, closing an unsaved scene, re-opening it, the
// script question of re-opening, and the script library's replace questions. Each question is raised with the keys
// or the command a user has, then answered with a real Return.
// KELP_SCREENSHOT_DIR, when set, names a folder that gets a picture of each box.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include "app/ScopedValue.h"
#include "scripttools/RedezozuviTextEdit.h"
#include "scripttools/ScriptLibrary.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

#include <algorithm>

using namespace windowtest;

namespace {

// What the box asked, and what it offered.
struct Asked
{
    QString title;
    QStringList buttons; // sorted
    QString defaultButton;
};

} // namespace

class TstReturnKeepsWork : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QTemporaryDir m_dir;

    QString path(const QString& name) { return m_dir.filePath(name); }
    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }

    // An open scene with one edit not saved.
    EditorDocument* unsavedScene()
    {
        writeScene(path("s.kelp"), {b2Vec2(0, 0)});
        m_window->openFiles({path("s.kelp")});
        EditorDocument* doc = view() ? view()->getDocument() : nullptr;
        if (doc)
            doc->addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":4,"y":4}})"));
        return doc;
    }

    // Runs what raises the question and answers the box with the Return key,
    // given where the keyboard is; what was asked comes back.
    Asked returnOn(const std::function<void()>& raise)
    {
        Asked asked;
        ModalDriver driver({[&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            asked.title = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                asked.buttons << button->text().remove(QLatin1Char('&'));
            std::sort(asked.buttons.begin(), asked.buttons.end());
            if (box->defaultButton())
                asked.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
            QVERIFY(QTest::qWaitForWindowActive(box));
            const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                box->grab().save(QDir(folder).filePath(QStringLiteral("return-%1.png").arg(asked.title)));
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        }});
        raise();
        [&] { QTRY_VERIFY(driver.allStepsDone()); }();
        [&] { QCOMPARE(driver.m_unexpectedWindows, 0); }();
        return asked;
    }

    void compareAsked(const Asked& asked, const char* title, QStringList buttons, const char* defaultButton)
    {
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(asked.title, QLatin1String(title));
        QCOMPARE(asked.buttons, buttons);
        QCOMPARE(asked.defaultButton, QLatin1String(defaultButton));
    }

private slots:
    void init()
    {
        g_maximizeAfterOpeningDocument = true;
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 760)));
        QVERIFY(m_window->ready());
    }

    void cleanup() { m_window.reset(); }

    void quittingWithAnUnsavedScene()
    {
        EditorDocument* doc = unsavedScene();
        QVERIFY(doc && doc->hasUnsavedChanges());
        const Asked asked = returnOn([&] { m_window->pressKey(Qt::Key_Q, Qt::ControlModifier); });
        compareAsked(asked, "Unsaved documents", {"Cancel", "Exit K.E.L.P"}, "Cancel");
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->workspace()->openDocuments(), QList<EditorDocument*>{doc});
        QVERIFY(doc->hasUnsavedChanges());
    }

    void quittingWithAnUnsavedScript()
    {
        ScriptLibrary library;
        ScopedValue<ScriptLibrary*> installed(g_scriptLibrary, &library);
        library.setPanel(m_window.get());
        library.doNew();
        library.getActiveEntry()->setDirty(true);
        const Asked asked = returnOn([&] { m_window->pressKey(Qt::Key_Q, Qt::ControlModifier); });
        compareAsked(asked, "Unsaved scripts", {"Cancel", "Exit K.E.L.P"}, "Cancel");
        QVERIFY(m_window->isVisible());
        QVERIFY(library.hasUnsavedScripts());
        library.getActiveEntry()->setDirty(false);
        library.setPanel(nullptr);
    }

    // The view's own close (Ctrl+W) and File > Close ask the same.
    void closingAnUnsavedScene_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("Ctrl+W") << false;
        QTest::newRow("File > Close") << true;
    }
    void closingAnUnsavedScene()
    {
        QFETCH(bool, fromTheMenu);
        EditorDocument* doc = unsavedScene();
        QVERIFY(doc && doc->hasUnsavedChanges());
        const QByteArray onDisk = fileBytes(path("s.kelp"));
        const Asked asked = returnOn([&] {
            if (fromTheMenu)
                m_window->form()->action_CloseDocument->trigger();
            else
                m_window->pressKey(Qt::Key_W, Qt::ControlModifier, view()->getCanvas());
        });
        compareAsked(asked, "Unsaved document", {"Save", "Discard", "Cancel"}, "Cancel");
        QCOMPARE(m_window->workspace()->subWindowList().size(), 1);
        QCOMPARE(m_window->workspace()->openDocuments(), QList<EditorDocument*>{doc});
        QVERIFY(doc->hasUnsavedChanges());
        QCOMPARE(fileBytes(path("s.kelp")), onDisk);
    }

    void reopeningAnUnsavedScene()
    {
        EditorDocument* doc = unsavedScene();
        QVERIFY(doc);
        QCOMPARE(int(doc->getMetaBodies().size()), 2);
        const Asked asked = returnOn([&] {
            m_window->pressKey(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, view()->getCanvas());
        });
        compareAsked(asked, "Re-open file", {"Yes", "No"}, "No");
        QCOMPARE(view()->getDocument(), doc);
        QCOMPARE(int(doc->getMetaBodies().size()), 2);
        QVERIFY(doc->hasUnsavedChanges());
    }

    // The scene's own script on screen and another program's script in its
    // file: Return keeps the script on screen, and the scene, whose script
    // now differs from its file's, unsaved.
    void reloadingTheScriptOnReopen()
    {
        const auto save = [&](const char* script, std::initializer_list<b2Vec2> bodies) {
            std::unique_ptr<EditorDocument> doc(new EditorDocument);
            for (b2Vec2 p : bodies)
                addBox(doc.get(), p);
            doc->setScriptText(QLatin1String(script));
            QVERIFY(saveSceneInEditorFormat(doc.get(), path("s.kelp")));
        };
        save("// mine\n", {b2Vec2(0, 0)});
        m_window->openFiles({path("s.kelp")});
        EditorDocument* doc = view() ? view()->getDocument() : nullptr;
        QVERIFY(doc && !doc->hasUnsavedChanges());
        QCOMPARE(m_window->scriptEditor()->toPlainText(), QStringLiteral("// mine\n"));
        save("// theirs\n", {b2Vec2(0, 0), b2Vec2(3, 0)});
        const Asked asked = returnOn([&] {
            m_window->pressKey(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, view()->getCanvas());
        });
        compareAsked(asked, "Re-load script from file", {"Yes", "No"}, "No");
        QCOMPARE(view()->getDocument(), doc);
        QCOMPARE(int(doc->getMetaBodies().size()), 2);
        QCOMPARE(m_window->scriptEditor()->toPlainText(), QStringLiteral("// mine\n"));
        QCOMPARE(doc->getScriptText(), QStringLiteral("// mine\n"));
        QVERIFY(doc->hasUnsavedChanges());
    }

    // The library's questions before a save replaces a file.
    void replacingAScriptFile()
    {
        Asked asked;
        bool replace = true;
        asked = returnOn([&] {
            replace = m_window->askOverwriteOpenScript(QStringLiteral("File already exists"), QStringLiteral("?"));
        });
        compareAsked(asked, "File already exists", {"Cancel", "Overwrite"}, "Cancel");
        QVERIFY(!replace);
        asked = returnOn([&] { replace = m_window->askToReplaceChangedScriptFile(path("mine.ks")); });
        compareAsked(asked, "File changed on disk", {"Replace", "Cancel"}, "Cancel");
        QVERIFY(!replace);
    }
};

QTEST_MAIN(TstReturnKeepsWork)
#include "tst_return_keeps_work.moc"
