/*
 * Checks before an export that each exported dynamic body can be built by adding its fixtures one
 * at a time. The main document is checked first and then the document of each placed instance, all
 * through the same helper, which logs every body that fails. The caller gets a single verdict and
 * the text of the first failure.
 */
#include "serialization/exportBuildOrder.h"

#include "app/Log.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "document/itemPlace.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/exportFilter.h"
#include "serialization/gatherWorlds.h"

namespace {

// The fixture item a piece belongs to, with its body; the body alone for a
// piece no fixture item made.
QString piecePlace(EditorDocument* doc, MetaBody* body, b2Fixture* piece)
{
    const Shape* shape = Shape::ofPiece(piece);
    MetaFixture* fixture = shape ? fixtureOwning(shape->getOwner()) : nullptr;
    return fixture ? fixturePlace(doc, fixture) : QObject::tr("a fixture of %1").arg(bodyPlace(doc, body));
}

bool bodiesBuildOneByOne(EditorDocument* doc, const QString& within, const QString& path, QString* failure)
{
    bool all = true;
    for (MetaBody* body : doc->getMetaBodies()) {
        b2Body* engine = body->getB2Body();
        if (!engine || engine->GetType() != b2_dynamicBody || !shouldExportItem(engine))
            continue;
        b2Fixture* stuck = nullptr;
        // The order itself is not needed here; stuck stays null when one was found.
        fixturesInOrderToBuild(engine, &stuck, bodyAsExported(engine));
        if (!stuck)
            continue;
        const QString message =
            QObject::tr("Could not export '%1': a loader making the fixtures of the body one by one cannot make %2%3 "
                        "in any order the export finds: the engine cannot hold its mass with the fixtures made before "
                        "it (too far from the body's origin for their size).")
                .arg(path, piecePlace(doc, body, stuck), within);
        g_log.log(LL_ERROR, message);
        // Once all is false an earlier message is already there, and later ones go only to the
        // log.
        if (failure && all)
            *failure = message;
        all = false;
    }
    return all;
}

} // namespace

bool exportedBodiesBuildOneByOne(const GatheredWorlds& gathered, const QString& path, QString* failure)
{
    bool all = bodiesBuildOneByOne(gathered.document(), QString(), path, failure);
    for (const GatheredInstance& instance : gathered.instances()) {
        const QString within = QObject::tr(" (placed by object '%1')").arg(instance.namePath);
        // The call stands before && so that it runs even after a failure and every instance gets
        // its log entries. The failure pointer is passed on only while all still holds, which
        // keeps the first message.
        all = bodiesBuildOneByOne(instance.document, within, path, all ? failure : nullptr) && all;
    }
    return all;
}
