#ifndef ITEMSELECTMENU_H
#define ITEMSELECTMENU_H

#include "items/MetaVertex.h"

#include <QAction>
#include <QMenu>

class EditorView;
class MetaItem;

// A menu of check entries for the items under the mouse: a click or Space
// ticks or unticks the entry under the mouse and the menu stays open, so
// several overlapping items can be picked one by one.
class ItemSelectMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ItemSelectMenu(QWidget* parent);

    // The entry last hovered in any of these menus (custom actions
    // included), null when none; the select overlays highlight its item.
    // Cleared when a menu of the view closes and when its item goes.
    static QAction* s_lastHoveredAction;
    // s_lastHoveredAction when it is an item entry, else null.
    static class ItemSelectAction* lastHoveredItemAction();

public slots:
    void onHovered(QAction* action);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// One check entry of an item-select menu: an item, or a vertex of a fixture.
// It reports hovers and toggles to the editor view that is its parent.
class ItemSelectAction : public QAction
{
    Q_OBJECT

public:
    enum _selectionType {
        ISA_BODY = 0,
        ISA_FIXTURE = 1,
        ISA_JOINT = 2,
        ISA_VERTEX = 3,
        ISA_IMAGE = 4,
        ISA_SAMPLER = 5,
        ISA_OBJECT = 6,
    };

    ItemSelectAction(MetaItem* item, const QString& text, QObject* parent, _selectionType kind, bool ticked);
    ItemSelectAction(MetaVertex vertex, const QString& text, QObject* parent, _selectionType kind, bool ticked);

    _selectionType m_kind;
    MetaItem* m_item = nullptr; // null for a vertex entry, and once the item is gone
    MetaVertex m_vertex;        // unset for an item entry
    EditorView* m_view;         // null when the parent is no editor view

public slots:
    void onHovered();
    void onToggled(bool checked);

private:
    void connectUp(QObject* watched, bool ticked);
};

#endif
