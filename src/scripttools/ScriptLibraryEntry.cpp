#include "scripttools/ScriptLibraryEntry.h"

#include <QRegularExpression>

namespace {

// The trimmed text behind the key on its first header line; null without one.
QString headerValue(const QString& text, const QString& key)
{
    const QRegularExpression line(QStringLiteral("//\\s*") + QRegularExpression::escape(key)
                                      + QStringLiteral("[^\\n]+\\n"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        return QString();
    const QString found = match.captured(0);
    const int at = found.indexOf(key, 0, Qt::CaseInsensitive);
    return found.mid(at + key.size()).trimmed();
}

} // namespace

void ScriptLibraryEntry::findNameAndTagsInScriptFile(const QString& text, QString& name, QStringList& tags)
{
    name = headerValue(text, QStringLiteral("Name:"));
    tags.clear();
    const QString tagText = headerValue(text, QStringLiteral("Tags:"));
    for (const QString& part : tagText.split(QLatin1Char(','), Qt::SkipEmptyParts))
        tags.append(part.trimmed());
}
