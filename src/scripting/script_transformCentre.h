#ifndef SCRIPT_TRANSFORMCENTRE_H
#define SCRIPT_TRANSFORMCENTRE_H

#include "document/EditorDocument.h"
#include "document/editTypes.h"
#include "scripting/script_item.h"

// The centre about which scripts rotate and scale items of the method: 1
// asks for the centre of that kind's selection in the editor (not of the
// items passed), any other value for the cursor.
inline b2Vec2 scriptTransformCentre(_editMethod method, int mode)
{
    EditorDocument* doc = scriptDocument();
    return mode == 1 ? doc->getSelectionCenter(method) : doc->getCursorPosition();
}

#endif
