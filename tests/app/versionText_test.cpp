#include "app/Settings.h"
#include "app/versionText.h"

#include <gtest/gtest.h>

#include <optional>

TEST(VersionText, RunningVersionIsThreeDecimalNumbers)
{
    EXPECT_EQ(kelpVersionText(), QStringLiteral("%1.%2.%3")
                                     .arg(g_kelpVersion.major)
                                     .arg(g_kelpVersion.minor)
                                     .arg(g_kelpVersion.revision));
    EXPECT_TRUE(parseVersionText(kelpVersionText()).has_value());
}

TEST(VersionText, ParsesUpToThreeWholeNumbers)
{
    struct Case
    {
        const char* text;
        std::optional<VersionNumbers> expected;
    };
    const Case cases[] = {
        {"2.0.13", VersionNumbers{2, 0, 13}},
        {"2.0.013", VersionNumbers{2, 0, 13}},
        {" 2.0.13 \n", VersionNumbers{2, 0, 13}},
        {"2", VersionNumbers{2, 0, 0}},
        {"2.1", VersionNumbers{2, 1, 0}},
        {"0.0.0", VersionNumbers{0, 0, 0}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"2.0.13.1", std::nullopt},
        {"2..13", std::nullopt},
        {"2.0.", std::nullopt},
        {".2", std::nullopt},
        {"2.0.x", std::nullopt},
        {"2.0.13beta", std::nullopt},
        {"-2.0.0", std::nullopt},
        {"+2.0.0", std::nullopt},
        {"2. 0.0", std::nullopt},
        {"99999999999.0.0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseVersionText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(VersionText, NumbersCompareComponentByComponent)
{
    // Text order would put 2.0.9 after 2.0.13.
    EXPECT_LT(*parseVersionText(QStringLiteral("2.0.9")), *parseVersionText(QStringLiteral("2.0.13")));
    EXPECT_LT(*parseVersionText(QStringLiteral("2.9.99")), *parseVersionText(QStringLiteral("3")));
    EXPECT_EQ(*parseVersionText(QStringLiteral("2")), *parseVersionText(QStringLiteral("2.0.0")));
}
