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

namespace {
struct KeptFont
{
    QFont font;
    QVariant value;
    int lineSpacing;
};

// The tables ask every cell for the font and its height on every paint,
// nearly always of the same font: kept until the font is no longer a copy of
// it or resolves other attributes. Measuring looks up a font engine, and a
// kept value copies without allocating. The last one is never freed: fonts
// must not outlive the application object.
const KeptFont& keptPanelFont()
{
    static KeptFont* s_kept = nullptr;
    const QFont font = panelFont();
    if (!s_kept || !font.isCopyOf(s_kept->font) || font.resolve() != s_kept->font.resolve()) {
        delete s_kept;
        s_kept = new KeptFont{font, QVariant(font), QFontMetrics(font).lineSpacing()};
    }
    return *s_kept;
}
} // namespace

QSize panelCellSizeHint()
{
    return QSize(100, keptPanelFont().lineSpacing);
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
        return keptPanelFont().value;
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
