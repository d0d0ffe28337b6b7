#ifndef RECORDSLEFTOUT_H
#define RECORDSLEFTOUT_H

class EditorDocument;

// What the scene's results are written without, each logged as an ERROR
// naming it: first the records its reading refused (bodies, fixtures,
// joints..., EditorDocument::recordsRefusedByReading), which neither the
// scene as opened nor any result holds, and those it kept in part
// (recordsReadInPart), named with what they lack; the edits refused for the
// pairs limit (editsRefusedForPairs); then, for the exports, the fixture
// items whose shapes give the engine no fixture (an outline the engine
// refuses, too few vertices) and those that left some of their pieces out
// for the body's mass (fixturesBeyondTheMassHeld), named with their bodies,
// which a resave keeps as they are. True when there is any: a result without them lacks what the scene was read from. The
// scenes its objects place are not looked at; a placement that leaves out a
// shape says so itself.
bool reportRecordsLeftOut(EditorDocument* doc, bool exports);

// In the window, after a reading that refused records or kept some in part:
// a box naming them (showSceneFileMessage, gathered with the opening's other messages); the
// reading's messages in the log say why. The command line names them with
// reportRecordsLeftOut instead.
void showRecordsRefusedByReading(const EditorDocument* doc);

#endif
