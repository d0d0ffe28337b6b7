#include "document/EditorDocument.h"

#include "app/kelpmath.h"
#include "items/MetaFixture.h"

#include <QMutexLocker>

bool g_doFixtureReconstructionInMainThread = false;

void EditorDocument::reconstructB2Fixtures()
{
    if (m_fixturesToReconstruct.empty())
        return;
    QMutexLocker lock(&m_contentMutex);
    // Both settings of g_doFixtureReconstructionInMainThread run the pass here
    // for now; the worker path (a task thread polled by this one, with the
    // waiting dialog) is to wrap reconstructB2Fixtures_impl unchanged.
    reconstructB2Fixtures_impl();
}

void EditorDocument::reconstructB2Fixtures_impl()
{
    for (MetaFixture* fixture : m_fixturesToReconstruct) {
        std::set<b2Fixture*> old;
        fixture->getB2Fixtures(old);
        for (b2Fixture* f : old)
            m_b2FixtureToMetaFixture.erase(f);

        fixture->updateSelfIntersectingSegments();
        if (fixture->isSelfIntersecting() || !checkVerticesForChain(fixture->getVertices()))
            m_invalidFixtures.insert(fixture);
        else
            m_invalidFixtures.erase(fixture);

        // Invalid outlines are built too: their shapes make what they can.
        fixture->constructB2Fixtures(this);
        std::set<b2Fixture*> built;
        fixture->getB2Fixtures(built);
        for (b2Fixture* f : built)
            m_b2FixtureToMetaFixture[f] = fixture;
    }
    m_fixturesToReconstruct.clear();
}
