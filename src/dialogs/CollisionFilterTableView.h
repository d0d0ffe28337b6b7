#ifndef COLLISIONFILTERTABLEVIEW_H
#define COLLISIONFILTERTABLEVIEW_H

#include <QTableView>

class EditorView;

// The properties panel's bitplane table over the attached view's model: a
// press on a bit cell sets or clears the bit on every selected fixture, and
// resting on one with a single fixture selected previews the fixtures whose
// filters match it.
class CollisionFilterTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CollisionFilterTableView(QWidget* parent = nullptr);

    void attachToEditorView(EditorView* view);
    EditorView* getEditorView() const { return m_view; }
    void updateColumnWidths();

public slots:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Paints the views at once with the matching display on for the bit
    // cell under pos, then puts back everything it changed.
    void triggerRedrawWhileMouseOverBitCells(const QPoint& pos);

    EditorView* m_view = nullptr;
};

#endif
