// Script runs that change nothing leave the undo history as it was: a scene
// script cancelled at its first question, hooks of each kind that only print,
// a digit-key hook whose edit finds nothing to edit; and so do steps refused
// at the pairs limit. The scene starts
// with one edit saved and then undone, so a stray step would show three
// ways: one more step, the redo step gone, the saved state moved or lost.
#include "mainwindow/windowTestSupport.h"

#include "app/ScopedValue.h"
#include "items/MetaBody.h"
#include "scripttools/ScriptHooksManager.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

using namespace windowtest;

namespace {

// What a stray step would change.
struct History
{
    int count;
    int index;
    int cleanIndex;
    QString redoText;
    bool clean;

    explicit History(EditorDocument* doc)
        : count(doc->getUndoStack()->count())
        , index(doc->getUndoStack()->index())
        , cleanIndex(doc->getUndoStack()->cleanIndex())
        , redoText(doc->getUndoStack()->redoText())
        , clean(doc->isClean())
    {
    }
    QString text() const
    {
        return QStringLiteral("%1 steps at %2, saved at %3, redo [%4]%5")
            .arg(count)
            .arg(index)
            .arg(cleanIndex)
            .arg(redoText, clean ? QStringLiteral(", clean") : QString());
    }
};

} // namespace

class TstEmptySteps : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    CurrentFolder m_folder;
    EditorView* m_view = nullptr;

    EditorDocument* doc() { return m_view->getDocument(); }
    QUndoStack* stack() { return doc()->getUndoStack(); }
    float bodyX() { return onlyBody(doc())->getB2Body()->GetPosition().x; }

    static void hooks(const QByteArray& events)
    {
        writeFile(QString::fromLatin1(ScriptHooksManager::s_hooksFile), "{\"events\": [" + events + "]}");
        g_scriptHooksManager->load();
    }
    QPoint pixelOf(b2Vec2 p) { return MainWindowFixture::pixelOf(m_view, p); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->pressKey(key, modifiers, m_view->getCanvas());
    }
    // G, a move of the mouse, a click: the gesture's own step.
    void moveTheBox(float dx)
    {
        MainWindowFixture::clickAt(m_view, b2Vec2(1, 0));
        key(Qt::Key_G);
        QTest::mouseMove(m_view->getCanvas()->windowHandle(), pixelOf(b2Vec2(1 + dx / 2, 0)));
        QTest::mouseMove(m_view->getCanvas()->windowHandle(), pixelOf(b2Vec2(1 + dx, 0)));
        QTest::mouseClick(m_view->getCanvas()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          pixelOf(b2Vec2(1 + dx, 0)));
    }
    void dropTwoPictures()
    {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save("one.png"));
        QVERIFY(picture.save("two.png"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QDir::current().filePath("one.png")),
                      QUrl::fromLocalFile(QDir::current().filePath("two.png"))});
        DocumentCanvas* canvas = m_view->getCanvas();
        QWidget* target = m_window->workspace()->viewport();
        const QPoint at = target->mapFromGlobal(canvas->mapToGlobal(QPoint(canvas->width() / 2, canvas->height() / 2)));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &over);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QDir().mkpath(QStringLiteral("config"));
        g_scriptHooksManager = new ScriptHooksManager;
        writeFile("print.ks", "void main() { print('hook ran ' + getHookEventName()); }\n");
        // Moves the selected bodies, when there are any.
        writeFile("selected.ks", "void main() { body[]@ chosen = sb();"
                                 " for (uint i = 0; i < chosen.length(); i++) chosen[i].setPos(0, 0);"
                                 " print('hook ran ' + getHookEventName()); }\n");
    }
    void cleanupTestCase()
    {
        delete g_scriptHooksManager;
        g_scriptHooksManager = nullptr;
    }
    // A shown scene with one box at (1, 0), moved to (5, 0), saved there and
    // the move undone: one step, at 0, saved at 1, the move to redo.
    void init()
    {
        g_enableCommandRecording = true;
        m_window.reset(new MainWindowFixture);
        QVERIFY(m_window->ready());

        auto* document = new EditorDocument;
        addBox(document, b2Vec2(1, 0));
        m_view = m_window->showScene(document);
        QString move = QStringLiteral("void main() { body b = getAllBodies()[0]; b.setPos(5, 0); }");
        QVERIFY(m_window->executeScript(move, QStringLiteral("move the box")));
        doc()->setClean();
        QVERIFY(doc()->undo());
        QCOMPARE(bodyX(), 1.0f);
        QCOMPARE(History(doc()).text(), QStringLiteral("1 steps at 0, saved at 1, redo [move the box]"));
    }
    void cleanup()
    {
        doc()->setClean();
        m_window.reset();
        m_view = nullptr;
        hooks("");
    }

    // Hooks that change nothing, fired as the user fires them.
    void hooksThatChangeNothingLeaveTheHistory_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<int>("fire");
        QTest::addColumn<QString>("event");
        enum { Digit, Export };
        QTest::newRow("digit key, print only") << QByteArray(R"({"trigger": "KEY_3", "scripts": ["print.ks"]})")
                                                << int(Digit) << "KEY_3";
        QTest::newRow("digit key, an edit of nothing selected")
            << QByteArray(R"({"trigger": "KEY_3", "scripts": ["selected.ks", "print.ks"]})") << int(Digit) << "KEY_3";
        QTest::newRow("before export")
            << QByteArray(R"({"trigger": "BEFORE_EXPORT", "scripts": ["print.ks"]})") << int(Export)
            << "BEFORE_EXPORT";
        QTest::newRow("after export") << QByteArray(R"({"trigger": "AFTER_EXPORT", "scripts": ["print.ks"]})")
                                      << int(Export) << "AFTER_EXPORT";
    }
    void hooksThatChangeNothingLeaveTheHistory()
    {
        QFETCH(QByteArray, events);
        QFETCH(int, fire);
        QFETCH(QString, event);
        hooks(events);
        const History before(doc());
        LogCapture log;
        if (fire == 0) {
            key(Qt::Key_3, Qt::ControlModifier);
        } else {
            doc()->rememberedFiles().rawInfoExport = QDir::current().filePath("out.json");
            QFile::remove("out.json");
            m_window->pressKey(Qt::Key_Space, Qt::ShiftModifier); // Quick export
            QTRY_VERIFY(QFile::exists("out.json"));
        }
        QTRY_VERIFY2(log.text().contains("hook ran " + event), qPrintable(log.text()));
        QCOMPARE(History(doc()).text(), before.text());
        QCOMPARE(g_enableCommandMacro, 0);
        // The next Ctrl+Z still reaches the saved move: redo it, then undo it.
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(bodyX(), 5.0f);
        QVERIFY(doc()->isClean());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyX(), 1.0f);
    }

    // Hooks behind a gesture or a drop add nothing to the step the user made:
    // one Ctrl+Z undoes that step.
    void hooksBehindAnEditAddNoStepOfTheirOwn()
    {
        hooks(R"({"trigger": "BODIES_MANIPULATED", "scripts": ["print.ks"]},)"
              R"({"trigger": "IMAGES_DROPPED", "scripts": ["print.ks"]})");
        LogCapture log;
        moveTheBox(2);
        QTRY_VERIFY2(log.text().contains("hook ran BODIES_MANIPULATED"), qPrintable(log.text()));
        const float moved = bodyX();
        QVERIFY2(moved > 2.5f, qPrintable(QString::number(moved)));
        QVERIFY(!stack()->undoText().contains(QLatin1String("script hook")));
        const int afterMove = stack()->count();
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bodyX(), 1.0f);
        QCOMPARE(stack()->count(), afterMove);

        dropTwoPictures();
        QTRY_VERIFY2(log.text().contains("hook ran IMAGES_DROPPED"), qPrintable(log.text()));
        QCOMPARE(int(doc()->getMetaImages().size()), 2);
        QCOMPARE(stack()->undoText(), QStringLiteral("add 2 images"));
        QCOMPARE(stack()->index(), stack()->count());
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(doc()->getMetaImages().size()), 0);
    }

    // The scene script asks first; Cancel ends it before it changes anything.
    void aScriptCancelledAtItsFirstQuestionAddsNoStep()
    {
        QPlainTextEdit* panel = m_window->form()->redezozuviTextEdit;
        panel->setFocus();
        panel->selectAll();
        QTest::keyClicks(panel, QStringLiteral("void main() { float n = queryNumericValue('How far?');"
                                               " if (n == 0) return; body b = getAllBodies()[0]; b.setPos(n, 0); }"));
        const History before(doc());
        {
            ModalDriver cancel({[](QWidget* question) { QTest::keyClick(question, Qt::Key_Escape); }});
            QTest::mouseClick(m_window->form()->runScriptButton, Qt::LeftButton);
            QTRY_VERIFY(cancel.allStepsDone());
            QCOMPARE(cancel.m_unexpectedWindows, 0);
        }
        QCOMPARE(bodyX(), 1.0f);
        QCOMPARE(History(doc()).text(), before.text());
        QCOMPARE(g_enableCommandMacro, 0);
        QVERIFY(stack()->canRedo());

        // Answered, the same script is one step, which drops the redo step.
        ModalDriver answer({[](QWidget* question) {
            auto* value = question->findChild<QLineEdit*>();
            QVERIFY(value);
            QTest::keyClicks(value, QStringLiteral("3"));
            QTest::keyClick(value, Qt::Key_Return);
        }});
        QTest::mouseClick(m_window->form()->runScriptButton, Qt::LeftButton);
        QTRY_VERIFY(answer.allStepsDone());
        QTRY_COMPARE(bodyX(), 3.0f);
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("script execution"));
        QVERIFY(!stack()->canRedo());
    }
    // A move onto a pile of 4000 circles (2000 pairs short of the pairs
    // limit) is refused as its step ends, by a gesture or from the script
    // panel, and leaves the history as it was: the same steps, the saved
    // move still to redo, the same rows in the undo panel, the same mark on
    // the scene's title. Ctrl+Shift+Z then redoes the saved move.
    void aStepRefusedAtThePairsLimitLeavesTheHistory_data()
    {
        QTest::addColumn<bool>("gesture");
        QTest::newRow("gesture") << true;
        QTest::newRow("script panel") << false;
    }
    void aStepRefusedAtThePairsLimitLeavesTheHistory()
    {
        QFETCH(bool, gesture);
        MetaBody* box = onlyBody(doc());
        QVERIFY(box);
        {
            QStringList xs, ys;
            for (int i = 0; i < 4000; i++) {
                xs << QString::number((i % 64) * 0.005);
                ys << QString::number((i / 64) * 0.005);
            }
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            doc()->addBody(-1, QStringLiteral(R"({"type":"static","position":{"x":-6,"y":0},"fixture":[)"
                                              R"({"vertices":{"x":[%1],"y":[%2]},)"
                                              R"("shapes":[{"type":"circle","radius":1}]}]})")
                                   .arg(xs.join(','), ys.join(',')));
            doc()->reconstructB2Fixtures();
        }
        // Selected as when it was moved before: a click that selects is a
        // step of its own.
        {
            ScopedValue<bool> recording(g_enableCommandRecording, false);
            ItemSet<MetaItem> selected{box};
            doc()->selectItems(selected, ST_REPLACE, MetaItem::MIT_BODY);
        }
        QAbstractItemModel* panel = m_window->form()->undoStackView->model();
        const History before(doc());
        const int rows = panel->rowCount();
        const QString title = m_view->parentWidget()->windowTitle();
        QVERIFY(title.endsWith(QLatin1Char('*')));

        LogCapture log(LL_ERROR);
        if (gesture) {
            MainWindowFixture::hover(m_view, b2Vec2(1, 0));
            key(Qt::Key_G);
            QTest::mouseMove(m_view->getCanvas()->windowHandle(), pixelOf(b2Vec2(-2, 0)));
            QTest::mouseMove(m_view->getCanvas()->windowHandle(), pixelOf(b2Vec2(-6, 0)));
            MainWindowFixture::activatedLongAgo(m_view);
            QTest::mouseClick(m_view->getCanvas()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              pixelOf(b2Vec2(-6, 0)));
        } else {
            m_window->runScript(QStringLiteral("void main() { getBody(%1).setPos(-6, 0); }")
                                    .arg(doc()->getIDOfBody(box)));
        }
        QTRY_VERIFY2(log.text().contains("refused: the scene is as it was before it."), qPrintable(log.text()));
        QTRY_COMPARE(m_window->isScriptJobRunning(), false);
        QCOMPARE(box->getB2Body()->GetPosition().x, 1.0f);
        QCOMPARE(History(doc()).text(), before.text());
        QCOMPARE(panel->rowCount(), rows);
        QCOMPARE(m_view->parentWidget()->windowTitle(), title);
        // Told in the message log either way; a script's run shows it fell
        // short in the status icon too.
        QTRY_VERIFY(m_window->logTextBrowser()->toPlainText().contains(QStringLiteral("refused: the scene is as it was")));
        QCOMPARE(m_window->scriptCompileStatusIcon(),
                 gesture ? QStringLiteral(":/icons/tick-circle.png") : QStringLiteral(":/icons/cross-circle.png"));

        // Back at the saved state; the script typed into the panel is unsaved work of its own.
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box->getB2Body()->GetPosition().x, 5.0f);
        QVERIFY(stack()->isClean());
        QCOMPARE(m_view->parentWidget()->windowTitle().endsWith(QLatin1Char('*')), !gesture);
    }
};

QTEST_MAIN(TstEmptySteps)
#include "tst_empty_steps.moc"
