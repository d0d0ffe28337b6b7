// Scripts' questions in their real dialogs, answered with key presses as a
// person would, from scripts on the GUI thread and on the worker.

#include "scripting/scriptGenericCall.h"
#include "scripting/script_queries.h"
#include "scripttools/scriptDialogs.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <angelscript.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace AngelScript;

namespace {

// What the script handed back, and where it ran.
struct Kept
{
    // The start values are ones no test expects, so a keep() that never ran shows up as a failure.
    // A cancelled question gives 0, (0, 0) or an empty text, which -1 and "(none)" can be told
    // from.
    float number = -1;
    b2Vec2 vector{-1, -1};
    std::string text = "(none)";
    int answer = -1;
    bool onGuiThread = true;
};
// A global, because the functions registered with the script engine are plain functions with no
// object to write to. A test reads it after run() has returned.
Kept s_kept;

// This and the next three functions are all keep() to a script, which picks one by its arguments.
// The C++ names differ so that asFUNCTION can take each address without a cast.
void keepFloat(float v) { s_kept.number = v; }
void keepVec2(float x, float y) { s_kept.vector.Set(x, y); }
void keepText(const std::string& t) { s_kept.text = t; }
// Stored as 1 or 0 so that -1 can still mean "not called".
void keepBool(bool b) { s_kept.answer = b ? 1 : 0; }
void keepThread() { s_kept.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Null for a dialog without a value field, such as the yes/no question; press() relies on that.
QLineEdit* valueField(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("valueLineEdit"));
}

QString explanation(QWidget* dialog)
{
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("explanationLabel"));
    return label ? label->text() : QString();
}

// Checks the dialog's title and field, types over the selected text and presses Enter.
ModalDriver::Step typeAndEnter(const QString& title, const QString& expectedField, const QString& text)
{
    // Captures by value, since the step runs after this function has returned and its parameters
    // are gone. A failed check returns from the lambda before any key is sent.
    return [=](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), title);
        QVERIFY(g_showingScriptDialog);
        QLineEdit* field = valueField(dialog);
        QVERIFY(field);
        QCOMPARE(field->text(), expectedField);
        // Typing replaces the selected start text: "new" over "old" must give "new", not "oldnew".
        // With an empty text no key is sent, so Enter accepts what the field already shows.
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

ModalDriver::Step press(Qt::Key key)
{
    return [=](QWidget* dialog) {
        // Without a value field the key goes to the dialog itself.
        QWidget* target = valueField(dialog) ? static_cast<QWidget*>(valueField(dialog)) : dialog;
        QTest::keyClick(target, key);
    };
}

ModalDriver::Step invalidInputBox()
{
    return [](QWidget* window) {
        // Null when another kind of window came up, for instance the next question without the box
        // before it.
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Invalid input"));
        QTest::keyClick(box, Qt::Key_Return);
    };
}

} // namespace

// Each test builds a ModalDriver with the steps for the coming dialogs, then calls run(), then
// looks at s_kept. The driver has to exist before run(), which comes back only after the script's
// questions have been answered.
class TestScriptQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_app.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_app->ready());
        asIScriptEngine* engine = m_app->detachedDoc()->getScriptEngine();
        // Registration returns a negative code on failure, for example for a declaration that does
        // not parse. The declaration must match the C++ signature, since the engine calls the
        // function by it.
        QVERIFY(engine->RegisterGlobalFunction("void keep(float)", asFUNCTION(keepFloat), asCALL_CDECL) >= 0);
        QVERIFY(engine->RegisterGlobalFunction("void keep(float, float)", asFUNCTION(keepVec2), asCALL_CDECL) >= 0);
        // The string overload goes through a generic wrapper, so GENERIC_FUNCTION and
        // asCALL_GENERIC have to be used together.
        QVERIFY(engine->RegisterGlobalFunction("void keep(const string &in)", GENERIC_FUNCTION(keepText), asCALL_GENERIC) >= 0);
        QVERIFY(engine->RegisterGlobalFunction("void keep(bool)", asFUNCTION(keepBool), asCALL_CDECL) >= 0);
        QVERIFY(engine->RegisterGlobalFunction("void keepThread()", asFUNCTION(keepThread), asCALL_CDECL) >= 0);
        // The question under a name the host does not look for: its script
        // runs on the worker.
        QVERIFY(engine->RegisterGlobalFunction("bool ask(const string &in)", GENERIC_FUNCTION(redezozuvi_queryYesNo),
                                               asCALL_GENERIC) >= 0);
    }

    void cleanupTestCase() { m_app.reset(); }

    // QtTest calls this before each test function, but not between the runs inside one; there the
    // last run's values stay in s_kept.
    void init() { s_kept = Kept(); }

    // Two numbers with one comma between them, blanks allowed; anything else
    // brings the "Invalid input" box and a fresh, empty question.
    void aVectorNeedsTwoNumbers()
    {
        const QString title = QStringLiteral("Vector value");
        {
            // One call of the query works through all nine steps. "1;2" has no comma, "1,2,3" has
            // one too many, ",5" lacks the first number and "" lacks both; "1, 2" passes in spite
            // of its blank.
            ModalDriver driver({typeAndEnter(title, "", "1;2"), invalidInputBox(),
                                typeAndEnter(title, "", "1,2,3"), invalidInputBox(),
                                typeAndEnter(title, "", ",5"), invalidInputBox(),
                                typeAndEnter(title, "", ""), invalidInputBox(),
                                typeAndEnter(title, "", "1, 2")});
            QVERIFY(run("keepThread(); vec2 v = queryVectorValue('Where?'); keep(v.x, v.y);"));
            // Catches an entry accepted too early: if "1,2,3" passed, the steps after it would be
            // left over.
            QVERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
            QCOMPARE(s_kept.vector, b2Vec2(1, 2));
            QVERIFY(s_kept.onGuiThread);
        }
        // Sign, fraction and exponent are read too: "-3.5,4e2" is -3.5 and 4 * 100 = 400.
        ModalDriver plain({typeAndEnter(title, "", "-3.5,4e2")});
        QVERIFY(run("vec2 v = queryVectorValue('Where?'); keep(v.x, v.y);"));
        QCOMPARE(plain.m_unexpectedWindows, 0);
        QCOMPARE(s_kept.vector.x, -3.5f);
        QCOMPARE(s_kept.vector.y, 400.0f);
    }

    // The start values show as text; a rejected entry is the next start.
    void aVectorWithStartValuesKeepsTheEntry()
    {
        const QString title = QStringLiteral("Vector value");
        {
            ModalDriver driver({[=](QWidget* dialog) {
                                    QCOMPARE(explanation(dialog), QStringLiteral("There?"));
                                    // typeAndEnter() only builds a step; the call with dialog runs
                                    // it at once. The start values 1.5 and -2 must show joined as
                                    // "1.5, -2".
                                    typeAndEnter(title, "1.5, -2", "7;8")(dialog);
                                },
                                invalidInputBox(), typeAndEnter(title, "7;8", "7,8")});
            QVERIFY(run("vec2 v = queryVectorValue('There?', 1.5, -2); keep(v.x, v.y);"));
            QVERIFY(driver.allStepsDone());
            QCOMPARE(driver.m_unexpectedWindows, 0);
            QCOMPARE(s_kept.vector, b2Vec2(7, 8));
        }

        ModalDriver cancel({press(Qt::Key_Escape)});
        QVERIFY(run("vec2 v = queryVectorValue('There?', 1.5, -2); keep(v.x, v.y);"));
        // A cancel gives the zero vector, neither the start values nor the (7, 8) left in s_kept
        // by the run before.
        QCOMPARE(s_kept.vector, b2Vec2(0, 0));
    }

    void aNumberThatIsNoneIsZero()
    {
        const QString title = QStringLiteral("Numeric value");
        // Unlike the vector question, text that is no number is not asked for again but gives 0.
        // Start values show with six significant digits: 0.1 as "0.1", 1234567 as "1.23457e+06",
        // which a bare Enter reads back as 1234570.
        const struct {
            const char* script;
            QString field;
            QString typed;
            float number;
        } cases[] = {
            {"keep(queryNumericValue('How far?'));", "", "abc", 0},
            {"keep(queryNumericValue('How far?'));", "", " 2.5e1 ", 25},
            {"keep(queryNumericValue('How far?', 0.1));", "0.1", "3", 3},
            {"keep(queryNumericValue('How far?', 1234567));", "1.23457e+06", "", 1234570},
        };
        // Neighbouring cases expect different numbers, so a value left over from the case before
        // does not pass.
        for (const auto& c : cases) {
            ModalDriver driver({typeAndEnter(title, c.field, c.typed)});
            QVERIFY(run(c.script));
            QCOMPARE(driver.m_unexpectedWindows, 0);
            QCOMPARE(s_kept.number, c.number);
        }
        ModalDriver cancel({press(Qt::Key_Escape)});
        QVERIFY(run("keep(queryNumericValue('How far?', 5));"));
        // A cancel drops the start value 5. Against 0 the float comparison of QCOMPARE accepts
        // only 0.
        QCOMPARE(s_kept.number, 0.0f);
    }

    void textsComeBackAsTyped()
    {
        const QString title = QStringLiteral("String value");
        {
            ModalDriver driver({typeAndEnter(title, "", QStringLiteral("Stra\u00dfe 1"))});
            QVERIFY(run("keep(queryStringValue('Name?'));"));
            // The std::string holds UTF-8: eight characters in nine bytes, as the sharp s takes
            // two. fromStdString() decodes them again.
            QCOMPARE(QString::fromStdString(s_kept.text), QStringLiteral("Stra\u00dfe 1"));
        }
        {
            ModalDriver start({typeAndEnter(title, "old", "new")});
            QVERIFY(run("keep(queryStringValue('Name?', 'old'));"));
            QCOMPARE(s_kept.text, std::string("new"));
        }

        ModalDriver cancel({press(Qt::Key_Escape)});
        QVERIFY(run("keep(queryStringValue('Name?', 'old'));"));
        // A cancel gives an empty text, not the start text "old".
        QCOMPARE(s_kept.text, std::string());
    }

    void yesIsTrueAndEverythingElseFalse()
    {
        const struct {
            Qt::Key key;
            int answer;
        } cases[] = {{Qt::Key_Return, 1}, {Qt::Key_Escape, 0}};
        for (const auto& c : cases) {
            ModalDriver driver({[=](QWidget* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirm"));
                QCOMPARE(explanation(dialog), QStringLiteral("Sure?"));
                // With no value field, press() below sends its key to the dialog.
                QVERIFY(!valueField(dialog));
                press(c.key)(dialog);
            }});
            QVERIFY(run("keep(queryYesNo('Sure?'));"));
            QCOMPARE(driver.m_unexpectedWindows, 0);
            QCOMPARE(s_kept.answer, c.answer);
        }
        // The loop ended with 0, the very answer expected from No, so it is cleared to let only a
        // new answer pass.
        s_kept.answer = -1;
        ModalDriver no({[](QWidget* dialog) {
            auto* box = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(box && box->button(QDialogButtonBox::No));
            QTest::mouseClick(box->button(QDialogButtonBox::No), Qt::LeftButton);
        }});
        QVERIFY(run("keep(queryYesNo('Sure?'));"));
        QCOMPARE(s_kept.answer, 0);
    }

    // The open-file dialog: a cancel keeps the start folder, a chosen file's
    // folder is the next start.
    void aChosenFileIsTheNextStart()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("c.png"));
        // An empty file is enough: the dialog needs it to exist, and its content is not read here.
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A known start folder, so that the check after the cancel can tell that it was left
        // alone.
        g_lastUsedScriptOpenFileDirectory = QStringLiteral("/");

        {
            ModalDriver cancel({[](QWidget* dialog) {
                // The steps look up child widgets, so they need Qt's own dialog rather than one
                // drawn by the platform.
                QVERIFY(qobject_cast<QFileDialog*>(dialog));
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Open file"));
                QTest::keyClick(dialog, Qt::Key_Escape);
            }});
            QVERIFY(run("keep(queryOpenFile('Images (*.png)'));"));
            QVERIFY(cancel.allStepsDone());
        }
        QCOMPARE(s_kept.text, std::string());
        QCOMPARE(g_lastUsedScriptOpenFileDirectory, QStringLiteral("/"));

        ModalDriver choose({[&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            // The folder, then the name typed as a user would. A name given by
            // selectFile() while the name field has the focus reaches the
            // dialog only once its folder listing has come, which a loaded
            // machine can delay; the completion popup, which would take the
            // click on Open when the listing comes while typing, is left out.
            files->setDirectory(QFileInfo(chosen).path());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setCompleter(nullptr);
            name->setFocus();
            name->clear();
            QTest::keyClicks(name, QFileInfo(chosen).fileName());
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(buttons && buttons->button(QDialogButtonBox::Open));
            // Waits with the event loop running, so the dialog can take in the typed name and
            // enable Open before the click.
            QTRY_VERIFY(buttons->button(QDialogButtonBox::Open)->isEnabled());
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        }});
        QVERIFY(run("keep(queryOpenFile('Images (*.png)'));"));
        QVERIFY(choose.allStepsDone());
        QCOMPARE(QString::fromStdString(s_kept.text), chosen);
        // Only the folder is remembered, without the file name.
        QCOMPARE(g_lastUsedScriptOpenFileDirectory, dir.path());
    }

    // A script on the worker that asks: the dialog opens on the GUI thread,
    // which waits for the job, and takes the user's keys there.
    void aQuestionFromTheWorkerOpensOnTheGuiThread()
    {
        for (const auto& c : {std::make_pair(Qt::Key_Return, 1), std::make_pair(Qt::Key_Escape, 0)}) {
            // Null again in each round, so a step that did not run fails the thread comparison
            // below.
            QThread* dialogThread = nullptr;
            ModalDriver driver({[&](QWidget* dialog) {
                dialogThread = dialog->thread();
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirm"));
                press(c.first)(dialog);
            }});
            QVERIFY(run("keepThread(); keep(ask('Sure?'));"));
            QVERIFY(driver.allStepsDone());
            // s_kept starts with true, so false in the first round can only come from keepThread()
            // on another thread.
            QVERIFY(!s_kept.onGuiThread);
            QCOMPARE(dialogThread, QCoreApplication::instance()->thread());
            QCOMPARE(s_kept.answer, c.second);
        }
    }

private:
    // Takes bare statements, not a whole function. Scripts quote their strings with ' so that the
    // C++ literals need no escapes.
    bool run(const char* script)
    {
        return EditorDocument::runScript_oneOffContext(m_app->detachedDoc(), QString::fromUtf8(script), QString(),
                                                       QStringLiteral("Asking..."));
    }

    // One main window for all tests; null before initTestCase() and after cleanupTestCase(), so
    // run() works only between them.
    std::unique_ptr<MainWindowFixture> m_app;
};

// Supplies main() with the application object that widgets need. The moc file is included because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestScriptQueries)
#include "tst_scriptqueries.moc"
