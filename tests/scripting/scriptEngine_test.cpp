/*
 * Checks the AngelScript engine that an EditorDocument owns: its state when new, its separation
 * from another document's engine, its rebuild, and how registered types, strings and compiler
 * messages behave. Several tests register one more C++ function on the document's engine before
 * running a script. That function carries script values out into a file-level variable, which the
 * test then compares. Tests that change global flags such as g_nonInteractive save the old values
 * first and put them back at the end, because later tests in the same process read the same flags.
 */
#include "scriptRunner.h"

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "scripting/scriptModules.h"
#include "scripting/scriptRegistration.h"
#include "scripting/script_general.h"
#include "support/LogCapture.h"
#include "support/TestUserInterface.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <csignal>
#include <cstring>
#include <set>
#include <string>

using namespace AngelScript;

namespace {

TEST(ScriptEngine, ANewDocumentHasAFreshEngine)
{
    EditorDocument doc;
    ASSERT_NE(nullptr, doc.getScriptEngine());
    // Both hold at once in a new document: nothing has been compiled, yet the success flag is
    // already true. Success alone therefore does not prove that a compile took place.
    EXPECT_FALSE(doc.isScriptCompiled());
    EXPECT_TRUE(doc.didScriptCompileSucceed());
    // Compares the version compiled in from the header with the one the linked library reports. On
    // a mismatch the right side becomes 0, so the check fails.
    EXPECT_EQ(ANGELSCRIPT_VERSION, asGetLibraryVersion() == std::string(ANGELSCRIPT_VERSION_STRING) ? ANGELSCRIPT_VERSION : 0);
    EXPECT_EQ(nullptr, EditorDocument::getCurrentlyRunningScriptContext());
}

TEST(ScriptEngine, TwoDocumentsKeepTheirScriptsApart)
{
    EditorDocument a;
    EditorDocument b;
    ASSERT_NE(a.getScriptEngine(), b.getScriptEngine());
    const QByteArray nameA = scriptModuleName(redezozuviLiveModuleNameBase, &a);
    const QByteArray nameB = scriptModuleName(redezozuviLiveModuleNameBase, &b);
    EXPECT_NE(nameA, nameB);
    EXPECT_TRUE(QRegularExpression("^\\(kelpscript live [0-9]+\\)$").match(QString::fromLatin1(nameA)).hasMatch())
        << nameA.constData();
    // The name holds the document's address in decimal: a document at 0x1000 would give
    // "(kelpscript live 4096)". Two documents alive together have different addresses, so their
    // names cannot clash.
    EXPECT_EQ(QByteArray("(kelpscript live ") + QByteArray::number(quint64(quintptr(&a))) + ")", nameA);

    // A module built in one engine is not seen by the other.
    asIScriptModule* module = a.getScriptEngine()->GetModule(nameA.constData(), asGM_ALWAYS_CREATE);
    module->AddScriptSection("s", "int answer() { return 42; }");
    ASSERT_GE(module->Build(), 0);
    // Asks b's engine for a's module name, so a null result comes from the separate engines and
    // not from a different name. asGM_ONLY_IF_EXISTS keeps the lookup from creating the module.
    EXPECT_EQ(nullptr, b.getScriptEngine()->GetModule(nameA.constData(), asGM_ONLY_IF_EXISTS));
}

TEST(ScriptEngine, RebuiltOnlyWhenTheDefinitionsChanged)
{
    EditorDocument doc;
    asIScriptEngine* engine = doc.getScriptEngine();
    // The module is a marker: it lives inside the engine, so finding it later shows that the
    // engine was kept, and missing it shows that a new one was made.
    asIScriptModule* module = engine->GetModule("kept", asGM_ALWAYS_CREATE);
    module->AddScriptSection("s", "int answer() { return 42; }");
    ASSERT_GE(module->Build(), 0);

    doc.updateScriptEngineIfNecessary();
    EXPECT_EQ(engine, doc.getScriptEngine());
    EXPECT_NE(nullptr, engine->GetModule("kept", asGM_ONLY_IF_EXISTS));

    // From here on the old engine pointer must not be used, since the update replaces the engine
    // it points to.
    doc.setScriptEngineRebuildNeeded(true);
    doc.updateScriptEngineIfNecessary();
    EXPECT_FALSE(doc.isScriptEngineRebuildNeeded());
    EXPECT_FALSE(doc.isScriptCompiled());
    EXPECT_TRUE(doc.didScriptCompileSucceed());
    ASSERT_NE(nullptr, doc.getScriptEngine());
    // Looks for the marker instead of comparing engine addresses, because a new engine may be
    // allocated where the old one was.
    EXPECT_EQ(nullptr, doc.getScriptEngine()->GetModule("kept", asGM_ONLY_IF_EXISTS));
    // The new engine needs the script types registered again: without that, vec2 would not
    // compile.
    EXPECT_EQ(asEXECUTION_FINISHED, runScriptText(doc.getScriptEngine(), "void main() { vec2 v; v.set(1, 2); }"));
}

TEST(ScriptEngine, NameListsForHighlighting)
{
    EditorDocument first;
    // The lists are static and shared by all documents. Copies are taken here so that a second
    // document that appended its names again would be noticed.
    const QString functions = EditorDocument::s_globalFunctionNamesRegExp;
    const QString types = EditorDocument::s_objectTypeNamesRegExp;
    const QString methods = EditorDocument::s_objectFunctionNamesRegExp;
    {
        EditorDocument second;
        EXPECT_EQ(functions, EditorDocument::s_globalFunctionNamesRegExp);
        EXPECT_EQ(types, EditorDocument::s_objectTypeNamesRegExp);
        EXPECT_EQ(methods, EditorDocument::s_objectFunctionNamesRegExp);
    }

    const QRegularExpression global(functions);
    EXPECT_TRUE(global.match("float a = rd(1.5);").hasMatch());
    // "ford" ends in the function name "rd", so this fails to match only because the pattern asks
    // for word boundaries.
    EXPECT_FALSE(global.match("ford").hasMatch());
    // Several types can have a method of the same name, but each name may stand in the list once.
    // The size comparison with a set below checks the same for all the others.
    EXPECT_EQ(1, methods.count("\\bopEquals\\b"));
    const QStringList methodNames = methods.split('|');
    EXPECT_EQ(methodNames.size(), QSet<QString>(methodNames.begin(), methodNames.end()).size());
    for (const char* type : {"vec2", "color", "aabb", "body", "fixture", "vertex", "joint", "shape", "image", "sampler",
                             "path", "world", "object", "string", "array", "dictionary"})
        EXPECT_TRUE(types.split('|').contains(QStringLiteral("\\b%1\\b").arg(type))) << type;
    for (const char* method : {"set", "normalize", "projectedOnto", "getStrHex", "set255"})
        EXPECT_TRUE(methodNames.contains(QStringLiteral("\\b%1\\b").arg(method))) << method;
}

// Scripts declare values without making them: a declared value is zero.
std::vector<std::string> s_bytes;
// Appends the raw bytes of its one argument to s_bytes. The "?&in" parameter accepts any type, so
// the type has to be asked for at run time through the generic calling convention.
void keepBytes(asIScriptGeneric* gen)
{
    const auto* bytes = static_cast<const unsigned char*>(gen->GetArgAddress(0));
    const int typeId = gen->GetArgTypeId(0);
    // GetSizeOfPrimitiveType gives 0 for anything that is not a primitive. The size of a
    // registered type such as body comes from its type info instead.
    const int size = gen->GetEngine()->GetSizeOfPrimitiveType(typeId) > 0
                         ? gen->GetEngine()->GetSizeOfPrimitiveType(typeId)
                         : gen->GetEngine()->GetTypeInfoById(typeId)->GetSize();
    // The bytes are copied because the argument belongs to the script call and may be gone once it
    // returns.
    s_bytes.push_back(std::string(reinterpret_cast<const char*>(bytes), size_t(size)));
}

TEST(ScriptEngine, DeclaredValuesStartAsZero)
{
    EditorDocument doc;
    asIScriptEngine* engine = doc.getScriptEngine();
    // Has to be registered before the script is built, or the compiler would not know the name
    // "bytes".
    ASSERT_GE(engine->RegisterGlobalFunction("void bytes(?&in)", asFUNCTION(keepBytes), asCALL_GENERIC), 0);
    s_bytes.clear();
    // Dirty the stack and the heap first, so leftovers would show.
    ASSERT_EQ(asEXECUTION_FINISHED,
              runScriptText(engine, "void dirty() { vec2 a; a.set(9, 9); color c; c.set1(0.5, 0.5, 0.5, 0.5); }"
                                    "void main() { dirty();"
                                    " body b; bytes(b); vertex v; bytes(v); world w; bytes(w); vec2 p; bytes(p);"
                                    " array<body> list(5); for (uint i = 0; i < list.length(); i++) bytes(list[i]);"
                                    " array<color> colours(3); bytes(colours[2]); }"));
    // Four single values (body, vertex, world, vec2), five array elements and one color make ten.
    // The count also shows that no call was skipped.
    ASSERT_EQ(10u, s_bytes.size());
    // Each value is compared with as many zero bytes as it has itself, so types of different sizes
    // go through the same check.
    for (const std::string& value : s_bytes)
        EXPECT_EQ(std::string(value.size(), '\0'), value);
}

// Accessor pairs registered with the "property" keyword read and write like
// properties: the custom property accessors rely on it.
int s_speed = 0;
// asCALL_CDECL_OBJLAST passes the object as the last argument. It is ignored here, since the value
// is kept in s_speed and not in the body.
int getSpeed(void*) { return s_speed; }
void setSpeed(int speed, void*) { s_speed = speed; }

TEST(ScriptEngine, AccessorPairsActAsProperties)
{
    EditorDocument doc;
    asIScriptEngine* engine = doc.getScriptEngine();
    ASSERT_GE(engine->RegisterObjectMethod("body", "int get_speed() const property", asFUNCTION(getSpeed),
                                           asCALL_CDECL_OBJLAST),
              0);
    ASSERT_GE(engine->RegisterObjectMethod("body", "void set_speed(int) property", asFUNCTION(setSpeed),
                                           asCALL_CDECL_OBJLAST),
              0);
    s_speed = 0;
    // The first assignment stores 3. The second reads 3 through get_speed, doubles it and stores 6
    // through set_speed, so the result needs both accessors.
    EXPECT_EQ(asEXECUTION_FINISHED, runScriptText(engine, "void main() { body b; b.speed = 3; b.speed = b.speed * 2; }"));
    EXPECT_EQ(6, s_speed);
}

// Every undo text quotes its strings with apostrophes: they must stay strings.
std::string s_text;
void keepText(const std::string& text) { s_text = text; }

TEST(ScriptEngine, ApostrophesQuoteStrings)
{
    EditorDocument doc;
    asIScriptEngine* engine = doc.getScriptEngine();
    // With character literals switched on, 'a' would be a number and not a string.
    EXPECT_EQ(0u, engine->GetEngineProperty(asEP_USE_CHARACTER_LITERALS));
    EXPECT_EQ(0u, engine->GetEngineProperty(asEP_ALLOW_MULTILINE_STRINGS));
    ASSERT_GE(engine->RegisterGlobalFunction("void keepText(const string &in)", GENERIC_FUNCTION(keepText), asCALL_GENERIC), 0);
    // The script sees 'a' + 'it\'s'. The single character is the case that character literals
    // would change, and the escaped apostrophe must not end the string.
    EXPECT_EQ(asEXECUTION_FINISHED, runScriptText(engine, "void main() { keepText('a' + 'it\\'s'); }"));
    EXPECT_EQ("ait's", s_text);
}

TEST(ScriptEngine, CompilerMessages)
{
    const bool wasInteractive = !g_nonInteractive;
    g_nonInteractive = false;
    const int oldOffset = g_errorLineHighlightOffset;
    const struct {
        asEMsgType type;
        int row, col, offset;
        const char* text;
        const char* logged; // null: nothing
        int flaggedLine;    // -100: none
    } cases[] = {
        {asMSGTYPE_ERROR, 3, 7, -1, "No matching symbol", "[* ERROR  ]: Line 2, col 7: No matching symbol", 2},
        {asMSGTYPE_WARNING, 5, 1, -2, "Implicit conversion", "[  WARNING]: Line 3, col 1: Implicit conversion", -100},
        {asMSGTYPE_INFORMATION, 0, 0, -1, "Compiling void main()", "[  WARNING]: Compiling void main()", -100},
        {asMSGTYPE_INFORMATION, 4, 0, -1, "Compiling void redezozuvi_oneshot()", nullptr, -100},
        {asMSGTYPE_ERROR, 1, 1, -1, "Text with 100% and %s", "[* ERROR  ]: Line 0, col 1: Text with 100% and %s", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh interface and log for each case, so that lines from the case before do not
        // count.
        TestUserInterface ui;
        LogCapture log;
        g_errorLineHighlightOffset = c.offset;
        asSMessageInfo message{"section", c.row, c.col, c.type, c.text};
        MessageCallback(&message, nullptr);
        if (c.logged)
            EXPECT_EQ(QStringList{QString::fromUtf8(c.logged)}, log.lines());
        else
            EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_EQ(c.flaggedLine == -100 ? std::vector<int>{} : std::vector<int>{c.flaggedLine}, ui.errorLines);
    }
    g_errorLineHighlightOffset = oldOffset;
    g_nonInteractive = !wasInteractive;
}

TEST(ScriptEngine, StatusTextsAndDebugLinesOnlyWhereWanted)
{
    const bool oldMode = g_nonInteractive;
    const bool oldVerbose = g_niVerbose;
    const bool oldDebug = g_showDebugMessages;
    // Debug messages are switched on for all cases, so the differences between them come from the
    // two command line flags alone.
    g_showDebugMessages = true;
    const struct {
        bool commandLine, verbose, statusTexts, debugLines;
    } cases[] = {{false, false, true, true}, {true, false, false, false}, {true, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine ? (c.verbose ? "verbose command line" : "command line") : "editor");
        g_nonInteractive = c.commandLine;
        g_niVerbose = c.verbose;
        TestUserInterface ui;
        LogCapture log;
        // Sets up a bare engine without a document, so the texts captured are those of the
        // registration itself.
        asIScriptEngine* engine = asCreateScriptEngine();
        EditorDocument::setupScripting(engine);
        engine->ShutDownAndRelease();
        // Compared as a whole and in order: a new script type, or a change in the order of
        // registration, needs the same change here.
        const std::vector<QString> expected = {
            "Registering global script functions", "Registering script types: vec2",
            "Registering script types: aabb",      "Registering script types: color",
            "Registering script types: body",      "Registering script types: vertex",
            "Registering script types: fixture",   "Registering script types: joint",
            "Registering script types: shape",     "Registering script types: image",
            "Registering script types: sampler",   "Registering script types: path",
            "Registering script types: world",     "Registering script types: object",
            // The last clears the status bar again.
            ""};
        EXPECT_EQ(c.statusTexts ? expected : std::vector<QString>{}, ui.statusMessages);
        EXPECT_EQ(c.debugLines, log.has("Initializing global script functions"));
        EXPECT_EQ(c.debugLines, log.has("Initializing script types"));
    }
    g_nonInteractive = oldMode;
    g_niVerbose = oldVerbose;
    g_showDebugMessages = oldDebug;
}

TEST(ScriptEngineDeathTest, AFailedRegistrationStopsTheProgram)
{
    // The call runs in a child process, so its abort does not end the test program. The empty
    // pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(checkRegistration(asINVALID_DECLARATION, "void broken(("), ::testing::KilledBySignal(SIGABRT), "");
}

TEST(ScriptEngine, TheLinkedLibraryCanCallTheProgram)
{
    EXPECT_TRUE(prepareScriptLibrary());
    // A library built with AS_MAX_PORTABILITY supports only the generic calling convention, and
    // registrations with asCALL_CDECL_OBJLAST, as used above, would be refused.
    EXPECT_EQ(nullptr, std::strstr(asGetLibraryOptions(), "AS_MAX_PORTABILITY"));
}

} // namespace
