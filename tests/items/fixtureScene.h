/*
 * Builds a fresh editor document with one dynamic body, id 1, so that each test starts from a
 * known state. The helper method hangs a fixture on that body and registers it, and only then adds
 * vertices and shapes.
 */
#ifndef FIXTURESCENE_H
#define FIXTURESCENE_H

// A document with one body, for tests of fixtures and their shapes.

#include "support/LogCapture.h"
#include "app/Log.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

struct FixtureScene
{
    explicit FixtureScene(b2Vec2 position = b2Vec2(0, 0), float angle = 0)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        def.angle = angle;
        body = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(body);
        doc.setIDOfBody(body, 1);
    }

    // A registered fixture with the given outline and shapes (type, radius).
    MetaFixture* fixture(std::initializer_list<b2Vec2> vertices,
                         std::initializer_list<std::pair<_metaFixtureShapeType, float>> shapes = {})
    {
        MetaFixture* f = new MetaFixture(body);
        doc.handleNewMetafixture(body, f, nullptr);
        doc.setIDOfFixture(f, doc.generateUniqueFixtureID(true, true));
        doc.setNameOfFixture(f, doc.generateUniqueFixtureName());
        for (b2Vec2 v : vertices)
            f->addVertex(v);
        // Shapes come after the vertices, so the outline is complete when each is added. A radius
        // of 0 in the pair means that setRadius is not called and the shape keeps what addShape
        // gave it.
        for (auto s : shapes) {
            Shape* shape = f->addShape(s.first, nullptr);
            if (s.second != 0)
                shape->setRadius(s.second);
        }
        return f;
    }

    EditorDocument doc;
    MetaBody* body;
};

inline std::set<int> ints(std::initializer_list<int> l) { return std::set<int>(l); }

#endif
