#include "views/ItemSelectMenu.h"

#include "app/Log.h"
#include "items/MetaFixture.h"
#include "items/MetaItem.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QKeyEvent>
#include <QMouseEvent>

QAction* ItemSelectMenu::s_lastHoveredAction = nullptr;

ItemSelectMenu::ItemSelectMenu(QWidget* parent) : QMenu(parent)
{
    connect(this, &QMenu::hovered, this, &ItemSelectMenu::onHovered);
}

ItemSelectAction* ItemSelectMenu::lastHoveredItemAction()
{
    return qobject_cast<ItemSelectAction*>(s_lastHoveredAction);
}

void ItemSelectMenu::onHovered(QAction* action)
{
    s_lastHoveredAction = action;
    viewHost().redrawAllViews(nullptr);
}

void ItemSelectMenu::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the entry under the mouse: over a separator, or with the mouse
    // outside, the entry hovered before stays as it is.
    auto* entry = qobject_cast<ItemSelectAction*>(actionAt(event->pos()));
    if (!entry) {
        // Custom actions behave as in any menu.
        QMenu::mouseReleaseEvent(event);
        return;
    }
    if (entry->isEnabled())
        entry->setChecked(!entry->isChecked());
}

void ItemSelectMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // Toggled here only: the menu's own Space would trigger the entry and
        // so toggle it a second time.
        if (auto* entry = qobject_cast<ItemSelectAction*>(activeAction())) {
            entry->setChecked(!entry->isChecked());
            return;
        }
    }
    QMenu::keyPressEvent(event);
}

// ---- entries

ItemSelectAction::ItemSelectAction(MetaItem* item, const QString& text, QObject* parent, _selectionType kind,
                                   bool ticked)
    : QAction(text, parent),
      m_kind(kind),
      m_item(item),
      m_view(qobject_cast<EditorView*>(parent))
{
    connectUp(item, ticked);
}

ItemSelectAction::ItemSelectAction(MetaVertex vertex, const QString& text, QObject* parent, _selectionType kind,
                                   bool ticked)
    : QAction(text, parent),
      m_kind(kind),
      m_vertex(vertex),
      m_view(qobject_cast<EditorView*>(parent))
{
    connectUp(vertex.fixture, ticked);
}

void ItemSelectAction::connectUp(QObject* watched, bool ticked)
{
    connect(this, &QAction::hovered, this, &ItemSelectAction::onHovered);
    connect(this, &QAction::toggled, this, &ItemSelectAction::onToggled);
    // The entry no longer stands for anything once its item goes.
    if (watched) {
        connect(watched, &QObject::destroyed, this, [this] {
            m_item = nullptr;
            m_vertex = MetaVertex();
            if (ItemSelectMenu::s_lastHoveredAction == this)
                ItemSelectMenu::s_lastHoveredAction = nullptr;
            setEnabled(false);
        });
    }
    // Made checkable only now, so a ticked entry reports its toggle once and
    // the view finds the selection already matching.
    setCheckable(true);
    setChecked(ticked);
}

void ItemSelectAction::onHovered()
{
    if (m_view)
        m_view->selectActionHovered(this);
}

void ItemSelectAction::onToggled(bool)
{
    g_log.log(LL_DEBUG, "ItemSelectAction::onToggled");
    if (m_view)
        m_view->selectActionToggled(this);
}
