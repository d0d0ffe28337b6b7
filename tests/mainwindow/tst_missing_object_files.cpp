// A level whose objects place files that are not in its folder (a level
// copied without its pieces): it opens and is drawn with the pieces it has,
// and the missing files are told together, once each, in one box that comes
// after the opening and goes with a key, whether the level is opened with
// File > Open or reopened from the last session at start. A question about a
// piece, asked while the objects open, takes its keys although the opening's
// progress dialog would show meanwhile. Refreshing, running and exporting
// the level, which read the pieces again, tell them in one box too.
// Screenshots go to KELP_SCREENSHOT_DIR when it is set.
#include "mainwindow/windowTestSupport.h"

#include "items/MetaObject.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>

using namespace windowtest;

namespace {

// A level placing a piece that is there (a box at its origin) at (-4, 0),
// and, by the names given, pieces that are not: "gone.kelp" twice, at (4, 0)
// and (4, 4), and "lost.kelp" at (0, 4).
class Level : public QTemporaryDir
{
public:
    explicit Level(const QByteArray& extraObject = QByteArray()) : objects(extraObject.isEmpty() ? 4 : 5)
    {
        writeScene(piece(), {b2Vec2(0, 0)});
        writeFile(level(), R"({"metaworld":{"metaobject":[)"
                           R"({"id":1,"name":"present","file":"piece.kelp","position":{"x":-4,"y":0},"scale":1},)"
                           R"({"id":2,"name":"gone1","file":"gone.kelp","position":{"x":4,"y":0},"scale":1},)"
                           R"({"id":3,"name":"gone2","file":"gone.kelp","position":{"x":4,"y":4},"scale":1},)"
                           R"({"id":4,"name":"lost","file":"lost.kelp","position":{"x":0,"y":4},"scale":1})"
                           + extraObject + "]}}");
    }
    const int objects;
    QString level() const { return filePath(QStringLiteral("level.kelp")); }
    QString piece() const { return filePath(QStringLiteral("piece.kelp")); }
    QString unreadable(const char* name) const
    {
        return QStringLiteral("Could not open file '%1' for reading.").arg(filePath(QLatin1String(name)));
    }
};

MetaObject* objectNamed(EditorDocument* doc, const QString& name)
{
    for (MetaObject* object : doc->getMetaObjects()) {
        if (doc->getNameOfObject(object) == name)
            return object;
    }
    return nullptr;
}

EditorView* viewOf(const QString& file)
{
    for (DocumentView* view : DocumentView::openViews()) {
        auto* editor = dynamic_cast<EditorView*>(view);
        if (editor && editor->getDocument() && editor->getDocument()->getRealFilename() == file)
            return editor;
    }
    return nullptr;
}

} // namespace

class TstMissingObjectFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<MainWindowFixture> m_window;

    void startWindow(MainWindowOptions options = MainWindowOptions())
    {
        m_window.reset();
        m_window.reset(new MainWindowFixture(options.runningScripts()));
        QVERIFY(m_window->ready());
    }

    int logCount(const QString& text) const { return m_window->logTextBrowser()->toPlainText().count(text); }

    // What a person finds when the box shows: the opening is over, the level
    // is in its view and its present piece loaded, the others without their
    // files. (The window may still be in the making: reached through the
    // global.)
    static void verifyOpened(const Level& level)
    {
        QVERIFY(g_mainWindow->findChildren<QProgressDialog*>().isEmpty());
        EditorView* view = viewOf(level.level());
        QVERIFY(view);
        EditorDocument* doc = view->getDocument();
        QCOMPARE(int(doc->getMetaObjects().size()), level.objects);
        MetaObject* present = objectNamed(doc, QStringLiteral("present"));
        QVERIFY(present && present->getObjectDocument());
        QCOMPARE(int(present->getObjectDocument()->getMetaBodies().size()), 1);
        for (const char* name : {"gone1", "gone2", "lost"}) {
            MetaObject* missing = objectNamed(doc, QLatin1String(name));
            QVERIFY2(missing && !missing->getObjectDocument(), name);
        }
    }

    // The one box of the opening: what it says, a text for each file, then
    // gone with the key, pressed as the keyboard does, through the window
    // system.
    static ModalDriver::Step answerReport(const Level& level, const QStringList& expected, Qt::Key key, const char* shot)
    {
        return [&level, expected, key, shot](QWidget* window) {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            // The objects open in no particular order.
            QStringList told = box->text().split(QStringLiteral("\n\n"));
            QStringList wanted = expected;
            told.sort();
            wanted.sort();
            QCOMPARE(told, wanted);
            verifyOpened(level);
            QVERIFY(QTest::qWaitForWindowActive(box));
            saveScreenshot(g_mainWindow, shot);
            QTest::keyClick(box->windowHandle(), key);
            QTRY_VERIFY(!box || !box->isVisible());
        };
    }

    // Whether the level is drawn, not left black: where the present piece
    // and a missing piece's picture lie, much differs from the background.
    static bool drawn(EditorView* view)
    {
        const QImage frame = view->getCanvas()->grabFrameBuffer();
        const QColor background = mostFrequentColour(frame);
        for (b2Vec2 p : {b2Vec2(-4, 0), b2Vec2(4, 0)}) {
            const QRect square = QRect(MainWindowFixture::pixelOf(view, p + b2Vec2(-0.4f, 0.4f)),
                                       MainWindowFixture::pixelOf(view, p + b2Vec2(0.4f, -0.4f)));
            int differing = 0;
            for (int y = square.top(); y <= square.bottom(); y++) {
                for (int x = square.left(); x <= square.right(); x++)
                    differing += frame.pixelColor(x, y) != background ? 1 : 0;
            }
            if (square.width() <= 10 || differing <= square.width() * square.height() / 4)
                return false;
        }
        return true;
    }

    void verifyDrawn(const Level& level)
    {
        EditorView* view = viewOf(level.level());
        QVERIFY(view);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_VERIFY(drawn(view));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    }

    void cleanup()
    {
        quitWindow(m_window);
        g_openMostRecentFileAfterStartup = false;
        g_lastSessionOpenedFilesList.clear();
        writeSettings();
    }

    void fileOpenTellsMissingPiecesInOneBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }

    void fileOpenTellsMissingPiecesInOneBox()
    {
        QFETCH(int, key);
        startWindow();
        const Level level;
        const QStringList expected{level.unreadable("gone.kelp"), level.unreadable("lost.kelp")};
        ModalDriver driver({
            [&](QWidget* window) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                QVERIFY(dialog);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(level.level());
                QTest::keyClick(name, Qt::Key_Return);
            },
            answerReport(level, expected, Qt::Key(key), "missing-pieces-open-box"),
        });
        clickMenu(*m_window, m_window->form()->menuFile, m_window->form()->actionOpen);
        QTRY_VERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        verifyDrawn(level);
        m_window->screenshot(QStringLiteral("missing-pieces-open-after"));
        // Each missing file logged once, however many objects place it.
        QCOMPARE(logCount(level.unreadable("gone.kelp")), 1);
        QCOMPARE(logCount(level.unreadable("lost.kelp")), 1);
    }

    // The last session holds the level and a scene that is gone too: one box
    // for both kinds of missing file.
    void lastSessionTellsMissingPiecesAndScenesInOneBox()
    {
        const Level level;
        const QString goneScene = level.filePath(QStringLiteral("gone-level.kelp"));
        g_openMostRecentFileAfterStartup = true;
        g_lastSessionOpenedFilesList = QStringList{level.level(), goneScene};
        writeSettings();
        g_openMostRecentFileAfterStartup = false;
        g_lastSessionOpenedFilesList.clear();

        const QStringList expected{level.unreadable("gone.kelp"), level.unreadable("lost.kelp"),
                                   QStringLiteral("The file '%1' does not exist.").arg(goneScene)};
        ModalDriver driver({answerReport(level, expected, Qt::Key_Escape, "missing-pieces-session-box")});
        startWindow(MainWindowOptions().fromSettingsFile());
        QTRY_VERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        verifyDrawn(level);
        m_window->screenshot(QStringLiteral("missing-pieces-session-after"));
    }

    // A piece placed twice, removed while the level is open: refreshing the
    // objects tells it once.
    void refreshTellsARemovedPieceOnce()
    {
        startWindow();
        const Level level;
        const QString twice = level.filePath(QStringLiteral("twice.kelp"));
        writeFile(twice, R"({"metaworld":{"metaobject":[)"
                         R"({"id":1,"file":"piece.kelp","position":{"x":-2,"y":0},"scale":1},)"
                         R"({"id":2,"file":"piece.kelp","position":{"x":2,"y":0},"scale":1}]}})");
        m_window->openFiles(QStringList{twice});
        EditorView* view = viewOf(twice);
        QVERIFY(view);
        for (MetaObject* object : view->getDocument()->getMetaObjects())
            QVERIFY(object->getObjectDocument());
        QVERIFY(QFile::remove(level.piece()));

        QString told;
        ModalDriver driver({[&](QWidget* window) {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            told = box->text();
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!box || !box->isVisible());
        }});
        m_window->pressKey(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        QCOMPARE(told, level.unreadable("piece.kelp"));
        for (MetaObject* object : view->getDocument()->getMetaObjects())
            QVERIFY(!object->getObjectDocument());
        QCOMPARE(logCount(level.unreadable("piece.kelp")), 1);
    }

    // Running the level and exporting it read the objects' files again:
    // what does not open is told in one box then too.
    void runAndExportsTellMissingPiecesInOneBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("player view") << "player";
        QTest::newRow("raw info export") << "raw";
        QTest::newRow("source code export") << "source";
    }

    void runAndExportsTellMissingPiecesInOneBox()
    {
        QFETCH(QString, how);
        startWindow();
        const Level level;
        SaveAnswers saving;
        const QString exported = level.filePath(QStringLiteral("out.") + how);
        saving.answers << exported;
        bool openingTold = false;
        ModalDriver driver({
            [&](QWidget* window) {
                openingTold = true;
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            },
            answerReport(level, {level.unreadable("gone.kelp"), level.unreadable("lost.kelp")}, Qt::Key_Return,
                         "missing-pieces-run-box"),
        });
        m_window->openFiles(QStringList{level.level()});
        QTRY_VERIFY(openingTold && !QApplication::activeModalWidget());
        if (how == QLatin1String("player"))
            m_window->pressKey(Qt::Key_R, Qt::ControlModifier);
        else if (how == QLatin1String("raw"))
            m_window->form()->actionSave_rawInfo->trigger();
        else
            m_window->form()->actionSave_sourceCode->trigger();
        QTRY_VERIFY(driver.allStepsDone());
        QCOMPARE(driver.m_unexpectedWindows, 0);
        if (how == QLatin1String("player"))
            QTRY_VERIFY(m_window->workspace()->getActivePlayerView());
        else
            QVERIFY(QFileInfo::exists(exported));
    }

    // A piece of another kind than its name says: the question about it
    // comes while the objects open, and the opening's progress dialog, due
    // meanwhile, waits for it instead of taking its keys.
    void questionAboutAPieceTakesItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("Return: read it") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape: leave it") << int(Qt::Key_Escape) << false;
    }

    void questionAboutAPieceTakesItsKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, loaded);
        startWindow();
        const Level level(R"(,{"id":5,"name":"raw","file":"raw.kelp","position":{"x":-4,"y":4},"scale":1})");
        writeFile(level.filePath(QStringLiteral("raw.kelp")), R"({"gravity":{"x":0,"y":-10}})");
        bool asked = false;
        ModalDriver driver({
            [&](QWidget* window) {
                QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(window);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Invalid file"));
                asked = true;
                auto* progress = g_mainWindow->findChild<QProgressDialog*>();
                QVERIFY(progress);
                // What its timer does once the minimum duration has passed.
                QVERIFY(QMetaObject::invokeMethod(progress, "forceShow"));
                QVERIFY(!progress->isVisible());
                QVERIFY(QTest::qWaitForWindowActive(box));
                QTest::keyClick(box->windowHandle(), Qt::Key(key));
                QTRY_VERIFY(!box || !box->isVisible());
            },
            answerReport(level, {level.unreadable("gone.kelp"), level.unreadable("lost.kelp")},
                         Qt::Key_Escape, "missing-pieces-question-box"),
        });
        m_window->openFiles(QStringList{level.level()});
        QTRY_VERIFY(driver.allStepsDone());
        QVERIFY(asked);
        QCOMPARE(driver.m_unexpectedWindows, 0);
        EditorView* view = viewOf(level.level());
        QVERIFY(view);
        MetaObject* raw = objectNamed(view->getDocument(), QStringLiteral("raw"));
        QVERIFY(raw);
        QCOMPARE(raw->getObjectDocument() != nullptr, loaded);
    }
};

QTEST_MAIN(TstMissingObjectFiles)
#include "tst_missing_object_files.moc"
