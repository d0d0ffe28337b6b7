#ifndef ACTIONLOGFILE_H
#define ACTIONLOGFILE_H

#include <QFile>
#include <QString>

#include <functional>

// A document's action log file, kept open, and the entries of the undo step
// being recorded, held in memory until the step closes: a step of thousands
// of edits costs one folder check and one write.
//
// Invariants (one lock guards every log's state, since entries come from the
// GUI thread and from script worker threads):
// - Entries are held only while an undo macro is open (g_enableCommandMacro
//   above zero). An entry made outside any macro is written at once, and the
//   close of the outermost macro writes what every log holds (writeAllHeld),
//   so a crash loses at most the step in progress.
// - The held entries all belong to m_place: the log named from m_sceneName
//   and m_preference, the names in force when they were made. An entry made
//   under other names first writes what is held to the old log.
// - Each write checks the backups folder first (prepareFolder), creating it
//   when missing; with the preference folder missing the entries are dropped
//   with one WARNING each. It opens the log again when the open file is no
//   longer the one at its name (moved or deleted meanwhile).
// - Rotation and reset act on the real file: close() writes what is held and
//   closes the file first.
// Entries reach the file in the order made, as UTF-8, each followed by a line feed.
class ActionLogFile
{
public:
    // Where entries go.
    struct Place {
        QString folder; // the backups folder
        QString file;   // the log file
    };

    ActionLogFile();
    // Writes what is held.
    ~ActionLogFile();
    ActionLogFile(const ActionLogFile&) = delete;
    ActionLogFile& operator=(const ActionLogFile&) = delete;

    // Adds one entry. The names are made from the document's stored file
    // name (empty when untitled) and the backups folder preference: placeNow
    // is asked for them only when either differs from the last entry's.
    void append(const QString& text, const QString& sceneName, const QString& preference,
                const std::function<Place()>& placeNow);
    // Writes the held entries.
    void write();
    // Writes the held entries and closes the file.
    void close();

    // Writes what every log holds: when the outermost macro closes and at exit.
    static void writeAllHeld();

    // Makes sure the backups folder exists, creating it one level deep: a
    // scene whose own folder has gone does not get it re-created, and a
    // missing preference folder is not created (the caller reports it with
    // warnMissingPreferenceFolder). A folder not made gives the system's
    // reason in *reason when asked.
    enum FolderState { FolderReady, FolderNotMade, PreferenceFolderMissing };
    static FolderState prepareFolder(const QString& folder, const QString& preference, QString* reason = nullptr);
    static void warnMissingPreferenceFolder(const QString& preference);

private:
    void writeLocked();

    QString m_sceneName;
    QString m_preference;
    Place m_place;
    bool m_hasPlace = false;
    QString m_held;
    int m_heldCount = 0;
    QFile m_file;
};

#endif
