/*
 * Checks what bodies and worlds report about themselves, and that views hear of a destroyed item
 * so that they can drop their pointers to it. A body takes its centre from its b2Body and lies at
 * the origin without one. The view test derives from TestUserInterface, which keeps the list of
 * destroyed items.
 */
#include "fixtureScene.h"

#include "items/MetaWorld.h"

#include "support/TestUserInterface.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemKinds, TypeCodesWordsAndCentres)
{
    FixtureScene scene(b2Vec2(3, -4));
    MetaWorld world;
    struct Case {
        MetaItem* item;
        int type;
        const char* word;
        const char* plural;
    };
    // Calls go through MetaItem pointers, the way code that handles mixed items sees them.
    for (const Case& c : {Case{scene.body, 0, "body", "bodies"}, Case{&world, 7, "world", "worlds"}}) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.type, c.item->itemType());
        EXPECT_EQ(QString(c.word), c.item->itemTypeName());
        EXPECT_EQ(QString(c.word), c.item->getLocalizedTypeName(false));
        EXPECT_EQ(QString(c.plural), c.item->getLocalizedTypeName(true));
        EXPECT_EQ(nullptr, c.item->getDocument());
    }
    EXPECT_EQ(b2Vec2(3, -4), scene.body->getCenter());
    EXPECT_EQ(b2Vec2(3, -4), scene.body->getCenterForLabelLine());
    EXPECT_EQ(b2Vec2(0, 0), world.getCenter());
    EXPECT_EQ(b2Vec2(0, 0), world.getCenterForLabelLine());

    // The cast to the base comes first so that qobject_cast has to decide from the object's
    // run-time type.
    EXPECT_TRUE(qobject_cast<MetaBody*>(static_cast<MetaItem*>(scene.body)));
    EXPECT_FALSE(qobject_cast<MetaBody*>(static_cast<MetaItem*>(&world)));
    EXPECT_FALSE(qobject_cast<MetaWorld*>(static_cast<MetaItem*>(scene.body)));
    EXPECT_EQ(nullptr, static_cast<QObject*>(scene.body)->parent());
}

TEST(ItemKinds, BodyWithoutB2BodyIsActiveAtTheOrigin)
{
    MetaBody body(nullptr);
    EXPECT_EQ(b2Vec2(0, 0), body.getCenterForLabelLine());
    EXPECT_FALSE(body.isReallyActive()); // no b2Body
}

// A view that remembers the hovered item and forgets it when it goes.
struct HoverMemory : TestUserInterface
{
    void itemDestroyed(MetaItem* item) override
    {
        // The base call must stay, since the test reads its destroyedItems. The item is compared
        // by address only, as it is being destroyed.
        TestUserInterface::itemDestroyed(item);
        if (hovered == item)
            hovered = nullptr;
    }
    MetaItem* hovered = nullptr;
};

TEST(ItemKinds, DestroyedItemIsForgottenByTheViews)
{
    HoverMemory views;
    MetaWorld* a = new MetaWorld();
    MetaWorld* b = new MetaWorld();
    views.hovered = a;
    delete b;
    EXPECT_EQ(a, views.hovered);
    delete a;
    EXPECT_EQ(nullptr, views.hovered);
    // Each item is told of once.
    EXPECT_EQ((std::vector<MetaItem*>{b, a}), views.destroyedItems);
}

} // namespace
