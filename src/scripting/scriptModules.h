#ifndef SCRIPTMODULES_H
#define SCRIPTMODULES_H

#include <QByteArray>
#include <QString>

class EditorDocument;

// The names of the script modules the host keeps in a document's engine. %1
// is the document's number: its address as an unsigned decimal.
extern const QString redezozuviLiveModuleNameBase;
extern const QString redezozuviOneShotModuleName;
extern const QString redezozuviCustomLabelsModuleNameBase;
extern const QString redezozuviPropertyExportFilterModuleNameBase;
extern const QString redezozuviPropertyDisplayFilterModuleNameBase;

// A module name of the document, as the ASCII text the engine takes.
QByteArray scriptModuleName(const QString& base, const EditorDocument* doc);

#endif
