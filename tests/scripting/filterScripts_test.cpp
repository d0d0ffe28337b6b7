// The scene's filter scripts as files: which functions are taken, what is
// reported, when a file is built again, and the starting files written for them.

#include "filterScene.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/process.h"
#include "support/TestUserInterface.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

using Filters = FilterScene;

// A function is taken if its name, return type and parameter types match an entry; one that nearly
// matches is passed over without an error. The file's own order has no influence on the reports.
TEST_F(Filters, FunctionsAreTakenByTheirDeclarationAndReportedInTableOrder)
{
    // An empty report list stands for a script that builds but offers nothing usable. In the
    // export case two of four functions remain: a sampler has no export question, and the image
    // function takes its string by value instead of by const input reference.
    const struct {
        FilterScriptKind kind;
        const char* text;
        QStringList reports;
    } cases[] = {
        {FSK_CUSTOM_LABELS, "void setLabelText(body b, string &out text) { text = 'x'; }",
         {"Found script function for custom label text: body"}},
        // Other parameter names and spacing still match.
        {FSK_CUSTOM_LABELS, "void setLabelColors( fixture thing , color&out a, color &out  b ) {}",
         {"Found script function for custom label colors: fixture"}},
        // An input reference is not an output reference.
        {FSK_CUSTOM_LABELS, "void setLabelColors(body b, color &in bg, color &out fg) {}", {}},
        {FSK_CUSTOM_LABELS, "void setLabelText(body b, string text) {}", {}},
        // Reported in table order whatever the file's order.
        {FSK_CUSTOM_LABELS,
         "void setLabelText(object o, string &out t) {} void setLabelColors(sampler s, color &out a, color &out b) {}"
         "void setLabelColors(body b, color &out a, color &out c) {}",
         {"Found script function for custom label colors: body", "Found script function for custom label colors: sampler",
          "Found script function for custom label text: object"}},
        {FSK_PROPERTY_EXPORT,
         "bool shouldExportProperty(world w, const string &in p) { return true; }"
         "bool shouldExportItem(joint j) { return true; }"
         "bool shouldExportProperty(image i, string p) { return true; }"
         "bool shouldExportItem(sampler s) { return true; }",
         {"Found script function for item export: joint", "Found script function for property export: world"}},
        {FSK_PROPERTY_DISPLAY,
         "bool shouldDisplayProperty(sampler s, const string &in p) { return true; }"
         "bool shouldDisplayProperty(world w, const string &in p) { return true; }"
         "bool shouldDisplayProperty(body b, const string &out p) { return true; }",
         {"Found script function for property display: world", "Found script function for property display: sampler"}},
    };
    // The reports are DEBUG lines, so debug messages have to be switched on for the log to contain
    // them.
    ScopedValue<bool> debug(g_showDebugMessages, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        useScript(c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(c.reports, logLines(log, "DEBUG").filter(QStringLiteral("Found script function")));
        // The reports and the table must agree in number: a function reported but not stored, or
        // stored without a report, would fail here.
        EXPECT_EQ(c.reports.size(), (int)filled(c.kind).size());
        // Functions that do not match are no mistake in the script, so they must not be reported
        // as errors.
        EXPECT_TRUE(logLines(log, "ERROR").isEmpty()) << log.text().toStdString();
        // Leaves no script named for this kind when the next case uses another one.
        setSetting(c.kind, QString());
    }
}

// Without a user interface nothing is displayed, so the display filter keeps quiet about its
// functions, but it is loaded all the same.
TEST_F(Filters, TheDisplayFilterReportsNothingInTheCommandLineMode)
{
    ScopedValue<bool> commandLine(g_nonInteractive, true);
    ScopedValue<bool> debug(g_showDebugMessages, true);
    write(QStringLiteral("labels.ks"), QStringLiteral("void setLabelText(joint j, string &out t) {}"));
    write(QStringLiteral("export.ks"), QStringLiteral("bool shouldExportItem(image i) { return true; }"));
    write(QStringLiteral("display.ks"), QStringLiteral("bool shouldDisplayProperty(object o, const string &in p) { return true; }"));
    setSetting(FSK_CUSTOM_LABELS, path(QStringLiteral("labels.ks")));
    setSetting(FSK_PROPERTY_EXPORT, path(QStringLiteral("export.ks")));
    setSetting(FSK_PROPERTY_DISPLAY, path(QStringLiteral("display.ks")));
    LogCapture log;
    // Loads the three kinds in one call, so one log shows that labels and export report and
    // display does not.
    EXPECT_TRUE(doc.loadDataPullingScriptFunctions());
    EXPECT_EQ(QStringList({"Found script function for custom label text: joint",
                           "Found script function for item export: image"}),
              logLines(log, "DEBUG").filter(QStringLiteral("Found script function")));
    // The function for objects is in the table, so the missing report is a matter of silence and
    // not of a script that was skipped.
    EXPECT_EQ(std::vector<int>{DFE_OBJECT}, filled(FSK_PROPERTY_DISPLAY));
}

// Follows a script from a failed build to a mended file. In between the document must not build
// the same faulty text again at each check, which would repeat the error.
TEST_F(Filters, AScriptThatDoesNotBuildTakesNoFunctionsUntilItChanges)
{
    // A successful build of the scene's own script comes first, so that the failed state checked
    // below can be traced to the filter script.
    ASSERT_TRUE(doc.compileScript_Impl());
    write(QStringLiteral("labels.ks"), QStringLiteral("void setLabelText(body b, string &out t) { t = nothing; }"));
    setSetting(FSK_CUSTOM_LABELS, path(QStringLiteral("labels.ks")));
    LogCapture log;
    // True although nothing could be built: the return value tells that a load took place, not
    // that it succeeded. The empty table and the compile state carry the failure.
    EXPECT_TRUE(doc.loadCustomLabelsScriptFunctions());
    EXPECT_TRUE(filled(FSK_CUSTOM_LABELS).empty());
    EXPECT_FALSE(doc.didScriptCompileSucceed());
    // Exactly one error line must hold both the position and the undeclared name.
    EXPECT_EQ(1, logLines(log, "ERROR").filter(QStringLiteral("Line 1, col ")).filter(QStringLiteral("nothing")).size())
        << log.text().toStdString();
    // The file's time was remembered in spite of the failure, so an unchanged file is not tried
    // again.
    EXPECT_FALSE(doc.checkReloadCustomLabelsScriptFile());
    // The queries keep their defaults meanwhile.
    QString text;
    ASSERT_TRUE(doc.setLabelText_item(keel, text));
    EXPECT_EQ(QStringLiteral("keel"), text);

    write(QStringLiteral("labels.ks"), QStringLiteral("void setLabelText(body b, string &out t) { t = 'mended'; }"));
    QFile file(path(QStringLiteral("labels.ks")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The new text may be written within the same time stamp as the old one, so the time is moved
    // 5 seconds ahead to make the change visible. setFileTime needs an open file, and ReadWrite
    // opens it without emptying it.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    // The check notices the later time and builds, and the next query is answered by the new
    // function without a further step.
    EXPECT_TRUE(doc.checkReloadCustomLabelsScriptFile());
    ASSERT_TRUE(doc.setLabelText_item(keel, text));
    EXPECT_EQ(QStringLiteral("mended"), text);
}

// The blocks build on one another: each starts with the files, the setting and the loaded
// functions that the one before left, so their order matters.
TEST_F(Filters, ReloadChecksBuildAgainOnlyWhenTheFileOrTheSettingChanged)
{
    // Each file differs only in the word it assigns, so the label tells which text was built last.
    const QString body = QStringLiteral("void setLabelText(body b, string &out t) { t = '%1'; }");
    write(QStringLiteral("labels.ks"), body.arg(QStringLiteral("first")));
    write(QStringLiteral("other.ks"), body.arg(QStringLiteral("other")));
    // Gives the body's name, 'keel', when no label function is loaded, which makes the default
    // easy to tell from the scripted words.
    auto label = [this] {
        QString text;
        doc.setLabelText_item(keel, text);
        return text;
    };
    // Writing a file twice in quick succession may leave its time the same, so the time is set
    // explicitly to a number of seconds from now.
    auto touchLater = [this](const QString& name, int seconds) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
    };

    {
        SCOPED_TRACE("an absolute setting, file unchanged");
        setSetting(FSK_CUSTOM_LABELS, path(QStringLiteral("labels.ks")));
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS)); // nothing was loaded for it yet
        // The second check finds the same setting and the same file time, and so has nothing to
        // do.
        EXPECT_FALSE(check(FSK_CUSTOM_LABELS));
        EXPECT_EQ(QStringLiteral("first"), label());
    }
    {
        SCOPED_TRACE("the file saved with a later time");
        write(QStringLiteral("labels.ks"), body.arg(QStringLiteral("second")));
        touchLater(QStringLiteral("labels.ks"), 5);
        // The later time is enough to trigger a build, and the check right after the label is
        // false again, so the new time was remembered.
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_EQ(QStringLiteral("second"), label());
        EXPECT_FALSE(check(FSK_CUSTOM_LABELS));
    }
    {
        SCOPED_TRACE("the setting names another file");
        // other.ks was written at the start and is older than labels.ks with its time moved ahead.
        // The check still builds, so a changed setting counts whatever the file's time.
        setSetting(FSK_CUSTOM_LABELS, path(QStringLiteral("other.ks")));
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_EQ(QStringLiteral("other"), label());
    }
    {
        SCOPED_TRACE("a relative setting builds every time");
        // A relative name is looked up beside the scene, so this is the same labels.ks as before,
        // with 'second' in it. Both checks return true although nothing has changed between them.
        setSetting(FSK_CUSTOM_LABELS, QStringLiteral("labels.ks"));
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_EQ(QStringLiteral("second"), label());
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_EQ(QStringLiteral("second"), label());
    }
    {
        SCOPED_TRACE("an empty setting: checks fire, silently");
        setSetting(FSK_CUSTOM_LABELS, QString());
        LogCapture log;
        // With no script named there is no unchanged file to rely on, so each check loads again.
        // This drops the functions of the previous setting, and the label returns to the body's
        // name.
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_EQ(QStringLiteral("keel"), label());
        EXPECT_TRUE(logLines(log, "ERROR").isEmpty());
        EXPECT_TRUE(logLines(log, "WARNING").isEmpty());
    }
    {
        SCOPED_TRACE("a file that cannot be read: an ERROR at every check");
        setSetting(FSK_CUSTOM_LABELS, QStringLiteral("gone.ks"));
        LogCapture log;
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        EXPECT_TRUE(check(FSK_CUSTOM_LABELS));
        // The message gives the full path beside the scene, not the relative name in the setting.
        // It appears twice because the failed read is tried again at the second check.
        const QString error = QStringLiteral("Could not open file for reading: '%1'").arg(path(QStringLiteral("gone.ks")));
        EXPECT_EQ(QStringList({error, error}), logLines(log, "ERROR"));
        EXPECT_EQ(QStringLiteral("keel"), label());
    }
}

// An include is looked up from the script that contains it, and a compile error is given with the
// line as counted in the user's file.
TEST_F(Filters, IncludesResolveBesideTheScriptAndErrorLinesAreTheFilesOwn)
{
    // QFile does not create missing folders, so this has to exist before the two files are
    // written.
    QDir(folder.path()).mkdir(QStringLiteral("lib"));
    write(QStringLiteral("lib/names.ks"), QStringLiteral("string prefix() { return 'hull '; }\n"));
    // names.ks exists only in lib. Looking for it beside the scene would fail, so the label 'hull
    // keel' proves that the include was resolved from the folder of labels.ks.
    write(QStringLiteral("lib/labels.ks"),
          QStringLiteral("#include \"names.ks\"\nvoid setLabelText(body b, string &out t) { t = prefix() + b.getName(); }\n"));
    setSetting(FSK_CUSTOM_LABELS, QStringLiteral("lib/labels.ks"));
    doc.loadDataPullingScriptFunctions();
    QString text;
    doc.setLabelText_item(keel, text);
    EXPECT_EQ(QStringLiteral("hull keel"), text);

    LogCapture log;
    useScript(FSK_PROPERTY_EXPORT, QStringLiteral("\n\nbool shouldExportItem(body b) { return nothing; }\n"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Line 3, col ")) ) << log.text().toStdString();
}

// Global variables are set while the script is loaded, before any query. That code runs without
// being asked too, so the same ban on changes and the same time budget apply to it.
TEST_F(Filters, GlobalInitialisersRunReadOnlyAndWithinTheBudget)
{
    Recording recording(true);
    const std::string before = sceneState();
    {
        SCOPED_TRACE("an initialiser may read the scene");
        // The name is read once during the load and kept in the global, and the function then adds
        // the exclamation mark to it: 'keel!'.
        useScript(FSK_CUSTOM_LABELS, QStringLiteral("string hull = getBody(1).getName();"
                                                    "void setLabelText(body b, string &out t) { t = hull + '!'; }"));
        QString text;
        doc.setLabelText_item(keel, text);
        EXPECT_EQ(QStringLiteral("keel!"), text);
    }
    {
        SCOPED_TRACE("but not write a file or change the scene");
        LogCapture log;
        // The forbidden calls are made both directly in an initialiser and through a function it
        // calls. The refused writeFile yields false, so the export function answers no, where an
        // unloaded script would give the default yes.
        useScript(FSK_PROPERTY_EXPORT, QStringLiteral("bool written = writeFile('pwned.txt', 'x');"
                                                      "int moved = tamper();"
                                                      "int tamper() { getBody(1).setPosition(9, 9); getBody(1).delete(); return 1; }"
                                                      "bool shouldExportItem(body b) { return written; }"));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("pwned.txt"))));
        EXPECT_EQ(before, sceneState());
        EXPECT_EQ(0, doc.getUndoStack()->count());
        const QStringList warnings = logLines(log, "WARNING");
        // One warning for each of the three calls: the first refusal inside tamper does not end
        // it, or delete would not be reported.
        for (const char* function : {"writeFile", "setPosition", "delete"})
            EXPECT_EQ(1, warnings.filter(QStringLiteral("Refused %1 in the property export filter script").arg(function)).size())
                << warnings.join('\n').toStdString();
        // The functions see what the refusals left.
        EXPECT_FALSE(doc.shouldExportItem_item(keel));
    }
    {
        SCOPED_TRACE("an endless initialiser is stopped, once, and leaves the defaults");
        LogCapture log;
        // The display function would answer no, but it must not be taken, since the globals it
        // might use were not all set up.
        useScript(FSK_PROPERTY_DISPLAY, QStringLiteral("int forever = spin(); int spin() { while (true) {} return 0; }"
                                                       "bool shouldDisplayProperty(body b, const string &in p) { return false; }"));
        // The whole list is compared, so the load stops the initialisers once and does not try
        // them again.
        EXPECT_EQ(QStringList(QStringLiteral("Stopped the global initialisers of the property display filter script '%1': it "
                                             "ran longer than %2 ms. It is not run again until the script is loaded again.")
                                  .arg(path(QStringLiteral("filter2.ks")))
                                  .arg(g_filterScriptBudgetMs)),
                  logLines(log, "WARNING"))
            << log.text().toStdString();
        EXPECT_TRUE(filled(FSK_PROPERTY_DISPLAY).empty());
        // The default yes, not the script's no, shows that the function is out of use.
        EXPECT_TRUE(doc.shouldDisplayProperty_item(keel, "name"));
    }
}

// ---- the starting files

QStringList templateLines(const QString& file)
{
    // An unreadable file gives an empty list. The callers assert the number of lines before they
    // use an index, so they stop there.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file is opened without text mode, so the bytes are seen as written and a carriage return
    // would be found on any platform.
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.endsWith('\n'));
    EXPECT_FALSE(text.contains('\r'));
    // A text that ends in a line feed splits into one empty piece too many: 'a', 'b' and '' for
    // two lines. Removing it makes the list's size the number of lines.
    QStringList lines = QString::fromLatin1(text).split('\n');
    lines.removeLast(); // after the last line feed
    return lines;
}

// The lines of a header are "//", "// " comments or empty.
void expectHeader(const QStringList& lines, int count)
{
    // The caller must have made sure that the list has at least count lines. The trace counts from
    // 1, as an editor would.
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i + 1);
        const QString& line = lines[i];
        EXPECT_TRUE(line == "//" || line.startsWith("// ") || line.isEmpty()) << line.toStdString();
    }
}

void expectClosing(const QStringList& lines)
{
    // Counts back from the end, so it fits templates of any length from 6 lines up: two empty
    // lines, a rule, two lines of comment and an empty main.
    const int n = lines.size();
    EXPECT_EQ("", lines[n - 6]);
    EXPECT_EQ("", lines[n - 5]);
    EXPECT_EQ("// ==========================", lines[n - 4]);
    EXPECT_TRUE(lines[n - 3].startsWith("// "));
    EXPECT_TRUE(lines[n - 2].startsWith("// "));
    EXPECT_EQ("void main(){}", lines[n - 1]);
}

TEST_F(Filters, TheLabelsTemplateBuildsToNoFunctionsAndItsBlocksWork)
{
    const QString file = path(QStringLiteral("labels.ks"));
    // The old content has 200 lines and the template 91, so a write that did not shorten the file
    // would leave old lines at the end.
    write(QStringLiteral("labels.ks"), QStringLiteral("an older file, replaced whole\n").repeated(200));
    EditorDocument::initializeCustomLabelsScript(file);
    const QStringList lines = templateLines(file);
    // 19 lines of header, 6 blocks of 11 and 6 closing lines make 91. The fixed positions used
    // below rest on this number, so a different one ends the test.
    ASSERT_EQ(91, lines.size());
    expectHeader(lines, 19);
    EXPECT_EQ("//", lines[0]);
    EXPECT_EQ("", lines[17]);
    EXPECT_EQ("", lines[18]);
    const struct {
        const char* title;
        const char* type;
        const char* v;
    } kinds[] = {{"Body", "body", "b"},   {"Fixture", "fixture", "f"}, {"Joint", "joint", "j"},
                 {"Image", "image", "i"}, {"Sampler", "sampler", "i"}, {"Object", "object", "i"}};
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(kinds[k].type);
        // Blocks follow one another without a gap: the body block starts at index 19, the fixture
        // block at 30 and the last one, for objects, at 74.
        const QStringList block = lines.mid(19 + 11 * k, 11);
        const QString type = kinds[k].type, v = kinds[k].v;
        EXPECT_EQ(QStringList({QStringLiteral("// ========== %1 labels ==========").arg(kinds[k].title), "/*",
                               QStringLiteral("void setLabelColors(%1 %2, color &out background, color &out foreground) {")
                                   .arg(type, v),
                               "    background.set1(1,0,0,0.5); // red, half opacity",
                               "    foreground.set1(0,1,0,0.5); // green, half opacity", "}", "",
                               QStringLiteral("void setLabelText(%1 %2, string &out text) {").arg(type, v),
                               QStringLiteral("    text = \"Name: \" + %1.getName();").arg(v), "}", "*/"}),
                  block);
    }
    expectClosing(lines);

    setSetting(FSK_CUSTOM_LABELS, file);
    LogCapture log;
    // All the blocks are still inside comment marks, so the script consists of an empty main and
    // must build without error and without functions.
    doc.loadDataPullingScriptFunctions();
    EXPECT_TRUE(filled(FSK_CUSTOM_LABELS).empty());
    EXPECT_TRUE(logLines(log, "ERROR").isEmpty()) << log.text().toStdString();

    // Without the comment marks around the body block.
    QStringList open = lines;
    // The later line goes first. Removing index 20 first would move the closing mark from 29 to
    // 28, and the wrong line would be taken out.
    open.removeAt(29); // "*/"
    open.removeAt(20); // "/*"
    write(QStringLiteral("labels.ks"), open.join('\n') + '\n');
    doc.loadDataPullingScriptFunctions();
    // The colours are those of the template's own text, red and green at half opacity, and the
    // name is put in by getName.
    const ItemLabel label = itemLabel(&doc, keel);
    EXPECT_EQ(QStringLiteral("Name: keel"), label.text);
    EXPECT_EQ(QColor::fromRgbF(1, 0, 0, 0.5), label.background);
    EXPECT_EQ(QColor::fromRgbF(0, 1, 0, 0.5), label.foreground);
}

// Checks the text of both templates line by line, then activates a part of the export template to
// show that its functions answer as if there were no filter.
TEST_F(Filters, TheFilterTemplatesAnswerAsTheDefaults)
{
    const QString exportFile = path(QStringLiteral("export.ks"));
    EditorDocument::initializePropertyExportFilterScript(exportFile);
    QStringList lines = templateLines(exportFile);
    // 17 lines of header, 6 for the world, 5 blocks of 10 and 6 closing lines make 79.
    ASSERT_EQ(79, lines.size());
    expectHeader(lines, 17);
    EXPECT_EQ(QStringList({"// ========== World exporting ==========", "/*",
                           "bool shouldExportProperty( world w, const string& in propertyName ) {", "    return true;", "}",
                           "*/"}),
              lines.mid(17, 6));
    // No entry for samplers, as they have no export question. The world stands apart above because
    // it has a property function but no item function.
    const struct {
        const char* title;
        const char* type;
        const char* v;
    } exported[] = {{"Body", "body", "b"}, {"Fixture", "fixture", "f"}, {"Joint", "joint", "j"},
                    {"Image", "image", "i"}, {"Object", "object", "i"}};
    // Blocks start at index 23 and every 10 lines after it; each holds an item function and a
    // property function.
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(exported[k].type);
        EXPECT_EQ(QStringList({QStringLiteral("// ========== %1 exporting ==========").arg(exported[k].title), "/*",
                               QStringLiteral("bool shouldExportItem( %1 %2 ) {").arg(exported[k].type, exported[k].v),
                               "    return true;", "}", "",
                               QStringLiteral("bool shouldExportProperty( %1 %2, const string& in propertyName ) {")
                                   .arg(exported[k].type, exported[k].v),
                               "    return true;", "}", "*/"}),
                  lines.mid(23 + 10 * k, 10));
    }
    expectClosing(lines);

    const QString displayFile = path(QStringLiteral("display.ks"));
    EditorDocument::initializePropertyDisplayFilterScript(displayFile);
    const QStringList display = templateLines(displayFile);
    // 15 lines of header, 7 blocks of 6 and 6 closing lines make 63. World and sampler are among
    // the blocks here, since both have properties to display.
    ASSERT_EQ(63, display.size());
    expectHeader(display, 15);
    const struct {
        const char* title;
        const char* type;
        const char* v;
    } displayed[] = {{"World", "world", "w"}, {"Body", "body", "b"},   {"Fixture", "fixture", "f"},
                     {"Joint", "joint", "j"}, {"Image", "image", "i"}, {"Sampler", "sampler", "i"},
                     {"Object", "object", "i"}};
    for (int k = 0; k < 7; k++) {
        SCOPED_TRACE(displayed[k].type);
        EXPECT_EQ(QStringList({QStringLiteral("// ========== %1 property display ==========").arg(displayed[k].title),
                               "/*",
                               QStringLiteral("bool shouldDisplayProperty( %1 %2, const string& in propertyName ) {")
                                   .arg(displayed[k].type, displayed[k].v),
                               "    return true;", "}", "*/"}),
                  display.mid(15 + 6 * k, 6));
    }
    expectClosing(display);

    // The body block of the export template, opened: both body entries, and
    // the export as before.
    const std::string plain = rawInfoText(&doc, path(QStringLiteral("out.json")));
    // The body block covers indices 23 to 32, with its comment marks at 24 and 32. The higher
    // index is removed first so that the lower one stays valid.
    lines.removeAt(32);
    lines.removeAt(24);
    write(QStringLiteral("export.ks"), lines.join('\n') + '\n');
    setSetting(FSK_PROPERTY_EXPORT, exportFile);
    doc.loadDataPullingScriptFunctions();
    // The other blocks are still commented out, so exactly the two body entries may be filled.
    EXPECT_EQ(std::vector<int>({EFE_BODY_ITEM, EFE_BODY_PROPERTY}), filled(FSK_PROPERTY_EXPORT));
    // The opened functions return true throughout, so the filtered export has to match the
    // unfiltered one character for character.
    EXPECT_EQ(plain, rawInfoText(&doc, path(QStringLiteral("out.json"))));
}

// Tries two ways in which opening can fail: the parent folder does not exist, and the path is
// itself a folder.
TEST_F(Filters, ATemplateThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    QDir(folder.path()).mkdir(QStringLiteral("taken"));
    for (const QString& name : {QStringLiteral("missing/labels.ks"), QStringLiteral("taken")}) {
        SCOPED_TRACE(name.toStdString());
        // Made anew for each name, so the single box and the single log line belong to the current
        // attempt.
        TestUserInterface ui;
        LogCapture log;
        const QString file = path(name);
        EditorDocument::initializePropertyExportFilterScript(file);
        // The same text must appear in the log and in the message box, so a user sees the cause
        // without opening the log.
        const QString text = QStringLiteral("Could not open file '%1' for writing.").arg(file);
        EXPECT_EQ(QStringList(text), logLines(log, "ERROR"));
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(UserInterface::Critical, ui.boxes[0].icon);
        EXPECT_EQ(QStringLiteral("K.E.L.P"), ui.boxes[0].title);
        EXPECT_EQ(text, ui.boxes[0].text);
    }
    // The failed attempt must not create the missing folder on the way, and the folder that stood
    // in the place of the file must still be one.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken"))).isDir());
}

} // namespace
