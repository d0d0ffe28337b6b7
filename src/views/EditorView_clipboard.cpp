// Copy, paste and duplicate of the editor view. The clipboard carries plain
// JSON text that any program may have put there: it is parsed afresh on every
// question and checked by the document before anything is changed.
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/ProgressListener.h"
#include "app/jsonparse.h"
#include "document/EditorDocument.h"
#include "document/PairsLimitedEdit.h"
#include "document/ScriptCommand.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRun.h"
#include "scripting/waiting.h"
#include "views/ViewHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMutexLocker>

#include <json/json.h>

#include <algorithm>
#include <functional>

namespace {

// Indexed by _clipboardDataType; the first row stands for nothing.
struct KindRow
{
    MetaItem::type itemType;
    const char* singular;
    const char* plural;
};
const KindRow s_kindRows[] = {
    {MetaItem::MIT_NONE, "", ""},
    {MetaItem::MIT_BODY, QT_TRANSLATE_NOOP("EditorView", "body"), QT_TRANSLATE_NOOP("EditorView", "bodies")},
    {MetaItem::MIT_FIXTURE, QT_TRANSLATE_NOOP("EditorView", "fixture"), QT_TRANSLATE_NOOP("EditorView", "fixtures")},
    {MetaItem::MIT_IMAGE, QT_TRANSLATE_NOOP("EditorView", "image"), QT_TRANSLATE_NOOP("EditorView", "images")},
    {MetaItem::MIT_SAMPLER, QT_TRANSLATE_NOOP("EditorView", "sampler"), QT_TRANSLATE_NOOP("EditorView", "samplers")},
    {MetaItem::MIT_OBJECT, QT_TRANSLATE_NOOP("EditorView", "object"), QT_TRANSLATE_NOOP("EditorView", "objects")},
};

int kindOfItemType(MetaItem::type type)
{
    for (int k = CDT_BODIES; k <= CDT_OBJECTS; k++) {
        if (s_kindRows[k].itemType == type)
            return k;
    }
    return CDT_NONE;
}

QString noun(int kind, bool plural)
{
    return EditorView::tr(plural ? s_kindRows[kind].plural : s_kindRows[kind].singular);
}

QString jointNoun(bool plural)
{
    return plural ? EditorView::tr("joints") : EditorView::tr("joint");
}

QString bodiesNoun(int b)
{
    return noun(CDT_BODIES, b != 1);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace

// ---- copy

bool EditorView::canCopyNow()
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document || getSharedControlState()->word)
        return false;
    if (kindOfItemType(getMetaItemTypeFromEditMethod(m_editMethod)) == CDT_NONE)
        return false;
    return haveSelection() != 0;
}

QString EditorView::getTextForCopyAction()
{
    const int kind = kindOfItemType(getMetaItemTypeFromEditMethod(m_editMethod));
    const int n = m_document ? haveSelection() : 0;
    if (kind == CDT_NONE || n <= 0)
        return tr("&Copy");
    // The plural noun for every count, one included.
    switch (kind) {
    case CDT_BODIES: return tr("&Copy %1 bodies").arg(n);
    case CDT_FIXTURES: return tr("&Copy %1 fixtures").arg(n);
    case CDT_IMAGES: return tr("&Copy %1 images").arg(n);
    case CDT_SAMPLERS: return tr("&Copy %1 samplers").arg(n);
    default: return tr("&Copy %1 objects").arg(n);
    }
}

void EditorView::doCopy()
{
    if (!canCopyNow())
        return;
    const MetaItem::type type = getMetaItemTypeFromEditMethod(m_editMethod);
    const ItemSet<MetaItem> items = m_document->getSelectedItems(type);
    Json::Value value;
    switch (kindOfItemType(type)) {
    case CDT_BODIES: m_document->createClipboardValueForCopy_Bodies(items, value); break;
    case CDT_FIXTURES: m_document->createClipboardValueForCopy_Fixtures(items, value); break;
    case CDT_IMAGES: m_document->createClipboardValueForCopy_Images(items, value); break;
    case CDT_SAMPLERS: m_document->createClipboardValueForCopy_Samplers(items, value); break;
    default: m_document->createClipboardValueForCopy_Objects(items, value); break;
    }
    const int n = int(items.size());
    g_log.log(LL_DEBUG, tr("Copied %1 %2").arg(n).arg(noun(kindOfItemType(type), n > 1)));
    Json::FastWriter writer;
    QGuiApplication::clipboard()->setText(QString::fromStdString(writer.write(value)), QClipboard::Clipboard);
}

// ---- paste

int EditorView::getClipboardDataType(int& count, Json::Value* value)
{
    // The Edit menu's state asks after every change of the items, and a
    // copy of a large scene took a second to parse: the kind is kept for the
    // text it was read from. GUI thread only, as the clipboard is.
    static QString s_text;
    static int s_kind = CDT_NONE, s_count = 0;
    const QString text = clipboardText();
    if (!value && !text.isNull() && text == s_text) {
        if (s_kind != CDT_NONE)
            count = s_count;
        return s_kind;
    }
    Json::Value own;
    Json::Value& parsed = value ? *value : own;
    std::string errors;
    int n = 0;
    int kind = CDT_NONE;
    if (parseJson(text.toStdString(), parsed, errors, false))
        kind = kindOfItemType(EditorDocument::getClipboardValueKind(parsed, n));
    s_text = text;
    s_kind = kind;
    s_count = n;
    if (kind != CDT_NONE)
        count = n;
    return kind;
}

bool EditorView::canPasteNow(Json::Value* value)
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document || getSharedControlState()->word)
        return false;
    int count = 0;
    const int kind = getClipboardDataType(count, value);
    const int b = m_document->getSelectedBodyCount();
    switch (kind) {
    case CDT_NONE: return false;
    case CDT_FIXTURES: return b > 0;
    // Objects go only into the background: with bodies selected nothing would be pasted.
    case CDT_OBJECTS: return b == 0;
    default: return true;
    }
}

QString EditorView::getTextForPasteAction()
{
    if (!m_document || getSharedControlState()->word)
        return tr("&Paste");
    int n = 0;
    const int kind = getClipboardDataType(n);
    const int b = m_document->getSelectedBodyCount();
    switch (kind) {
    case CDT_BODIES:
    case CDT_OBJECTS: return tr("&Paste %1 %2").arg(n).arg(noun(kind, n > 1));
    case CDT_FIXTURES:
        if (b == 0)
            return tr("&Paste");
        return tr("&Paste %1 %2 onto %3 %4").arg(n).arg(noun(kind, n > 1)).arg(b).arg(bodiesNoun(b));
    case CDT_IMAGES:
    case CDT_SAMPLERS:
        if (b == 0)
            return tr("&Paste %1 %2 into background").arg(n).arg(noun(kind, n > 1));
        return tr("&Paste %1 %2 onto %3 %4").arg(n).arg(noun(kind, n > 1)).arg(b).arg(bodiesNoun(b));
    default: return tr("&Paste");
    }
}

void EditorView::warnOfRefusedClipboard()
{
    const QString text = clipboardText();
    const QString start = text.trimmed().left(1);
    if (start != QLatin1String("{"))
        return; // no clipboard value at all: no message
    Json::Value value;
    std::string errors;
    QString problem;
    if (parseJson(text.toStdString(), value, errors, false)) {
        if (EditorDocument::checkClipboardValue(value, &problem))
            return; // a value without items: nothing to say
    } else {
        problem = QString::fromStdString(errors).trimmed();
    }
    g_log.log(LL_WARNING, tr("The clipboard is not pasted: %1").arg(problem));
}

void EditorView::doPaste()
{
    if (!m_document || getSharedControlState()->word)
        return;
    // Reading the clipboard's text, adding the items and the panels'
    // rebuild are the wait; the frame after it is not.
    ScopedWaiting waiting(tr("Pasting..."));
    Json::Value value;
    int n = 0;
    const int kind = getClipboardDataType(n, &value);
    if (kind == CDT_NONE) {
        warnOfRefusedClipboard();
        return;
    }
    if (n <= 0)
        return;
    const int b = m_document->getSelectedBodyCount();
    if ((kind == CDT_FIXTURES && b == 0) || (kind == CDT_OBJECTS && b > 0))
        return;

    QString step;
    if (kind == CDT_BODIES || kind == CDT_OBJECTS)
        step = tr("paste %1 %2").arg(n).arg(noun(kind, n > 1));
    else if (b == 0)
        step = tr("paste %1 %2 into background").arg(n).arg(noun(kind, n > 1));
    else
        step = tr("paste %1 %2 onto %3 %4").arg(n).arg(noun(kind, n > 1)).arg(b).arg(bodiesNoun(b));

    // The undo step closes before the panels are rebuilt; the edit is
    // checked once it is closed.
    changeItemsWholesale([&] {
        PairsLimitedEdit edit(m_document, step);
        {
            NestedMacro macro(m_document->getUndoStack(), step, g_enableCommandRecording);
            ItemSet<MetaItem> result;
            switch (kind) {
            case CDT_BODIES: m_document->applyClipboardValueForCopy_Bodies(value, result, true); break;
            case CDT_FIXTURES: m_document->applyClipboardValueForCopy_Fixtures(value, result, true); break;
            case CDT_IMAGES: m_document->applyClipboardValueForCopy_Images(value, result, true); break;
            case CDT_SAMPLERS: m_document->applyClipboardValueForCopy_Samplers(value, result, true); break;
            default: m_document->applyClipboardValueForCopy_Objects(value, result, true); break;
            }
        }
        edit.finish();
    });
    g_log.log(LL_DEBUG, tr("Pasted %1 %2").arg(n).arg(s_kindRows[kind].plural));
}

// ---- duplicate

void EditorView::doDuplicate()
{
    if (m_editMethod != EM_JOINT && !canCopyNow())
        return;
    if (!m_document || getSharedControlState()->word)
        return;
    const MetaItem::type type = getMetaItemTypeFromEditMethod(m_editMethod);
    if (m_editMethod == EM_VERTEX || m_editMethod == EM_WORLD || type == MetaItem::MIT_NONE)
        return;
    const ItemSet<MetaItem> items = m_document->getSelectedItems(type);
    const int n = int(items.size());
    if (n < 1)
        return;
    const QString what = m_editMethod == EM_JOINT ? jointNoun(n != 1) : noun(kindOfItemType(type), n != 1);

    ItemSet<MetaItem> copies;
    const QString step = tr("duplicate %1 %2").arg(n).arg(what);
    // To the start of the copies' move: the panels' rebuild is part of the wait.
    // Its Cancel stops the copying at the next copy, and puts back what was made.
    clearScriptCancelRequest();
    ScopedWaiting waiting(tr("Duplicating %1 %2...").arg(n).arg(what), true);
    const std::function<bool()> stopAsked = scriptCancelRequested;
    bool cancelled = false;
    changeItemsWholesale([&] {
        PairsLimitedEdit edit(m_document, step);
        {
            NestedMacro macro(m_document->getUndoStack(), step, g_enableCommandRecording);
            EditorDocument* doc = m_document;
            Json::Value value;
            switch (m_editMethod) {
            // A value cut short by Cancel is dropped.
            case EM_BODY:
                doc->createClipboardValueForCopy_Bodies(items, value, stopAsked);
                if (!stopAsked())
                    doc->applyClipboardValueForCopy_Bodies(value, copies, true, stopAsked);
                break;
            case EM_JOINT:
                doc->createClipboardValueForCopy_Joints(items, value, stopAsked);
                if (!stopAsked())
                    doc->applyClipboardValueForCopy_Joints(value, copies, true, stopAsked);
                break;
            default:
                for (MetaItem* item : items) {
                    MetaItem* copy = nullptr;
                    if (auto* fixture = qobject_cast<MetaFixture*>(item)) {
                        Json::Value json = fixture->writeToClipboardJsonValues(doc);
                        copy = doc->body_addFixture(fixture->getBody(), -1, json);
                    } else if (auto* image = qobject_cast<MetaImage*>(item)) {
                        Json::Value json = image->writeToClipboardJsonValues(doc);
                        copy = doc->addImage(-1, json, nullptr, nullptr);
                    } else if (auto* sampler = qobject_cast<MetaSampler*>(item)) {
                        Json::Value json = sampler->writeToClipboardJsonValues(doc);
                        copy = doc->addSampler(-1, json, nullptr, nullptr);
                    } else if (auto* object = qobject_cast<MetaObject*>(item)) {
                        Json::Value json = object->writeToClipboardJsonValues(doc);
                        copy = doc->addObject(-1, json, nullptr, nullptr);
                    }
                    if (copy)
                        copies.insert(copy);
                    reportProgress();
                    if (stopAsked())
                        break;
                }
                if (!copies.empty() && !stopAsked())
                    doc->selectItems(copies, ST_REPLACE, type);
                break;
            }
            cancelled = stopAsked();
        }
        // Putting the copies back is done whole, whatever Cancel asks meanwhile.
        CancelHeldOff wholly;
        // The copies were taken back.
        if (cancelled ? edit.cancel() : !edit.finish())
            copies.clear();
    });
    clearScriptCancelRequest();
    g_log.log(LL_DEBUG, tr("Duplicated %1 %2")
                            .arg(copies.size())
                            .arg(m_editMethod == EM_JOINT ? QStringLiteral("joints")
                                                          : s_kindRows[kindOfItemType(type)].plural));
    // The copies follow the mouse until the move is accepted or cancelled;
    // in joints the move takes anchors, which gears and the other joints the
    // editor does not edit lack.
    const bool movable = m_editMethod != EM_JOINT || std::any_of(copies.begin(), copies.end(), [](MetaItem* copy) {
        auto* joint = qobject_cast<MetaJoint*>(copy);
        return joint && EditorDocument::isSupportedJointType(joint->getType());
    });
    if (!copies.empty() && movable)
        keyDown(Qt::Key_G);
}
