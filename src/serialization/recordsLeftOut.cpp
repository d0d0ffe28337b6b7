/*
 * Names in words what a scene's results lack: as ERROR lines while results are made, and as one
 * box after a reading in the window. Both start from the lists the document keeps of refused and
 * partly read records, and both fold repeated refused records into one entry with a count. The log
 * path goes on to ask each fixture item for its engine pieces when exports are made, while the box
 * shortens long lists.
 */
#include "serialization/recordsLeftOut.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/itemPlace.h"
#include "items/MetaFixture.h"
#include "serialization/sceneFileMessages.h"

#include <QHash>

#include <set>

namespace {
// The macro only marks the text for translation; %L1 takes the count in the locale's digit
// grouping.
const LogKind s_recordsLeftOut{QT_TRANSLATE_NOOP("Log", "... and %L1 more records left out"), true};

// The first g_maxListedSceneFileMessages, then how many more.
QString listed(const QStringList& places)
{
    // mid() gives the whole list when it is shorter than the limit. With a limit of 10, 13 places
    // give ten lines and "... and 3 more."
    QStringList lines = places.mid(0, g_maxListedSceneFileMessages);
    if (places.size() > g_maxListedSceneFileMessages)
        lines << QObject::tr("... and %1 more.").arg(places.size() - g_maxListedSceneFileMessages);
    return lines.join(QLatin1Char('\n'));
}

// Each place once, in the order first named, with how many records it names
// ("fixture 'thin' of body 'b' (3 records)"): a raw world may hold several
// records of one name, which no other word tells apart.
QStringList eachOnce(const QStringList& places)
{
    QStringList once;
    QHash<QString, int> counts;
    for (const QString& place : places) {
        // A place not seen before starts at 0, so it is added on its first occurrence only: a, b,
        // a gives a, b with the counts 2 and 1.
        if (counts[place]++ == 0)
            once << place;
    }
    // The count is looked up before the suffix is added, since the hash knows the place without
    // it.
    for (QString& place : once) {
        if (const int n = counts.value(place); n > 1)
            place += QObject::tr(" (%1 records)").arg(n);
    }
    return once;
}
} // namespace

bool reportRecordsLeftOut(EditorDocument* doc, bool exports)
{
    // Lives until either return, so it spans the errors of every loop below.
    LogRepeats repeats(s_recordsLeftOut);
    bool any = false;
    for (const QString& place : eachOnce(doc->recordsRefusedByReading())) {
        g_log.log(LL_ERROR, QObject::tr("Left out %1: its record in '%2' was refused (its reading says why).")
                                .arg(place, doc->getRealFilename()),
                  s_recordsLeftOut);
        any = true;
    }
    for (const QString& place : doc->recordsReadInPart()) {
        g_log.log(LL_ERROR, QObject::tr("Kept %1: its record in '%2' was read in part (its reading says why).")
                                .arg(place, doc->getRealFilename()),
                  s_recordsLeftOut);
        any = true;
    }
    for (const QString& edit : doc->editsRefusedForPairs()) {
        g_log.log(LL_ERROR, QObject::tr("Left out %1: it took the fixtures' pieces past the pairs limit.").arg(edit),
                  s_recordsLeftOut);
        any = true;
    }
    if (!exports)
        return any;
    for (MetaFixture* fixture : doc->getMetaFixtures()) {
        std::vector<b2Fixture*> pieces;
        // The vector is new for each fixture, so its size counts that fixture's pieces alone: 2
        // left out beside 6 held reads "2 of 8 pieces".
        const int kept = fixture->getB2Fixtures(pieces);
        // The exports lack these pieces as they would the whole fixture; all
        // of them too, a shape the engine builds.
        const int leftOut = fixture->piecesLeftOutForMass();
        if (leftOut > 0) {
            g_log.log(LL_ERROR, QObject::tr("Left out %1 of %2 pieces of %3: the engine cannot hold their mass (too "
                                            "heavy, or too far from the body's origin for their size).")
                                    .arg(leftOut)
                                    .arg(leftOut + int(pieces.size()))
                                    .arg(fixturePlace(doc, fixture)),
                      s_recordsLeftOut);
            any = true;
            // A fixture that lost all its pieces to the mass has none kept either; going on would
            // also blame its shape.
            continue;
        }
        if (kept > 0)
            continue;
        g_log.log(LL_ERROR, QObject::tr("Left out %1: the engine cannot build its shape; the message logged "
                                        "when it was built says why.")
                                .arg(fixturePlace(doc, fixture)),
                  s_recordsLeftOut);
        any = true;
    }
    return any;
}

void showRecordsRefusedByReading(const EditorDocument* doc)
{
    const QStringList& refused = doc->recordsRefusedByReading();
    const QStringList& inPart = doc->recordsReadInPart();
    if (g_nonInteractive)
        return;
    QStringList paragraphs;
    // Folding comes before the cut, so twelve refused records of one name take one line of the
    // ten. Each paragraph has its own limit.
    if (!refused.isEmpty())
        paragraphs << QObject::tr("'%1' was opened without these records of its file, which its reading "
                                  "refused (the message log says why):\n%2")
                          .arg(doc->getRealFilename(), listed(eachOnce(refused)));
    if (!inPart.isEmpty())
        paragraphs << QObject::tr("'%1' was opened with these records of its file read in part (the message "
                                  "log says why):\n%2")
                          .arg(doc->getRealFilename(), listed(inPart));
    if (!paragraphs.isEmpty())
        showSceneFileMessage(paragraphs.join(QStringLiteral("\n\n")));
}
