#ifndef NESTEDRESETMODEL_H
#define NESTEDRESETMODEL_H

#include <QAbstractItemModel>

// A model whose reset nests: changes bracket their work without knowing
// whether an outer change already opened a reset, and only the outermost
// pair reaches the views.
class NestedResetModel : public QAbstractItemModel
{
public:
    using QAbstractItemModel::QAbstractItemModel;

    void beginReset()
    {
        if (m_resetDepth++ == 0)
            beginResetModel();
    }
    void endReset()
    {
        if (m_resetDepth > 0 && --m_resetDepth == 0) {
            dropCachedData();
            endResetModel();
        }
    }
    bool isResetting() const { return m_resetDepth > 0; }

protected:
    // What the model kept of the items goes before the views ask again.
    virtual void dropCachedData() {}

private:
    int m_resetDepth = 0;
};

#endif
