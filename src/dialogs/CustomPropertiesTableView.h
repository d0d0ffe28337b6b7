#ifndef CUSTOMPROPERTIESTABLEVIEW_H
#define CUSTOMPROPERTIESTABLEVIEW_H

#include <QTableView>

class EditorView;

// The scene settings' read-only table of custom property definitions over
// the attached view's sort proxy; remembers the first three column widths.
class CustomPropertiesTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CustomPropertiesTableView(QWidget* parent = nullptr);

    void attachToEditorView(EditorView* view);

public slots:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);

private:
    EditorView* m_view = nullptr;
};

#endif
