#include "document/EditorDocument.h"
#include "mainwindow/HelpBrowser.h"
#include "support/MainWindowFixture.h"
#include "views/EditorView.h"
#include "views/editorTexts.h"

#include <gtest/gtest.h>

#include <angelscript.h>

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHelpEngineCore>
#include <QMultiMap>
#include <QRegularExpression>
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
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(KELP_MANUAL_DIR)).filePath(QLatin1String(name)),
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

} // namespace
