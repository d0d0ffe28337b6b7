#include "documentTestSupport.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"

#include <gtest/gtest.h>

namespace {

struct Scene
{
    MetaBody* body(int id = -1, const char* json = "{}")
    {
        QString text = json;
        return doc.addBody(id, text);
    }
    Recording recording{false};
    EditorDocument doc;
};

TEST(DocumentIds, GenerationContinuesAboveTheLastGeneratedId)
{
    Scene scene;
    MetaBody* b1 = scene.body();
    MetaBody* b2 = scene.body();
    MetaBody* b3 = scene.body();
    EXPECT_EQ(1u, scene.doc.getIDOfBody(b1));
    EXPECT_EQ(2u, scene.doc.getIDOfBody(b2));
    EXPECT_EQ(3u, scene.doc.getIDOfBody(b3));
    EXPECT_EQ(b2, scene.doc.getBodyByID(2));
    EXPECT_EQ(nullptr, scene.doc.getBodyByID(0));
    EXPECT_EQ(nullptr, scene.doc.getBodyByID(4));
    EXPECT_EQ(0u, scene.doc.getIDOfBody(nullptr));

    // A body that takes id 5 from a file; the next generated ones skip it.
    scene.body(5);
    EXPECT_EQ(4u, scene.doc.generateUniqueBodyID(true, true));
    EXPECT_EQ(6u, scene.doc.generateUniqueBodyID(true, true));
    // Without fromLast: the lowest free id, and nothing is remembered.
    EXPECT_EQ(4u, scene.doc.generateUniqueBodyID(false, true));
    EXPECT_EQ(7u, scene.doc.generateUniqueBodyID(true, false));
    EXPECT_EQ(7u, scene.doc.generateUniqueBodyID(true, true));
    // Each kind counts on its own.
    EXPECT_EQ(1u, scene.doc.generateUniqueFixtureID(true, true));
    EXPECT_EQ(1u, scene.doc.generateUniqueObjectID(true, true));
}

TEST(DocumentIds, AFileWithGapsFillsThemFirst)
{
    Scene scene;
    for (int id : {1, 2, 5})
        scene.body(id);
    std::vector<unsigned long> next;
    for (int i = 0; i < 4; i++)
        next.push_back(scene.doc.getIDOfBody(scene.body()));
    EXPECT_EQ((std::vector<unsigned long>{3, 4, 6, 7}), next);
}

TEST(DocumentNames, GeneratedNamesTakeTheLowestFreeNumber)
{
    Scene scene;
    MetaBody* a = scene.body();
    MetaBody* b = scene.body();
    EXPECT_EQ(QString("body0"), scene.doc.getNameOfBody(a));
    EXPECT_EQ(QString("body1"), scene.doc.getNameOfBody(b));
    EXPECT_EQ(1u, scene.doc.getBodyNameCount("body0"));

    scene.doc.setNameOfBody(a, "wheel");
    EXPECT_EQ(0u, scene.doc.getBodyNameCount("body0"));
    EXPECT_EQ(QString("body0"), scene.doc.generateUniqueBodyName());
    // Names are per exact text and per kind.
    scene.body(-1, R"({"name":"Body0"})");
    scene.body(-1, R"({"name":"body01"})");
    EXPECT_EQ(QString("body0"), scene.doc.generateUniqueBodyName());
    EXPECT_EQ(QString("fixture0"), scene.doc.generateUniqueFixtureName(QString("ignored")));
    EXPECT_EQ(QString("revolutejoint0"), scene.doc.generateUniqueJointName("revolute"));

    // Setting the same name again keeps the counts.
    scene.doc.setNameOfBody(b, "body1");
    EXPECT_EQ(1u, scene.doc.getBodyNameCount("body1"));
    // The empty name is counted on the way in, never on the way out.
    scene.doc.setNameOfBody(b, "");
    scene.doc.setNameOfBody(b, "x");
    EXPECT_EQ(1u, scene.doc.getBodyNameCount(""));
    EXPECT_EQ(0u, scene.doc.getBodyNameCount("body1"));
}

TEST(DocumentNames, LookupMatchesTheWholeNameAsARegularExpression)
{
    Scene scene;
    MetaBody* wheel = scene.body(-1, R"j({"name":"wheel(1)"})j");
    scene.body(-1, R"({"name":"body0"})");
    scene.body(-1, R"({"name":"body1"})");
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("body"));
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("Body0"));
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("wheel(1)"));
    EXPECT_EQ(wheel, scene.doc.getBodyByName("wheel\\(1\\)"));
    EXPECT_EQ(nullptr, scene.doc.getBodyByName("(")); // invalid: matches nothing

    std::vector<MetaBody*> found{wheel};
    EXPECT_EQ(3, scene.doc.getBodiesByName("body.*", found)); // appends
}

} // namespace
