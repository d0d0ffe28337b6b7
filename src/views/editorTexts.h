#ifndef EDITORTEXTS_H
#define EDITORTEXTS_H

#include "document/editTypes.h"

#include <box2d/box2d.h>

#include <QString>

#include <array>
#include <cstdint>

// The texts an editor view composes from its state, apart from the view so
// that they can be read without a canvas. Translated texts use the context
// "EditorView".

// The id of the context help page for the edit method, the bits of the
// view's own control state and the number of selected items of the method.
// Not translated.
QString editorHelpContextId(_editMethod method, uint32_t ownWord, int selectedCount);

// The heading above the property inspector.
QString editorInspectorHeading(_editMethod method, int selectedCount);

// What the status line of the editor view reads; each tool's values are
// read only when its bits are set.
struct StatusLineState
{
    b2Vec2 mouse{0, 0};
    _editMethod method = EM_BODY;
    uint32_t word = 0;    // the shared control state
    uint32_t ownWord = 0; // the view's own record (its axis locks)
    b2Vec2 translatedDelta{0, 0};
    float rotatedAngle = 0; // radians
    b2Vec2 scaledFactor{1, 1};
    b2Vec2 startPoint{0, 0};
    b2Vec2 currentPoint{0, 0};
};
QString editorStatusLine(const StatusLineState& state);

// The plural word of the edit method's items, as the status line names them.
QString editMethodSubject(_editMethod method);

// A text of the measuring tool: drawn at a world point, its box's top left
// corner moved right by offset x and down by offset y pixels.
struct MeasureText
{
    QString text;
    b2Vec2 point;
    int offsetX;
    int offsetY;
};
// The length at the current point, the signed x distance below the middle of
// the horizontal leg and the signed y distance beside the middle of the
// vertical one.
std::array<MeasureText, 3> measureTexts(b2Vec2 start, b2Vec2 current);

#endif
