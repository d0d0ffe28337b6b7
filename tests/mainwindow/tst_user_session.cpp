// A session as a new user has it: the window opens, a scene is opened from
// the File menu through the file dialog, a body is moved with G, saved,
// the program quits and starts again on the last session; unsaved work is
// asked about when a view closes and when the program quits; pictures are
// dropped on the scene. Screenshots of the whole window are written to
// KELP_SCREENSHOT_DIR when it is set.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "items/MetaImage.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

using namespace windowtest;

class TstUserSession : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_window;
    int m_shot = 0;

    QString scene() const { return m_dir.filePath(QStringLiteral("scene.kelp")); }

    // As start-up does it with no argument on the command line.
    void start()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1200, 950).asAtStartUp()));
        QVERIFY(m_window->ready());
    }
    void stop() { m_window.reset(); }

    void screenshot(const char* step)
    {
        if (m_window)
            m_window->screenshot(QStringLiteral("%1-%2").arg(++m_shot, 2, 10, QLatin1Char('0')).arg(QLatin1String(step)));
    }

    EditorView* view() { return m_window->workspace()->getActiveEditorView(); }
    QWindow* canvasWindow() { return view()->getCanvas()->windowHandle(); }
    QPoint pixelOf(b2Vec2 p)
    {
        // The canvas counts pixel rows upwards.
        const Vector2i pixel = view()->getCanvas()->worldToPixel(p);
        return QPoint(pixel.x, view()->getCanvas()->height() - pixel.y);
    }
    void moveTo(b2Vec2 p) { QTest::mouseMove(canvasWindow(), pixelOf(p)); }
    void clickAt(b2Vec2 p)
    {
        moveTo(p);
        QTest::mouseClick(canvasWindow(), Qt::LeftButton, Qt::NoModifier, pixelOf(p));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Window shortcuts reach only the active window; after a dialog the
        // window manager may take a moment to give it back.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Through the window system, as a key press from the keyboard comes.
        QTest::keyClick(m_window->windowHandle(), Qt::Key(key), modifiers);
    }
    // The body that started at the origin (the scene's other body stays in the corner).
    MetaBody* movingBody()
    {
        for (MetaBody* body : view()->getDocument()->getMetaBodies()) {
            if (body->getB2Body()->GetPosition().x < 5)
                return body;
        }
        return nullptr;
    }
    // Selects the moving body, moves it with G by the offset and confirms with a click.
    b2Vec2 moveTheBody(b2Vec2 offset)
    {
        MetaBody* body = movingBody();
        const b2Vec2 from = body->getB2Body()->GetPosition();
        clickAt(from);
        view()->getCanvas()->setFocus();
        QTest::keyClick(view()->getCanvas(), Qt::Key_G);
        moveTo(from + b2Vec2(0.5f * offset.x, 0.5f * offset.y));
        moveTo(from + offset);
        screenshot("moving");
        QTest::mouseClick(canvasWindow(), Qt::LeftButton, Qt::NoModifier, pixelOf(from + offset));
        return body->getB2Body()->GetPosition();
    }

private slots:
    void initTestCase()
    {
        g_enableCommandRecording = true;
        g_maximizeAfterOpeningDocument = true;
        g_openMostRecentFileAfterStartup = false;
        writeScene(scene(), {b2Vec2(0, 0), b2Vec2(8, 6)});
    }

    void openMoveSaveQuitAndComeBack()
    {
        start();
        QVERIFY(m_window->workspace()->subWindowList().isEmpty());
        screenshot("started");

        // File > Open, in the toolkit's own file dialog.
        QMenuBar* bar = m_window->form()->menuBar;
        QMenu* file = m_window->form()->menuFile;
        bool dialogSeen = false;
        QTimer dialogFiller;
        connect(&dialogFiller, &QTimer::timeout, this, [&] {
            QFileDialog* dialog = visibleDialog<QFileDialog>();
            if (!dialog || dialogSeen)
                return;
            dialogSeen = true;
            screenshot("file-dialog");
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(scene());
            QTest::keyClick(name, Qt::Key_Return);
        });
        dialogFiller.start(50);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        screenshot("file-menu");
        QTest::mouseClick(file, Qt::LeftButton, Qt::NoModifier,
                          file->actionGeometry(m_window->form()->actionOpen).center());
        QTRY_VERIFY(view() != nullptr);
        QVERIFY(dialogSeen);
        dialogFiller.stop();
        QCOMPARE(view()->getDocument()->getRealFilename(), scene());
        // Fitted: the body is in the middle part of the canvas.
        const QPoint body = pixelOf(b2Vec2(0, 0));
        QVERIFY(view()->getCanvas()->rect().adjusted(40, 40, -40, -40).contains(body));
        screenshot("opened");

        const int steps = view()->getDocument()->getUndoStack()->count();
        const b2Vec2 moved = moveTheBody(b2Vec2(2, 1));
        QVERIFY(std::abs(moved.x - 2) < 0.2f && std::abs(moved.y - 1) < 0.2f);
        // The click that selected and the move: the move is one step.
        QCOMPARE(view()->getDocument()->getUndoStack()->count(), steps + 2);
        QVERIFY(view()->getDocument()->getUndoStack()->undoText().startsWith(QLatin1String("translat")));
        QVERIFY(m_window->workspace()->subWindowList().first()->windowTitle().endsWith(QLatin1Char('*')));
        screenshot("moved");

        QVERIFY(m_window->form()->action_Save->isEnabled());
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!view()->getDocument()->hasUnsavedChanges());
        QCOMPARE(m_window->workspace()->subWindowList().first()->windowTitle(), QStringLiteral("scene.kelp"));
        screenshot("saved");

        key(Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(g_lastSessionOpenedFilesList, QStringList{scene()});
        stop();

        // The preference, set in the settings file, reopens the last session.
        {
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"),
                               QStringLiteral("kelp"));
            QCOMPARE(settings.value(QStringLiteral("workspace/openmostrecentfile")).toBool(), false);
            settings.setValue(QStringLiteral("workspace/openmostrecentfile"), true);
        }
        readSettings();
        QVERIFY(g_openMostRecentFileAfterStartup);
        start();
        QVERIFY(view());
        QCOMPARE(view()->getDocument()->getRealFilename(), scene());
        const b2Vec2 reopened = movingBody()->getB2Body()->GetPosition();
        QCOMPARE(reopened.x, moved.x);
        QCOMPARE(reopened.y, moved.y);
        screenshot("reopened");
    }

    void closingAViewWithUnsavedChanges()
    {
        QVERIFY(view());
        moveTheBody(b2Vec2(-1, 0));
        EditorDocument* doc = view()->getDocument();
        QVERIFY(doc->hasUnsavedChanges());
        view()->getCanvas()->setFocus();
        {
            BoxAnswer cancel(QStringLiteral("Unsaved document"), QStringLiteral("Cancel"));
            key(Qt::Key_W, Qt::ControlModifier);
            QVERIFY(cancel.answered());
        }
        QCOMPARE(m_window->workspace()->openDocuments(), QList<EditorDocument*>{doc});
        QVERIFY(doc->hasUnsavedChanges());
        screenshot("close-view-cancelled");
        {
            BoxAnswer discard(QStringLiteral("Unsaved document"), QStringLiteral("Discard"));
            key(Qt::Key_W, Qt::ControlModifier);
            QVERIFY(discard.answered());
        }
        QTRY_VERIFY(m_window->workspace()->subWindowList().isEmpty());
        QVERIFY(m_window->workspace()->openDocuments().isEmpty());
        screenshot("view-closed");
    }

    void droppingTwoPictures()
    {
        m_window->openFiles({scene()});
        QVERIFY(view());
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(m_dir.filePath(QStringLiteral("one.png"))));
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(m_dir.filePath(QStringLiteral("two.png"))));
        const int steps = view()->getDocument()->getUndoStack()->count();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("one.png"))),
                      QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("two.png")))});
        QWidget* viewport = m_window->workspace()->viewport();
        const QPoint at = viewport->mapFromGlobal(view()->getCanvas()->mapToGlobal(pixelOf(b2Vec2(4, 3))));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        QCOMPARE(int(view()->getDocument()->getMetaImages().size()), 2);
        QCOMPARE(view()->getDocument()->getUndoStack()->count(), steps + 1);
        screenshot("pictures-dropped");
    }

    void quittingWithUnsavedChanges()
    {
        QVERIFY(view()->getDocument()->hasUnsavedChanges());
        {
            BoxAnswer cancel(QStringLiteral("Unsaved documents"), QStringLiteral("Cancel"));
            key(Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(cancel.answered());
        }
        QVERIFY(m_window->isVisible());
        // The workspace names its active view again once the window is active again.
        QTRY_VERIFY(view() && view()->getDocument()->hasUnsavedChanges());
        screenshot("quit-cancelled");
        {
            BoxAnswer exit(QStringLiteral("Unsaved documents"), QStringLiteral("Exit K.E.L.P"));
            key(Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(exit.answered());
        }
        QTRY_VERIFY(!m_window->isVisible());
        stop();
    }
};

QTEST_MAIN(TstUserSession)
#include "tst_user_session.moc"
