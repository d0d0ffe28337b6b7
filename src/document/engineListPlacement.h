#ifndef ENGINELISTPLACEMENT_H
#define ENGINELISTPLACEMENT_H

#include "app/ScopedValue.h"

class EditorDocument;

// While a scene file is read, its bodies and joints stay in the engine's
// lists in the order the file lists them, as a stored scene always opened:
// placing them by ID is for what is made once the scene is open.
class EngineListsInFileOrder
{
public:
    explicit EngineListsInFileOrder(const EditorDocument* doc);
    static bool active(const EditorDocument* doc);

private:
    ScopedValue<const EditorDocument*> m_reading;
};

#endif
