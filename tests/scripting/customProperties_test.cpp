// Custom property values through the item handles, the accessors that make
// definitions script properties ("b.speed"), the world handle and the
// definition functions.

#include "scriptHostScene.h"

#include "document/CustomProperty.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"
#include "scripting/scriptRun.h"
#include "scripting/script_body.h"
#include "scripting/script_item.h"
#include "support/LogCapture.h"

#include <angelscript.h>

#include <QFile>
#include <QUndoStack>

using namespace AngelScript;

namespace {

// Calls the filter function on the body in a context of its own, as sorting
// and filtering do, while the outer script's context waits.
bool callFilterNative(asIScriptFunction* filter, const redezozuvi_body& body)
{
    // The new context comes from the filter's own engine, so the outer script's context is not
    // prepared again and can go on where it stopped. Prepare has to come before the argument is
    // set, and the return value has to be read before the context is released.
    asIScriptContext* context = filter->GetEngine()->CreateContext();
    context->Prepare(filter);
    // SetArgObject takes a non-const pointer, hence the cast. The filter declares its body by
    // value, so the context copies the handle and the caller's stays unchanged.
    context->SetArgObject(0, const_cast<redezozuvi_body*>(&body));
    // The return byte is read only after a normal finish. A filter that stops with an exception
    // therefore counts as not kept.
    const bool kept = context->Execute() == asEXECUTION_FINISHED && context->GetReturnByte();
    context->Release();
    filter->Release();
    return kept;
}

int heldArraysNative()
{
    // The active context is that of the script calling this function, so the count is for the
    // script that is asking.
    return heldReturnedArrayCount(asGetActiveContext());
}

// Scene with two bodies, IDs 1 and 2, which scripts reach through getBody and the tests through
// the pointers one and two. A value written on one side can so be checked on the other.
struct CustomScene : ScriptHostScene
{
    CustomScene()
    {
        one = body(1);
        two = body(2);
    }

    // Checks the list that the scripts' expect calls fill. A run can succeed and still have
    // entries here, so the tests check both the result of run and this list.
    void expectNoFailures() { EXPECT_TRUE(scripthost::failures().isEmpty()) << scripthost::failures().join("\n").toStdString(); }
    int steps() { return doc.getUndoStack()->count(); }
    // Counts the children of one undo step. Commands that were merged count as a single child, so
    // this is not the number of calls the script made.
    int commandsOfStep(int i) { return doc.getUndoStack()->command(i)->childCount(); }
    // The joined redo text of step i (its commands merge into the first).
    std::string redoText(int i)
    {
        // The index must be below steps(). A step made of several commands holds them as children
        // and has no script text of its own, so the first child is read instead.
        const QUndoCommand* c = doc.getUndoStack()->command(i);
        if (c->childCount())
            c = c->child(0);
        // QUndoStack hands out const commands, hence the const_cast. Line breaks are dropped so
        // that two merged commands compare as one text, such as "a;b;".
        return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(c))->getRedoScript().remove('\n').toStdString();
    }

    void withTestNatives()
    {
        // The shared natives are registered first, then the two used only here. It has to run
        // before the script that calls them is built, because names are resolved at build time.
        withNatives();
        asIScriptEngine* engine = doc.getScriptEngine();
        // AngelScript refuses to register the same declaration twice. The two functions are
        // registered together, so finding the first one stands for both.
        if (engine->GetGlobalFunctionByDecl("bool callFilter(bodyFilterFunc@, const body &in)"))
            return;
        ASSERT_GE(engine->RegisterGlobalFunction("bool callFilter(bodyFilterFunc@, const body &in)",
                                                 GENERIC_FUNCTION(callFilterNative), asCALL_GENERIC),
                  0);
        ASSERT_GE(engine->RegisterGlobalFunction("int heldArrays()", asFUNCTION(heldArraysNative), asCALL_CDECL), 0);
    }

    MetaBody* one;
    MetaBody* two;
};

TEST_F(CustomScene, ValuesByName)
{
    // Recording stays on for the whole test because the last check reads the redo text of step 0.
    Recording recording(true);
    // Each value type has its own store, so 'x' can be an int and a float at once. Names are
    // listed in the order int, float, string, vec2, bool, colour, and by name within a type: a and
    // z are ints, y is the float left from the first half, and bb comes before c because bool
    // precedes colour. The same order makes getCustomPropertyType answer 'int' for 'x'.
    ASSERT_TRUE(run(R"(
        body b = getBody(1);
        b.setCustomInt('x', 1);
        b.setCustomFloat('x', 2.5);
        expect(b.hasCustomProperty('x'), 'has');
        expect(join(b.getCustomProperties(), ',') == 'x,x', 'a name of two types is listed twice');
        expect(b.getCustomPropertyType('x') == 'int', 'the first type holding it');
        expect(b.getCustomInt('x', 7) == 1 && b.getCustomFloat('x', 7) == 2.5, 'both values are held');
        b.setCustomFloat('y', 1);
        expect(b.getCustomInt('y', 7) == 7, 'a float is not found as an int');
        b.clearCustomProperty('x');
        expect(!b.hasCustomProperty('x') && b.getCustomPropertyType('x') == '', 'clear takes every type');

        color c; c.set1(0.5, 0.25, 1, 0);
        vec2 v; v.set(3, -4);
        b.setCustomColor('c', c);
        b.setCustomBool('bb', true);
        b.setCustomVec2('v', v);
        b.setCustomString('s', 'text');
        b.setCustomInt('z', 1);
        b.setCustomInt('a', 2);
        expect(join(b.getCustomProperties(), ',') == 'a,z,y,s,v,bb,c', 'by type, then by name');
        expect(b.getCustomVec2('v').y == -4 && b.getCustomString('s') == 'text' && b.getCustomBool('bb'), 'read back');

        body other = getBody(2);
        color white = other.getCustomColor('q');
        expect(white.r == 1 && white.g == 1 && white.b == 1 && white.a == 1, 'colour default: opaque white');
        expect(other.getCustomVec2('q').x == 0 && other.getCustomString('q') == '' && !other.getCustomBool('q'), 'defaults');
        color given; given.set255(10, 20, 30, 40);
        expect(other.getCustomColor('q', given).g == 20 / 255.0f, 'a given default');
        vec2 w; w.set(5, 6);
        expect(other.getCustomVec2('q', w).y == 6, 'a given vec2');

        other.setCustomBool('b256', 256);
        other.setCustomBool('b0', 0);
        other.setCustomBool('bm', -1);
        expect(other.getCustomBool('b256') && !other.getCustomBool('b0', true) && other.getCustomBool('bm'), 'int to bool');

        color over; over.r = 1.01; over.g = 0.5; over.b = 0.5; over.a = 1;
        other.setCustomColor('over', over);
        color black = other.getCustomColor('over');
        expect(black.r == 0 && black.g == 0 && black.b == 0 && black.a == 1, 'an out of range colour reads opaque black');
        expect(b.getCustomColor('c').r == 127 / 255.0f && b.getCustomColor('c').g == 63 / 255.0f, 'truncated to 8 bits');
    )"));
    expectNoFailures();
    // Channels are cut down, not rounded: 0.5 * 255 is 127.5 and becomes 127, and 0.25 * 255 is
    // 63.75 and becomes 63.
    EXPECT_EQ(QColor(127, 63, 255, 0), doc.getCustomPropertyValue_color(one, "c", QColor()));
    // The invalid colour really is stored: with no value the default, a valid red, would come
    // back. Scripts see it as opaque black, because an invalid QColor has zero colour channels and
    // full alpha.
    EXPECT_FALSE(doc.getCustomPropertyValue_color(two, "over", Qt::red).isValid());
    // The low byte of 256 is zero, so this would read false if the int were cut to a byte instead
    // of being compared with zero.
    EXPECT_TRUE(doc.getCustomPropertyValue_bool(two, "b256", false));
    // The int form of setCustomBool records 0 or 1.
    EXPECT_NE(std::string::npos, redoText(0).find("getBody(2).setCustomBool('b256',1);"));
}

TEST_F(CustomScene, ClearingAnAbsentNameRecordsNothing)
{
    Recording recording(true);
    ASSERT_TRUE(run("getBody(1).clearCustomProperty('nothing'); getWorld().clearCustomProperty('nothing');"));
    // A run that records no command leaves no step at all, not an empty one the user would have to
    // undo.
    EXPECT_EQ(0, steps());
}

TEST_F(CustomScene, TheWorld)
{
    Recording recording(true);
    // A world variable that was only declared uses the same values as getWorld(), in both
    // directions. Body values are kept apart: 'bodyOnly' on body 1 is not found on the world, so
    // the given default 8 comes back.
    ASSERT_TRUE(run(R"(
        world declared;
        declared.setCustomFloat('g', 9.5);
        expect(getWorld().getCustomFloat('g') == 9.5, 'a declared world writes the world');
        getWorld().setCustomInt('level', 3);
        expect(declared.getCustomInt('level') == 3 && declared.hasCustomProperty('level'), 'and reads it');
        getBody(1).setCustomInt('bodyOnly', 1);
        expect(!getWorld().hasCustomProperty('bodyOnly') && getWorld().getCustomInt('bodyOnly', 8) == 8, 'bodies are not the world');
        getWorld().setCustomInt('a', 1);
        expect(join(getWorld().getCustomProperties(), ',') == 'a,level,g', 'ints first, by name');
    )"));
    expectNoFailures();
    // On the document side a null item stands for the world.
    EXPECT_EQ(9.5f, doc.getCustomPropertyValue_float(nullptr, "g", 0));
    // The recorded text names getWorld() although the script wrote through its own variable, which
    // would not exist on redo.
    EXPECT_EQ(0, redoText(0).find("getWorld().setCustomFloat('g',9.5);"));
    // The whole run is one step, so a single undo removes 'g' and 'level' together.
    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.itemHasCustomProperty(nullptr, "g"));
    EXPECT_FALSE(doc.itemHasCustomProperty(nullptr, "level"));
}

TEST_F(CustomScene, TheAccessorIsRecordedAndUndone)
{
    ASSERT_TRUE(define("body", "speed", CPT_FLOAT));
    Recording recording(true);
    ASSERT_TRUE(run("expect(getBody(1).speed == 0, 'unset reads 0'); getBody(1).speed = 2.5; expect(getBody(1).speed == 2.5, 'set');"));
    expectNoFailures();
    ASSERT_EQ(2, steps()); // the definition, then the script
    // The two reads record nothing; only the assignment does. It is recorded as the setter called
    // by name, not as an assignment to the property.
    EXPECT_EQ(1, commandsOfStep(1));
    EXPECT_EQ("getBody(1).setCustomFloat('speed',2.5);", redoText(1));
    EXPECT_EQ(2.5f, doc.getCustomPropertyValue_float(one, "speed", 0));
    ASSERT_TRUE(doc.undo());
    // Undo removes the value altogether instead of writing 0 back. The definition belongs to the
    // earlier step and stays, so the next script still builds.
    EXPECT_FALSE(doc.itemHasCustomProperty(one, "speed"));
    // Writing the value it has still records a command.
    ASSERT_TRUE(run("getBody(2).speed = 0; getBody(2).speed = 0;"));
    // Pushing the new step discarded the undone one, so the last index is taken from the count.
    // Both writes are kept, though the second changes nothing.
    EXPECT_EQ("getBody(2).setCustomFloat('speed',0);getBody(2).setCustomFloat('speed',0);", redoText(steps() - 1));
}

// One accessor function per class and value type serves every definition:
// each finds its property by the name it was called under.
TEST_F(CustomScene, AccessorsOfEveryClassAndType)
{
    Recording off(false);
    // Each kind of item gets one with ID 1 for the script to look up. The joint refers to bodies 1
    // and 2, which the fixture class has already made.
    ASSERT_TRUE(doc.body_addFixture(one, 1, R"({"vertices":{"x":[0,1,1],"y":[0,0,1]},"shapes":[{"type":"polygon"}]})"));
    ASSERT_TRUE(doc.addJoint(1, R"({"type":"revolute","bodyA":1,"bodyB":2})"));
    ASSERT_TRUE(doc.addImage(QString(), b2Vec2(0, 0)));
    ASSERT_TRUE(doc.addSampler(b2Vec2(0, 0)));
    ASSERT_TRUE(doc.addObject(QString(), b2Vec2(0, 0)));
    // The table covers all seven classes and all six value types. Int, string and bool each occur
    // on two classes, so a mix-up between classes would show.
    const struct {
        const char* cls;
        const char* name;
        _customPropertyType type;
    } definitions[] = {
        {"body", "hp", CPT_INT},       {"body", "speed", CPT_FLOAT},  {"fixture", "label", CPT_STRING},
        {"joint", "aim", CPT_VEC2},    {"image", "on", CPT_BOOL},     {"sampler", "tint", CPT_COLOR},
        {"object", "level", CPT_INT},  {"world", "title", CPT_STRING}, {"world", "gravityOn", CPT_BOOL},
    };
    // The definitions have to be in place before run, because the script is built against the
    // properties that exist at that moment.
    for (const auto& d : definitions)
        ASSERT_TRUE(define(d.cls, d.name, d.type)) << d.name;
    ASSERT_TRUE(run(R"(
        body b = getBody(1);
        b.hp = 7; b.speed = 1.5;
        expect(b.hp == 7 && b.speed == 1.5, 'two properties of one type family each find their own name');
        getFixture(1).label = 'it\'s';
        expect(getFixture(1).label == 'it\'s', 'string');
        vec2 v; v.set(1, 2);
        getJoint(1).aim = v;
        expect(getJoint(1).aim.y == 2, 'vec2');
        getImage(1).on = true;
        expect(getImage(1).on, 'bool');
        color c; c.set1(0.5, 0.5, 0.5, 1);
        getSampler(1).tint = c;
        expect(getSampler(1).tint.r == 127 / 255.0f && getSampler(1).tint.a == 1, 'colour');
        getObject(1).level = 4;
        expect(getObject(1).level == 4, 'object');
        getWorld().title = 'scene';
        expect(getWorld().title == 'scene' && !getWorld().gravityOn, 'world');
        expect(getImage(1).getCustomBool('on'), 'the accessor wrote the named value');
    )"));
    expectNoFailures();
    // Reading through the document shows that the accessor stored a real colour: 0.5 becomes 127
    // and the alpha of 1 becomes 255.
    EXPECT_EQ(QColor(127, 127, 127, 255), doc.getCustomPropertyValue_color(doc.getSamplerByID(1), "tint", QColor()));
    EXPECT_EQ(std::string("scene"), doc.getCustomPropertyValue_string(nullptr, "title", ""));
    EXPECT_EQ(4, doc.getCustomPropertyValue_int(doc.getObjectByID(1), "level", 0));
}

TEST_F(CustomScene, AccessorsOnInvalidHandles)
{
    Recording off(false);
    ASSERT_TRUE(define("image", "tint", CPT_COLOR));
    ASSERT_TRUE(define("body", "hp", CPT_INT));
    ASSERT_TRUE(define("world", "level", CPT_INT));
    // Real values are stored first, so a 0 read later through an accessor means the handle was
    // refused and not that nothing was set.
    doc.setCustomPropertyValue_int(nullptr, "level", 3);
    doc.setCustomPropertyValue_int(one, "hp", 5);
    LogCapture log;
    // The accessors test a handle more strictly than its valid flag does. After delete, b.valid is
    // still true, yet b.hp reads 0 instead of the stored 5, and writing to it is ignored. A
    // refused read gives the type's default, opaque white for a colour and 0 for an int. The
    // declared world is refused by the accessor, while getCustomInt still finds 3.
    ASSERT_TRUE(run(R"(
        color c = getImage(4).tint;
        expect(c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1, 'opaque white');
        body b = getBody(1);
        b.delete();
        expect(b.valid, 'the stale handle still reads valid');
        expect(b.hp == 0, 'but is not valid for the accessors');
        b.hp = 4;
        body none = getBody(5);
        none.hp = 4;
        expect(none.hp == 0, 'nothing stored');
        world declared;
        expect(declared.level == 0 && declared.getCustomInt('level') == 3, 'only the world lookup is valid for accessors');
    )"));
    expectNoFailures();
    // Each refused class leaves an ERROR naming it, while the script itself goes on to its end.
    EXPECT_TRUE(log.has("ERROR  ]: Script attempted to use invalid image"));
    EXPECT_TRUE(log.has("ERROR  ]: Script attempted to use invalid body"));
    EXPECT_TRUE(log.has("ERROR  ]: Script attempted to use invalid world"));
}

// The accessors answer wherever a script runs: in a global initialiser,
// in a callback in a context of its own, and in a module function the host
// calls while no script is running, as it asks the filter scripts.
TEST_F(CustomScene, AccessorsAnswerInEveryContext)
{
    ASSERT_TRUE(define("body", "speed", CPT_FLOAT));
    ASSERT_TRUE(define("body", "hp", CPT_INT));
    {
        // The block ends this Recording before the scripts run, so that it covers only the two
        // values set here.
        Recording off(false);
        doc.setCustomPropertyValue_float(one, "speed", 2.5f);
        doc.setCustomPropertyValue_int(two, "hp", 9);
    }
    withTestNatives();
    LogCapture log;
    // Body 1 has speed 2.5 and no hp, so fast answers true. Body 2 has hp 9 and no speed, so 0 > 2
    // is false. The last expect shows that the outer script still finds its own property name
    // after two nested contexts have come and gone.
    ASSERT_TRUE(run(R"(
        float atBuild = getBody(1).speed;
        bool fast(body b) { return b.speed > 2 && b.hp == 0; }
        void main() {
            expect(atBuild == 2.5, 'global initialiser');
            expect(callFilter(fast, getBody(1)) && !callFilter(fast, getBody(2)), 'callback context');
            expect(getBody(2).hp == 9, 'the outer script after the callbacks');
        }
    )"));
    expectNoFailures();

    const char* filterScript = "bool label(body b) { return b.hp == 9 && b.speed == 0; }";
    // asGM_ALWAYS_CREATE replaces a module of the same name, so nothing from an earlier build is
    // left in it.
    asIScriptModule* module = doc.getScriptEngine()->GetModule("filter test", asGM_ALWAYS_CREATE);
    ASSERT_GE(module->AddScriptSection("filter", filterScript), 0);
    ASSERT_GE(module->Build(), 0);
    {
        // The handles are used here outside run, so the scope supplies the document for as long as
        // the block lasts.
        ScriptDocumentScope asking(&doc);
        redezozuvi_body handle;
        handle.set(two);
        asIScriptContext* context = doc.getScriptEngine()->CreateContext();
        ASSERT_GE(context->Prepare(module->GetFunctionByDecl("bool label(body)")), 0);
        context->SetArgObject(0, &handle);
        ASSERT_EQ(asEXECUTION_FINISHED, context->Execute());
        // Body 2 has hp 9 and its unset speed reads 0, so both halves of the condition hold.
        EXPECT_TRUE(context->GetReturnByte());
        context->Release();

        // Called by no script at all, an accessor cannot know its property.
        EXPECT_EQ(0, handle.getCustomProperty_int_noDefault());
        // The handle is valid, so only the missing property name can stop this write. The checks
        // below confirm that it logs an error of its own kind and stores nothing.
        handle.setCustomProperty_float(1);
    }
    EXPECT_TRUE(log.has("ERROR  ]: Error in getCustomProperty_int()"));
    EXPECT_TRUE(log.has("ERROR  ]: Error in setCustomProperty_float()"));
    // This text belongs to invalid handles; its absence shows that the failure was about the name.
    EXPECT_FALSE(log.has("Script attempted"));
    EXPECT_FALSE(doc.itemHasCustomProperty(two, "speed"));
}

// Arrays returned by reference live for their statement: two in one
// expression are both intact, one passed on to a function lives through it,
// and a loop does not pile them up.
TEST_F(CustomScene, ArraysReturnedByReference)
{
    {
        Recording off(false);
        // Body 1 holds one name and body 2 two, so the lengths add up to 3, and the first name of
        // one with the second of the other gives 'ac'.
        doc.setCustomPropertyValue_int(one, "a", 1);
        doc.setCustomPropertyValue_int(two, "b", 1);
        doc.setCustomPropertyValue_int(two, "c", 1);
    }
    withTestNatives();
    // The calls to note lie between the uses of the two parameters, so an array let go as soon as
    // any native function is called would be noticed. After the loop one array may still be held,
    // but not a thousand.
    ASSERT_TRUE(run(R"(
        string firstAndSecond(const string[] &in names, const string[] &in others) {
            note('between');
            string s = names[0];
            note('more');
            return s + others[1];
        }
        void main() {
            body x = getBody(1);
            body y = getBody(2);
            expect(x.getCustomProperties().length() + y.getCustomProperties().length() == 3, 'two in one expression');
            expect(x.getCustomProperties()[0] + y.getCustomProperties()[1] == 'ac', 'their elements');
            expect(firstAndSecond(x.getCustomProperties(), y.getCustomProperties()) == 'ac', 'passed to a function');
            for (int i = 0; i < 1000; i++)
                x.getCustomProperties().length();
            expect(heldArrays() <= 1, 'a loop does not pile them up');
        }
    )"));
    expectNoFailures();
}

// The definitions the scripts make, rename, remove and list.
TEST_F(CustomScene, DefinitionFunctions)
{
    Recording recording(true);
    LogCapture log;
    // A plain comparison would put 'Zeta' first, since capitals sort before small letters. Among
    // names that differ only by case the capital leads, whatever order they were added in. The
    // entries go in as 2, then 1 at index 0, then 3 at index 99; an index past the end appends,
    // which leaves 1, 2, 3.
    ASSERT_TRUE(run(R"(
        expect(addCustomProperty('body', 'speed', 'Speed', 'float'), 'add');
        expect(!addCustomProperty('body', 'mass2', 'M', 'double'), 'unknown type');
        expect(addCustomProperty('fixture', 'Zeta', 'z', 'int') && addCustomProperty('fixture', 'alpha', 'a', 'int')
               && addCustomProperty('fixture', 'beta', 'b', 'color'), 'three more');
        expect(join(getCustomProperties('fixture'), ',') == 'alpha,beta,Zeta', 'by short name, ignoring case');
        expect(getCustomProperties('Fixture').length() == 0 && getCustomProperties('nothing').length() == 0, 'exact class');
        expect(join(getCustomProperties('body'), ',') == 'speed', 'body');
        expect(addCustomProperty('object', 'c', 'c', 'int') && addCustomProperty('object', 'B', 'B', 'int')
               && addCustomProperty('object', 'a', 'a', 'int') && addCustomProperty('object', 'C', 'C', 'int')
               && addCustomProperty('object', 'b', 'b', 'int') && addCustomProperty('object', 'A', 'A', 'int'), 'six');
        expect(join(getCustomProperties('object'), ',') == 'A,a,B,b,C,c', 'names equal but for case: capitals first');
        expect(insertCustomPropertyComboboxEntry('body', 'speed', '2') && insertCustomPropertyComboboxEntry('body', 'speed', '1', 0)
               && insertCustomPropertyComboboxEntry('body', 'speed', '3', 99), 'entries');
        expect(!insertCustomPropertyComboboxEntry('body', 'none', '1'), 'entries of nothing');
        expect(setCustomPropertyNames('fixture', 'alpha', 'first', 'First'), 'rename');
        expect(removeCustomProperty('fixture', 'Zeta') && !removeCustomProperty('fixture', 'Zeta'), 'remove');
    )"));
    expectNoFailures();
    // Only the beginning of the type list is matched. 'color' is accepted as well, as 'beta'
    // shows.
    EXPECT_TRUE(log.has("ERROR  ]: Could not add property 'mass2' to class 'body': unknown type 'double'. Valid types "
                        "are: int, float, string, vec2, bool"));
    EXPECT_EQ(nullptr, doc.getCustomProperty("body", "mass2"));
    ASSERT_TRUE(doc.getCustomProperty("body", "speed"));
    EXPECT_EQ((QStringList{"1", "2", "3"}), doc.getCustomProperty("body", "speed")->getComboboxEntries());
    EXPECT_TRUE(doc.getCustomProperty("fixture", "first"));
    // Adding, renaming, removing and filling entries all end up in the one step of the run.
    EXPECT_EQ(1, steps());
    EXPECT_NE(std::string::npos, redoText(0).find("addCustomProperty('body','speed','Speed','float');"));
}

// Definitions made by a script become properties for scripts built after
// that run, and a new short name replaces the old one there.
TEST_F(CustomScene, AccessorsFollowTheDefinitionsAfterTheRun)
{
    // The natives are registered again before each job, because an engine rebuilt after a change
    // of definitions starts without them.
    auto job = [this](const char* text) {
        withNatives();
        return EditorDocument::runScript_oneOffContext(&doc, QString::fromUtf8(text), QString(), QStringLiteral("Running..."));
    };
    Recording recording(true);
    LogCapture log;
    // The whole script is built before any of it runs, so speed is unknown and the job fails.
    // Nothing was executed, which means the definition was not made either and the next job has to
    // add it.
    EXPECT_FALSE(job("addCustomProperty('body', 'speed', 'Speed', 'float'); getBody(1).speed = 1;"));
    ASSERT_TRUE(job("addCustomProperty('body', 'speed', 'Speed', 'float');"));
    // The engine has already been rebuilt by the time the job returns, so the next script can use
    // the property at once.
    EXPECT_FALSE(doc.isScriptEngineRebuildNeeded());
    ASSERT_TRUE(job("getBody(1).speed = 3;"));
    ASSERT_TRUE(job("setCustomPropertyNames('body', 'speed', 'velocity', 'Velocity');"));
    // After the rename the old name no longer builds, while the 3 stored under it is found under
    // the new one.
    EXPECT_FALSE(job("getBody(1).speed = 1;"));
    ASSERT_TRUE(job("expect(getBody(1).velocity == 3, 'the value moved with the name');"));
    expectNoFailures();
    ASSERT_TRUE(job("removeCustomProperty('body', 'velocity');"));
    EXPECT_FALSE(job("float v = getBody(1).velocity;"));
}

// Short names that cannot be script properties of their class are refused
// where definitions are made, by the document, by scripts and by renames,
// and the engine goes on building scripts.
TEST_F(CustomScene, ShortNamesMustBeScriptProperties)
{
    // This definition must exist first: the last row of the table expects it to be refused as a
    // duplicate.
    ASSERT_TRUE(define("body", "speed", CPT_FLOAT));
    const struct {
        const char* cls;
        const char* name;
        const char* why;
    } refused[] = {
        {"body", "2 fast", "Property names must contain only"},
        {"body", "my speed", "Property names must contain only"},
        {"body", "2fast", "Property names must contain only"},
        {"body", "int", "'int' is a reserved word of the script language."},
        {"world", "class", "'class' is a reserved word of the script language."},
        {"body", "valid", "'valid' is already the name of a member of the script type 'body'."},
        {"body", "pos", "'pos' is already the name of a member of the script type 'body'."},
        {"body", "getName", "'getName' is already the name of a member of the script type 'body'."},
        {"world", "getCustomInt", "'getCustomInt' is already the name of a member of the script type 'world'."},
        {"image", "center", "'center' is already the name of a member of the script type 'image'."},
        {"body", "speed", "because it already exists"},
    };
    Recording recording(true);
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        // A fresh capture for each row keeps the message of one name from satisfying the check of
        // the next.
        LogCapture log;
        // The type is the same for every row, so the refusal depends on the class and the name.
        // 'speed' is refused even though the existing definition is a float and not an int.
        EXPECT_FALSE(define(r.cls, r.name, CPT_INT));
        EXPECT_TRUE(log.has(r.why)) << log.text().toStdString();
        EXPECT_TRUE(log.has((QStringLiteral("ERROR  ]: Could not add property '%1' to class '%2'").arg(r.name, r.cls)).toUtf8().constData()));
    }
    LogCapture log;
    // Member names are checked per class: 'pos' is refused for body in the table above but is free
    // on world. A rename goes through the same check as a new definition.
    ASSERT_TRUE(run("expect(!addCustomProperty('body', 'angle', 'A', 'float'), 'by script');"
                    "expect(!setCustomPropertyNames('body', 'speed', 'id', 'Id'), 'a rename');"
                    "expect(addCustomProperty('world', 'pos', 'Position', 'vec2'), 'a name free on its type');"));
    EXPECT_TRUE(log.has("Could not change property names for 'speed' in class 'body': invalid name 'id'."));
    expectNoFailures();
    // Body 'speed' and world 'pos' are left; no refused name was kept.
    EXPECT_EQ(2, doc.getCustomPropertyCount());
    ASSERT_TRUE(run("getBody(1).speed = 1.5; vec2 p; p.set(1, 2); getWorld().pos = p; expect(getWorld().pos.y == 2, 'pos');"));
    expectNoFailures();
    EXPECT_EQ(1.5f, doc.getCustomPropertyValue_float(one, "speed", 0));
}

// The replication script of one scene, run in another, makes the same definitions.
TEST_F(CustomScene, TheReplicationScriptMakesTheDefinitionsAgain)
{
    ASSERT_TRUE(define("body", "tag", CPT_STRING));
    ASSERT_TRUE(define("joint", "aim", CPT_VEC2));
    // The quotes, the backslash and the line break would end or change a script string if they
    // were written out without escapes.
    doc.getCustomProperty("body", "tag")->setDisplayName("it's \\ \"quoted\"\nnext");
    for (const char* entry : {"b'c", "a", "line\nfeed"})
        doc.insertCustomPropertyComboboxEntry("body", "tag", entry, -1);
    ScriptHost other;
    ASSERT_TRUE(other.run(doc.getCustomPropertyReplicationScriptString()));
    // Comparing the whole JSON text covers types, display names and combobox entries in one go.
    EXPECT_EQ(doc.getCustomPropertyDefinitionsJson().toStyledString(),
              other.doc.getCustomPropertyDefinitionsJson().toStyledString());
}

// A scene file may hold a definition that cannot be a script property: it is
// skipped with an ERROR when the scene opens, and scripts still run.
TEST(CustomSceneFile, ADefinitionThatCannotBeAPropertyIsSkippedWhenOpening)
{
    // Locals are destroyed in reverse order, so this and the temporary folder outlive the document
    // opened below.
    BackupsInTemporaryFolder backups;
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.kelp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The good definition stands between two bad ones, so skipping must not stop the reading of
    // the rest.
    file.write(R"({"customPropertyDefs":[
        {"class":"body","name":"2 fast","displayName":"Too fast","type":"float"},
        {"class":"body","name":"speed","displayName":"Speed","type":"float"},
        {"class":"body","name":"valid","displayName":"Valid","type":"bool"}],
      "metaworld":{"metabody":[{"id":1,"type":"dynamic","customProperties":[{"name":"speed","float":2}]}]}})");
    file.close();
    // The capture starts before the document is made, because the errors are logged while it
    // opens.
    LogCapture log;
    EditorDocument doc(path, nullptr);
    ASSERT_TRUE(doc.isValid());
    EXPECT_TRUE(log.has("ERROR  ]: Could not add property '2 fast' to class 'body': invalid name '2 fast'."));
    EXPECT_TRUE(log.has("ERROR  ]: Could not add property 'valid' to class 'body': invalid name 'valid'."));
    EXPECT_EQ(1, doc.getCustomPropertyCount());
    Recording recording(true);
    // The file gives body 1 a speed of 2. Reading and writing it through the accessor makes 3,
    // which shows that the remaining definition became a property.
    EXPECT_TRUE(EditorDocument::runScript_oneOffContext_Impl(&doc, "getBody(1).speed = getBody(1).speed + 1;", QString()));
    EXPECT_EQ(3.0f, doc.getCustomPropertyValue_float(doc.getBodyByID(1), "speed", 0));
}

} // namespace
