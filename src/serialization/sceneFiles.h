#ifndef SCENEFILES_H
#define SCENEFILES_H

#include <QString>

class EditorDocument;
class GatheredWorlds;
class MetaBody;
class MetaImage;
class MetaJoint;
class MetaObject;
class MetaSampler;

// The document whose IDs the sort predicates compare while a scene is written.
extern EditorDocument* g_documentBeingSaved;

bool compareBodiesById_ascending(MetaBody* a, MetaBody* b);
bool compareJointsById_ascending(MetaJoint* a, MetaJoint* b);
bool compareImagesById_ascending(MetaImage* a, MetaImage* b);
bool compareSamplersById_ascending(MetaSampler* a, MetaSampler* b);
bool compareObjectsById_ascending(MetaObject* a, MetaObject* b);

// Writes the document in the editor format. The text goes to a temporary
// file that replaces the target only once complete, so a failure or a killed
// process leaves the old file whole. False (with an ERROR) when not written;
// *failure, when given, then gets the message naming the file and the reason
// (empty when the objects' gathering stopped the export: it logged why).
bool saveSceneInEditorFormat(EditorDocument* doc, QString path, QString* failure = nullptr);

// The raw info and C++ source exports; false (with an ERROR) when not written.
// Given a gathering of doc (gatherWorlds.h), they use it instead of gathering
// the object instances again: a run making both gathers once.
bool exportRawInfo(EditorDocument* doc, QString path, const GatheredWorlds* gathered = nullptr,
                   QString* failure = nullptr);
bool exportSourceCode(EditorDocument* doc, QString path, const GatheredWorlds* gathered = nullptr,
                      QString* failure = nullptr);

#endif
