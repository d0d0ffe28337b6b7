#ifndef RELEASENOTESITEMMODEL_H
#define RELEASENOTESITEMMODEL_H

#include <json/json.h>

#include <QAbstractItemModel>

#include <vector>

// What the notes table lays out, so that a reply of many or long notes shows
// at once: at most this many notes, each text at most this many lines and
// characters; what is left out is said in the last row or line.
constexpr int g_maxReleaseNotes = 100;
constexpr int g_maxReleaseNoteLines = 100;
constexpr int g_maxReleaseNoteCharacters = 10000;

// The release notes of a version-check reply as a flat, read-only table of
// version, category and details, each row coloured by its category.
class ReleaseNotesItemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct rnote
    {
        QString version = QStringLiteral("?");
        QString category = QStringLiteral("?");
        QString details = QStringLiteral("?");
        QString date = QStringLiteral("?");
        int category_id = 0;
    };

    using QAbstractItemModel::QAbstractItemModel;
    ~ReleaseNotesItemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void clear();
    // The notes of the reply's "notes" array up to its end or its first
    // element that is not an object; a member that is missing, null or of
    // another type keeps the note's default. Past the bounds above, a last
    // row or line says how much was left out.
    void setupDataFromJson(Json::Value root);
    // The list tags of a details text as plain lines.
    static void processHTML(QString& text);

    const std::vector<rnote>& notes() const { return m_notes; }

private:
    std::vector<rnote> m_notes;
};

#endif
