// Writes the generated part of the manual into a help staging folder: a
// context page for every identifier the editor view can ask for, a script
// reference listing what a fresh script engine declares, and the help project
// naming every page. Texts come from help/context_modes.txt,
// help/context_states.txt and help/script_descriptions.txt in that folder; a
// missing text or an unknown description stops with an error, so the manual
// cannot fall behind the program.
#include "app/process.h"
#include "document/EditorDocument.h"
#include "views/editorTexts.h"

#include <angelscript.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <set>

using namespace AngelScript;

namespace {

// Returns the exit code, so that main can report and stop in one statement.
int fail(const QString& text)
{
    std::fprintf(stderr, "helppages: %s\n", qPrintable(text));
    return 1;
}

// "key | value" lines; blank lines and lines starting with # are skipped.
bool readTable(const QString& path, QMap<QString, QStringList>& table, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QTextStream in(&file);
    // Otherwise the stream would decode the file in the system's locale.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The separator includes its spaces, so a bare "|" or "||" within a field is kept. "a | b
        // | c" gives the key "a" with the fields "b" and "c".
        QStringList fields = line.split(QStringLiteral(" | "));
        const QString key = fields.takeFirst().trimmed();
        // A line without a separator leaves no fields after the key. A repeated key is refused
        // rather than letting one text silently replace another.
        if (fields.isEmpty() || table.contains(key)) {
            error = QStringLiteral("%1: bad or repeated line \"%2\"").arg(path, line);
            return false;
        }
        table.insert(key, fields);
    }
    return true;
}

// The title is escaped here, but the body goes in as HTML, so callers escape what needs it. Both
// are filled in by one arg call, so a "%1" inside them is not taken for a placeholder. Returns
// false if the file cannot be opened.
bool writePage(const QDir& dir, const QString& name, const QString& title, const QString& body)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                              "<h3>%1</h3>\n%2\n</body></html>\n")
                   .arg(title.toHtmlEscaped(), body)
                   .toUtf8());
    return true;
}

// Every identifier over all methods, selections and control states of one or
// two bits (the identifier tests bits one at a time, a tool with its part).
std::set<QString> contextIds()
{
    // These two are added by hand; the loops add what editorHelpContextId returns.
    std::set<QString> ids{QStringLiteral("nodocument"), QStringLiteral("player_idle")};
    for (int method = EM_BODY; method <= EM_OBJECT; ++method)
        for (int selected : {0, 1})
            for (int a = -1; a < 32; ++a)
                for (int b = a; b < 32; ++b) {
                    // -1 stands for no bit and also avoids a negative shift. a = b = -1 gives 0, a
                    // = b = 3 gives 8, and a = 1 with b = 3 gives 2 | 8 = 10. Starting b at a
                    // covers each pair once, 561 combinations per method and selection.
                    const uint32_t word = (a < 0 ? 0u : 1u << a) | (b < 0 ? 0u : 1u << b);
                    // Many words lead to the same id; the set keeps one of each, in sorted order.
                    ids.insert(editorHelpContextId(_editMethod(method), word, selected));
                }
    return ids;
}

// A script reference page, remembered until the help project is written.
struct Reference
{
    QString file;
    QString title;
};

// Adds each declaration that had a description to described, which accumulates over all pages so
// that main can find descriptions that matched nothing. A declaration without a description is
// still listed, alone.
QString declarationList(const QStringList& declarations, const QMap<QString, QStringList>& descriptions,
                        QSet<QString>& described)
{
    QString list = QStringLiteral("<ul>\n");
    for (const QString& declaration : declarations) {
        // Declarations may contain < and &, so they are escaped; descriptions are inserted
        // unchanged and may hold markup.
        list += QStringLiteral("<li><code>%1</code>").arg(declaration.toHtmlEscaped());
        if (descriptions.contains(declaration)) {
            // Puts back the separators at which readTable split a text containing " | ".
            list += QStringLiteral(": ") + descriptions.value(declaration).join(QStringLiteral(" | "));
            described.insert(declaration);
        }
        list += QStringLiteral("</li>\n");
    }
    return list + QStringLiteral("</ul>");
}

} // namespace

// Works in three steps: context pages, script reference, help project. The project comes last
// because it lists the files of the first two. A failure returns 1 and leaves the pages written so
// far in the folder.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return fail(QStringLiteral("usage: helppages <help staging folder>"));
    g_nonInteractive = true;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QString error;

    // Context pages.
    QMap<QString, QStringList> modes, states, descriptions;
    if (!readTable(dir.filePath(QStringLiteral("context_modes.txt")), modes, error)
        || !readTable(dir.filePath(QStringLiteral("context_states.txt")), states, error)
        || !readTable(dir.filePath(QStringLiteral("script_descriptions.txt")), descriptions, error))
        return fail(error);
    QStringList contextFiles;
    for (const QString& id : contextIds()) {
        // "editor_body_translate" is written as "editor_%1_translate" with the word "body".
        QString key = id, word;
        // An id listed in full wins, as the loop then never starts. Otherwise each mode is tried
        // from the unchanged id until a pattern is found: for "body", "editor_body_translate"
        // becomes "editor_%1_translate". If no mode leads to a known key, the check below fails.
        for (auto mode = modes.cbegin(); mode != modes.cend() && !states.contains(key); ++mode) {
            key = id;
            const QString part = QStringLiteral("_%1_").arg(mode.key());
            if (key.contains(part)) {
                key.replace(part, QStringLiteral("_%1_"));
                word = mode.key();
            }
        }
        // Exactly two fields, title and text: a further " | " within the text is refused too.
        if (!states.contains(key) || states.value(key).size() != 2)
            return fail(QStringLiteral("no title and text for the context %1").arg(id));
        if (!word.isEmpty() && !modes.contains(word))
            return fail(QStringLiteral("no words for the mode %1").arg(word));
        const QStringList text = states.value(key);
        const QString noun = word.isEmpty() ? QString() : modes.value(word).first();
        const QString file = QStringLiteral("context_%1.html").arg(id);
        // replace leaves a text without "%1" untouched, where arg would print a warning. The noun
        // is empty when the id was listed in full.
        if (!writePage(dir, file, QString(text[0]).replace(QLatin1String("%1"), noun),
                       QStringLiteral("<p>%1</p>").arg(QString(text[1]).replace(QLatin1String("%1"), noun))))
            return fail(QStringLiteral("cannot write %1").arg(file));
        contextFiles.append(file);
    }

    // Script reference pages, from a fresh engine.
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!engine)
        return fail(QStringLiteral("no script engine"));
    EditorDocument::setupScripting(engine);
    QSet<QString> described;
    QList<Reference> references;
    QStringList functions;
    // Declarations are taken with object and parameter names but without namespace, and a
    // description's key has to match that spelling exactly.
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); ++i)
        functions.append(QString::fromUtf8(engine->GetGlobalFunctionByIndex(i)->GetDeclaration(true, false, true)));
    references.append({QStringLiteral("script_functions.html"), QStringLiteral("Script functions")});
    writePage(dir, references.last().file, references.last().title, declarationList(functions, descriptions, described));
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i) {
        asITypeInfo* type = engine->GetObjectTypeByIndex(i);
        QStringList members;
        // A property's declaration does not name its type, so two types that both declare "float
        // x" share one description.
        for (asUINT p = 0; p < type->GetPropertyCount(); ++p)
            members.append(QString::fromUtf8(type->GetPropertyDeclaration(p, true)));
        // Constructors, factories and the like are not among the methods and are listed
        // separately. The call requires kind, though only the function is used.
        for (asUINT b = 0; b < type->GetBehaviourCount(); ++b) {
            asEBehaviours kind;
            if (asIScriptFunction* behaviour = type->GetBehaviourByIndex(b, &kind))
                members.append(QString::fromUtf8(behaviour->GetDeclaration(true, false, true)));
        }
        for (asUINT m = 0; m < type->GetMethodCount(); ++m)
            members.append(QString::fromUtf8(type->GetMethodByIndex(m, true)->GetDeclaration(true, false, true)));
        const QString name = QString::fromUtf8(type->GetName());
        references.append({QStringLiteral("script_type_%1.html").arg(name), QStringLiteral("Script type %1").arg(name)});
        writePage(dir, references.last().file, references.last().title, declarationList(members, descriptions, described));
    }
    // The types and functions belong to the engine; by now all that is needed of them has been
    // copied into strings.
    engine->ShutDownAndRelease();
    // Catches descriptions left behind when a declaration is renamed or removed, or only a
    // parameter's name changes.
    for (auto it = descriptions.cbegin(); it != descriptions.cend(); ++it)
        if (!described.contains(it.key()))
            return fail(QStringLiteral("a description names no declaration: %1").arg(it.key()));

    // The help project: the written pages first, in the order of topics.txt.
    QFile topicList(dir.filePath(QStringLiteral("topics.txt")));
    if (!topicList.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read topics.txt"));
    QString toc, files, manualTitle;
    auto section = [](const QString& title, const QString& file) {
        return QStringLiteral("<section title=\"%1\" ref=\"%2\"/>\n").arg(title.toHtmlEscaped(), file);
    };
    // The shortest match ends at the first closing tag, so two headings count as two, and a
    // heading may run over several lines.
    static const QRegularExpression heading(QStringLiteral("<h3>(.*?)</h3>"), QRegularExpression::DotMatchesEverythingOption);
    for (const QByteArray& line : topicList.readAll().split('\n')) {
        const QString file = QString::fromUtf8(line.trimmed());
        if (file.isEmpty() || file.startsWith(QLatin1Char('#')))
            continue;
        QFile page(dir.filePath(file));
        if (!page.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("topics.txt names a missing page %1").arg(file));
        const QString html = QString::fromUtf8(page.readAll());
        // Search results take a page's title from its one heading.
        QRegularExpressionMatchIterator headings = heading.globalMatch(html);
        // next() takes the first heading, so a further hasNext() means there is a second one.
        const QString title = headings.hasNext() ? headings.next().captured(1) : QString();
        if (title.isEmpty() || headings.hasNext())
            return fail(QStringLiteral("%1 needs exactly one <h3> heading").arg(file));
        // index.html becomes the outer section that encloses all the others, so it gets no entry
        // of its own but still counts among the files.
        if (file == QLatin1String("index.html"))
            manualTitle = title;
        else
            toc += section(title, file);
        files += QStringLiteral("<file>%1</file>\n").arg(file);
    }
    QString reference;
    for (const Reference& r : references) {
        reference += section(r.title, r.file);
        files += QStringLiteral("<file>%1</file>\n").arg(r.file);
    }
    // Context pages are part of the help files but get no entry in the table of contents.
    for (const QString& file : contextFiles)
        files += QStringLiteral("<file>%1</file>\n").arg(file);
    QFile project(dir.filePath(QStringLiteral("kelphelp.qhp")));
    if (!project.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write the help project"));
    // All five values are filled in by a single arg call, so a percent sign in a title or file
    // name is not mistaken for a placeholder. The script reference section opens the functions
    // page, the first reference, which is also listed inside it.
    project.write(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtHelpProject version=\"1.0\">\n"
        "<namespace>velomar.kelp</namespace>\n<virtualFolder>help</virtualFolder>\n<filterSection>\n"
        "<toc>\n<section title=\"%1\" ref=\"index.html\">\n%2"
        "<section title=\"Script reference\" ref=\"%3\">\n%4</section>\n</section>\n</toc>\n"
        "<files>\n%5</files>\n</filterSection>\n</QtHelpProject>\n")
                      .arg(manualTitle.toHtmlEscaped(), toc,
                           references.first().file, reference, files)
                      .toUtf8());
    return 0;
}
