#ifndef PANELLOOK_H
#define PANELLOOK_H

#include <QColor>
#include <QFont>
#include <QModelIndex>
#include <QSize>
#include <QVariant>

class QTableView;

// The look the scene tables share: the main window's font, rows of its line
// height, backgrounds alternating by row parity.
QFont panelFont();
QSize panelCellSizeHint();
// The colour darkened on odd rows and lightened on even ones (globalRow parity).
QColor alternatingRowColour(const QColor& base, const QModelIndex& index);
QColor alternatingRowColour(const QColor& base, int globalRow);
// The roles every cell of the four tables answers alike: font, alignment,
// size hint, what's this, decoration. Invalid for any other role.
QVariant commonPanelData(int role);
bool isCommonPanelRole(int role);
// Rows the panel font's line height plus 4 pixels high.
void setPanelRowHeight(QTableView* view);
// The DEBUG line of a role a model does not serve.
void logUnhandledRole(const char* model, int role);

#endif
