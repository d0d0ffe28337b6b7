#include "serialization/recordsLeftOut.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "serialization/sceneFileMessages.h"

#include <set>

namespace {
const LogKind s_recordsLeftOut{QT_TRANSLATE_NOOP("Log", "... and %L1 more records left out")};

// As the reading names a record: by name, by its ID where it has none.
QString itemPlace(const char* kind, const QString& name, unsigned long id)
{
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(id)
                          : QStringLiteral("%1 '%2'").arg(QLatin1String(kind), name);
}
} // namespace

bool reportRecordsLeftOut(EditorDocument* doc, bool exports)
{
    LogRepeats repeats(s_recordsLeftOut);
    bool any = false;
    for (const QString& place : doc->recordsRefusedByReading()) {
        g_log.log(LL_ERROR, QObject::tr("Left out %1: its record in '%2' was refused (its reading says why).")
                                .arg(place, doc->getRealFilename()),
                  s_recordsLeftOut);
        any = true;
    }
    if (!exports)
        return any;
    for (MetaFixture* fixture : doc->getMetaFixtures()) {
        std::vector<b2Fixture*> pieces;
        if (fixture->getB2Fixtures(pieces) > 0)
            continue;
        MetaBody* body = fixture->getBody();
        QString place = itemPlace("fixture", doc->getNameOfFixture(fixture), doc->getIDOfFixture(fixture));
        if (body)
            place += QStringLiteral(" of ") + itemPlace("body", doc->getNameOfBody(body), doc->getIDOfBody(body));
        g_log.log(LL_ERROR, QObject::tr("Left out %1: the engine cannot build its shape; the message logged "
                                        "when it was built says why.")
                                .arg(place),
                  s_recordsLeftOut);
        any = true;
    }
    return any;
}

void showRecordsRefusedByReading(const EditorDocument* doc)
{
    const QStringList& places = doc->recordsRefusedByReading();
    if (places.isEmpty() || g_nonInteractive)
        return;
    QStringList lines = places.mid(0, g_maxListedSceneFileMessages);
    if (places.size() > g_maxListedSceneFileMessages)
        lines << QObject::tr("... and %1 more.").arg(places.size() - g_maxListedSceneFileMessages);
    showSceneFileMessage(QObject::tr("'%1' was opened without these records of its file, which its reading "
                                     "refused (the message log says why):\n%2")
                             .arg(doc->getRealFilename(), lines.join(QLatin1Char('\n'))));
}
