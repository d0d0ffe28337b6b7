#ifndef ENGINELISTPLACEMENT_H
#define ENGINELISTPLACEMENT_H

class EditorDocument;

// While a scene file is read, its bodies and joints stay in the engine's
// lists in the order the file lists them, as a stored scene always opened:
// placing them by ID is for what is made once the scene is open.
class EngineListsInFileOrder
{
public:
    explicit EngineListsInFileOrder(const EditorDocument* doc);
    ~EngineListsInFileOrder();
    EngineListsInFileOrder(const EngineListsInFileOrder&) = delete;
    EngineListsInFileOrder& operator=(const EngineListsInFileOrder&) = delete;
    static bool active(const EditorDocument* doc);

private:
    const EditorDocument* m_previous;
};

#endif
