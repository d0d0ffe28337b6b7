#include "scripttools/ScriptHooksManager.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Reads a hooks file written into a folder of its own.
class ScriptHooks : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        QDir().mkpath(QStringLiteral("config"));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    static void write(const QString& name, const QByteArray& text)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(ScriptHooks, MembersOfTheWrongTypeAreSkipped)
{
    write(QStringLiteral("hook.ks"), "\n");
    write(QString::fromLatin1(ScriptHooksManager::s_hooksFile),
          R"({"events": [{"trigger": "pre_save", "scripts": ["hook.ks", 5, null, ["hook.ks"]]},
                         {"trigger": 7, "scripts": ["hook.ks"]}, {"trigger": null}, "post_save",
                         {"trigger": "post_load", "scripts": "hook.ks"}]})");
    ScriptHooksManager hooks;
    LogCapture log;
    ASSERT_TRUE(hooks.load());
    EXPECT_EQ(QStringList{QStringLiteral("hook.ks")}, hooks.scriptsOfEvent(QStringLiteral("pre_save")));
    EXPECT_TRUE(hooks.scriptsOfEvent(QStringLiteral("post_load")).isEmpty());
    EXPECT_TRUE(hooks.scriptsOfEvent(QStringLiteral("7")).isEmpty());
    EXPECT_FALSE(log.has("ERROR"));
}

// A hooks file nested past the reader's limit is refused as one that is no JSON.
TEST_F(ScriptHooks, DeepNestingIsRefused)
{
    const int depth = 100000;
    write(QString::fromLatin1(ScriptHooksManager::s_hooksFile),
          "{\"events\": [{\"trigger\": \"pre_save\", \"scripts\": " + QByteArray(depth, '[') + QByteArray(depth, ']')
              + "}]}");
    ScriptHooksManager hooks;
    LogCapture log;
    EXPECT_FALSE(hooks.load());
    EXPECT_TRUE(hooks.scriptsOfEvent(QStringLiteral("pre_save")).isEmpty());
    EXPECT_TRUE(log.has("[* ERROR  ]: Failed to parse JSON from file 'config/scripthooks.json' : "
                        "Exceeded stackLimit in readValue()."))
        << log.text().toStdString();
}

} // namespace
