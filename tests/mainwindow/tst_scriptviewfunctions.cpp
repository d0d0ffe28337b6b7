// The scripts' view functions in the real window: they read and move the
// active editor view, whatever document the script runs on, from a script on
// the worker as from one on the GUI thread, and answer for no view without one.
#include "support/MainWindowFixture.h"

#include "scripting/scriptGenericCall.h"

#include <angelscript.h>

#include <QMdiSubWindow>
#include <QThread>

#include <vector>

using namespace AngelScript;

namespace {

// What the script handed back, and where it ran.
std::vector<float> s_kept;
std::string s_keptText;
bool s_ranOnGuiThread = false;

void keepFloat(float v) { s_kept.push_back(v); }
void keepText(const std::string& t) { s_keptText = t; }
void keepThread() { s_ranOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Reads the view, moves it, reads it again. The host runs a text that names
// a question on the GUI thread, any other on the worker.
QString viewScript(bool onGuiThread)
{
    return QStringLiteral("%1\n"
                          "keepThread();"
                          "keep(getViewCenter().x); keep(getViewCenter().y); keep(getViewHeight()); keep(getViewPixelHeight());"
                          "setViewCenter(2, -3); setViewHeight(20);"
                          "keep(getViewCenter().x); keep(getViewCenter().y); keep(getViewHeight());"
                          "setViewCenter(mv(2.5, 4));"
                          "keep(getViewCenter().x); keep(getViewCenter().y);"
                          "keep(getMousePos().x); keep(getMousePos().y);"
                          "keep(getCurrentEditMode());")
        .arg(onGuiThread ? QStringLiteral("// runs where a queryYesNo would") : QString());
}

} // namespace

class TestScriptViewFunctions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    // Owned by the window once it shows it.
    EditorDocument* m_doc = nullptr;

    bool run(const QString& script)
    {
        s_kept.clear();
        s_keptText = "(none)";
        return EditorDocument::runScript_oneOffContext(m_doc, script, QString(), QStringLiteral("Viewing..."));
    }

    EditorView* open(EditorDocument* doc)
    {
        EditorView* view = m_window->addEditorView(doc);
        view->parentWidget()->resize(520, 420);
        view->setViewCenter(b2Vec2(0, 0));
        view->setViewVerticalSpan(10);
        return view;
    }

private slots:
    void init()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 700).runningScripts()));
        QVERIFY(m_window->ready());
        m_doc = new EditorDocument;
        asIScriptEngine* engine = m_doc->getScriptEngine();
        QVERIFY(engine->RegisterGlobalFunction("void keep(float)", asFUNCTION(keepFloat), asCALL_CDECL) >= 0);
        QVERIFY(engine->RegisterGlobalFunction("void keep(const string &in)", GENERIC_FUNCTION(keepText), asCALL_GENERIC) >= 0);
        QVERIFY(engine->RegisterGlobalFunction("void keepThread()", asFUNCTION(keepThread), asCALL_CDECL) >= 0);
    }

    void cleanup()
    {
        // A document no view took is still the test's.
        bool shown = false;
        for (QMdiSubWindow* window : m_window->workspace()->subWindowList())
            if (auto* view = qobject_cast<EditorView*>(window->widget()); view && view->getDocument() == m_doc)
                shown = true;
        if (!shown)
            delete m_doc;
        m_doc = nullptr;
        m_window.reset();
    }

    void withoutAViewScriptsSeeTheRestingView_data()
    {
        QTest::addColumn<bool>("onGuiThread");
        QTest::newRow("worker") << false;
        QTest::newRow("GUI thread") << true;
    }
    void withoutAViewScriptsSeeTheRestingView()
    {
        QFETCH(bool, onGuiThread);
        QVERIFY(run(viewScript(onGuiThread)));
        QCOMPARE(s_ranOnGuiThread, onGuiThread);
        const std::vector<float> resting = {0, 0, 1, 1, 0, 0, 1, 0, 0};
        QCOMPARE(std::vector<float>(s_kept.begin(), s_kept.begin() + 9), resting);
        QCOMPARE(s_keptText, std::string());
    }

    // The script runs on its own document; the active view shows another:
    // that view moves, the script document's view stays.
    void theActiveEditorViewMoves_data() { withoutAViewScriptsSeeTheRestingView_data(); }
    void theActiveEditorViewMoves()
    {
        QFETCH(bool, onGuiThread);
        EditorView* own = open(m_doc);
        EditorView* active = open(new EditorDocument);
        QCOMPARE(m_window->activeEditorView(), active);
        active->setEditMethod(EM_FIXTURE);
        const int pixels = active->getCanvas()->height();
        QVERIFY(pixels > 100);
        QTest::mouseEvent(QTest::MouseMove, active->getCanvas()->windowHandle(), Qt::NoButton, Qt::NoModifier,
                          QPoint(40, 60));
        QTRY_VERIFY(DocumentCanvas::lastMousePosition() != b2Vec2(0, 0));

        QVERIFY(run(viewScript(onGuiThread)));
        QCOMPARE(s_ranOnGuiThread, onGuiThread);
        QCOMPARE(s_kept.size(), size_t(11));
        const std::vector<float> seen(s_kept.begin(), s_kept.begin() + 9);
        const std::vector<float> expected = {0, 0, 10, float(pixels), 2, -3, 20, 2.5, 4};
        QCOMPARE(seen, expected);
        QCOMPARE(active->getViewCenter(), b2Vec2(2.5, 4));
        QCOMPARE(active->getViewVerticalSpan(), 20.0f);
        // Where the mouse last moved, as the window keeps it.
        QCOMPARE(b2Vec2(s_kept[9], s_kept[10]), m_window->getLastMousePosition());
        QVERIFY(b2Vec2(s_kept[9], s_kept[10]) != b2Vec2(0, 0));
        QCOMPARE(s_keptText, std::string("FIXTURE"));
        QCOMPARE(own->getViewCenter(), b2Vec2(0, 0));
        QCOMPARE(own->getViewVerticalSpan(), 10.0f);
    }

    // The canvas keeps its centre for a point it cannot show, and its span within its limits.
    void theCanvasRefusesWhatItCannotShow()
    {
        EditorView* view = open(m_doc);
        QVERIFY(run("setViewCenter(1, 1); setViewCenter(sqrt(-1.0f), 5); setViewHeight(1e30);"
                    "keep(getViewCenter().x); keep(getViewCenter().y); keep(getViewHeight());"));
        QCOMPARE(view->getViewCenter(), b2Vec2(1, 1));
        QCOMPARE(s_kept[0], 1.0f);
        QCOMPARE(s_kept[1], 1.0f);
        QVERIFY(s_kept[2] < 1e30f);
        QCOMPARE(s_kept[2], view->getViewVerticalSpan());
    }
};

QTEST_MAIN(TestScriptViewFunctions)
#include "tst_scriptviewfunctions.moc"
