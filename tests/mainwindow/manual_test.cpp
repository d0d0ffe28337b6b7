#include "document/EditorDocument.h"
#include "mainwindow/HelpBrowser.h"
#include "views/editorTexts.h"

#include <gtest/gtest.h>

#include <angelscript.h>

#include <QDir>
#include <QFile>
#include <QHelpEngineCore>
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

} // namespace
