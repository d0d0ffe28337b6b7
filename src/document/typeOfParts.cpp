/*
 * Applies one type to every shape of the given fixtures, or every path of the given samplers, by
 * calling the document's per-part setter inside a macro on its undo stack.
 */
#include "document/typeOfParts.h"

#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"

#include <QCoreApplication>

void setTypeOfAllShapes(EditorDocument* doc, const ItemSet<MetaItem>& fixtures, int type)
{
    // Constructed before the loop and alive until the function returns, so it spans every setter
    // call below.
    NestedMacro step(doc->getUndoStack(), QCoreApplication::translate("EditorView", "set shape type"),
                     g_enableCommandRecording);
    for (MetaItem* item : fixtures) {
        auto* fixture = qobject_cast<MetaFixture*>(item);
        // A failed cast gives null, which the condition tests before asking for the count.
        for (int i = 0; fixture && i < fixture->getNumShapes(); i++)
            doc->shape_setType(fixture, i, type);
    }
}

void setTypeOfAllPaths(EditorDocument* doc, const ItemSet<MetaItem>& samplers, int type)
{
    NestedMacro step(doc->getUndoStack(), QCoreApplication::translate("EditorView", "set path type"),
                     g_enableCommandRecording);
    for (MetaItem* item : samplers) {
        auto* sampler = qobject_cast<MetaSampler*>(item);
        for (int i = 0; sampler && i < sampler->getNumPaths(); i++)
            doc->path_setType(sampler, i, type);
    }
}
