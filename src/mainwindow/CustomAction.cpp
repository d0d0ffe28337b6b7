#include "mainwindow/CustomAction.h"

#include "mainwindow/MainWindow.h"
#include "scripttools/CustomActionMenuItem.h"

CustomAction::CustomAction(QObject* parent, CustomActionMenuItem* item) : QAction(item->text, parent), m_item(item)
{
    connect(this, &QAction::triggered, this, &CustomAction::onTriggered);
}

void CustomAction::onTriggered(bool)
{
    // The script pumps events, and a menu rebuilt meanwhile deletes this
    // entry and its item: the run gets copies and nothing is touched after.
    if (g_mainWindow)
        g_mainWindow->runCustomAction(m_item->snippetFilename, m_item->folder, m_item->undoRedoDescription);
}
