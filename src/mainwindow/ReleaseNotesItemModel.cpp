/*
 * Reads a reply's notes into a vector once, in setupDataFromJson, and serves them to a view by row
 * and column from there. Each text has its list tags turned into lines before it is cut to the
 * bounds, so the line limit counts the lines those tags make. The vector changes only between
 * beginResetModel and endResetModel, which makes attached views drop their indexes and ask again.
 */
#include "mainwindow/ReleaseNotesItemModel.h"

#include "app/jsonread.h"

#include <QBrush>
#include <QColor>
#include <QSize>

ReleaseNotesItemModel::~ReleaseNotesItemModel() = default;

QModelIndex ReleaseNotesItemModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex goes by rowCount and columnCount, which are 0 under a valid parent, so no row gets
    // children.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ReleaseNotesItemModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int ReleaseNotesItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

int ReleaseNotesItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

static QColor categoryColor(int categoryId)
{
    switch (categoryId) {
    case 1: return QColor(QStringLiteral("#eff9ef"));
    case 2: return QColor(QStringLiteral("#cfcff9"));
    case 3: return QColor(QStringLiteral("#e5e5f9"));
    case 4: return QColor(QStringLiteral("#f9e0e0"));
    case 5: return QColor(QStringLiteral("#e8e8e8"));
    // White also serves a note without a usable category_id, whose id stays 0.
    default: return QColor(255, 255, 255);
    }
}

QVariant ReleaseNotesItemModel::data(const QModelIndex& index, int role) const
{
    // The vector is read without a bounds check below, so a stale or foreign index has to be
    // turned away here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const rnote& note = m_notes[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::StatusTipRole:
        return index.column() == 0 ? note.version : index.column() == 1 ? note.category : note.details;
    case Qt::TextAlignmentRole:
        return int(index.column() == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    case Qt::BackgroundRole:
        return QBrush(categoryColor(note.category_id));
    case Qt::SizeHintRole:
        if (index.column() == 0)
            return QSize(60, 22);
        if (index.column() == 1)
            return QSize(80, 22);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ReleaseNotesItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            switch (section) {
            case 0: return tr("Version");
            case 1: return tr("Category");
            case 2: return tr("Details");
            default: break;
            }
        } else if (role == Qt::SizeHintRole) {
            if (section == 0)
                return QSize(60, 22);
            if (section == 1)
                return QSize(80, 22);
        }
    }
    // The vertical header lands here as well and gets the base class's row numbers, starting at 1.
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags ReleaseNotesItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void ReleaseNotesItemModel::clear()
{
    beginResetModel();
    m_notes.clear();
    endResetModel();
}

// Only text is text: a number or a boolean keeps the default.
static void readText(const Json::Value& note, const char* key, QString& out)
{
    const Json::Value& value = jsonMember(note, key);
    if (value.isString())
        out = QString::fromStdString(value.asString());
}

// "(1 more line left out)", "(3 more lines left out)".
static QString leftOut(int count, const char* one, const char* many)
{
    return count == 1 ? ReleaseNotesItemModel::tr(one) : ReleaseNotesItemModel::tr(many).arg(count);
}

// The text cut to the bounds, with a last line saying what went.
static void boundText(QString& text)
{
    // lineEnd is the position of the line break that ends the last line kept; -1 lets the first
    // search start at 0. Were the limit 2, "a\nb\nc" would give 1 and then 3, leaving "c": the
    // text becomes "a\nb" and "(1 more line left out)".
    int lineEnd = -1;
    for (int line = 0; line < g_maxReleaseNoteLines && lineEnd < text.size(); ++line) {
        lineEnd = text.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (lineEnd < 0)
            lineEnd = text.size();
    }
    // The lines left, blank ones at the end not counted.
    const QStringRef left = lineEnd < text.size() ? text.midRef(lineEnd + 1) : QStringRef();
    int leftEnd = left.size();
    while (leftEnd > 0 && left.at(leftEnd - 1).isSpace())
        --leftEnd;
    // If only blank lines are left over, the text stays uncut, as nothing readable would be lost.
    if (leftEnd > 0) {
        const int rest = left.left(leftEnd).count(QLatin1Char('\n')) + 1;
        text.truncate(lineEnd);
        text += QLatin1Char('\n') + leftOut(rest, QT_TRANSLATE_NOOP("ReleaseNotesItemModel", "(1 more line left out)"),
                    QT_TRANSLATE_NOOP("ReleaseNotesItemModel", "(%1 more lines left out)"));
    }
    // Runs after the line limit, so the line added above counts here too. A text of 10003
    // characters keeps 10000 and gains "(3 more characters left out)", which itself goes past the
    // limit.
    if (text.size() > g_maxReleaseNoteCharacters) {
        const int rest = text.size() - g_maxReleaseNoteCharacters;
        text.truncate(g_maxReleaseNoteCharacters);
        text += QLatin1Char('\n') +
                leftOut(rest, QT_TRANSLATE_NOOP("ReleaseNotesItemModel", "(1 more character left out)"),
                    QT_TRANSLATE_NOOP("ReleaseNotesItemModel", "(%1 more characters left out)"));
    }
}

void ReleaseNotesItemModel::setupDataFromJson(Json::Value root)
{
    clear();
    beginResetModel();
    const Json::Value& notes = jsonMember(root, "notes");
    // There is no count to go by: the first element that is not an object ends the loop, and so
    // does the end of the array.
    for (Json::ArrayIndex i = 0;; ++i) {
        const Json::Value& element = jsonElement(notes, i);
        if (!element.isObject())
            break;
        if (m_notes.size() == size_t(g_maxReleaseNotes)) {
            // Counts on from the first note that has no room. With 103 notes, i is 100 and end
            // becomes 103, so row 101 says that 3 were left out.
            Json::ArrayIndex end = i;
            while (jsonElement(notes, end).isObject())
                ++end;
            rnote more;
            // Clears the "?" defaults, which would otherwise show beside the message.
            more.version = more.category = more.date = QString();
            more.details = leftOut(int(end - i), QT_TRANSLATE_NOOP("ReleaseNotesItemModel", "(1 more note left out)"),
                    QT_TRANSLATE_NOOP("ReleaseNotesItemModel", "(%1 more notes left out)"));
            m_notes.push_back(more);
            break;
        }
        rnote note;
        readText(element, "version", note.version);
        readText(element, "category", note.category);
        readText(element, "details", note.details);
        readText(element, "date", note.date);
        const Json::Value& id = jsonMember(element, "category_id");
        if (id.isInt())
            note.category_id = id.asInt();
        processHTML(note.details);
        for (QString* text : {&note.version, &note.category, &note.details})
            boundText(*text);
        m_notes.push_back(note);
    }
    endResetModel();
}

// Works on the exact lower-case tags; other markup stays as it is. "<ul><li>a</li></ul>" becomes
// two line breaks, four blanks, "a" and two line breaks.
void ReleaseNotesItemModel::processHTML(QString& text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("<ul>"), QLatin1String("\n"));
    text.replace(QLatin1String("</ul>"), QLatin1String("\n\n"));
    text.replace(QLatin1String("<li>"), QLatin1String("\n    "));
    text.replace(QLatin1String("</li>"), QString());
}
