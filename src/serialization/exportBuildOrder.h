#ifndef EXPORTBUILDORDER_H
#define EXPORTBUILDORDER_H

#include <QString>

class GatheredWorlds;

// Whether a loader making the gathered worlds' bodies fixture by fixture, in
// the order both exports list them (fixturesInOrderToBuild), can make every
// fixture without the engine failing. For each dynamic body where it cannot,
// an ERROR naming the export's path and the first fixture no order the
// exports look for can make, with its body (and the object placing it);
// the first of them in *failure when given. Judged on what the raw export
// writes (bodyAsExported) while an ExportedJsonScope holds, else on the
// bodies whole.
bool exportedBodiesBuildOneByOne(const GatheredWorlds& gathered, const QString& path, QString* failure = nullptr);

#endif
