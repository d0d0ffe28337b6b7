#ifndef SCRIPTLIBRARYENTRY_H
#define SCRIPTLIBRARYENTRY_H

#include "app/fileStamp.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// One script of the library: its file (empty until an untitled script is
// saved), its text with unsaved edits, and the name and tags of its header.
class ScriptLibraryEntry
{
public:
    explicit ScriptLibraryEntry(const QString& file = QString()) : m_file(file) {}

    const QString& file() const { return m_file; }
    const QString& text() const { return m_text; }
    // The text as a file holds it: up to its first NUL, as it reads back.
    QString textToWrite() const;
    bool dirty() const { return m_dirty; }
    // Whether the text is other than what the file held when kelp last read
    // or wrote it (than nothing, for a script without a file).
    bool textDiffersFromFile() const { return m_text != m_fileText; }
    const QStringList& tags() const { return m_tags; }
    const QDateTime& fileLastModified() const { return m_fileTime; }
    // Whether another writer replaced the file since kelp last read or
    // wrote it (fileChangedSince).
    bool fileChangedOnDisk() const { return fileChangedSince(m_file, m_stamp); }

    void setFile(const QString& file) { m_file = file; }
    void setName(const QString& name) { m_name = name; }
    void setTmpName(const QString& name) { m_tmpName = name; }
    void setText(const QString& text) { m_text = text; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    void setTags(const QStringList& tags) { m_tags = tags; }
    // After the text was written to the file.
    void rememberWrittenFile();

    // The header name, else the file name, else the untitled name; "* " in
    // front while there are unsaved edits.
    QString name() const;
    // The same without the unsaved-edits mark, for names kept beyond the edit.
    QString plainName() const;

    // Reads the file into the text, up to the first NUL byte, and remembers
    // its stamp. The dirty flag is cleared whatever happens; on failure the
    // text stays and false comes back.
    bool loadFile();

    // Stores the file's modification time and the name and tags of the text.
    void refreshEmbeddedProperties();
    // The same with the modification time the caller looked up; a scan has
    // it from its listing, and a time from before the read only errs toward
    // reading again.
    void refreshEmbeddedProperties(const QDateTime& fileTime);

    // The values of the first "// Name:" and "// Tags:" header lines of a
    // script text (any letter case, blanks allowed after the slashes, the
    // line ended by a line feed); empty when the text has none. Tags are
    // split at commas, empty parts dropped, each part trimmed.
    static void findNameAndTagsInScriptFile(const QString& text, QString& name, QStringList& tags);

private:
    QString m_file;
    QString m_name;
    QStringList m_tags;
    QString m_text;
    QString m_fileText;
    QDateTime m_fileTime;
    // What kelp last read or wrote of the file.
    FileStamp m_stamp;
    bool m_dirty = false;
    QString m_tmpName;
};

#endif
