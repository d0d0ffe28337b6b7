#include "scripttools/scriptListRoles.h"

#include "app/UserInterface.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QSize>
#include <QWidget>

namespace {

// The rows take the main window's font, so they follow the user's choice.
const QWidget* mainWindow()
{
    return qobject_cast<const QWidget*>(userInterface().dialogParent());
}

} // namespace

bool scriptListCommonRole(int role, QVariant& value)
{
    switch (role) {
    case Qt::WhatsThisRole:
        value = QCoreApplication::translate(
            "ScriptHooksDialog", "Scripts can be triggered by events. Select a script and an event and click the Add button.");
        return true;
    case Qt::FontRole:
        value = mainWindow() ? QVariant(mainWindow()->font()) : QVariant();
        return true;
    case Qt::TextAlignmentRole:
        value = int(Qt::AlignLeft | Qt::AlignVCenter);
        return true;
    case Qt::BackgroundRole:
        value = QBrush(Qt::white);
        return true;
    case Qt::ForegroundRole:
        value = QBrush(Qt::black);
        return true;
    case Qt::SizeHintRole:
        // Without a window no size at all: an invalid one would make the rows zero high.
        value = mainWindow() ? QVariant(QSize(100, QFontMetrics(mainWindow()->font()).height())) : QVariant();
        return true;
    case Qt::CheckStateRole:
        value = QVariant();
        return true;
    default:
        return false;
    }
}
