#include "scripting/scriptInclude.h"

#include "app/Log.h"
#include "app/fileRead.h"
#include "app/process.h"
#include "app/util.h"
#include "scripting/scriptNesting.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

std::string read_file_doc(QString basePath, std::string name, qint64 limit)
{
    const QString path = resolvedFilename(basePath, name);
    QByteArray bytes;
    QString message;
    switch (readRegularFile(path, limit, bytes, message)) {
    case FileRefusal::None:
        return bytes.toStdString();
    case FileRefusal::Missing:
    case FileRefusal::NotRegular:
        g_log.log(LL_WARNING, QObject::tr("File '%1' does not exist").arg(path));
        return std::string();
    default:
        g_log.log(LL_WARNING, message);
        return std::string();
    }
}

bool preprocessFileContents(QString basePath, QSet<QString>& includedFiles, QString& text)
{
    // The text came with a line feed put in front of its first line.
    if (!scriptNestingAcceptable(text, basePath, 0))
        return false;
    // A line feed, optional white space, #include, white space, a quoted name,
    // optional white space (blank lines too) and the last line feed.
    static const QRegularExpression includeLine(QStringLiteral("\\n\\s*#include\\s+\"[^\"]+\"\\s*\\n"));
    static const QRegularExpression quotedName(QStringLiteral("\"([^\"]+)\""));
    // One pass: the text is built as it is read, so that many include lines
    // cost no more than the text they make. Each match would check the whole
    // text's encoding again: it is made valid once.
    if (!text.isValidUtf16())
        text = QString::fromUtf8(text.toUtf8());
    QString result;
    int copied = 0;
    int from = 0;
    bool ok = true;
    for (;;) {
        const QRegularExpressionMatch match = includeLine.match(
            text, from, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!match.hasMatch())
            break;
        // A line's last line feed is also the next include line's first:
        // then the replacement's last line feed stands for it.
        if (match.capturedStart() < copied)
            result.chop(copied - match.capturedStart());
        else
            result += QStringRef(&text, copied, match.capturedStart() - copied);
        const QString name = quotedName.match(match.captured()).captured(1);
        const QString path = resolvedFilename(basePath, name.toStdString());
        if (!g_nonInteractive)
            g_log.log(LL_DEBUG, QStringLiteral("'%1' including '%2' in script preprocess").arg(basePath, path));
        if (!includedFiles.contains(path)) {
            includedFiles.insert(path);
            QString included = QLatin1Char('\n') + QString::fromUtf8(read_file_doc(basePath, name.toStdString()).c_str())
                               + QLatin1Char('\n');
            ok = preprocessFileContents(path, includedFiles, included) && ok;
            result += included;
        } else {
            result += QStringLiteral("\n\n");
            if (!g_nonInteractive)
                g_log.log(LL_WARNING, QObject::tr("Ignoring redundant inclusion of file '%1'").arg(path));
        }
        copied = match.capturedEnd();
        from = copied - 1;
    }
    if (copied == 0)
        return ok;
    result += QStringRef(&text, copied, text.size() - copied);
    text = result;
    return ok;
}
