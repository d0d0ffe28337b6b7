/*
 * Loads a script file into an entry and derives the entry's name and tags from header lines in its
 * text. loadFile leaves name and tags alone, so refreshEmbeddedProperties has to follow it before
 * they match the new text. The stamp and the copy of the file's text are renewed together after a
 * read or a write, and the checks for outside changes and for unsaved differences compare against
 * them.
 */
#include "scripttools/ScriptLibraryEntry.h"

#include "app/Log.h"
#include "app/fileRead.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QRegularExpression headerLine(const QString& key)
{
    // Needs at least one character between the key and the line feed, so a bare "// Name:" line
    // does not match. The pattern is not anchored: a header behind other text on its line counts
    // too.
    QRegularExpression line(QStringLiteral("//\\s*") + QRegularExpression::escape(key) + QStringLiteral("[^\\n]+\\n"),
                            QRegularExpression::CaseInsensitiveOption);
    line.optimize();
    return line;
}

// The trimmed text behind the key on its first header line (found by the
// key's pattern); null without one.
QString headerValue(const QString& text, const QRegularExpression& line, const QString& key)
{
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        return QString();
    const QString found = match.captured(0);
    // In "// name:  Foo " the key is found at 3, the rest starts at 8, and trimming leaves "Foo".
    const int at = found.indexOf(key, 0, Qt::CaseInsensitive);
    return found.mid(at + key.size()).trimmed();
}

} // namespace

void ScriptLibraryEntry::findNameAndTagsInScriptFile(const QString& text, QString& name, QStringList& tags)
{
    // A library scan reads thousands of headers: the patterns are built once.
    static const QString nameKey = QStringLiteral("Name:");
    static const QString tagsKey = QStringLiteral("Tags:");
    static const QRegularExpression nameLine = headerLine(nameKey);
    static const QRegularExpression tagsLine = headerLine(tagsKey);
    name = headerValue(text, nameLine, nameKey);
    tags.clear();
    const QString tagText = headerValue(text, tagsLine, tagsKey);
    // "a,, b" gives the two tags "a" and "b".
    for (const QString& part : tagText.split(QLatin1Char(','), Qt::SkipEmptyParts))
        tags.append(part.trimmed());
}

QString ScriptLibraryEntry::name() const
{
    return m_dirty ? QStringLiteral("* ") + plainName() : plainName();
}

QString ScriptLibraryEntry::plainName() const
{
    QString shown = m_name;
    if (shown.isEmpty())
        shown = QFileInfo(m_file).fileName();
    if (shown.isEmpty())
        shown = m_tmpName;
    return shown;
}

bool ScriptLibraryEntry::loadFile()
{
    m_dirty = false;
    // Taken before the read: a write in between then errs toward asking.
    const FileStamp stamp = FileStamp::of(m_file);
    QByteArray bytes;
    QString refusal;
    const FileRefusal refused = readRegularFile(m_file, g_maxScriptFileBytes, bytes, refusal);
    if (refused == FileRefusal::Missing) {
        g_log.log(LL_ERROR, QCoreApplication::translate("ScriptLibrary", "Could not find file: '%1'").arg(m_file));
        return false;
    }
    if (refused != FileRefusal::None) {
        g_log.log(LL_ERROR, refusal);
        return false;
    }
    // Cut before decoding, so nothing behind the NUL enters the text.
    const int end = bytes.indexOf('\0');
    m_text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    m_fileText = m_text;
    // Reached on success alone: a failed read keeps the old stamp beside the old text it belongs
    // to.
    m_stamp = stamp;
    return true;
}

QString ScriptLibraryEntry::textToWrite() const
{
    // For "ab", NUL, "cd" this returns "ab", while the entry's own text keeps all five characters.
    const int end = m_text.indexOf(QChar(0));
    return end < 0 ? m_text : m_text.left(end);
}

void ScriptLibraryEntry::rememberWrittenFile()
{
    // Stamps the path the entry holds now, so after saving under another name setFile must come
    // first.
    m_stamp = FileStamp::of(m_file);
    m_fileText = textToWrite();
}

void ScriptLibraryEntry::refreshEmbeddedProperties()
{
    refreshEmbeddedProperties(m_file.isEmpty() ? QDateTime() : QFileInfo(m_file).lastModified());
}

void ScriptLibraryEntry::refreshEmbeddedProperties(const QDateTime& fileTime)
{
    m_fileTime = fileTime;
    // Overwrites both fields, so values from setName and setTags last until the next refresh.
    findNameAndTagsInScriptFile(m_text, m_name, m_tags);
}
