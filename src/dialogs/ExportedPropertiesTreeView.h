#ifndef EXPORTEDPROPERTIESTREEVIEW_H
#define EXPORTEDPROPERTIESTREEVIEW_H

#include <QTreeView>

class EditorView;

// The export options' tree of exportable properties over the attached
// view's model; remembers its column width.
class ExportedPropertiesTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ExportedPropertiesTreeView(QWidget* parent = nullptr);

    void attachToEditorView(EditorView* view);
    void updateColumnWidths();

public slots:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);

private:
    EditorView* m_view = nullptr;
};

#endif
