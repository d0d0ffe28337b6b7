#include "dialogs/SystemPathLineEdit.h"

#include "app/shippedFiles.h"
#include "document/EditorDocument.h"
#include "document/afterExportCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QToolTip>

SystemPathLineEdit::SystemPathLineEdit(QWidget* parent) : QLineEdit(parent) {}

QString SystemPathLineEdit::resolvedText() const
{
    const QString value = text();
    // Without a document only a plain folder can be resolved.
    if (!m_document && m_pathType != SPT_FOLDER)
        return value;
    switch (m_pathType) {
    case SPT_COMMAND: {
        const QStringList arguments = resolveSystemCommand(value, systemCommandMacros(m_document));
        return tr("Resolved command: %1").arg(arguments.join(QLatin1Char('\n')));
    }
    // The script library's folder: a relative one missing from the working
    // folder is the copy shipped beside the program.
    case SPT_FOLDER: return tr("Resolved directory: %1").arg(QDir(shippedPath(value)).absolutePath());
    case SPT_EXPORT_FOLDER:
        return tr("Resolved directory: %1").arg(resolveSystemCommandDirectory(value, systemCommandMacros(m_document)));
    case SPT_SCENE_RELATIVE_FILE: {
        const QString scene = m_document->getFilename();
        const QDir folder = QFileInfo(scene).isAbsolute() ? QFileInfo(scene).absoluteDir() : QDir::current();
        return tr("Resolved file: %1").arg(QDir::cleanPath(folder.absoluteFilePath(value)));
    }
    case SPT_IMAGE_FOLDER: return tr("Resolved directory: %1").arg(m_document->getRelativeImageBasePath(value));
    }
    return value;
}

bool SystemPathLineEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Paths come from outside: shown as text, never read as markup.
        const QString shown = QStringLiteral("<p style='white-space:pre'>%1</p>").arg(resolvedText().toHtmlEscaped());
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown, this);
        event->accept();
    }
    return QLineEdit::event(event);
}

void SystemPathLineEdit::focusInEvent(QFocusEvent* event)
{
    emit gotFocus();
    QLineEdit::focusInEvent(event);
}
