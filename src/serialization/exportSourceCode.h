#ifndef EXPORTSOURCECODE_H
#define EXPORTSOURCECODE_H

// The C++ source export (exportSourceCode, declared in sceneFiles.h): the
// gathered worlds of a document as one C++ function,
//     b2World* kelpCreateWorld();
// that rebuilds them as one world with the engine's API. Every real is written
// with nine significant digits, so each float comes back bit for bit.

#include <QString>

#include <string>

class EditorDocument;
class GatheredWorlds;

// The whole scene: the exclusion list and the export filter script concern
// the world JSON export only. Empty when gathering stopped at the object
// instance limit (logged). With shared, its gathering is used instead of a new one.
std::string sourceCodeText(EditorDocument* doc, QString outputPath, const GatheredWorlds* shared = nullptr);

#endif
