/*
 * Checks the path that a save or export is about to write, and puts refusals, questions and
 * failures to the user in message boxes. Both refusal checks look first among the files of the
 * open views, then among those of the scenes the document places, and stop at the first match, so
 * one call shows at most one box. Nothing here writes a file: callers act on the returned verdict
 * or name.
 */
#include "views/sceneFileTargets.h"

#include "app/UserInterface.h"
#include "app/sameFile.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/placedSceneFiles.h"
#include "views/DocumentView.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

EditorDocument* openSceneOfFile(const QString& path, const EditorDocument* except)
{
    for (DocumentView* view : DocumentView::openViews()) {
        EditorDocument* scene = view->getDocument();
        // A view may have no document, hence the null test. Skipping except lets a scene be saved
        // onto its own file, unless another open scene has that file too.
        if (scene && scene != except && namesSameFile(scene->getRealFilename(), path))
            return scene;
    }
    return nullptr;
}

namespace {

// The box of a write refused onto scene's file; true when there was one.
bool refusedOntoSceneOf(QWidget* parent, EditorDocument* writer, EditorDocument* scene, const QString& path)
{
    // openSceneOfFile answers null for no match, so its result can be passed straight in and the
    // verdict chained with ||.
    if (!scene)
        return false;
    // Both values go into one arg() call: with two chained calls, a "%2" inside the path would be
    // taken for the second place marker.
    const QString text = QMessageBox::tr("'%1' is the file of the scene open in the tab '%2'.")
                             .arg(QDir::toNativeSeparators(path), QFileInfo(scene->getRealFilename()).fileName());
    // Closing the scene being exported would leave nothing to export.
    const QString way = scene == writer ? QMessageBox::tr("Choose another name.")
                                        : QMessageBox::tr("Close that scene first, or choose another name.");
    QMessageBox::warning(parent, QMessageBox::tr("File of an open scene"), text + QStringLiteral("\n\n") + way);
    return true;
}

// The box of a write refused onto a scene doc places; true when there was one.
bool refusedAsPlacedScene(QWidget* parent, EditorDocument* doc, const QString& path)
{
    const QString placed = placedSceneFileAt(doc, path);
    if (placed.isEmpty())
        return false;
    const QString text =
        QMessageBox::tr("'%1' is the file of a scene that this scene places as an object: written over, the "
                        "object would place what is written instead.")
            .arg(QDir::toNativeSeparators(placed));
    QMessageBox::warning(parent, QMessageBox::tr("File of a placed scene"),
                         text + QStringLiteral("\n\n") + QMessageBox::tr("Choose another name."));
    return true;
}

} // namespace

bool refusedAsOtherScenesFile(QWidget* parent, EditorDocument* doc, const QString& path)
{
    return refusedOntoSceneOf(parent, doc, openSceneOfFile(path, doc), path)
           || refusedAsPlacedScene(parent, doc, path);
}

bool refusedAsScenesFile(QWidget* parent, EditorDocument* doc, const QString& path)
{
    // No exception is passed, so doc's own file matches as well; scene then equals writer and the
    // box suggests just another name.
    return refusedOntoSceneOf(parent, doc, openSceneOfFile(path), path) || refusedAsPlacedScene(parent, doc, path);
}

QString completedSaveName(QWidget* parent, const QString& title, const QString& answer, const QString& suffix,
                          bool typedNameAsked)
{
    const QString completed = withDefaultSuffix(answer, suffix);
    // With typedNameAsked, "a.kelp" comes back unchanged and is not asked about twice. "a" becomes
    // "a.kelp", a name the dialog did not ask about, so an existing file of that name leads to the
    // box below.
    if ((typedNameAsked && completed == answer) || !QFileInfo::exists(completed))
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
