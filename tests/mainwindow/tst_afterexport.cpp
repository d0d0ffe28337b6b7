// A scene's after-export command as a user meets it: a scene from another
// folder whose command makes a marker file, exported with Quick export. It
// runs only after the user said "Run" in the question, and then unasked
// until the command or the scene's file changes. With KELP_SCREENSHOT_DIR
// set, the question is saved there as a picture.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "document/SystemHookProcessStep.h"
#include "document/afterExportCommand.h"
#include "serialization/sceneFiles.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

class TstAfterExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QTemporaryDir m_work;
    QTemporaryDir m_sceneFolder;
    QString m_previousFolder;

    QString scenePath() const { return m_sceneFolder.filePath(QStringLiteral("machine.kelp")); }
    QString marker() const { return m_sceneFolder.filePath(QStringLiteral("out/marker")); }

    // The scene file with its enabled command, as received from someone.
    void writeScene(const QString& path, const QString& command)
    {
        std::unique_ptr<EditorDocument> doc(new EditorDocument);
        windowtest::addBox(doc.get(), b2Vec2(0, 0));
        SystemHookProcessStep* step = doc->getAfterExportSystemHook(0);
        step->enabled = true;
        step->command = command;
        QVERIFY(saveSceneInEditorFormat(doc.get(), path));
    }
    EditorView* open(const QString& path)
    {
        m_window->openFiles({path});
        QCoreApplication::processEvents();
        EditorView* view = m_window->activeEditorView();
        if (view)
            view->getDocument()->rememberedFiles().rawInfoExport = m_sceneFolder.filePath(QStringLiteral("out/export.json"));
        return view;
    }
    // Quick export, the question (if any) answered by the steps; true when
    // every step was used and no other window came.
    bool quickExport(std::vector<ModalDriver::Step> steps)
    {
        ModalDriver driver(std::move(steps));
        m_window->form()->actionQuick_export->trigger();
        return driver.allStepsDone() && driver.m_unexpectedWindows == 0;
    }
    static ModalDriver::Step answer(const QString& button, QString* text = nullptr, bool screenshot = false)
    {
        return [=](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("After-export command"));
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("Don't run"));
            if (text)
                *text = box->text();
            if (screenshot)
                shoot(box);
            if (button == QLatin1String("Escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            QFAIL("no such button");
        };
    }
    static void shoot(QWidget* box)
    {
        const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/afterexport-question.png"));
        Q_UNUSED(box);
    }
    // The bound only keeps a command that never ran from hanging the test.
    bool markerAppears() { return QTest::qWaitFor([this] { return QFile::exists(marker()); }, 60000); }

    // This program started anew, for one run of kelp: only the named test
    // function, with the same settings, sharing no memory with this one.
    static const char* s_childRun;
    static bool isChildRun() { return qEnvironmentVariableIsSet(s_childRun); }
    static bool runAgain(const char* function)
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(s_childRun), QStringLiteral("1"));
        // The parent checks leaks; the checker's own crashes at exit are no concern here.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QLatin1String(function)});
        // Only against a hang.
        const bool finished = run.waitForFinished(180000);
        const QByteArray output = run.readAll();
        if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            qWarning("%s", output.constData());
            return false;
        }
        return output.contains(QByteArray("PASS   : TstAfterExport::") + function);
    }
    // A new scene (File > New scene) with the enabled command, its export file in the scene folder.
    EditorView* untitledScene()
    {
        m_window->form()->action_New->trigger();
        QCoreApplication::processEvents();
        EditorView* view = m_window->activeEditorView();
        if (!view)
            return nullptr;
        EditorDocument* doc = view->getDocument();
        SystemHookProcessStep* step = doc->getAfterExportSystemHook(0);
        step->enabled = true;
        step->command = QStringLiteral("touch \"%{EXPORTDIR}/marker\"");
        doc->rememberedFiles().rawInfoExport = m_sceneFolder.filePath(QStringLiteral("out/export.json"));
        return view;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid() && m_sceneFolder.isValid());
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_work.path());
        QVERIFY(QDir().mkpath(m_sceneFolder.filePath(QStringLiteral("out"))));
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }
    void init()
    {
        // A run of its own finds what the one before it left.
        if (!isChildRun())
            writeSettingsList(QStringLiteral("systemhooks/approvedafterexport"), {});
        QFile::remove(marker());
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());
    }
    void cleanup() { m_window.reset(); }

    // Don't run (and Escape) run nothing and warn, and the next export asks
    // again; Run runs it and later exports run it unasked; an edited command
    // asks again.
    void theCommandRunsOnlyOnceApproved()
    {
        writeScene(scenePath(), QStringLiteral("touch \"%{EXPORTDIR}/marker\""));
        EditorView* view = open(scenePath());
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        QVERIFY(!afterExportRunsUnasked(doc));
        QString question;
        {
            LogCapture log;
            QVERIFY(quickExport({answer(QStringLiteral("Don't run"), &question, true)}));
            QVERIFY2(log.text().contains(QStringLiteral("Did not run the after-export command of %1").arg(scenePath())),
                     qPrintable(log.text()));
        }
        const QString exportFolder = QFileInfo(marker()).path();
        QVERIFY2(question.contains(scenePath()) && question.contains(QStringLiteral("Program: touch\n")) &&
                     question.contains(QStringLiteral("\n    %1/marker\n").arg(exportFolder)) &&
                     question.contains(QStringLiteral("Working folder: %1\n").arg(exportFolder)),
                 qPrintable(question));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker()));
        QVERIFY(quickExport({answer(QStringLiteral("Escape"))}));
        QVERIFY(!QFile::exists(marker()));

        QVERIFY(quickExport({answer(QStringLiteral("Run"))}));
        QVERIFY(markerAppears());
        QVERIFY(afterExportRunsUnasked(doc));
        QVERIFY(QFile::remove(marker()));
        QVERIFY(quickExport({}));
        QVERIFY(markerAppears());

        QVERIFY(QFile::remove(marker()));
        doc->getAfterExportSystemHook(0)->command = QStringLiteral("touch \"%{EXPORTDIR}/marker\" ");
        QVERIFY(!afterExportRunsUnasked(doc));
        QVERIFY(quickExport({answer(QStringLiteral("Don't run"))}));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker()));
    }

    // A copy of an approved scene opened from another path asks again; a
    // disabled step does nothing at all.
    void aCopyAsksAgainAndADisabledStepIsQuiet()
    {
        writeScene(scenePath(), QStringLiteral("touch ../out/marker"));
        SystemHookProcessStep step;
        step.enabled = true;
        step.command = QStringLiteral("touch ../out/marker");
        approveAfterExport(scenePath(), step);
        const QString copy = m_sceneFolder.filePath(QStringLiteral("copy/machine.kelp"));
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
        QVERIFY(QFile::copy(scenePath(), copy));
        EditorView* view = open(copy);
        QVERIFY(view);
        QVERIFY(quickExport({answer(QStringLiteral("Don't run"))}));
        QVERIFY(!QFile::exists(marker()));

        view = open(scenePath());
        QVERIFY(view);
        view->getDocument()->getAfterExportSystemHook(0)->enabled = false;
        {
            LogCapture log;
            QVERIFY(quickExport({}));
            QVERIFY(!log.text().contains(QStringLiteral("system command")));
        }
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker()));
        view->getDocument()->getAfterExportSystemHook(0)->enabled = true;
        QVERIFY(quickExport({}));
        QVERIFY(markerAppears());
    }

    // An untitled scene's approval lasts for the run: kelp started again
    // asks again for its untitled1 with the same command and folder.
    void anUntitledApprovalLastsForTheRun()
    {
        if (isChildRun())
            QSKIP("runs the two runs below");
        QVERIFY(runAgain("untitledRunApproves"));
        QVERIFY(!readSettingsList(QStringLiteral("systemhooks/approvedafterexport")).join(' ').contains("untitled"));
        QVERIFY(runAgain("untitledRunIsAskedAgain"));
    }
    void untitledRunApproves()
    {
        if (!isChildRun())
            QSKIP("a run of its own, started by anUntitledApprovalLastsForTheRun");
        EditorView* view = untitledScene();
        QVERIFY(view);
        QCOMPARE(view->getDocument()->getFilename(), QStringLiteral("untitled1"));
        QVERIFY(quickExport({answer(QStringLiteral("Run"))}));
        QVERIFY(markerAppears());
        QVERIFY(QFile::remove(marker()));
        QVERIFY(quickExport({}));
        QVERIFY(markerAppears());
    }
    void untitledRunIsAskedAgain()
    {
        if (!isChildRun())
            QSKIP("a run of its own, started by anUntitledApprovalLastsForTheRun");
        EditorView* view = untitledScene();
        QVERIFY(view);
        QCOMPARE(view->getDocument()->getFilename(), QStringLiteral("untitled1"));
        QVERIFY(!afterExportRunsUnasked(view->getDocument()));
        QString question;
        QVERIFY(quickExport({answer(QStringLiteral("Don't run"), &question)}));
        QVERIFY(question.contains(QStringLiteral("The scene untitled1 asks")));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker()));
    }
};

const char* TstAfterExport::s_childRun = "KELP_AFTEREXPORT_RUN";

QTEST_MAIN(TstAfterExport)
#include "tst_afterexport.moc"
