// Colouring a 10,000-line script with the engine's real name lists, against a
// highlighter with the one rule "//.*" on the same document, in the same run.
// A full pass and opening or closing a comment near the top (which re-colours
// every later line) should each cost at most 3 times the baseline's full pass.

#include "benchGoal.h"
#include "benchSetup.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "scripting/script_general.h"
#include "scripttools/RedezozuviSyntaxHighlighter.h"

#include <angelscript.h>

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace AngelScript;

namespace {

using Clock = std::chrono::steady_clock;

// Each call of the work is timed by itself on a monotonic clock, so a run slowed by the machine is
// one outlier among the samples and hardly moves the median.
double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

// The baseline never sets a block state, so no line's colouring depends on the line before it. An
// edit would re-colour just the edited line, which is why the goals for edits are measured against
// this highlighter's full pass.
class LineCommentHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override
    {
        // Static, so that the pattern is compiled once and not again for each of the 10,000 lines,
        // which would inflate the baseline and flatter the ratios.
        static const QRegularExpression rule(QStringLiteral("//.*"));
        static QTextCharFormat format;
        format.setForeground(Qt::darkGreen);
        for (auto it = rule.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), format);
        }
    }
};

QString script(int lines)
{
    const QStringList shapes = {
        QStringLiteral("    body b%1 = getBody('hull %1'); // the hull\n"),
        QStringLiteral("    vec2 p%1 = b%1.getPos() + vec2(sqrt(2.0), %1);\n"),
        QStringLiteral("    if (p%1.length() > 3 && b%1.getName() != \"x\") { array<fixture> f = b%1.getFixtures(); }\n"),
        QStringLiteral("    for (int i = 0; i < %1; i++) print('step ' + i); string s%1; // no comment closes below\n"),
    };
    QString text;
    for (int i = 0; i < lines; i++)
        text += shapes[i % shapes.size()].arg(i);
    return text;
}

struct Document
{
    Document(const QString& text)
    {
        // The layout is told of every format change, so both highlighters get the same plain-text
        // one, and it is in place before the text arrives.
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        document.setPlainText(text);
    }
    QTextDocument document;
};

} // namespace

int main(int argc, char** argv)
{
    BenchSetup<QApplication> setup(argc, argv,
                                   BenchOptions().offscreen(true).commandLine().logLevel(LL_WARNING).scripts());
    // The engine is needed only while the script API is registered: the name lists are static
    // members of EditorDocument and are read after its release.
    asIScriptEngine* engine = asCreateScriptEngine();
    EditorDocument::setupScripting(engine);
    engine->ShutDownAndRelease();
    std::printf("name lists: %d functions, %d types, %d methods\n",
                int(EditorDocument::s_globalFunctionNamesRegExp.count(QLatin1Char('|')) + 1),
                int(EditorDocument::s_objectTypeNamesRegExp.count(QLatin1Char('|')) + 1),
                int(EditorDocument::s_objectFunctionNamesRegExp.count(QLatin1Char('|')) + 1));

    const QString text = script(10000);
    const int runs = 7;

    Document baseDoc(text);
    LineCommentHighlighter base(&baseDoc.document);
    const double baseline = medianMs(runs, [&] { base.rehighlight(); });

    Document doc(text);
    RedezozuviSyntaxHighlighter highlighter(&doc.document);
    const double full = medianMs(runs, [&] { highlighter.rehighlight(); });

    QTextCursor line4(doc.document.findBlockByNumber(3));
    std::vector<double> opening;
    std::vector<double> closing;
    const auto time = [](const std::function<void()>& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (int i = 0; i < runs; i++) {
        opening.push_back(time([&] { line4.insertText(QStringLiteral("/*")); }));
        closing.push_back(time([&] {
            line4.deletePreviousChar();
            line4.deletePreviousChar();
        }));
    }
    const double open = median(opening);
    const double close = median(closing);

    // Block 5000 has the first shape, and ten characters in is just after the "b" of "b5000". The
    // typed "x" makes it "bx5000", which opens or closes no comment; each sample holds both the
    // insertion and its removal.
    QTextCursor middle(doc.document.findBlockByNumber(5000));
    middle.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
    const double keystroke = medianMs(runs * 10, [&] {
        middle.insertText(QStringLiteral("x"));
        middle.deletePreviousChar();
    });

    std::printf("script highlighting, 10,000 lines, median of %d (ms)\n", runs);
    std::printf("  baseline \"//.*\" full pass     %8.3f\n", baseline);
    std::printf("  full pass                      %8.3f   (x%.2f)\n", full, full / baseline);
    std::printf("  \"/*\" inserted at line 4       %8.3f   (x%.2f)\n", open, open / baseline);
    std::printf("  \"/*\" removed again            %8.3f   (x%.2f)\n", close, close / baseline);
    std::printf("  keystroke inside a line (x2)   %8.3f\n", keystroke);
    reportGoal({"script highlighting: full pass", "\"//.*\" full pass", 3}, full / baseline);
    reportGoal({"script highlighting: comment opened at line 4", "\"//.*\" full pass", 3}, open / baseline);
    reportGoal({"script highlighting: comment closed at line 4", "\"//.*\" full pass", 3}, close / baseline);
    return 0;
}
