// scale: the factors are checked first (also for an empty array), then the
// whole set goes to the kind's document scaling in one step.
#include "scripting/script_itemOperations.h"

#include "app/Log.h"
#include "app/unattendedScripts.h"
#include "document/itemTransforms.h"
#include "scripting/script_itemOperations_handles.h"
#include "scripting/script_transformCentre.h"

#include <QObject>

using namespace AngelScript;

namespace {

// Factors that would collapse the items, change nothing, or turn them (both
// negative) are refused; one negative factor mirrors along its axis.
bool checkScalingAllowed(float sx, float sy)
{
    // The comparison is exact, so -0.0 counts as zero too. One zero is enough to refuse: (0, 1)
    // would flatten the set onto a line.
    if (sx == 0 || sy == 0) {
        g_log.log(LL_WARNING, scalingIgnoredZeroFactorText());
        return false;
    }
    // Refused without a warning, since skipping it loses nothing. A single factor of 1 is fine:
    // (1, 2) goes on to the document.
    if (sx == 1 && sy == 1)
        return false;
    // (-1, -1) sends an offset (x, y) to (-x, -y), which is a half turn. This refusal also lets
    // scaleItems count on at most one negative factor.
    if (sx < 0 && sy < 0) {
        g_log.log(LL_WARNING, QObject::tr("Scaling ignored because both axes negative (this is equivalent to a "
                                          "rotation, so you can try that instead)."));
        return false;
    }
    return true;
}

// The values also index s_methods, so both orders must stay the same. A new kind needs its entry
// at the same position there and a case in scaleItems.
enum ScaledKind { SK_BODIES, SK_FIXTURES, SK_VERTICES, SK_IMAGES, SK_SAMPLERS, SK_OBJECTS };

const _editMethod s_methods[] = {EM_BODY, EM_FIXTURE, EM_VERTEX, EM_IMAGE, EM_SAMPLER, EM_OBJECT};

// One scaling of the document for the whole set. The single factor of sizes
// (radii, lengths, image scale) is the negative factor when there is one;
// a negative factor mirrors along its axis. Objects scale uniformly.
void scaleItems(ScaledKind kind, const ItemSet<MetaItem>& items, const std::set<MetaVertex>& vertices,
                b2Vec2 centre, float sx, float sy)
{
    EditorDocument* doc = scriptDocument();
    const b2Vec2 factor(sx, sy);
    // (2, 3) gives 2, (2, -3) gives -3 and (-2, 3) gives -2: with both factors positive, the x
    // factor stands for both. The order of the tests would matter only for two negative factors,
    // which checkScalingAllowed has refused.
    const float size = sx < 0 ? sx : sy < 0 ? sy : sx;
    const bool mirrorX = sx < 0;
    const bool mirrorY = sy < 0;
    switch (kind) {
    case SK_BODIES: scaleBodies(doc, items, centre, factor, size, mirrorX, mirrorY); break;
    case SK_FIXTURES: scaleFixtures(doc, items, centre, factor, size, mirrorX, mirrorY); break;
    case SK_VERTICES: scaleVertices(doc, vertices, centre, factor); break;
    case SK_IMAGES: scaleImages(doc, items, centre, factor, size, mirrorX, mirrorY); break;
    case SK_SAMPLERS: scaleSamplers(doc, items, centre, factor, size, mirrorX, mirrorY); break;
    // Only the single size goes through, so (2, 3) scales objects by 2 and the 3 has no effect.
    case SK_OBJECTS: scaleObjects(doc, items, centre, size); break;
    }
}

template <typename Handle>
void scaleHandles(ScaledKind kind, const std::vector<Handle*>& handles, int centreMode, float sx, float sy)
{
    scriptDocument();
    // scriptMayAct comes last, so it is asked only when the factors are usable and there is
    // something to scale.
    if (!checkScalingAllowed(sx, sy) || handles.empty() || !scriptMayAct("scale"))
        return;
    // Taken once, before anything scales, so the whole set shares one centre.
    const b2Vec2 centre = scriptTransformCentre(s_methods[kind], centreMode);
    scaleItems(kind, liveItemsOf(handles), {}, centre, sx, sy);
}

// Vertices need a path of their own because they are gathered as MetaVertex values in a std::set,
// not as item pointers. The checks and their order must match those in scaleHandles.
void scaleVertexHandles(const std::vector<redezozuvi_vertex*>& handles, int centreMode, float sx, float sy)
{
    scriptDocument();
    if (!checkScalingAllowed(sx, sy) || handles.empty() || !scriptMayAct("scale"))
        return;
    const b2Vec2 centre = scriptTransformCentre(EM_VERTEX, centreMode);
    scaleItems(SK_VERTICES, {}, liveVerticesOf(handles), centre, sx, sy);
}

} // namespace

// In these forms the kind and the handle type must agree, and the compiler does not notice a wrong
// pair: the kind alone picks the centre and the document call.
void scale_bodies(const CScriptArray& bodies, int centre, float sx, float sy)
{
    scaleHandles(SK_BODIES, handlesOf<redezozuvi_body>(bodies), centre, sx, sy);
}
void scale_fixtures(const CScriptArray& fixtures, int centre, float sx, float sy)
{
    scaleHandles(SK_FIXTURES, handlesOf<redezozuvi_fixture>(fixtures), centre, sx, sy);
}
void scale_vertices(const CScriptArray& vertices, int centre, float sx, float sy)
{
    scaleVertexHandles(handlesOf<redezozuvi_vertex>(vertices), centre, sx, sy);
}
void scale_images(const CScriptArray& images, int centre, float sx, float sy)
{
    scaleHandles(SK_IMAGES, handlesOf<redezozuvi_image>(images), centre, sx, sy);
}
void scale_samplers(const CScriptArray& samplers, int centre, float sx, float sy)
{
    scaleHandles(SK_SAMPLERS, handlesOf<redezozuvi_sampler>(samplers), centre, sx, sy);
}
void scale_objects(const CScriptArray& objects, int centre, float sx, float sy)
{
    scaleHandles(SK_OBJECTS, handlesOf<redezozuvi_object>(objects), centre, sx, sy);
}

// The single forms end in the same function as the array forms, so the factor checks and the
// choice of centre hold for them unchanged.
void scale_body(const redezozuvi_body& body, int centre, float sx, float sy)
{
    throughArrayForm(body, [&](const std::vector<redezozuvi_body*>& one) { scaleHandles(SK_BODIES, one, centre, sx, sy); });
}
void scale_fixture(const redezozuvi_fixture& fixture, int centre, float sx, float sy)
{
    throughArrayForm(fixture, [&](const std::vector<redezozuvi_fixture*>& one) { scaleHandles(SK_FIXTURES, one, centre, sx, sy); });
}
void scale_vertex(const redezozuvi_vertex& vertex, int centre, float sx, float sy)
{
    throughArrayForm(vertex, [&](const std::vector<redezozuvi_vertex*>& one) { scaleVertexHandles(one, centre, sx, sy); });
}
void scale_image(const redezozuvi_image& image, int centre, float sx, float sy)
{
    throughArrayForm(image, [&](const std::vector<redezozuvi_image*>& one) { scaleHandles(SK_IMAGES, one, centre, sx, sy); });
}
void scale_sampler(const redezozuvi_sampler& sampler, int centre, float sx, float sy)
{
    throughArrayForm(sampler, [&](const std::vector<redezozuvi_sampler*>& one) { scaleHandles(SK_SAMPLERS, one, centre, sx, sy); });
}
void scale_object(const redezozuvi_object& object, int centre, float sx, float sy)
{
    throughArrayForm(object, [&](const std::vector<redezozuvi_object*>& one) { scaleHandles(SK_OBJECTS, one, centre, sx, sy); });
}
