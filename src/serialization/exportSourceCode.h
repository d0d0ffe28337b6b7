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
class SceneCodecExportFilter;

// Bodies, fixtures and joints that filter refuses are left out, and so is
// every joint on a body left out (null writes everything).
std::string sourceCodeText(EditorDocument* doc, QString outputPath, const SceneCodecExportFilter* filter = nullptr);

#endif
