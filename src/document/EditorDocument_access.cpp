/*
 * Treats the document's items of six kinds as one numbered sequence, and checks that a vertex
 * reference points at an existing vertex.
 */
#include "document/EditorDocument.h"

#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <cassert>

int EditorDocument::getItemCount() const
{
    return getBodyCount() + getFixtureCount() + getJointCount() + getImageCount() + getSamplerCount()
           + getObjectCount();
}

MetaItem* EditorDocument::getItemN(int n)
{
    assert(n >= 0 && "n >= 0");
    if (n < getBodyCount())
        return getBodyN(n);
    // Each subtraction makes n relative to the kinds still left: with 3 bodies and 2 fixtures, n =
    // 4 becomes 1 and picks the second fixture. The kinds walked here must be those getItemCount()
    // adds up.
    n -= getBodyCount();
    if (n < getFixtureCount())
        return getFixtureN(n);
    n -= getFixtureCount();
    if (n < getJointCount())
        return getJointN(n);
    n -= getJointCount();
    if (n < getImageCount())
        return getImageN(n);
    n -= getImageCount();
    if (n < getSamplerCount())
        return getSamplerN(n);
    n -= getSamplerCount();
    assert(n < getObjectCount() && "n < getItemCount()");
    return getObjectN(n);
}

bool EditorDocument::validateMetaVertex(MetaVertex vertex) const
{
    // The fixture is validated first because the index check dereferences it.
    return validateMetaFixture(vertex.fixture) && vertex.index >= 0
           && vertex.index < vertex.fixture->getNumVertices();
}
