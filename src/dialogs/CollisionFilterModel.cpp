#include "dialogs/CollisionFilterModel.h"

#include "dialogs/panelLook.h"
#include "document/EditorDocument.h"
#include "items/MetaFixture.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QBrush>
#include <QTimer>
#include <QUndoStack>

namespace {
const int s_categoryId = 5;
const int s_maskId = 6;

bool isBitCell(int row, int column)
{
    return row >= 0 && row < 32 && (column == 1 || column == 2);
}

// The statuses of all 64 bits, category bits first, in one walk of the
// selected fixtures.
void allStatuses(EditorDocument* doc, unsigned char* out)
{
    unsigned int some[2] = {0, 0};
    unsigned int all[2] = {~0u, ~0u};
    for (MetaItem* item : doc->getSelectedItems(MetaItem::MIT_FIXTURE)) {
        const MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture)
            continue;
        const b2Filter filter = fixture->getFilterData();
        some[0] |= filter.categoryBits;
        all[0] &= filter.categoryBits;
        some[1] |= filter.maskBits;
        all[1] &= filter.maskBits;
    }
    for (int field = 0; field < 2; field++) {
        for (unsigned int bit = 0; bit < 32; bit++) {
            const unsigned int mask = 1u << bit;
            out[field * 32 + bit] = !(some[field] & mask) ? 0 : (all[field] & mask) ? 1 : 2;
        }
    }
}
} // namespace

int bitStatus(EditorView* view, int bit, int propertyId)
{
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    if (!doc || (propertyId != s_categoryId && propertyId != s_maskId))
        return 0;
    const unsigned int mask = 1u << ((unsigned int)bit % 32);
    bool with = false;
    bool without = false;
    // A copy: the set may change while the caller paints.
    const std::set<MetaItem*> fixtures = doc->getSelectedItems(MetaItem::MIT_FIXTURE);
    for (MetaItem* item : fixtures) {
        const MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture)
            continue;
        const b2Filter filter = fixture->getFilterData();
        const unsigned int bits = propertyId == s_categoryId ? filter.categoryBits : filter.maskBits;
        (bits & mask ? with : without) = true;
        if (with && without)
            return 2;
    }
    return with ? 1 : 0;
}

void CollisionFilterModel::setDocumentView(DocumentView* view)
{
    beginResetModel();
    m_view = view;
    m_statusKnown = false;
    endResetModel();
}

EditorView* CollisionFilterModel::getEditorView() const
{
    return qobject_cast<EditorView*>(m_view);
}

void CollisionFilterModel::beginReset()
{
    if (m_resetDepth++ == 0)
        beginResetModel();
}

void CollisionFilterModel::endReset()
{
    if (m_resetDepth == 0)
        return;
    if (--m_resetDepth == 0) {
        m_statusKnown = false;
        endResetModel();
    }
}

int CollisionFilterModel::cachedStatus(int bit, int propertyId) const
{
    EditorView* view = getEditorView();
    if (!view || !view->getDocument() || bit < 0 || bit > 31 || (propertyId != s_categoryId && propertyId != s_maskId))
        return 0;
    EditorDocument* doc = view->getDocument();
    // Undo, redo and selection changes that came without a reset.
    const std::array<int, 3> key = {doc->getUndoStack()->index(), doc->getUndoStack()->count(),
                                     doc->getSelectedFixtureCount()};
    if (!m_statusKnown || key != m_statusKey) {
        allStatuses(doc, m_status.data());
        m_statusKnown = true;
        m_statusKey = key;
        // Good for the paint that asked: whatever changes the filters runs
        // after it, from the event loop.
        QTimer::singleShot(0, this, [this] { m_statusKnown = false; });
    }
    return m_status[(propertyId == s_categoryId ? 0 : 32) + bit];
}

QModelIndex CollisionFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex CollisionFilterModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CollisionFilterModel::rowCount(const QModelIndex& parent) const
{
    return getEditorView() && !parent.isValid() ? 32 : 0;
}

int CollisionFilterModel::columnCount(const QModelIndex& parent) const
{
    EditorView* view = getEditorView();
    if (!view || parent.isValid())
        return 0;
    return view->getEditMethod() == EM_FIXTURE && view->haveSelection() ? 3 : 1;
}

Qt::ItemFlags CollisionFilterModel::flags(const QModelIndex& index) const
{
    EditorView* view = getEditorView();
    if (!index.isValid() || !view || !view->canEditItemPropertiesNow())
        return Qt::NoItemFlags;
    // Bit cells take no selection and open no editor: a press toggles them.
    return index.column() == 0 ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant CollisionFilterModel::data(const QModelIndex& index, int role) const
{
    EditorView* view = getEditorView();
    if (!index.isValid() || !view || !view->getDocument())
        return QVariant();
    const int row = index.row();
    const bool name = index.column() == 0;
    auto status = [&] { return cachedStatus(row, index.column() + 4); };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        return name ? view->getDocument()->getCollisionBitplaneName(row) : QString();
    case Qt::ToolTipRole:
        if (name)
            return QStringLiteral("2^%1 = %2").arg(row).arg(1u << (unsigned int)row);
        switch (status()) {
        case 0: return tr("Not set");
        case 1: return tr("Set");
        default: return tr("(multiple)");
        }
    case Qt::BackgroundRole:
        if (name)
            return QBrush(alternatingRowColour(QColor(row < 16 ? "#f4fff4" : "#f4f4ff"), index));
        switch (status()) {
        case 0: return QBrush(QColor(255, 255, 255));
        case 1: return QBrush(QColor(0x35, 0x35, 0x70));
        default: return QBrush(QColor(0x99, 0x99, 0xb4));
        }
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::CheckStateRole:
        return QVariant();
    default:
        if (isCommonPanelRole(role))
            return commonPanelData(role);
        logUnhandledRole("CollisionFilterModel", role);
        return QVariant();
    }
}

bool CollisionFilterModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    EditorView* view = getEditorView();
    if (!view || !view->getDocument() || !index.isValid() || index.column() != 0)
        return false;
    view->getDocument()->setCollisionBitplaneName(index.row(), value.toString());
    emit dataChanged(index, index);
    return true;
}

QVariant CollisionFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section <= 2) {
        if (role == Qt::DisplayRole) {
            const char* const headers[] = {QT_TR_NOOP("Bitplane"), QT_TR_NOOP("Category"), QT_TR_NOOP("Mask")};
            return tr(headers[section]);
        }
        if (role == Qt::ToolTipRole) {
            const char* const tips[] = {
                QT_TR_NOOP("A name for each collision bitplane. These apply to the whole scene, not to any "
                           "individual fixture.<br>"),
                QT_TR_NOOP("The bits for the category.<br>"), QT_TR_NOOP("The bits for the mask.<br>")};
            return tr(tips[section]);
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool CollisionFilterModel::mousePress(int row, int column)
{
    EditorView* view = getEditorView();
    if (!view || !view->getDocument() || !isBitCell(row, column) || column >= columnCount()
        || !view->canEditItemPropertiesNow())
        return false;
    const int propertyId = column + 4;
    const int status = bitStatus(view, row, propertyId);
    beginReset();
    view->getDocument()->setBitForSelectedFixtures(row, status == 0, propertyId);
    endReset();
    viewHost().updateInspectorDataChanged();
    return true;
}
