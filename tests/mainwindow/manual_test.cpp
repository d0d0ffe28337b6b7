#include "document/EditorDocument.h"
#include "mainwindow/HelpBrowser.h"
#include "support/MainWindowFixture.h"
#include "views/EditorView.h"
#include "views/editorTexts.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <angelscript.h>

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHelpEngineCore>
#include <QMenu>
#include <QMenuBar>
#include <QMultiMap>
#include <QRegularExpression>
#include <QShortcut>
#include <QTemporaryDir>

using namespace AngelScript;

namespace {

// The manual as built beside the program, in a folder of its own.
class Manual : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"kelphelp_en.qhc", "kelphelp.qch"})
            ASSERT_TRUE(QFile::copy(QDir(buildDir()).filePath(QLatin1String(name)),
                                    m_dir.filePath(QLatin1String(name))));
        m_engine.reset(new QHelpEngineCore(m_dir.filePath(QStringLiteral("kelphelp_en.qhc"))));
        ASSERT_TRUE(m_engine->setupData());
    }
    QString page(const QString& name) const
    {
        return QString::fromUtf8(m_engine->fileData(QUrl(HelpBrowser::s_pagePrefix + name)));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QHelpEngineCore> m_engine;
};

TEST_F(Manual, EveryContextTheEditorCanAskForHasAPage)
{
    std::set<QString> ids{QStringLiteral("nodocument"), QStringLiteral("player_idle")};
    for (int method = EM_BODY; method <= EM_OBJECT; ++method)
        for (int selected : {0, 3})
            for (int a = 0; a < 32; ++a)
                for (int b = 0; b < 32; ++b)
                    ids.insert(editorHelpContextId(_editMethod(method), (1u << a) | (1u << b), selected));
    ASSERT_TRUE(ids.count(QStringLiteral("editor_vertex_translate")));
    for (const QString& id : ids) {
        const QString html = page(QStringLiteral("context_%1.html").arg(id));
        EXPECT_TRUE(html.contains(QLatin1String("<h3>"))) << id.toStdString();
        EXPECT_FALSE(html.contains(QLatin1String("%1"))) << id.toStdString();
    }
}

TEST_F(Manual, EveryListedPageHasOneHeading)
{
    const QList<QUrl> files = m_engine->files(QStringLiteral("velomar.kelp"), QString(), QStringLiteral("html"));
    ASSERT_GT(files.size(), 7);
    const QRegularExpression heading(QStringLiteral("<h3>"));
    for (const QUrl& url : files) {
        const QString html = QString::fromUtf8(m_engine->fileData(url));
        EXPECT_EQ(html.count(heading), 1) << url.toString().toStdString();
    }
    EXPECT_TRUE(page(QStringLiteral("index.html")).contains(QLatin1String("href=\"editing.html\"")));
}

TEST_F(Manual, TheScriptReferenceListsEveryDeclarationOfAFreshEngine)
{
    QString reference;
    for (const QUrl& url : m_engine->files(QStringLiteral("velomar.kelp"), QString(), QStringLiteral("html")))
        if (url.fileName().startsWith(QLatin1String("script_")))
            reference += QString::fromUtf8(m_engine->fileData(url));
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    ASSERT_NE(engine, nullptr);
    EditorDocument::setupScripting(engine);
    QStringList declarations;
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); ++i)
        declarations.append(QString::fromUtf8(engine->GetGlobalFunctionByIndex(i)->GetDeclaration(true, false, true)));
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i) {
        asITypeInfo* type = engine->GetObjectTypeByIndex(i);
        for (asUINT m = 0; m < type->GetMethodCount(); ++m)
            declarations.append(QString::fromUtf8(type->GetMethodByIndex(m, true)->GetDeclaration(true, false, true)));
    }
    engine->ShutDownAndRelease();
    ASSERT_GT(declarations.size(), 200);
    for (const QString& declaration : declarations)
        EXPECT_TRUE(reference.contains(QStringLiteral("<code>%1</code>").arg(declaration.toHtmlEscaped())))
            << declaration.toStdString();
}

// The rows of the keys page's table of that id: each key named in a row's
// first cell, with the row's second cell as text.
QMultiMap<QString, QString> keyRows(const QString& html, const QString& id)
{
    QMultiMap<QString, QString> rows;
    const QRegularExpression table(QStringLiteral("<table id=\"%1\"[^>]*>(.*?)</table>").arg(id),
                                   QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td></tr>"));
    static const QRegularExpression key(QStringLiteral("<kbd>(.*?)</kbd>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto r = row.globalMatch(table.match(html).captured(1)); r.hasNext();) {
        const QRegularExpressionMatch cells = r.next();
        const QString text = QString(cells.captured(2)).remove(tag);
        for (auto k = key.globalMatch(cells.captured(1)); k.hasNext();)
            rows.insert(k.next().captured(1), text);
    }
    return rows;
}

// Every command of the window that has a key is listed with its key and its
// name where it acts: in the table of the active view's kind or in the one
// of every view. A key that means something else in another view is never
// in the table of every view.
TEST_F(Manual, TheKeysPageGivesEachCommandsKeyInTheViewItActsIn)
{
    const QString html = page(QStringLiteral("keys.html"));
    const QMultiMap<QString, QString> everywhere = keyRows(html, QStringLiteral("window"));
    ASSERT_FALSE(everywhere.isEmpty());
    MainWindowFixture window;
    ASSERT_TRUE(window.ready());
    const auto listed = [&](const QString& table) {
        const QMultiMap<QString, QString> rows = keyRows(html, table);
        EXPECT_FALSE(rows.isEmpty()) << table.toStdString();
        int checked = 0;
        for (QAction* action : window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString key = action->shortcut().toString(QKeySequence::PortableText);
            // An action in no menu or toolbar has no live key.
            if (key.isEmpty() || !action->isEnabled() || action->associatedWidgets().isEmpty())
                continue;
            const QString name = action->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
            const QStringList texts = rows.values(key) + everywhere.values(key);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(name); }))
                << table.toStdString() << ": " << key.toStdString() << " " << name.toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 10) << table.toStdString();
        for (const QString& key : everywhere.uniqueKeys())
            EXPECT_FALSE(rows.contains(key)) << table.toStdString() << ": " << key.toStdString();
    };
    EditorView* editor = window.showScene(new EditorDocument);
    ASSERT_TRUE(editor);
    listed(QStringLiteral("editor"));
    window.workspace()->addPlayerView(editor->getDocument(), editor);
    QAction* step = window.findChild<QAction*>(QStringLiteral("actionSingleStep"));
    ASSERT_TRUE(step);
    ASSERT_TRUE(QTest::qWaitFor([&] { return step->isEnabled(); }));
    listed(QStringLiteral("player"));
}

// A key as the keys page writes it ("Escape", "Delete"), in the text the
// window's shortcuts give; empty when it names no key.
QString portableKey(const QString& written)
{
    return QKeySequence::fromString(written, QKeySequence::PortableText).toString(QKeySequence::PortableText);
}

// The keys of the window's commands, with what each names ("Menu, Entry" as
// the menu bar leads to it, the bare text of one in no menu), and of the
// window's own shortcuts (""). A command that is greyed out now keeps its
// key, but lets it through to the focused view: only the live ones take it.
QMultiMap<QString, QString> windowKeys(QWidget* window, bool liveOnly)
{
    QMultiMap<QString, QString> keys;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty() || (liveOnly && !action->isEnabled()) || action->associatedWidgets().isEmpty())
            continue;
        const QString entry = action->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
        QStringList paths;
        for (QWidget* widget : action->associatedWidgets()) {
            QString path = entry;
            for (auto* menu = qobject_cast<QMenu*>(widget); menu;) {
                path.prepend(menu->title().remove(QLatin1Char('&')) + QStringLiteral(", "));
                QMenu* up = nullptr;
                for (QWidget* holder : menu->menuAction()->associatedWidgets())
                    up = up ? up : qobject_cast<QMenu*>(holder);
                menu = up;
            }
            paths << path;
        }
        for (const QKeySequence& key : action->shortcuts())
            for (const QString& path : paths)
                keys.insert(key.toString(QKeySequence::PortableText), path);
    }
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if ((!liveOnly || shortcut->isEnabled()) && shortcut->parentWidget() == window)
            keys.insert(shortcut->key().toString(QKeySequence::PortableText), QString());
    return keys;
}

// Read the other way: every key the page names does what its row says in
// the view it is listed for. A row that names a command ("File, Save": a
// menu of the menu bar, up to a colon or a bracket) has that command on that
// key, where the row says the menus lead to it; a key the view takes itself
// (the row says so, or Space, which goes to the view under the mouse) is no
// live command's or shortcut's, which would take it first; any other key is
// one of the window's commands or shortcuts. Every key the window hands to
// the views by shortcuts of its own (G, R, Escape...) is on the page.
TEST_F(Manual, EveryKeyTheKeysPageNamesReachesWhatItsRowSays)
{
    const QString html = page(QStringLiteral("keys.html"));
    MainWindowFixture window;
    ASSERT_TRUE(window.ready());
    QStringList menus;
    for (QAction* title : window.menuBar()->actions())
        menus << QRegularExpression::escape(title->text().remove(QLatin1Char('&')));
    const QRegularExpression command(QStringLiteral("^((%1), [^:(]*?)(:| \\(|$)").arg(menus.join(QLatin1Char('|'))));
    ASSERT_TRUE(command.isValid());
    const auto agree = [&](const QString& table) {
        const QMultiMap<QString, QString> live = windowKeys(&window, true);
        const QMultiMap<QString, QString> owned = windowKeys(&window, false);
        const QMultiMap<QString, QString> rows = keyRows(html, table) + keyRows(html, QStringLiteral("window"));
        ASSERT_GT(rows.size(), 10) << table.toStdString();
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            const QString key = portableKey(row.key());
            const std::string where = table.toStdString() + ": " + row.key().toStdString();
            ASSERT_FALSE(key.isEmpty()) << where;
            const bool toTheView = row.value().contains(QLatin1String("with the keyboard in the view"))
                                   || (table == QLatin1String("editor") && key == QLatin1String("Space"));
            if (toTheView) {
                EXPECT_FALSE(live.contains(key)) << where << " is taken by " << live.value(key).toStdString();
                continue;
            }
            EXPECT_TRUE(owned.contains(key)) << where;
            const QRegularExpressionMatch named = command.match(row.value());
            if (!named.hasMatch())
                continue;
            // "View, Player control, Play / Pause": the entry's text changes
            // with the state, and "Edit, Undo" names the step it undoes.
            QStringList parts = named.captured(1).split(QStringLiteral(", "));
            const QStringList entries = parts.takeLast().split(QStringLiteral(" / "));
            const QStringList paths = owned.values(key);
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
                const QString path = (parts + QStringList{entry}).join(QStringLiteral(", "));
                return std::any_of(paths.begin(), paths.end(), [&](const QString& reached) {
                    return reached == path || reached.startsWith(path + QLatin1Char(' '));
                });
            })) << where << " names " << named.captured(1).toStdString() << "; the key reaches "
                << paths.join(QStringLiteral(" | ")).toStdString();
        }
    };
    EditorView* editor = window.showScene(new EditorDocument);
    ASSERT_TRUE(editor);
    agree(QStringLiteral("editor"));
    QStringList onThePage;
    for (const QString& table : {QStringLiteral("editor"), QStringLiteral("window")})
        for (const QString& key : keyRows(html, table).uniqueKeys())
            onThePage << portableKey(key);
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->parentWidget() == &window)
            EXPECT_TRUE(onThePage.contains(shortcut->key().toString(QKeySequence::PortableText)))
                << shortcut->key().toString(QKeySequence::PortableText).toStdString();

    window.workspace()->addPlayerView(editor->getDocument(), editor);
    QAction* step = window.findChild<QAction*>(QStringLiteral("actionSingleStep"));
    ASSERT_TRUE(step);
    ASSERT_TRUE(QTest::qWaitFor([&] { return step->isEnabled(); }));
    agree(QStringLiteral("player"));
}

} // namespace
