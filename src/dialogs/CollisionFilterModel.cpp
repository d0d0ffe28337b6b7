/*
 * Serves a table of 32 rows, one per collision bit: its name, and its state in the category and
 * mask bits of the selected fixtures. data() reads both through caches that are refilled when the
 * document or a global revision counter no longer matches the one they were filled for.
 * mousePress() toggles a bit: it works out the status without the cache, changes the document
 * between beginReset() and endReset(), then has the inspector updated. Columns 1 and 2 become
 * property ids 5 and 6 by adding 4, so the column order and the ids must stay in step.
 */
#include "dialogs/CollisionFilterModel.h"

#include "dialogs/panelLook.h"
#include "document/EditorDocument.h"
#include "items/MetaFixture.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QBrush>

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
    // Index 0 is for category bits, 1 for mask bits. The OR of the filters tells which bits some
    // fixture has, the AND which bits all have. With filters 01 and 11 the OR is 11 and the AND
    // 01, so bit 0 is set on all and bit 1 on some. The AND starts with every bit on, so that the
    // first fixture's bits pass unchanged.
    unsigned int some[2] = {0, 0};
    unsigned int all[2] = {~0u, ~0u};
    for (MetaItem* item : doc->getSelectedItems(MetaItem::MIT_FIXTURE)) {
        // Cheaper than a cast through the meta-object on every fixture.
        if (item->itemType() != MetaItem::MIT_FIXTURE)
            continue;
        const b2Filter filter = static_cast<const MetaFixture*>(item)->getFilterData();
        some[0] |= filter.categoryBits;
        all[0] &= filter.categoryBits;
        some[1] |= filter.maskBits;
        all[1] &= filter.maskBits;
    }
    for (int field = 0; field < 2; field++) {
        for (unsigned int bit = 0; bit < 32; bit++) {
            const unsigned int mask = 1u << bit;
            // The OR is tested first: with no fixtures the AND still has every bit on, and would
            // report them all as set.
            out[field * 32 + bit] = !(some[field] & mask) ? 0 : (all[field] & mask) ? 1 : 2;
        }
    }
}

// The cells' values that never change, built once rather than on each ask.
const QBrush& statusBackground(int status)
{
    // Indexed by status, so the order must be not set, set, mixed.
    static const QBrush s_brushes[] = {QBrush(QColor(255, 255, 255)), QBrush(QColor(0x35, 0x35, 0x70)),
                                       QBrush(QColor(0x99, 0x99, 0xb4))};
    return s_brushes[status];
}

// Bitplanes 1 to 16 greenish, 17 to 32 bluish, alternating by row.
const QBrush& nameBackground(int row)
{
    static const QBrush s_brushes[2][2] = {
        {QBrush(alternatingRowColour(QColor("#f4fff4"), 0)), QBrush(alternatingRowColour(QColor("#f4fff4"), 1))},
        {QBrush(alternatingRowColour(QColor("#f4f4ff"), 0)), QBrush(alternatingRowColour(QColor("#f4f4ff"), 1))}};
    return s_brushes[row < 16 ? 0 : 1][row % 2];
}

const QString& nameTip(int row)
{
    // Filled on the first call. The shifted 1 is unsigned, so that row 31 gives 2147483648, which
    // a signed int cannot hold.
    static const std::array<QString, 32> s_tips = [] {
        std::array<QString, 32> tips;
        for (int bit = 0; bit < 32; bit++)
            tips[bit] = QStringLiteral("2^%1 = %2").arg(bit).arg(1u << (unsigned int)bit);
        return tips;
    }();
    return s_tips[row];
}
} // namespace

int bitStatus(EditorView* view, int bit, int propertyId)
{
    EditorDocument* doc = view ? view->getDocument() : nullptr;
    if (!doc || (propertyId != s_categoryId && propertyId != s_maskId))
        return 0;
    // Wraps the bit into 0 to 31, since shifting by 32 or more is undefined: 33 becomes 1.
    const unsigned int mask = 1u << ((unsigned int)bit % 32);
    bool with = false;
    bool without = false;
    // A copy: the set may change while the caller paints.
    const ItemSet<MetaItem> fixtures = doc->getSelectedItems(MetaItem::MIT_FIXTURE);
    for (MetaItem* item : fixtures) {
        const MetaFixture* fixture = qobject_cast<MetaFixture*>(item);
        if (!fixture)
            continue;
        const b2Filter filter = fixture->getFilterData();
        const unsigned int bits = propertyId == s_categoryId ? filter.categoryBits : filter.maskBits;
        (bits & mask ? with : without) = true;
        // Once both kinds are found, no further fixture can change the answer.
        if (with && without)
            return 2;
    }
    return with ? 1 : 0;
}

void CollisionFilterModel::setDocumentView(DocumentView* view)
{
    beginResetModel();
    // Null for a view of another kind, which leaves the model with no rows and no columns.
    m_editorView = qobject_cast<EditorView*>(view);
    m_statusKnown = false;
    m_namesKnown = false;
    endResetModel();
}

EditorView* CollisionFilterModel::getEditorView() const
{
    return m_editorView;
}

void CollisionFilterModel::dropCachedData()
{
    m_statusKnown = false;
}

int CollisionFilterModel::cachedStatus(EditorDocument* doc, int bit, int propertyId) const
{
    // The checks keep the index at the end within the 64 statuses.
    if (bit < 0 || bit > 31 || (propertyId != s_categoryId && propertyId != s_maskId))
        return 0;
    // Read before the walk: a change during it leaves the statuses stale.
    const unsigned int revision = g_fixtureFilterRevision;
    // One stale cell refills all 64 statuses, so the other cells of the same paint are plain
    // lookups.
    if (!m_statusKnown || doc != m_statusDocument || revision != m_statusRevision) {
        allStatuses(doc, m_status.data());
        m_statusKnown = true;
        m_statusDocument = doc;
        m_statusRevision = revision;
        m_statusTips = {tr("Not set"), tr("Set"), tr("(multiple)")};
    }
    // Category statuses take places 0 to 31 and mask statuses 32 to 63, so mask bit 3 is at 35.
    return m_status[(propertyId == s_categoryId ? 0 : 32) + bit];
}

// The bit must be 0 to 31, as it indexes the array unchecked; data() passes the row of a valid
// index.
const QString& CollisionFilterModel::cachedName(EditorDocument* doc, int bit) const
{
    const unsigned int revision = g_collisionBitplaneNamesRevision;
    if (!m_namesKnown || doc != m_namesDocument || revision != m_namesRevision) {
        for (int i = 0; i < 32; i++)
            m_names[i] = doc->getCollisionBitplaneName(i);
        m_namesKnown = true;
        m_namesDocument = doc;
        m_namesRevision = revision;
    }
    return m_names[bit];
}

QModelIndex CollisionFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex() asks rowCount() and columnCount(), so a bit cell gets no valid index while its
    // column is not there.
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
    EditorDocument* doc = m_editorView ? m_editorView->getDocument() : nullptr;
    if (!index.isValid() || !doc)
        return QVariant();
    const int row = index.row();
    const bool name = index.column() == 0;
    // Put off in a lambda, so that roles which need no status, such as the texts, never start a
    // walk of the selection.
    auto status = [&] { return cachedStatus(doc, row, index.column() + 4); };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        // Bit cells have no text: their state shows in the background colour and the tooltip.
        return name ? cachedName(doc, row) : QString();
    case Qt::ToolTipRole: {
        if (name)
            return nameTip(row);
        // Before the texts are read: working out the statuses translates them.
        const int tip = status();
        return m_statusTips[tip];
    }
    case Qt::BackgroundRole:
        return name ? nameBackground(row) : statusBackground(status());
    case Qt::ForegroundRole: {
        static const QBrush s_black(Qt::black);
        return s_black;
    }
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
    // Names are all that can be edited here; bits change through mousePress().
    if (!view || !view->getDocument() || !index.isValid() || index.column() != 0)
        return false;
    view->getDocument()->setCollisionBitplaneName(index.row(), value.toString());
    // Makes the views ask for the name again; cachedName() then reads the names anew if their
    // revision has moved.
    emit dataChanged(index, index);
    return true;
}

QVariant CollisionFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section <= 2) {
        if (role == Qt::DisplayRole) {
            // QT_TR_NOOP only marks the texts for translation; tr() looks them up on each call.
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
    // The row header comes from the base class, which numbers the rows from 1.
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool CollisionFilterModel::mousePress(int row, int column)
{
    EditorView* view = getEditorView();
    // The check against columnCount() turns a press away while the bit columns are not there, as
    // outside fixture mode.
    if (!view || !view->getDocument() || !isBitCell(row, column) || column >= columnCount()
        || !view->canEditItemPropertiesNow())
        return false;
    const int propertyId = column + 4;
    // Taken before the change, as it decides the direction. Only status 0 sets the bit, so a bit
    // that some fixtures have needs two presses to be set on all: the first clears it, the second
    // sets it.
    const int status = bitStatus(view, row, propertyId);
    beginReset();
    view->getDocument()->setBitForSelectedFixtures(row, status == 0, propertyId);
    endReset();
    viewHost().updateInspectorDataChanged();
    return true;
}
