#ifndef EXPORTRAWINFO_H
#define EXPORTRAWINFO_H

// The raw info export: the document's world and the worlds of its objects as
// one world JSON file (exportRawInfo, declared in sceneFiles.h).

#include <json/json.h>

#include <QString>

#include <string>

class EditorDocument;

// The document's gathered worlds as world JSON, as the export writes them to
// outputPath (image file names relative to its folder). With the document's
// compaction options in force while the reals become text. What the
// document's exclusion list and export filter script refuse is left out.
// Empty when gathering stopped at the object instance limit (logged).
std::string rawInfoText(EditorDocument* doc, QString outputPath);

#endif
