/*
 * Reads a script file within a size limit and expands its includes; either step can fail the call.
 */
#include "scripttools/scriptFileText.h"

#include "app/Log.h"
#include "app/fileRead.h"
#include "scripting/scriptInclude.h"

#include <QFileInfo>
#include <QSet>

bool scriptFileText(const QString& path, QString& text)
{
    QByteArray bytes;
    QString refusal;
    if (readRegularFile(path, g_maxScriptFileBytes, bytes, refusal) != FileRefusal::None) {
        g_log.log(LL_ERROR, refusal);
        return false;
    }
    // From here on text is overwritten, even if the expansion then fails.
    text = QStringLiteral("\n") + QString::fromUtf8(bytes);
    QSet<QString> included;
    return preprocessFileContents(QFileInfo(path).absoluteFilePath(), included, text);
}
