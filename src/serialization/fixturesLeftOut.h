#ifndef FIXTURESLEFTOUT_H
#define FIXTURESLEFTOUT_H

class EditorDocument;

// The fixtures of the scene that its exports are written without, each
// logged as an ERROR naming it and its body: first the fixture records its
// reading refused (a raw world's, EditorDocument::fixturesRefusedByReading),
// then the fixture items whose shapes give the engine no fixture (an outline
// the engine refuses, too few vertices). True when there is any: an export
// without them lacks what the scene holds. The scenes its objects place are
// not looked at; a placement that leaves out a shape says so itself.
bool reportFixturesLeftOutOfExports(EditorDocument* doc);

#endif
