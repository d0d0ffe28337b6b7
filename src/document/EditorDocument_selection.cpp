/*
 * Keeps the selection, one ordered set per item kind plus a set of vertices, and answers questions
 * about it. A request is a set of items and a way of combining them: it is split by kind, merged
 * into the matching sets, and reduced to what left and what joined. Only these differences are
 * turned into undo commands, so repeating a selection leaves no step. The sets change first and
 * the commands are built afterwards from the two lists, whether or not recording is on.
 */
#include "document/EditorDocument.h"

#include "app/ProgressListener.h"
#include "app/unattendedScripts.h"
#include "document/EditCommands.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "items/VertexOrder.h"

#include <QUndoStack>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Combines the request with the current set S; fills what leaves and what
// joins, in set order. An unknown way of combining changes nothing. Only a
// replacement walks the whole selection: adding or toggling looks each item
// up, so that the items of a large selection deselected one at a time (as
// an undo does) do not each cost the whole selection.
template <typename Set, typename T>
void combineSelection(Set& selection, const Set& items, _selectType how, std::vector<T>& leaving,
                      std::vector<T>& joining)
{
    if (how != ST_REPLACE && how != ST_ADD && how != ST_TOGGLE)
        return;
    if (how == ST_REPLACE) {
        // set_difference needs both ranges sorted by the order it is given, so the set's own
        // comparator is passed. With A and B selected and a request for B and C, C joins and A
        // leaves; B is in neither list and is not recorded.
        const auto order = selection.value_comp();
        std::set_difference(items.begin(), items.end(), selection.begin(), selection.end(),
                            std::back_inserter(joining), order);
        std::set_difference(selection.begin(), selection.end(), items.begin(), items.end(),
                            std::back_inserter(leaving), order);
    } else {
        // With A and B selected, toggling B and C puts B in leaving and C in joining, which ends
        // as A and C. Adding the same two puts only C in joining.
        for (const T& item : items) {
            if (!selection.count(item))
                joining.push_back(item);
            else if (how == ST_TOGGLE)
                leaving.push_back(item);
        }
    }
    // The selection is touched only once both lists are complete: the lookups above must see the
    // old state, and the loops stay valid even if both arguments are the same set.
    for (const T& item : leaving)
        selection.erase(item);
    selection.insert(joining.begin(), joining.end());
}

int itemKind(MetaItem* item)
{
    // qobject_cast gives null for a null pointer, so a null item falls through every test and ends
    // as MIT_NONE.
    if (qobject_cast<MetaBody*>(item))
        return MetaItem::MIT_BODY;
    if (qobject_cast<MetaFixture*>(item))
        return MetaItem::MIT_FIXTURE;
    if (qobject_cast<MetaJoint*>(item))
        return MetaItem::MIT_JOINT;
    if (qobject_cast<MetaImage*>(item))
        return MetaItem::MIT_IMAGE;
    if (qobject_cast<MetaSampler*>(item))
        return MetaItem::MIT_SAMPLER;
    if (qobject_cast<MetaObject*>(item))
        return MetaItem::MIT_OBJECT;
    return MetaItem::MIT_NONE;
}

// Indexed by MetaItem::type, as is the sets array in selectItems, so both must keep the order of
// that enum. QT_TR_NOOP only marks the words; they are translated where a macro's text is built.
const char* const s_kindWords[] = {QT_TR_NOOP("body"),  QT_TR_NOOP("fixture"), QT_TR_NOOP("joint"),
                                   QT_TR_NOOP("image"), QT_TR_NOOP("sampler"), QT_TR_NOOP("object")};

} // namespace

// The reference is to the live set, so a later selectItems changes what the caller sees; code that
// alters the selection while walking it needs a copy.
const ItemSet<MetaItem>& EditorDocument::getSelectedItems(MetaItem::type type) const
{
    // Static, so that the reference returned for an unknown type outlives the call.
    static const ItemSet<MetaItem> s_none;
    switch (type) {
    case MetaItem::MIT_BODY: return m_selection.bodies;
    case MetaItem::MIT_FIXTURE: return m_selection.fixtures;
    case MetaItem::MIT_JOINT: return m_selection.joints;
    case MetaItem::MIT_IMAGE: return m_selection.images;
    case MetaItem::MIT_SAMPLER: return m_selection.samplers;
    case MetaItem::MIT_OBJECT: return m_selection.objects;
    default: return s_none;
    }
}

bool EditorDocument::selectItems(ItemSet<MetaItem>& items, _selectType how, MetaItem::type type)
{
    // False means the request was not carried out: a script that may not act, an empty set without
    // a valid kind, or a set with no item of a known kind. A request that changes nothing still
    // returns true.
    if (!scriptMayAct("select"))
        return false;
    // Each kind's set holds items of that kind only, whatever the caller
    // passes: a set of several kinds (the item list's "All" rows) is sorted
    // out here, and every kind it holds changes as asked. An empty set
    // changes the kind named.
    constexpr int s_kinds = MetaItem::MIT_OBJECT + 1;
    bool touched[s_kinds] = {};
    int kindsGiven = 0;
    bool othersGiven = false;
    for (MetaItem* item : items) {
        const int kind = itemKind(item);
        if (kind == MetaItem::MIT_NONE)
            othersGiven = true;
        else if (!touched[kind]) {
            touched[kind] = true;
            kindsGiven++;
        }
    }
    if (items.empty()) {
        if (type < MetaItem::MIT_BODY || type > MetaItem::MIT_OBJECT)
            return false;
        // Replacing with an empty set and MIT_JOINT therefore clears the joints and leaves the
        // other kinds selected.
        touched[type] = true;
    } else if (kindsGiven == 0) {
        return false;
    }
    // A set of one kind, the usual case, is used as it is.
    const bool sortOut = kindsGiven > 1 || othersGiven;
    ItemSet<MetaItem> byKind[s_kinds];
    if (sortOut) {
        for (MetaItem* item : items) {
            const int kind = itemKind(item);
            // The items arrive in set order, so each belongs at the end of its kind's set and the
            // hint spares the search.
            if (kind != MetaItem::MIT_NONE)
                byKind[kind].insert(byKind[kind].end(), item);
        }
    }
    const auto given = [&](int kind) -> const ItemSet<MetaItem>& { return sortOut ? byKind[kind] : items; };
    ItemSet<MetaItem>* const sets[] = {&m_selection.bodies, &m_selection.fixtures, &m_selection.joints,
                                         &m_selection.images, &m_selection.samplers, &m_selection.objects};

    std::vector<MetaItem*> leaving[s_kinds], joining[s_kinds];
    int changedKinds = 0;
    for (int kind = 0; kind < s_kinds; kind++) {
        if (!touched[kind])
            continue;
        combineSelection(*sets[kind], given(kind), how, leaving[kind], joining[kind]);
        if (!leaving[kind].empty() || !joining[kind].empty())
            changedKinds++;
    }
    // Counted outside the recording block below, so a change made with recording off counts too.
    if (!leaving[MetaItem::MIT_FIXTURE].empty() || !joining[MetaItem::MIT_FIXTURE].empty())
        g_fixtureFilterRevision++;

    // Only a real change is recorded: an empty step would still be a step,
    // and pushing it wipes the redo history. Several kinds make one step.
    if (g_enableCommandRecording && changedKinds > 0) {
        // QUndoStack runs a command's redo as it is pushed, but the sets already hold the result;
        // the guard lives until all the commands are in.
        ExecutionOff executionOff;
        // Declared ahead of the loop so that it closes after the macros of the single kinds. Two
        // bodies and a joint make changedKinds 2, and both inner macros nest in this one.
        std::optional<NestedMacro> several;
        if (changedKinds > 1)
            several.emplace(m_undo.stack(), QObject::tr("%1 selection/deselection").arg(QObject::tr("item")));
        for (int kind = 0; kind < s_kinds; kind++) {
            if (leaving[kind].empty() && joining[kind].empty())
                continue;
            // Recorded in item order, so a step's text is the same on every run.
            sortInItemOrder(leaving[kind]);
            sortInItemOrder(joining[kind]);
            NestedMacro macro(m_undo.stack(),
                              QObject::tr("%1 selection/deselection").arg(QObject::tr(s_kindWords[kind])));
            for (MetaItem* item : leaving[kind])
                constructCommand_DeselectItem(item);
            for (MetaItem* item : joining[kind]) {
                constructCommand_SelectItem(item);
                reportProgress();
            }
        }
    }

    // With no body or several selected, firstBody keeps its earlier value.
    if (touched[MetaItem::MIT_BODY] && m_selection.bodies.size() == 1)
        m_selection.firstBody = qobject_cast<MetaBody*>(*m_selection.bodies.begin());
    return true;
}

bool EditorDocument::selectVertices(std::set<MetaVertex>& vertices, _selectType how)
{
    if (!scriptMayAct("select"))
        return false;
    std::vector<MetaVertex> leaving, joining;
    // Vertices have a single set, so there is no sorting by kind; the rest follows selectItems,
    // including true for a request that changes nothing.
    combineSelection(m_selection.vertices, vertices, how, leaving, joining);
    if (g_enableCommandRecording && (!leaving.empty() || !joining.empty())) {
        leaving = inVertexOrder(leaving);
        joining = inVertexOrder(joining);
        ExecutionOff executionOff;
        NestedMacro macro(m_undo.stack(), QObject::tr("vertex selection/deselection"));
        for (const MetaVertex& vertex : leaving)
            constructCommand_DeselectVertex(vertex);
        for (const MetaVertex& vertex : joining)
            constructCommand_SelectVertex(vertex);
    }
    return true;
}

bool EditorDocument::isItemSelected(MetaItem* item)
{
    // The kind picks the one set to search; a null item or one of no known kind counts as not
    // selected.
    const int kind = itemKind(item);
    if (kind == MetaItem::MIT_NONE)
        return false;
    return getSelectedItems((MetaItem::type)kind).count(item) != 0;
}

int EditorDocument::haveSelection(_editMethod method) const
{
    // Gives the number of selected items, not just a yes or no; an unlisted method gives 0.
    switch (method) {
    case EM_BODY: return (int)m_selection.bodies.size();
    case EM_FIXTURE: return (int)m_selection.fixtures.size();
    case EM_VERTEX: return (int)m_selection.vertices.size();
    case EM_JOINT: return (int)m_selection.joints.size();
    case EM_IMAGE: return (int)m_selection.images.size();
    case EM_SAMPLER: return (int)m_selection.samplers.size();
    case EM_OBJECT: return (int)m_selection.objects.size();
    default: return 0;
    }
}

void EditorDocument::setSelectionDirty(_editMethod)
{
    // Every method's centre goes stale, whichever method changed.
    for (int method = EM_BODY; method <= EM_OBJECT; method++) {
        m_selection.centerDirty[(_editMethod)method] = true;
        m_selection.center[(_editMethod)method] = b2Vec2(0, 0);
    }
}

void EditorDocument::constructCommand_SelectItem(MetaItem* item)
{
    QString kindWord;
    unsigned long id = 0;
    determineItemTypeAndId(item, kindWord, id);
    // The command names the item by kind word and ID, not by pointer. An ID of 0 or an empty word
    // means that there is nothing to name, and no command is pushed.
    if (id && !kindWord.isEmpty())
        pushUndoCommand(m_undo.stack(), new SelectCommand(this, kindWord, id));
}

void EditorDocument::constructCommand_DeselectItem(MetaItem* item)
{
    QString kindWord;
    unsigned long id = 0;
    determineItemTypeAndId(item, kindWord, id);
    if (id && !kindWord.isEmpty())
        pushUndoCommand(m_undo.stack(), new DeselectCommand(this, kindWord, id));
}

void EditorDocument::constructCommand_SelectVertex(MetaVertex vertex)
{
    // A vertex is recorded as its fixture's ID and its index, so one without a fixture cannot be
    // recorded.
    if (vertex.fixture)
        pushUndoCommand(m_undo.stack(), new SelectVertexCommand(this, getIDOfFixture(vertex.fixture), vertex.index));
}

void EditorDocument::constructCommand_DeselectVertex(MetaVertex vertex)
{
    if (vertex.fixture)
        pushUndoCommand(m_undo.stack(), new DeselectVertexCommand(this, getIDOfFixture(vertex.fixture), vertex.index));
}
