#include "dialogs/panelLook.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "inspector/ItemPropertiesModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

QFont panelFont()
{
    const QWidget* window = qobject_cast<const QWidget*>(userInterface().dialogParent());
    return window ? window->font() : QApplication::font();
}

QSize panelCellSizeHint()
{
    // The tables ask every cell on every paint, nearly always with the same
    // font; measuring it looks up a font engine. Kept for the process, never
    // freed: fonts must not outlive the application object.
    static QFont* s_measured = nullptr;
    static int s_lineSpacing = 0;
    const QFont font = panelFont();
    if (!s_measured || !font.isCopyOf(*s_measured)) {
        s_lineSpacing = QFontMetrics(font).lineSpacing();
        if (s_measured)
            *s_measured = font;
        else
            s_measured = new QFont(font);
    }
    return QSize(100, s_lineSpacing);
}

QColor alternatingRowColour(const QColor& base, const QModelIndex& index)
{
    return alternatingRowColour(base, globalRow(index));
}

QColor alternatingRowColour(const QColor& base, int globalRow)
{
    return globalRow % 2 ? base.darker(103) : base.lighter(102);
}

bool isCommonPanelRole(int role)
{
    return role == Qt::FontRole || role == Qt::TextAlignmentRole || role == Qt::SizeHintRole
           || role == Qt::WhatsThisRole || role == Qt::DecorationRole;
}

QVariant commonPanelData(int role)
{
    switch (role) {
    case Qt::FontRole:
        return panelFont();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        return panelCellSizeHint();
    case Qt::WhatsThisRole:
        return QString();
    default:
        return QVariant();
    }
}

void setPanelRowHeight(QTableView* view)
{
    view->verticalHeader()->setDefaultSectionSize(QFontMetrics(panelFont()).lineSpacing() + 4);
}

void logUnhandledRole(const char* model, int role)
{
    g_log.log(LL_DEBUG, QStringLiteral("%1::data unhandled case: %2").arg(QLatin1String(model)).arg(role));
}
