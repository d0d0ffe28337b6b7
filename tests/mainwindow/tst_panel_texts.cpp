// Small texts of the panels as a user (or a developer reading the log) meets
// them: the lines panels log when they attach to a view, the undo history's
// press line, a filter pattern that is no pattern, and the log panel's size.
#include "mainwindow/windowTestSupport.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/util.h"
#include "dialogs/CustomPropertiesTableView.h"
#include "mainwindow/EditorUndoView.h"
#include "mainwindow/EditorWorkspace.h"
#include "mainwindow/LogTextBrowser.h"
#include "scripttools/ScriptHooksDialog.h"
#include "scripttools/ScriptHooksManager.h"
#include "support/LogCapture.h"
#include "support/MainWindowFixture.h"
#include "ui_ScriptHooksDialog.h"
#include "views/EditorView.h"

#include <QRegularExpression>

namespace {

// The toolkit's warnings while it lives.
class ToolkitWarnings
{
public:
    ToolkitWarnings()
    {
        s_seen.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                s_seen << text;
        });
    }
    ~ToolkitWarnings() { qInstallMessageHandler(m_previous); }
    QStringList seen() const { return s_seen; }

private:
    static QStringList s_seen;
    QtMessageHandler m_previous;
};
QStringList ToolkitWarnings::s_seen;

} // namespace

class TstPanelTexts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

    Ui::MainWindow* ui() { return m_window->form(); }

    EditorView* scene(std::initializer_list<b2Vec2> bodies)
    {
        auto* doc = new EditorDocument;
        for (b2Vec2 p : bodies)
            windowtest::addBox(doc, p);
        return m_window->showScene(doc);
    }

private slots:
    void initTestCase()
    {
        g_showDebugMessages = true;
    }
    void init()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1000, 800)));
        QVERIFY(m_window->ready());
    }
    void cleanup() { m_window.reset(); }

    // Each attaching panel names the view by its whole address in upper-case
    // hexadecimal, at least eight digits, its own words left as they are.
    void attachingLinesNameTheViewsAddress()
    {
        LogCapture log;
        EditorView* view = scene({b2Vec2(0, 0)});
        CustomPropertiesTableView definitions;
        definitions.attachToEditorView(view);
        const QString address = hexAddress(view);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8,}$")).match(address).hasMatch());
        QCOMPARE(quintptr(address.toULongLong(nullptr, 16)), quintptr(view));
        for (const char* words : {"Item list attaching to view ", "Custom properties table attaching to view "}) {
            const QString line = QLatin1String(words) + address + QLatin1Char('\n');
            QVERIFY2(log.text().contains(line), qPrintable(QStringLiteral("%1\n%2").arg(line, log.text())));
        }
        QVERIFY(log.text().contains(QRegularExpression(QStringLiteral("Inspector table attaching to view [0-9A-F]{8,}\n"))));
    }

    // A press on a row of the undo history says so at DEBUG.
    void anUndoHistoryPressIsLogged()
    {
        EditorView* view = scene({});
        QString step = QStringLiteral("void main() { addBody(-1, '{\"type\":\"static\"}'); }");
        QVERIFY(m_window->executeScript(step, QStringLiteral("one body")));
        ui()->undoStackDockWidget->show();
        EditorUndoView* history = ui()->undoStackView;
        QTRY_VERIFY(history->isVisible());
        LogCapture log;
        const QModelIndex start = history->model()->index(0, 0);
        QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::NoModifier, history->visualRect(start).center());
        QTRY_COMPARE(view->getDocument()->getUndoStack()->index(), 0);
        QCOMPARE(log.text().count(QStringLiteral("onMousePressed\n")), 1);
    }

    // A filter text that is no regular expression hides every row and is
    // looked at once, not reported by the toolkit at every row.
    void aFilterThatIsNoPatternHidesAllQuietly()
    {
        EditorView* view = scene({b2Vec2(0, 0), b2Vec2(2, 0), b2Vec2(4, 0)});
        QVERIFY(view);
        QAbstractItemModel* rows = ui()->itemlistTreeView->model();
        QTRY_VERIFY(rows->rowCount() >= 3);
        ToolkitWarnings warnings;
        ui()->filterItemsLineEdit->setFocus();
        QTest::keyClicks(ui()->filterItemsLineEdit, QStringLiteral("("));
        QTRY_COMPARE(rows->rowCount(), 0);

        std::unique_ptr<ScriptHooksManager> hooks;
        if (!g_scriptHooksManager) {
            hooks.reset(new ScriptHooksManager);
            hooks->refreshEntries();
            g_scriptHooksManager = hooks.get();
        }
        {
            ScriptHooksDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTreeView* events = dialog.form()->eventsTreeView;
            QCOMPARE(events->model()->rowCount(), int(SHE_MAX));
            QTest::keyClicks(dialog.form()->filterEventsLineEdit, QStringLiteral("(["));
            QTRY_COMPARE(events->model()->rowCount(), 0);
        }
        if (hooks)
            g_scriptHooksManager = nullptr;
        QCOMPARE(warnings.seen(), QStringList());
    }

    void theLogPanelAsksForAFewLines()
    {
        QCOMPARE(LogTextBrowser().sizeHint(), QSize(320, 64));
    }
};

QTEST_MAIN(TstPanelTexts)
#include "tst_panel_texts.moc"
