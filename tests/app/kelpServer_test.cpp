/*
 * Checks how the update server's base URL, taken from KELP_SERVER_URL or a built-in default,
 * shapes the page, download and support addresses. The fixture saves the variable before a test
 * and restores it afterwards, so tests can change it freely. Changes take effect on the next call,
 * with no reset between.
 */
#include "app/kelpServer.h"

#include <gtest/gtest.h>

#include <QByteArray>

class KelpServerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = qgetenv("KELP_SERVER_URL"); }
    void TearDown() override
    {
        // A null array means the variable was unset, which differs from set but empty, so it is
        // removed rather than written back.
        if (m_saved.isNull())
            qunsetenv("KELP_SERVER_URL");
        else
            qputenv("KELP_SERVER_URL", m_saved);
    }

private:
    QByteArray m_saved;
};

TEST_F(KelpServerTest, DefaultHostNeverResolves)
{
    qunsetenv("KELP_SERVER_URL");
    EXPECT_EQ(kelpServerUrl().host(), QStringLiteral("kelp-updates.invalid"));
    EXPECT_TRUE(kelpServerUrl().host().endsWith(QLatin1String(".invalid")));
    EXPECT_EQ(kelpServerPage(QStringLiteral("/kelp/feedback.php")).toString(),
              QStringLiteral("http://kelp-updates.invalid/kelp/feedback.php"));
    // Nobody reads mail there: no address is offered.
    EXPECT_EQ(kelpSupportAddress(), QString());
    // A port and trailing slash leave the host the same, so there is still no address.
    qputenv("KELP_SERVER_URL", "http://kelp-updates.invalid:8080/");
    EXPECT_EQ(kelpSupportAddress(), QString());
    EXPECT_EQ(g_kelpServerTimeoutMs, 30000);
}

TEST_F(KelpServerTest, EnvironmentOverridesTheWholeBase)
{
    struct Case
    {
        const char* base;
        const char* page;
        const char* download;
    };
    // The second base ends in a slash and the page path starts with one, yet the result has just
    // one between them.
    const Case cases[] = {
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123/kelp/latestversion.php",
         "http://127.0.0.1:8123/kelp/download/"},
        {"http://example.test/mirror/", "http://example.test/mirror/kelp/latestversion.php",
         "http://example.test/mirror/kelp/download/"},
    };
    for (const Case& c : cases) {
        qputenv("KELP_SERVER_URL", c.base);
        EXPECT_EQ(kelpServerPage(QStringLiteral("/kelp/latestversion.php")).toString(), QString::fromUtf8(c.page));
        EXPECT_EQ(kelpDownloadPageUrl().toString(), QString::fromUtf8(c.download));
    }
    // The last case's base is still set here; its /mirror/ path plays no part in the address.
    EXPECT_EQ(kelpSupportAddress(), QStringLiteral("support@example.test"));
}
