// The editor view's menus of a right click: the items under the mouse as check
// entries (with submenus of what belongs to them), and the custom actions.
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaImage.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "views/ItemSelectMenu.h"
#include "views/ViewHost.h"

#include <QCursor>
#include <QMenu>

// ---- filling

ItemSelectMenu* EditorView::newContextSubmenu()
{
    // QAction::setMenu() does not take ownership, so the submenu is recorded here for
    // clearContextMenu() to delete.
    auto* menu = new ItemSelectMenu(this);
    m_contextSubmenus.push_back(menu);
    return menu;
}

// Needs a document, which it uses unchecked; setupContextMenu() returns early without one. The
// tick's starting state comes from the document's selection.
void EditorView::addContextEntry(QMenu& menu, MetaItem* item, int kind, bool checkable)
{
    auto* entry = new ItemSelectAction(item, m_document->getNameOfItem(item), this,
                                       ItemSelectAction::_selectionType(kind), m_document->isItemSelected(item));
    entry->setCheckable(checkable);
    menu.addAction(entry);
    // The order matters: a caller that hangs a submenu on the new entry fetches it with back()
    // right after this call.
    m_contextMenuActions.push_back(entry);
}

// Fills the menu from the candidates of the current edit method. EM_WORLD adds no entry, which
// makes doContextMenu() give up without showing a menu.
void EditorView::setupContextMenu(QMenu& menu)
{
    if (!m_document)
        return;
    switch (m_editMethod) {
    case EM_BODY: setupContextMenu_Bodies(menu, m_candidateBodies, true, true); break;
    case EM_FIXTURE: setupContextMenu_Fixtures(menu, m_candidateFixtures, true, false); break;
    case EM_VERTEX: setupContextMenu_Vertices(menu, m_candidateVertices, true, false); break;
    case EM_JOINT: setupContextMenu_Joints(menu, m_candidateJoints, true, true); break;
    case EM_IMAGE: setupContextMenu_Images(menu, m_candidateImages, true); break;
    case EM_SAMPLER: setupContextMenu_Samplers(menu, m_candidateSamplers, true); break;
    case EM_OBJECT: setupContextMenu_Objects(menu, m_candidateObjects, true); break;
    case EM_WORLD: break;
    }
}

// This overload sorts the bodies into item order and offers fixtures and images in the submenu.
// The vector overload keeps the caller's order and offers fixtures alone.
void EditorView::setupContextMenu_Bodies(QMenu& menu, ItemSet<MetaItem>& bodies, bool checkable, bool submenus)
{
    for (MetaItem* item : inItemOrder(bodies)) {
        addContextEntry(menu, item, ItemSelectAction::ISA_BODY, checkable);
        // Fetched before the submenu is filled: the fixtures and images append to the same list,
        // and back() would then be one of them.
        QAction* bodyEntry = m_contextMenuActions.back();
        auto* body = qobject_cast<MetaBody*>(item);
        if (!submenus || !body)
            continue;
        ItemSet<MetaItem> fixtures, images;
        m_document->getMetaFixturesForBody(body, fixtures);
        m_document->getMetaImagesForBody(body, images);
        // A body with neither fixtures nor images stays a plain entry instead of opening an empty
        // submenu.
        if (fixtures.empty() && images.empty())
            continue;
        ItemSelectMenu* sub = newContextSubmenu();
        setupContextMenu_Fixtures(*sub, fixtures, true, false);
        setupContextMenu_Images(*sub, images, true);
        bodyEntry->setMenu(sub);
    }
}

// Used for the bodies of a joint, where the vector keeps body A ahead of body B.
void EditorView::setupContextMenu_Bodies(QMenu& menu, std::vector<MetaItem*>& bodies, bool checkable, bool submenus)
{
    for (MetaItem* item : bodies) {
        addContextEntry(menu, item, ItemSelectAction::ISA_BODY, checkable);
        QAction* bodyEntry = m_contextMenuActions.back();
        auto* body = qobject_cast<MetaBody*>(item);
        if (!submenus || !body)
            continue;
        ItemSet<MetaItem> fixtures;
        if (m_document->getMetaFixturesForBody(body, fixtures) == 0)
            continue;
        ItemSelectMenu* sub = newContextSubmenu();
        setupContextMenu_Fixtures(*sub, fixtures, true, false);
        bodyEntry->setMenu(sub);
    }
}

// Entries can nest three deep: the joint, its bodies, and the fixtures of each body.
void EditorView::setupContextMenu_Joints(QMenu& menu, ItemSet<MetaItem>& joints, bool checkable, bool submenus)
{
    for (MetaItem* item : inItemOrder(joints)) {
        addContextEntry(menu, item, ItemSelectAction::ISA_JOINT, checkable);
        auto* joint = qobject_cast<MetaJoint*>(item);
        if (!submenus || !joint)
            continue;
        std::vector<MetaItem*> bodies;
        // Either body may be null and is then left out; if both are, the joint gets no submenu.
        if (joint->getBodyA())
            bodies.push_back(joint->getBodyA());
        if (joint->getBodyB())
            bodies.push_back(joint->getBodyB());
        if (bodies.empty())
            continue;
        // Still the joint's entry, because nothing has been added since addContextEntry(). Filling
        // the submenu below changes what back() returns.
        QAction* jointEntry = m_contextMenuActions.back();
        ItemSelectMenu* sub = newContextSubmenu();
        setupContextMenu_Bodies(*sub, bodies, true, true);
        jointEntry->setMenu(sub);
    }
}

void EditorView::setupContextMenu_Fixtures(QMenu& menu, ItemSet<MetaItem>& fixtures, bool checkable, bool)
{
    for (MetaItem* item : inItemOrder(fixtures))
        addContextEntry(menu, item, ItemSelectAction::ISA_FIXTURE, checkable);
}

void EditorView::setupContextMenu_Vertices(QMenu& menu, std::set<MetaVertex>& vertices, bool checkable, bool)
{
    for (const MetaVertex& vertex : vertices) {
        // The text joins the fixture's name and the vertex index: index 3 of a fixture named
        // "wheel" reads "wheel: 3". Without a fixture the name part is empty.
        const QString name = vertex.fixture ? m_document->getNameOfFixture(vertex.fixture) : QString();
        // A vertex is a MetaVertex value and not a MetaItem, so addContextEntry() cannot be used.
        // The entry is still recorded in the same list, so it is deleted with the others.
        auto* entry = new ItemSelectAction(vertex, tr("%1: %2").arg(name).arg(vertex.index), this,
                                           ItemSelectAction::ISA_VERTEX, m_document->isVertexSelected(vertex));
        entry->setCheckable(checkable);
        menu.addAction(entry);
        m_contextMenuActions.push_back(entry);
    }
}

void EditorView::setupContextMenu_VertexList(QMenu& menu, std::set<MetaVertex>& vertices, bool checkable,
                                             bool submenus)
{
    setupContextMenu_Vertices(menu, vertices, checkable, submenus);
}

void EditorView::setupContextMenu_Images(QMenu& menu, ItemSet<MetaItem>& images, bool checkable)
{
    for (MetaItem* item : inItemOrder(images))
        addContextEntry(menu, item, ItemSelectAction::ISA_IMAGE, checkable);
}

void EditorView::setupContextMenu_Samplers(QMenu& menu, ItemSet<MetaItem>& samplers, bool checkable)
{
    for (MetaItem* item : inItemOrder(samplers))
        addContextEntry(menu, item, ItemSelectAction::ISA_SAMPLER, checkable);
}

void EditorView::setupContextMenu_Objects(QMenu& menu, ItemSet<MetaItem>& objects, bool checkable)
{
    for (MetaItem* item : inItemOrder(objects))
        addContextEntry(menu, item, ItemSelectAction::ISA_OBJECT, checkable);
}

// ---- showing

void EditorView::doContextMenu()
{
    // The menu is filled from the candidates as they stand; nothing here refreshes them.
    if (!m_document)
        return;
    ItemSelectMenu menu(this);
    setupContextMenu(menu);
    // With no candidates neither the menu nor the custom actions appear.
    if (m_contextMenuActions.empty()) {
        clearContextMenu();
        return;
    }
    menu.addSeparator();
    // The custom actions follow the separator and are not recorded in m_contextMenuActions, so
    // clearContextMenu() does not delete them.
    if (g_useRightClickActionMenu) {
        viewHost().buildCustomMenu(this, &menu);
    }
    emit contextMenuShowing(&menu);
    // exec() returns when the menu closes. The entries and submenus have to live until then, so
    // the clearing comes after it.
    menu.exec(QCursor::pos());
    clearContextMenu();
}

// Shows the custom actions alone. It records no entries or submenus, so it has nothing to hand to
// clearContextMenu().
void EditorView::doCustomContextMenu()
{
    QMenu menu(this);
    viewHost().buildCustomMenu(this, &menu);
    emit contextMenuShowing(&menu);
    menu.exec(QCursor::pos());
}

void EditorView::clearContextMenu()
{
    // Reset before the loop, since it may point to one of the entries about to be deleted.
    ItemSelectMenu::s_lastHoveredAction = nullptr;
    for (QAction* entry : m_contextMenuActions)
        delete entry;
    m_contextMenuActions.clear();
    for (QMenu* sub : m_contextSubmenus)
        delete sub;
    m_contextSubmenus.clear();
    // The redraw comes last, when no hovered entry is left.
    viewHost().redrawAllViews(nullptr);
}

// ---- entries

void EditorView::selectActionHovered(ItemSelectAction* action)
{
    // The pointer is static, so there is one hovered entry for all views; clearContextMenu() and
    // forgetHoveredMenuEntry() reset it before it can dangle.
    ItemSelectMenu::s_lastHoveredAction = action;
    if (action->m_kind == ItemSelectAction::ISA_VERTEX) {
        if (action->m_vertex.fixture)
            showTooltip_Vertex(action->m_vertex);
    } else if (action->m_item) {
        showTooltip(action->m_item);
    }
}

void EditorView::selectActionToggled(ItemSelectAction* action)
{
    // The tick is the wanted state. The selection is toggled below only where it disagrees:
    // ticking an entry whose item is already selected changes nothing, so a repeated signal cannot
    // flip it back.
    const bool checked = action->isChecked();
    g_log.log(LL_DEBUG, QStringLiteral("EditorView::selectActionToggled: %1, %2").arg(action->text()).arg(int(checked)));
    if (!m_document)
        return;
    if (action->m_kind == ItemSelectAction::ISA_VERTEX) {
        if (action->m_vertex.fixture && m_document->isVertexSelected(action->m_vertex) != checked)
            doVertexSelectToggle(action->m_vertex);
    } else if (action->m_item && m_document->isItemSelected(action->m_item) != checked) {
        doItemSelectToggle(action->m_item);
    }
}

void EditorView::forgetHoveredMenuEntry(MetaItem* item)
{
    ItemSelectAction* entry = ItemSelectMenu::lastHoveredItemAction();
    // A vertex entry belongs to its fixture, so forgetting a fixture also drops a hovered vertex
    // of it. The null test keeps a null item from matching an entry whose vertex has no fixture.
    if (entry && (entry->m_item == item || (item && entry->m_vertex.fixture == item)))
        ItemSelectMenu::s_lastHoveredAction = nullptr;
}
