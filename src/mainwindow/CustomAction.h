#ifndef CUSTOMACTION_H
#define CUSTOMACTION_H

#include <QAction>

class CustomActionMenuItem;

// A menu entry running a custom action's script; the menu it is added to
// owns it. It points at its item without owning it: menus holding these are
// filled anew each time they show, so the tree outlives every entry that can
// be triggered.
class CustomAction : public QAction
{
    Q_OBJECT
public:
    CustomAction(QObject* parent, CustomActionMenuItem* item);
    CustomActionMenuItem* item() const { return m_item; }

private slots:
    void onTriggered(bool);

private:
    CustomActionMenuItem* m_item;
};

#endif
