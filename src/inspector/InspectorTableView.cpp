/*
 * Shows an inspector's model as a tree, keeps editor widgets open in the cells that use them, and
 * carries the keyboard focus across model resets. Attaching connects two signals of the model:
 * before a reset the path of the focused cell is put aside, after it the editors are reopened,
 * groups expanded and the focus given back by that path. The path itself is noted earlier, at each
 * focus change, while the rows can still be read. The context menu adds custom properties through
 * one editor function shared by all tables.
 */
#include "inspector/InspectorTableView.h"

#include "app/Log.h"
#include "app/util.h"
#include "app/UserInterface.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "inspector/ItemDelegate_PropertyInspector.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/PropertyInspector.h"
#include "inspector/propertyIds.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <utility>

namespace {
InspectorTableView::CustomPropertyEditor& customPropertyEditor()
{
    // Built on first use and empty until setCustomPropertyEditor fills it, which is why
    // startCustomPropertyAddition tests it before calling.
    static InspectorTableView::CustomPropertyEditor s_editor;
    return s_editor;
}

// The class combo box's index for an edit method: world, body, fixture,
// joint, image, sampler, object; -1 leaves the dialog's own default.
int classIndexOf(_editMethod method)
{
    switch (method) {
    case EM_WORLD: return 0;
    case EM_BODY: return 1;
    case EM_FIXTURE: return 2;
    case EM_JOINT: return 3;
    case EM_IMAGE: return 4;
    case EM_SAMPLER: return 5;
    case EM_OBJECT: return 6;
    default: return -1;
    }
}
} // namespace

InspectorTableView::InspectorTableView(QWidget* parent) : ModelDisplayTreeView(parent)
{
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setEditTriggers(editTriggers() | QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
    setItemDelegate(new ItemDelegate_PropertyInspector(this));
    // Listens to the application because the focus goes to widgets inside the cells, not to the
    // view itself.
    connect(qApp, &QApplication::focusChanged, this, &InspectorTableView::onFocusChanged);
    connect(header(), &QHeaderView::sectionResized, this, &InspectorTableView::onSectionResized);
    setEnabled(false);
}

void InspectorTableView::setCustomPropertyEditor(CustomPropertyEditor editor)
{
    customPropertyEditor() = std::move(editor);
}

void InspectorTableView::attachToInspector(PropertyInspector* inspector)
{
    // Attaching the same inspector again must not repeat the connections below, or each reset
    // would run the slots twice.
    if (inspector == m_inspector)
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Inspector table attaching to view %1").arg(hexAddress(inspector)));
    if (m_inspector)
        disconnect(m_inspector->getItemPropertiesModel(), nullptr, this, nullptr);
    m_inspector = inspector;
    setModel(inspector ? inspector->getItemPropertiesModel() : nullptr);
    setEnabled(inspector != nullptr);
    if (inspector) {
        // Connected after setModel, so the view's own reset slot, which drops the old editors,
        // runs before the slot that opens new ones.
        connect(inspector->getItemPropertiesModel(), &QAbstractItemModel::modelAboutToBeReset, this,
                &InspectorTableView::rememberFocusedCell);
        connect(inspector->getItemPropertiesModel(), &QAbstractItemModel::modelReset, this,
                &InspectorTableView::updatePersistentEditorCells);
        // The model may already hold rows, for which no reset will come.
        updatePersistentEditorCells();
    }
    setColumnWidth(0, m_propertyColumnWidth);
}

PropertyInspector* InspectorTableView::getInspector() const
{
    return m_inspector;
}

void InspectorTableView::expandSpecials()
{
    if (m_inspector)
        expandAll();
}

void InspectorTableView::updatePropertyInspectorAfterChange()
{
    // A reset collapses the tree, so these two methods need their groups opened again each time.
    if (m_inspector && (m_inspector->getEditMethod() == EM_FIXTURE || m_inspector->getEditMethod() == EM_SAMPLER))
        expandSpecials();
}

void InspectorTableView::updatePersistentEditorCells()
{
    if (!m_inspector)
        return;
    ItemPropertiesModel* m = m_inspector->getItemPropertiesModel();
    // Depth first through a std::function, since the lambda has to call itself by name.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < m->rowCount(parent); row++) {
            const QModelIndex value = m->index(row, 1, parent);
            switch (m_inspector->getWidgetTypeForEditing(value)) {
            case PEK_COMBOBOX:
            case PEK_PUSHBUTTON:
            case PEK_COLOR:
            case PEK_SLIDER:
            case PEK_CHECKBOXBUTTON:
                // Read-only values ("<...>") keep their text.
                if (m->flags(value) & Qt::ItemIsEditable)
                    openPersistentEditor(value);
                break;
            default:
                break;
            }
            // Children hang from column 0; asked under the value cell, the model reports no rows.
            walk(m->index(row, 0, parent));
        }
    };
    walk(QModelIndex());
    updatePropertyInspectorAfterChange();
    // Must come last: it can focus only an editor that the walk has already opened.
    refocusRememberedCell();
}

QWidget* InspectorTableView::cellWidgetHolding(QWidget* widget) const
{
    // Up through the list a box opened, a window of its own.
    while (widget && widget->parentWidget() != viewport())
        widget = widget->parentWidget();
    // Either a direct child of the viewport, such as the whole slider widget for a part inside it,
    // or null when the climb ran out of parents.
    return widget;
}

void InspectorTableView::onFocusChanged(QWidget*, QWidget* now)
{
    // The rows can be read only outside a reset.
    QWidget* cellWidget = cellWidgetHolding(now);
    if (!cellWidget || modelIsResetting() || !model())
        return;
    // The widget's geometry is in viewport coordinates, as indexAt expects.
    const QModelIndex cell = indexAt(cellWidget->geometry().center());
    // A child of the viewport may lie over a cell without being its editor; only the editor
    // counts.
    if (!cell.isValid() || indexWidget(cell) != cellWidget)
        return;
    m_focusedCell.widget = cellWidget;
    m_focusedCell.column = cell.column();
    m_focusedCell.path.clear();
    // Climbs from the row to the top and prepends, so a row "b" below a top row "a" gives the path
    // a, b.
    for (QModelIndex row = cell.siblingAtColumn(0); row.isValid(); row = row.parent())
        m_focusedCell.path.prepend(row.data().toString());
}

void InspectorTableView::rememberFocusedCell()
{
    QWidget* holder = cellWidgetHolding(QApplication::focusWidget());
    // A noted widget that was deleted reads as null, hence the test of holder first: two nulls
    // must not pass for a match. If the focus has moved elsewhere, the path stays empty and
    // nothing is refocused.
    m_refocusPath = holder && holder == m_focusedCell.widget ? m_focusedCell.path : QStringList();
}

void InspectorTableView::refocusRememberedCell()
{
    // Taking the path empties it, so one reset moves the focus at most once and a later direct
    // call leaves it alone.
    const QStringList path = std::exchange(m_refocusPath, QStringList());
    QAbstractItemModel* rows = model();
    if (path.isEmpty() || !rows)
        return;
    QModelIndex found;
    for (const QString& name : path) {
        const QModelIndex parent = found;
        found = QModelIndex();
        // Each level is searched below the row found for the previous name. Among rows of the same
        // name the first one wins.
        for (int row = 0; row < rows->rowCount(parent) && !found.isValid(); row++) {
            const QModelIndex candidate = rows->index(row, 0, parent);
            if (candidate.data().toString() == name)
                found = candidate;
        }
        // A row that was renamed or has gone ends the search, and the focus stays where it is.
        if (!found.isValid())
            return;
    }
    // Null for cells whose editor is not kept open, such as plain text cells.
    if (QWidget* editor = indexWidget(found.siblingAtColumn(m_focusedCell.column)))
        editor->setFocus(Qt::OtherFocusReason);
}

QSize InspectorTableView::sizeHint() const
{
    return QSize(200, 200);
}

void InspectorTableView::onSectionResized(int logicalIndex, int, int newSize)
{
    if (logicalIndex == 0)
        m_propertyColumnWidth = newSize;
}

bool InspectorTableView::modelIsResetting() const
{
    auto* properties = qobject_cast<ItemPropertiesModel*>(model());
    return properties && properties->isResetting();
}

void InspectorTableView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // Other buttons over a name or empty space open the menu and the event ends here; over a value
    // they go on to the base class.
    if (event->button() != Qt::LeftButton && (!index.isValid() || index.column() == 0)) {
        QMenu menu;
        QAction* add = menu.addAction(tr("New custom property"));
        connect(add, &QAction::triggered, this, &InspectorTableView::startCustomPropertyAddition);
        // Blocks until the menu closes, so the menu on the stack outlives the action's slot.
        menu.exec(QCursor::pos());
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void InspectorTableView::startCustomPropertyAddition()
{
    if (!m_inspector || !customPropertyEditor())
        return;
    EditorDocument* doc = m_inspector->getDocument();
    if (!doc)
        return;
    CustomProperty definition;
    if (!customPropertyEditor()(definition, classIndexOf(m_inspector->getEditMethod())))
        return;
    for (;;) {
        QString error;
        if (doc->addCustomProperty(definition, error))
            break;
        // A refusal shows the document's reason and asks again, until a definition is accepted or
        // the user cancels. The retry passes -1 to keep the class: from the joint method the first
        // call gets 3, later ones -1.
        userInterface().showMessageBox(UserInterface::Warning, tr("Invalid settings"), error);
        // The dialog again, with the user's entries still in it.
        if (!customPropertyEditor()(definition, -1))
            return;
    }
    // Reached only once the document has taken the definition; a cancelled dialog leaves the rows
    // as they were and emits nothing.
    doc->updateScriptEngineIfNecessary();
    m_inspector->generateItemPropertyTree();
    emit customPropertyAdded();
    updatePropertyInspectorAfterChange();
}
