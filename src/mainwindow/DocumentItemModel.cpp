/*
 * Presents the document's item tree to Qt's views as a one-column list whose rows can be ticked
 * and renamed. Each index carries a pointer to its tree node, and the navigation methods walk
 * those nodes directly. Names and item validity go through rowItem, which caches the document's
 * answers until its names revision moves or the model is reset. Since indexes and cache both refer
 * to a snapshot, a change of the tree has to be wrapped in a reset. Edits are passed to the editor
 * view, and setData stores nothing itself.
 */
#include "mainwindow/DocumentItemModel.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QBrush>
#include <QFontMetrics>
#include <QIcon>

#include <cassert>
#include <set>

void DocumentItemModel::setDocumentView(DocumentView* view)
{
    // Both pointers change inside the reset, so no view keeps an index into the former tree. A
    // view that is not an EditorView leaves m_editorView null, and the model then reports no rows
    // and no columns.
    beginResetModel();
    m_view = view;
    m_editorView = qobject_cast<EditorView*>(view);
    endResetModel();
}

// Looked up at each call, so the result follows the view's current list type; null without an
// editor view or document.
MetaItemTreeNode* DocumentItemModel::root() const
{
    EditorView* view = editorView();
    if (!view || !view->getDocument())
        return nullptr;
    const int type = view->getItemListType();
    EditorDocument* doc = view->getDocument();
    return type == 6 ? doc->getAllItemsTreeRoot() : doc->getItemTreeRoot(MetaItem::type(type));
}

// An invalid index stands for the invisible root, as is usual in Qt models; the result can
// therefore be null.
MetaItemTreeNode* DocumentItemModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<MetaItemTreeNode*>(index.internalPointer()) : root();
}

QModelIndex DocumentItemModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, so negative or too large
    // values stop here.
    if (!editorView() || !hasIndex(row, column, parent))
        return QModelIndex();
    MetaItemTreeNode* node = nodeOf(parent);
    if (!node || !node->child(row))
        return QModelIndex();
    return createIndex(row, column, node->child(row));
}

QModelIndex DocumentItemModel::parent(const QModelIndex& child) const
{
    if (!editorView() || !child.isValid())
        return QModelIndex();
    MetaItemTreeNode* parent = static_cast<MetaItemTreeNode*>(child.internalPointer())->parent;
    // Top-level rows hang under the root, which has no index of its own, so their parent is the
    // invalid index.
    if (!parent || parent == root())
        return QModelIndex();
    return createIndex(parent->row, 0, parent);
}

QModelIndex DocumentItemModel::indexOfNode(MetaItemTreeNode* node, int column) const
{
    // Only a root has no parent node, so this yields the same invalid index that parent() gives
    // for it.
    if (!node || !node->parent || column != 0)
        return QModelIndex();
    return createIndex(node->row, column, node);
}

unsigned long DocumentItemModel::rowNamesRevision() const
{
    EditorView* view = editorView();
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    return doc ? doc->itemNamesRevision() : 0;
}

// Returns a row's cached item and name, asking the document only the first time. The reference
// holds until the next call at most, as that may clear or resize the vector.
const DocumentItemModel::RowItem& DocumentItemModel::rowItem(const MetaItemTreeNode* node,
                                                            const EditorDocument& doc) const
{
    const unsigned long revision = doc.itemNamesRevision();
    if (&doc != m_rowItemsDocument || revision != m_rowItemsRevision) {
        m_rowItems.clear();
        m_rowItemsDocument = &doc;
        m_rowItemsRevision = revision;
    }
    assert(node->number >= 0);
    // Grows on demand: node number 7 with an empty vector makes eight entries, seven of them still
    // unknown.
    if (size_t(node->number) >= m_rowItems.size())
        m_rowItems.resize(size_t(node->number) + 1);
    RowItem& row = m_rowItems[size_t(node->number)];
    if (row.known)
        return row;
    // Set before the check, so a row whose item fails it is remembered too, with a null item and
    // an empty name.
    row.known = true;
    // Asked by the node's kind, the document looks in one registry and no
    // item is followed.
    if (node->item && doc.validateMetaItem(node->item, node->kind)) {
        row.item = node->item;
        // A copy of its own, made as the rows are first asked for, keeps the
        // names the sort compares near each other in memory: the document's
        // lie wherever their items were made, and on long lists reading them
        // missed the cache at nearly every comparison.
        const QString name = doc.getNameOfItem(node->item, node->kind);
        row.name = QString(name.constData(), name.size());
    }
    return row;
}

// Runs as part of Qt's model reset. With the document pointer null, the next rowItem call starts
// afresh even if the document and its revision are unchanged.
void DocumentItemModel::resetInternalData()
{
    m_rowItems.clear();
    m_rowItemsDocument = nullptr;
}

int DocumentItemModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, by Qt's convention for trees.
    if (!editorView() || parent.column() > 0)
        return 0;
    MetaItemTreeNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int DocumentItemModel::columnCount(const QModelIndex&) const
{
    return editorView() ? 1 : 0;
}

QVariant DocumentItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    EditorView* view = editorView();
    if (!view)
        return QStringLiteral("-");
    static const char* const s_headers[] = {QT_TR_NOOP("Bodies"), QT_TR_NOOP("Fixtures"), QT_TR_NOOP("Joints"),
                                            QT_TR_NOOP("Images"), QT_TR_NOOP("Samplers"), QT_TR_NOOP("Objects"),
                                            QT_TR_NOOP("All")};
    const int type = view->getItemListType();
    // The type indexes the seven headers directly: 2 gives "Joints", 6 gives "All".
    assert(type >= 0 && type <= 6 && "DocumentItemModel: list mode out of range");
    return tr(s_headers[type]);
}

Qt::ItemFlags DocumentItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !viewHost().canEditItemSelectionNow())
        return Qt::NoItemFlags;
    // ItemIsSelectable is left out: selection in the scene shows as the tick and the background
    // colour, not as Qt's own selection.
    return Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QVariant DocumentItemModel::data(const QModelIndex& index, int role) const
{
    // A wholesale change of the items that did not reset the models first.
    assert(!m_resetting && "item list asked for data inside a models reset");
    // With asserts compiled out, an empty value is returned before the node is touched, since it
    // may already be gone during a reset.
    if (m_resetting || !index.isValid())
        return QVariant();
    EditorView* view = editorView();
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    const MetaItemTreeNode* node = static_cast<MetaItemTreeNode*>(index.internalPointer());
    // Rows whose item is no longer the document's read as no item.
    static const RowItem s_noRow;
    const RowItem& row = doc ? rowItem(node, *doc) : s_noRow;
    MetaItem* item = row.item;
    const QString noView = QStringLiteral("Error - no editor view");
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        if (!view)
            return noView;
        // For a row without a valid item, the view supplies the text shown for a null item.
        return item ? row.name : view->getNameForItem(nullptr);
    case Qt::DecorationRole:
        return view ? view->getIconForItem(item) : QIcon(QStringLiteral(":/icons/question-white.png"));
    case Qt::ToolTipRole:
        return view ? view->getTooltipText(item) : noView;
    case Qt::WhatsThisRole:
        return tr("A list of items in the scene.");
    case Qt::FontRole:
        return g_mainWindow ? g_mainWindow->font() : QFont();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return QBrush(view && view->isItemSelected(item) ? QColor(QStringLiteral("#ededff")) : QColor(255, 255, 255));
    case Qt::ForegroundRole:
        return QBrush(viewHost().canEditItemSelectionNow() ? QColor(0, 0, 0) : QColor(192, 192, 192));
    case Qt::CheckStateRole:
        return view && view->isItemSelected(item) ? Qt::Checked : Qt::Unchecked;
    case Qt::SizeHintRole:
        // The height comes from the font alone, so rows are equally high whatever their names.
        return g_mainWindow ? QSize(100, QFontMetrics(g_mainWindow->font()).height()) : QSize();
    case Qt::UserRole:
        if (!view || !item)
            return QString();
        // Type 2 with ID 15 reads "2_15".
        return QStringLiteral("%1_%2").arg(int(item->itemType())).arg(quint64(view->getIdForItem(item)));
    case ItemPointerRole:
        return QVariant::fromValue<quint64>(quint64(quintptr(item)));
    default:
        g_log.log(LL_DEBUG, QStringLiteral("DocumentItemModel::data unhandled case: %1").arg(role));
        return 0;
    }
}

bool DocumentItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    EditorView* view = editorView();
    if (!view || !view->getDocument() || !index.isValid() || index.column() != 0)
        return false;
    MetaItem* item = static_cast<MetaItemTreeNode*>(index.internalPointer())->item;
    // The node may still name an item the document has dropped, so the pointer is checked before
    // anything is read through it.
    if (!item || !view->getDocument()->validateMetaItem(item))
        return false;
    if (role == Qt::CheckStateRole) {
        // The value passed in is not looked at: the tick flips the item's present selection.
        view->doItemSelectToggle(item);
        // Asked after the toggle, so only a tick that leaves the item selected switches the edit
        // method.
        if (g_changeEditMethodOnItemSelect && view->isItemSelected(item))
            view->setEditMethod(MetaItem::type(item->itemType()));
        return true;
    }
    // The rename's own result is returned, so a refused name reports false to the delegate.
    if (role == Qt::EditRole)
        return view->doItemNameChange(ItemSet<MetaItem>{item}, value.toString());
    return false;
}
