#ifndef RECORDSLEFTOUT_H
#define RECORDSLEFTOUT_H

class EditorDocument;

// What the scene's results are written without, each logged as an ERROR
// naming it: first the records its reading refused (a raw world's bodies,
// fixtures and joints, EditorDocument::recordsRefusedByReading), which no
// result holds; then, for the exports, the fixture items whose shapes give
// the engine no fixture (an outline the engine refuses, too few vertices),
// named with their bodies, which a resave keeps as they are. True when there
// is any: a result without them lacks what the scene was read from. The
// scenes its objects place are not looked at; a placement that leaves out a
// shape says so itself.
bool reportRecordsLeftOut(EditorDocument* doc, bool exports);

#endif
