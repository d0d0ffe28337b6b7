// The editor view's slots behind the inspector's cell editors that are no
// plain text (type boxes, file pickers, colours, names), the images dropped
// on the view, and the file names the save and export commands ask for.
// Every dialog goes through viewDialogs().
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/keptItemName.h"
#include "document/typeOfParts.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaSampler.h"
#include "views/DocumentCanvas.h"
#include "views/ViewDialogs.h"
#include "views/ViewHost.h"
#include "views/sceneFileTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// A host that offers no parent leaves the view itself as the parent, so a dialog opened through
// this helper is never parentless.
QWidget* dialogParentOf(QWidget* view)
{
    QWidget* parent = viewHost().dialogParent();
    return parent ? parent : view;
}

// What a file picker asks and how its answer is checked.
struct FileRow
{
    // When false, the name may belong to a file that is still to be written, and the existence
    // check is skipped.
    bool open; // the file must exist
    const char* title;
    // Points at the global setting itself, so a successful pick updates the folder that the next
    // picker starts in.
    QString* folderPreference;
    // Gets the suffix without its dot and only the last part, as QFileInfo::suffix() gives it:
    // "png" for "walk.v2.png".
    bool (*acceptable)(QString suffix);
};

// Where a file of a scene never saved goes when no folder is remembered: the
// folder kelp was started in (nothing changes the working folder), where the
// user works. The program's own folder may be a build folder or not writable.
QString startFolder()
{
    return QDir::currentPath();
}

// The folder of a remembered name, else of the preference, else of the
// scene's file, else the start folder.
QString folderFor(EditorDocument* doc, const QString& preference)
{
    // The preference wins even over the folder of the scene's own file, which counts only while no
    // folder has been chosen yet.
    if (!preference.isEmpty())
        return preference;
    if (!doc->getRealFilename().isEmpty())
        return QFileInfo(doc->getRealFilename()).path();
    return startFolder();
}

// The suffix brings its own dot, and completeBaseName() drops only the last one of the scene's
// name. With the preference "/out", the scene "walk.v2.kelp" and the suffix ".cpp" the result is
// "/out/walk.v2.cpp".
QString defaultPath(EditorDocument* doc, const QString& preference, const char* suffix)
{
    return folderFor(doc, preference) + QLatin1Char('/') + QFileInfo(doc->getFilename()).completeBaseName()
           + QLatin1String(suffix);
}

} // namespace

// ---- type boxes

bool EditorView::doBodyTypeChange(int type)
{
    // Having no document counts as handled here and in the other type slots, whereas
    // changeFileOfSelected() returns false for it.
    if (!m_document)
        return true;
    ItemSet<MetaItem> bodies = m_document->getSelectedItems(MetaItem::MIT_BODY);
    // A body that stops being dynamic loses the gear joints on it.
    changeItemsWholesale([&] { m_document->setTypeOfBodies(bodies, b2BodyType(type)); }, WC_MODELS_ONLY);
    setSelectionDirty();
    viewHost().updateInspectorDataChanged();
    viewHost().redrawAllViews(m_document);
    return true;
}

bool EditorView::doShapeTypeChange(int type)
{
    if (!m_document)
        return true;
    setTypeOfAllShapes(m_document, m_document->getSelectedItems(MetaItem::MIT_FIXTURE), type);
    setSelectionDirty();
    // A Box2D fixture keeps its own copy of the shape it was created with, so a new shape type
    // reaches the physics only by building the fixtures again. This has to follow the type change
    // and precede the redraw.
    m_document->reconstructB2Fixtures();
    viewHost().updateItemListDataChanged();
    viewHost().updateInspectorDataChanged();
    viewHost().redrawAllViews(m_document);
    return true;
}

// Works like doShapeTypeChange() on the selected samplers, but has no Box2D fixtures to rebuild.
bool EditorView::doPathTypeChange(int type)
{
    if (!m_document)
        return true;
    setTypeOfAllPaths(m_document, m_document->getSelectedItems(MetaItem::MIT_SAMPLER), type);
    setSelectionDirty();
    viewHost().updateItemListDataChanged();
    viewHost().updateInspectorDataChanged();
    viewHost().redrawAllViews(m_document);
    return true;
}

bool EditorView::doImageFilterChange(int filter)
{
    if (!m_document)
        return true;
    ItemSet<MetaItem> images = m_document->getSelectedItems(MetaItem::MIT_IMAGE);
    m_document->setFilterOfImages(images, filter);
    viewHost().updateInspectorDataChanged();
    viewHost().redrawAllViews(m_document);
    return true;
}

bool EditorView::doSamplerAutoUpdateClicked()
{
    if (!m_document)
        return true;
    // Each sampler is marked dirty before its texture is updated, so the order of the two calls
    // matters. The document's setters are not involved; only a redraw follows, with no refresh of
    // the inspector or the item list.
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_SAMPLER)) {
        if (auto* sampler = qobject_cast<MetaSampler*>(item)) {
            sampler->setSkeletonDirty();
            sampler->updateSkeletonTexture();
        }
    }
    viewHost().redrawAllViews(m_document);
    return true;
}

// ---- file pickers

bool EditorView::changeFileOfSelected(int row)
{
    // The row number is the index here and is also compared directly further down: 0 is images, 1
    // objects, 2 sampler output. A new or moved row needs those comparisons and the three calling
    // slots changed with it, and the caller must pass 0 to 2. The titles are only marked for
    // translation in this static table; tr() looks them up at each use.
    static const FileRow s_rows[] = {
        {true, QT_TRANSLATE_NOOP("EditorView", "Set image file"), &g_lastUsedImagesDirectory,
         isAcceptableSuffixForImageFile},
        {true, QT_TRANSLATE_NOOP("EditorView", "Set object file"), &g_lastUsedObjectsDirectory,
         isAcceptableSuffixForObjectFile},
        {false, QT_TRANSLATE_NOOP("EditorView", "Set sampler output image file"), &g_lastUsedSamplerOutputDirectory,
         isAcceptableSuffixForSamplerOutputFile},
    };
    if (!m_document || getSharedControlState()->word)
        return false;
    const FileRow& r = s_rows[row];
    ViewDialogs& dialogs = viewDialogs();
    QString file;
    // Images and objects must already exist, so they use the open dialog. A sampler's output may
    // be a new file, so it uses the save dialog, which starts in the folder remembered for the
    // document if there is one.
    if (row == 0)
        file = dialogs.getOpenFileName(dialogParentOf(this), tr(r.title), g_lastUsedImagesDirectory,
                                       getReadableImageFormatsString());
    else if (row == 1)
        file = dialogs.getOpenFileName(dialogParentOf(this), tr(r.title), g_lastUsedObjectsDirectory,
                                       getReadableObjectFormatsString());
    else
        file = dialogs.getSaveFileName(dialogParentOf(this), tr(r.title), getSamplerOutputFolder(),
                                       getWriteableImageFormatsString());
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (r.open && !info.exists())
        return false;
    *r.folderPreference = info.path();
    // The folder is stored before the suffix is checked. A file with a refused suffix changes no
    // item, yet the next picker still opens in its folder.
    writeSettings();
    if (!r.acceptable(info.suffix()))
        return false;
    const MetaItem::type kind = row == 0 ? MetaItem::MIT_IMAGE : row == 1 ? MetaItem::MIT_OBJECT : MetaItem::MIT_SAMPLER;
    ItemSet<MetaItem> items = m_document->getSelectedItems(kind);
    // Filled in by the lambda through its reference capture, so the setter's own answer becomes
    // the result of the slot.
    bool changed = false;
    changeItemsWholesale(
        [&] {
            changed = row == 0   ? m_document->setFileOfImages(items, file)
                      : row == 1 ? m_document->setFileOfObjects(items, file)
                                 : m_document->setFileOfSamplers(items, file);
        },
        WC_MODELS_ONLY);
    return changed;
}

bool EditorView::doImageFileChange()
{
    return changeFileOfSelected(0);
}

bool EditorView::doObjectFileChange()
{
    return changeFileOfSelected(1);
}

bool EditorView::doSamplerFileChange()
{
    return changeFileOfSelected(2);
}

// ---- names and colours

bool EditorView::doItemNameChange(ItemSet<MetaItem> items, QString name)
{
    // Held until the method returns, on the refusing paths too.
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return false;
    // Both checks come before the first write, so a refused name leaves the whole set as it was.
    if (!EditorDocument::validateItemName(name)) {
        viewDialogs().warnLater(dialogParentOf(this), tr("Invalid item name!"),
                                tr("These characters cannot be used in item names:") + QStringLiteral("\n \" ' \\ < > "));
        return false;
    }
    // A single refusing item stops the renaming of all of them, and the panel is told which one it
    // was.
    if (MetaItem* refusing = itemRefusingName(items, name)) {
        refuseNameInPanel(refusing, name);
        return false;
    }
    m_document->setNameOfItems(items, name);
    viewHost().updateItemListDataChanged();
    viewHost().updateInspectorDataChanged();
    viewHost().redrawAllViews(m_document);
    return true;
}

// Only picks the colour and changes no item. newValueText is written only when the result is true;
// otherwise the caller's string stays untouched.
bool EditorView::startColorEdit(const QString& valueText, QString& newValueText)
{
    if (getSharedControlState()->word)
        return false;
    const QStringList parts = valueText.split(QLatin1Char(','));
    // Four parts are read as red, green, blue and alpha, as in "255,128,0,64". Any other text, an
    // empty one included, opens the dialog on opaque white. Accepting that white then still counts
    // as a change, because there was no colour before.
    const bool set = parts.size() == 4;
    const QColor initial = set ? QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(),
                                        parts[2].trimmed().toInt(), parts[3].trimmed().toInt())
                               : QColor(255, 255, 255, 255);
    const QColor answer = viewDialogs().getColor(initial, this, tr("Color tint"));
    // Cancelled, or nothing changed: nothing to write.
    if (!answer.isValid() || (set && answer == initial))
        return false;
    // Written in the same order that is parsed above, without spaces, so the text can be read back
    // by the next edit.
    newValueText =
        QStringLiteral("%1,%2,%3,%4").arg(answer.red()).arg(answer.green()).arg(answer.blue()).arg(answer.alpha());
    return true;
}

// ---- dropped images

int EditorView::openImageFiles(QStringList files, Vector2i dropPixel, std::vector<MetaImage*>& images)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return int(images.size());
    DocumentCanvas* canvas = getCanvas();
    Vector2i pixel;
    pixel.x = dropPixel.x;
    // The drop position counts down from the top edge and is turned over to count up from the
    // bottom: in a canvas 600 high, a drop at y 150 becomes 450.
    pixel.y = canvas->height() - dropPixel.y;
    // Worked out once, so all files of one drop land on the same world point.
    const b2Vec2 drop = canvas->pixelToWorld(pixel);
    {
        // The inner braces end the macro once the images are added, which groups them under one
        // undo text.
        NestedMacro macro(m_document->getUndoStack(), tr("add images"), g_enableCommandRecording);
        changeItemsWholesale([&] {
            for (const QString& file : files) {
                // An unsuitable file is passed over without ending the loop, so the rest of the
                // drop is still added.
                if (file.isEmpty() || !isAcceptableSuffixForImageFile(QFileInfo(file).suffix()))
                    continue;
                g_log.log(LL_DEBUG, QStringLiteral("Image file %1 dropped at %2,%3")
                                        .arg(file)
                                        .arg(double(drop.x), 0, 'g', -1)
                                        .arg(double(drop.y), 0, 'g', -1));
                // A null result adds nothing to the vector and so is not counted.
                if (MetaImage* image = m_document->addImage(file, drop))
                    images.push_back(image);
            }
        });
    }
    // Counts the whole vector, not just this drop: a caller that passes in 2 images and has 3
    // added gets 5.
    return int(images.size());
}

// ---- file names of the save and export commands

QString EditorView::askSaveFileName(const QString& remembered, const QString& preference, const char* suffix,
                                    const QString& title, const QString& filter, bool unused)
{
    if (!m_document)
        return QString();
    // The remembered name is a full path and is taken as it is; folder preference and suffix
    // matter only when it is empty.
    QString start = remembered.isEmpty() ? defaultPath(m_document, preference, suffix) : remembered;
    if (unused)
        start = unusedFileName(start);
    const QString answer = viewDialogs().getSaveFileName(dialogParentOf(this), title, start, filter, QLatin1String(suffix));
    // A cancelled dialog gives an empty answer, which is passed on like any other.
    return completedSaveName(dialogParentOf(this), title, answer, QLatin1String(suffix));
}

QString EditorView::getDumpFilename()
{
    if (!m_document)
        return QString();
    return askSaveFileName(m_document->rememberedFiles().sourceCodeExport, g_lastUsedSaveSourceCodeDumpDirectory,
                           ".cpp", tr("Save scene as source code"),
                           tr("C++ source code (*.cpp *.cc *.C *.cxx *.c++);;All files(*)"));
}

QString EditorView::getRawInfoFilename(bool quickSave)
{
    if (!m_document)
        return QString();
    const QString remembered = m_document->rememberedFiles().rawInfoExport;
    // A quick save skips the dialog only if this document has a remembered export; the first one
    // still asks.
    if (quickSave && !remembered.isEmpty())
        return remembered;
    return askSaveFileName(remembered, g_lastUsedSaveRawInfoDirectory, ".json", tr("Save raw info"),
                           tr("JSON files (*.json);;All files(*)"));
}

QString EditorView::getSaveACopyFilename()
{
    if (!m_document)
        return QString();
    // A copy never starts out over a file that is there, its scene's own included.
    return askSaveFileName(m_document->rememberedFiles().saveACopy, g_lastUsedSaveACopyDirectory, ".kelp",
                           tr("Save a copy of K.E.L.P scene"), tr("K.E.L.P files (*.kelp);;All files(*)"), true);
}

QString EditorView::getSaveSceneFilename(bool forceSaveAs)
{
    if (!m_document)
        return QString();
    const QString real = m_document->getRealFilename();
    QString start;
    if (!forceSaveAs && !real.isEmpty()) {
        // The only way to a result without a dialog: a plain save of a scene whose file already
        // ends in ".kelp". The comparison is case-sensitive.
        if (real.endsWith(QLatin1String(".kelp")))
            return real;
        const QFileInfo info(real);
        // A scene loaded from another format is offered its own name with the new suffix, so
        // "/s/walk.xml" suggests "/s/walk.kelp".
        start = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".kelp");
    } else if (!real.isEmpty()) {
        // Save As starts on the current file, whatever its suffix.
        start = real;
    } else {
        // The last folder saved to comes first, then the last one opened from, then the start
        // folder. The scene has no file here whose folder could serve.
        const QString folder = !g_lastUsedSaveSceneFileDirectory.isEmpty() ? g_lastUsedSaveSceneFileDirectory
                               : !g_lastUsedOpenSceneFileDirectory.isEmpty()
                                   ? g_lastUsedOpenSceneFileDirectory
                                   : startFolder();
        // The untitled number counts the scenes of this run, not the files
        // of earlier ones: a first save never starts out over one of those.
        start = unusedFileName(folder + QLatin1Char('/') + m_document->getUntitledName() + QLatin1String(".kelp"));
    }
    const QString title = tr("Save K.E.L.P scene");
    const QString answer =
        viewDialogs().getSaveFileName(dialogParentOf(this), title, start, tr("K.E.L.P files (*.kelp);;All files(*)"),
                                      QStringLiteral(".kelp"));
    return completedSaveName(dialogParentOf(this), title, answer, QStringLiteral(".kelp"));
}

// Gives a folder rather than a file name, and unlike the methods above it has an answer even
// without a document. The document's remembered folder goes before the shared preference.
QString EditorView::getSamplerOutputFolder()
{
    if (!m_document)
        return startFolder();
    const QString remembered = m_document->rememberedFiles().samplerOutputFolder;
    if (!remembered.isEmpty())
        return remembered;
    return folderFor(m_document, g_lastUsedSamplerOutputDirectory);
}
