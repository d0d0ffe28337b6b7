/*
 * Checks how version texts are read and ordered. One function takes up to three leading whole
 * numbers from a text, or gives nullopt when it doesn't start with one; another uses two texts to
 * decide whether the first is newer. Tables of cases drive both, and a failing row prints its
 * input.
 */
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
    // The program's own text must be readable by the same parser, since comparing by numbers needs
    // numbers on both sides.
    EXPECT_TRUE(leadingVersionNumbers(kelpVersionText()).has_value());
}

TEST(VersionText, TakesUpToThreeLeadingWholeNumbers)
{
    struct Case
    {
        const char* text;
        // Nullopt means no number was found, which differs from a real version of 0.0.0.
        std::optional<VersionNumbers> expected;
    };
    // Missing parts count as zero, and reading stops at the first break: "2..13" gives 2, 0, 0,
    // not 2, 0, 13. A first number too large for 32 bits gives nullopt rather than a wrapped
    // value.
    const Case cases[] = {
        {"2.0.13", VersionNumbers{2, 0, 13}},
        {"2.0.013", VersionNumbers{2, 0, 13}},
        {" 2.0.13 \n", VersionNumbers{2, 0, 13}},
        {"2", VersionNumbers{2, 0, 0}},
        {"2.1", VersionNumbers{2, 1, 0}},
        {"0.0.0", VersionNumbers{0, 0, 0}},
        // What follows the numbers is not compared.
        {"1.0 beta", VersionNumbers{1, 0, 0}},
        {"2.0.13beta", VersionNumbers{2, 0, 13}},
        {"2.0.13.1", VersionNumbers{2, 0, 13}},
        {"2..13", VersionNumbers{2, 0, 0}},
        {"2.0.", VersionNumbers{2, 0, 0}},
        {"2. 0.0", VersionNumbers{2, 0, 0}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".2", std::nullopt},
        {"beta 2", std::nullopt},
        {"v2.0.0", std::nullopt},
        {"-2.0.0", std::nullopt},
        {"+2.0.0", std::nullopt},
        {"99999999999.0.0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingVersionNumbers(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(VersionText, NewerComparesWhatCanBeCompared)
{
    struct Case
    {
        const char* latest;
        const char* running;
        bool newer;
    };
    // Newer is strict, so texts with equal numbers give false even when their endings differ.
    const Case cases[] = {
        // Text order would put 2.0.9 after 2.0.13.
        {"2.0.13", "2.0.9", true},
        {"2.0.9", "2.0.13", false},
        {"3", "2.9.99", true},
        {"2", "2.0.0", false},
        {"2.0.013", "2.0.13", false},
        {"1.0 beta", "0.1.0", true},
        {"0.1.0 beta", "0.1.0", false},
        {"0.0.9 rc1", "0.1.0", false},
        // Nothing to compare but the texts.
        {"beta", "0.1.0", true},
        {"", "0.1.0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.latest), QString::fromUtf8(c.running)), c.newer)
            << c.latest << " against " << c.running;
}
