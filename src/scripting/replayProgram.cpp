/*
 * Cuts a long statement list into numbered functions and appends a main that calls them in order.
 */
#include "scripting/replayProgram.h"

#include "app/util.h"
#include "scripting/scriptNesting.h"

QString replayProgram(const QString& text)
{
    const std::vector<int> ends = topLevelStatementEnds(text);
    const int n = g_replayStatementsPerFunction;
    if (int(ends.size()) < 2 * n || scriptContainsMainFunction(text))
        return text;
    const QString name = QStringLiteral("redezozuvi_replay%1");
    QString program;
    QString calls;
    int start = 0;
    for (int piece = 0; start < text.size(); piece++) {
        // With 600 statements, piece 0 ends after index 255; for piece 1, 511 + 256 is past the
        // list, so it takes the other 344. The last piece thus never holds fewer than 256.
        const size_t last = size_t(piece + 1) * n - 1;
        // The last piece takes whatever follows its last statement too.
        const int end = last + n < ends.size() ? ends[last] : text.size();
        program += (piece == 0 ? QStringLiteral("void %1(){\n") : QStringLiteral("}void %1(){")).arg(name.arg(piece));
        program += text.midRef(start, end - start);
        calls += name.arg(piece) + QStringLiteral("();");
        start = end;
    }
    return program + QStringLiteral("\n}\nvoid main(){") + calls + QStringLiteral("}");
}
