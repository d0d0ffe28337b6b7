// What the views ask for a label goes through the scene's labels script.
#include "scripting/filterScene.h"

#include "views/itemLabelQuery.h"

namespace {

using ItemLabelQuery = FilterScene;

// Three stages on one scene: the labels it starts with, a script that changes text and colours,
// and a script that empties the text.
TEST_F(ItemLabelQuery, TheLabelsScriptAnswersForTheViews)
{
    QString text;
    QColor background, foreground;
    ASSERT_TRUE(queryItemLabel(&doc, keel, text, background, foreground));
    EXPECT_EQ(QStringLiteral("keel"), text);
    EXPECT_EQ(QColor::fromRgbF(0, 0, 0, 0.25), background);

    // The script writes only the red channel, so the expected background keeps green, blue and the
    // alpha of 0.25 from the default.
    useScript(FSK_CUSTOM_LABELS, QStringLiteral("void setLabelText(body b, string &out t) { t = '<' + b.getName() + '>'; }\n"
                                                "void setLabelColors(body b, color &out bg, color &out fg) { bg.r = 1; }"));
    ASSERT_TRUE(queryItemLabel(&doc, keel, text, background, foreground));
    EXPECT_EQ(QStringLiteral("<keel>"), text);
    EXPECT_EQ(QColor::fromRgbF(1, 0, 0, 0.25), background);
    EXPECT_EQ(QColor::fromRgbF(1, 1, 1, 1), foreground);

    useScript(FSK_CUSTOM_LABELS, QStringLiteral("void setLabelText(body b, string &out t) { t = ''; }"));
    // A marker value: it shows that a refused query leaves the caller's text untouched.
    text = QStringLiteral("before");
    EXPECT_FALSE(queryItemLabel(&doc, keel, text, background, foreground)) << "an empty text shows no label";
    EXPECT_EQ(QStringLiteral("before"), text);
}

} // namespace
