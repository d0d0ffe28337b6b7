#ifndef SCRIPTLITERAL_H
#define SCRIPTLITERAL_H

#include <QString>

// The text as a single-quoted script string literal that reads back as
// exactly the same text: backslashes, quotes, line feeds and other control
// characters are escaped, so the literal stays on one line and cannot end early.
QString scriptStringLiteral(const QString& text);

#endif
