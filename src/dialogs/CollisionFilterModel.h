#ifndef COLLISIONFILTERMODEL_H
#define COLLISIONFILTERMODEL_H

#include "views/NestedResetModel.h"
#include <QString>

#include <array>

class DocumentView;
class EditorDocument;
class EditorView;

// Whether none (0), all (1) or some (2) of the view's selected fixtures have
// the bit in their category bits (property id 5) or mask bits (6); 0 for no
// fixtures or another id.
int bitStatus(EditorView* view, int bit, int propertyId);

// The 32 collision bitplanes of one editor view's document: the scene's
// bitplane names, and the category and mask bits of the selected fixtures
// while the view is in fixture mode with a selection. One per editor view;
// reset around changes of the selection, its filters or the edit mode.
class CollisionFilterModel : public NestedResetModel
{
public:
    void setDocumentView(DocumentView* view);
    EditorView* getEditorView() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A press on the cell: sets the bit on every selected fixture when none
    // has it, else clears it on all, as one undo step. False when the press
    // is not a bit cell's or editing is not possible now.
    bool mousePress(int row, int column);

protected:
    void dropCachedData() override;

private:
    // Every bit's status, worked out in one walk of the selection and kept
    // while the selected fixtures and their filters stay as they were: a view
    // asks every role of every cell on each paint. Emptied by every reset.
    int cachedStatus(EditorDocument* doc, int bit, int propertyId) const;
    // The bitplane names likewise, kept while no name changes, over resets
    // too: those come with changes of the selection, not of the names.
    const QString& cachedName(EditorDocument* doc, int bit) const;

    // Cast once: the view is asked on every call.
    EditorView* m_editorView = nullptr;
    mutable bool m_statusKnown = false;
    mutable std::array<unsigned char, 64> m_status{};
    mutable const EditorDocument* m_statusDocument = nullptr;
    mutable unsigned int m_statusRevision = 0;
    // The status tooltips, translated with the statuses.
    mutable std::array<QString, 3> m_statusTips;
    mutable bool m_namesKnown = false;
    mutable std::array<QString, 32> m_names;
    mutable const EditorDocument* m_namesDocument = nullptr;
    mutable unsigned int m_namesRevision = 0;
};

#endif
