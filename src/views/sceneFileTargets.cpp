#include "views/sceneFileTargets.h"

#include "app/UserInterface.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "views/DocumentView.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

bool namesSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

EditorDocument* otherSceneOfFile(EditorDocument* doc, const QString& path)
{
    for (DocumentView* view : DocumentView::openViews()) {
        EditorDocument* other = view->getDocument();
        if (other && other != doc && namesSameFile(other->getRealFilename(), path))
            return other;
    }
    return nullptr;
}

bool refusedAsOtherScenesFile(QWidget* parent, EditorDocument* doc, const QString& path)
{
    EditorDocument* other = otherSceneOfFile(doc, path);
    if (!other)
        return false;
    QMessageBox::warning(parent, QMessageBox::tr("File of an open scene"),
                         QMessageBox::tr("'%1' is the file of the scene open in the tab '%2'.\n\n"
                                         "Close that scene first, or choose another name.")
                             .arg(QDir::toNativeSeparators(path), QFileInfo(other->getRealFilename()).fileName()));
    return true;
}

QString completedSaveName(QWidget* parent, const QString& title, const QString& answer, const QString& suffix)
{
    const QString completed = withDefaultSuffix(answer, suffix);
    if (completed == answer || !QFileInfo::exists(completed))
        return completed;
    const auto reply = QMessageBox::warning(
        parent, title,
        QMessageBox::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(completed).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return reply == QMessageBox::Yes ? completed : QString();
}

void showWriteFailure(const QString& title, const QString& path, const QString& failure)
{
    const QString reason = !failure.isEmpty()
                               ? failure
                               : QMessageBox::tr("Nothing was written to '%1'; the message log says why.")
                                     .arg(QDir::toNativeSeparators(path));
    // The title leads the text too: not every desktop shows a box's title.
    userInterface().showMessageBox(UserInterface::Critical, title, title + QStringLiteral(".\n\n") + reason);
}
