#ifndef INSPECTORTABLEVIEW_H
#define INSPECTORTABLEVIEW_H

#include "views/ModelDisplayTreeView.h"

#include <QPointer>

#include <functional>

class CustomProperty;
class PropertyInspector;

// The Properties panel's tree: the attached inspector's rows with their
// names, values and cell editors, and the right-click command "New custom
// property". The main window docks it and attaches the inspector of the
// active editor view (null detaches, which disables the panel).
class InspectorTableView : public ModelDisplayTreeView
{
    Q_OBJECT

public:
    explicit InspectorTableView(QWidget* parent = nullptr);

    void attachToInspector(PropertyInspector* inspector);
    PropertyInspector* getInspector() const;

    // Every row expanded (the fixtures and samplers methods show their shape
    // and path groups open).
    void expandSpecials();
    // What follows a rebuild of the tree: the widgets of combo box, button,
    // colour, slider and check-box-with-button cells kept open, the groups
    // expanded in the fixtures and samplers methods, and the keyboard back in
    // the cell whose widget had it before. Runs by itself after every reset
    // of the attached model.
    void updatePersistentEditorCells();
    void updatePropertyInspectorAfterChange();

    // The editor of new custom property definitions: fills the definition
    // (its class preset to the given index of world, body, fixture, joint,
    // image, sampler, object; -1 keeps the class the definition holds) and
    // answers whether the user accepted. Given by the layer that owns the dialog.
    using CustomPropertyEditor = std::function<bool(CustomProperty& definition, int classIndex)>;
    static void setCustomPropertyEditor(CustomPropertyEditor editor);

    QSize sizeHint() const override;
    int propertyColumnWidth() const { return m_propertyColumnWidth; }

public slots:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void startCustomPropertyAddition();

signals:
    // A custom property definition was added through the panel.
    void customPropertyAdded();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool modelIsResetting() const override;

private:
    // A box clicked into keeps the wheel and the arrow keys while its own
    // steps rebuild the rows. The cell whose widget takes the keyboard is
    // noted by the names of its row and of the rows above it (the rows
    // cannot be read during a rebuild); when it still has the keyboard as a
    // rebuild starts, its new widget takes the keyboard once the rows are back.
    QWidget* cellWidgetHolding(QWidget* widget) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void rememberFocusedCell();
    void refocusRememberedCell();

    QPointer<PropertyInspector> m_inspector;
    int m_propertyColumnWidth = 140;
    struct FocusedCell
    {
        QPointer<QWidget> widget;
        QStringList path;
        int column = 1;
    } m_focusedCell;
    QStringList m_refocusPath;
};

#endif
