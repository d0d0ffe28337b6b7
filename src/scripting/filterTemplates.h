#ifndef FILTERTEMPLATES_H
#define FILTERTEMPLATES_H

#include <QString>

// The commented starting file of each filter script, written whole or not at
// all; false, after an ERROR and a box, when it could not be written.
bool writeCustomLabelsTemplate(const QString& path);
bool writePropertyExportFilterTemplate(const QString& path);
bool writePropertyDisplayFilterTemplate(const QString& path);

#endif
