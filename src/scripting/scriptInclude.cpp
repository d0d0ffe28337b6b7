#include "scripting/scriptInclude.h"

#include "app/Log.h"
#include "app/process.h"
#include "app/util.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

std::string read_file_doc(QString basePath, std::string name)
{
    const QString path = resolvedFilename(basePath, name);
    if (!QFileInfo(path).isFile()) {
        g_log.log(LL_WARNING, QObject::tr("File '%1' does not exist").arg(path));
        return std::string();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        g_log.log(LL_WARNING, QObject::tr("Could not open file '%1' for reading").arg(path));
        return std::string();
    }
    // readAll gives nothing for what a QByteArray cannot hold (2 GiB), and
    // the text is copied twice more on its way into a script.
    if (file.size() > g_maxReadFileBytes) {
        g_log.log(LL_WARNING, QObject::tr("File '%1' is too large to read (%2 bytes, at most %3)")
                                  .arg(path, QString::number(file.size()), QString::number(g_maxReadFileBytes)));
        return std::string();
    }
    return file.readAll().toStdString();
}

void preprocessFileContents(QString basePath, QStringList& includedFiles, QString& text)
{
    // A line feed, optional white space, #include, white space, a quoted name,
    // optional white space (blank lines too) and the last line feed.
    static const QRegularExpression includeLine(QStringLiteral("\\n\\s*#include\\s+\"[^\"]+\"\\s*\\n"));
    static const QRegularExpression quotedName(QStringLiteral("\"([^\"]+)\""));
    for (;;) {
        const QRegularExpressionMatch match = includeLine.match(text);
        if (!match.hasMatch())
            return;
        const QString name = quotedName.match(match.captured()).captured(1);
        const QString path = resolvedFilename(basePath, name.toStdString());
        if (!g_nonInteractive)
            g_log.log(LL_DEBUG, QStringLiteral("'%1' including '%2' in script preprocess").arg(basePath, path));
        QString replacement;
        if (!includedFiles.contains(path)) {
            includedFiles.append(path);
            QString included = QString::fromUtf8(read_file_doc(basePath, name.toStdString()).c_str());
            included = QStringLiteral("\n%1\n").arg(included);
            preprocessFileContents(path, includedFiles, included);
            replacement = included;
        } else {
            replacement = QStringLiteral("\n\n");
            if (!g_nonInteractive)
                g_log.log(LL_WARNING, QObject::tr("Ignoring redundant inclusion of file '%1'").arg(path));
        }
        text.replace(match.capturedStart(), match.capturedLength(), replacement);
    }
}
