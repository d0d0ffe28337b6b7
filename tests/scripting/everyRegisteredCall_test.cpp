// Every function and method of the script API, called once with valid
// arguments from a script generated from the engine's own declarations. In
// the sanitizer build a native that meets a value where the engine keeps it
// (at a 4-byte boundary) stops the program here.

#include "scriptHostScene.h"
#include "support/testPaths.h"

#include "support/TestUserInterface.h"

#include <angelscript.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <set>

using namespace AngelScript;

namespace {

// The item kinds and values of the API; the engine's add-on types are theirs.
const std::set<QString> s_apiTypes = {"body",   "fixture", "vertex", "joint", "shape", "image", "sampler",
                                      "path",   "world",   "object", "vec2",  "color", "aabb"};

// The test's own natives, registered by the host.
const std::set<QString> s_hostNatives = {"hold", "fail", "expect", "note"};

// A variable of the script below for a value of the type: the item handles
// come from the scene, the arrays hold one of them.
QString variableFor(const QString& type)
{
    QString name = type;
    name.replace(QLatin1String("[]"), QLatin1String("_array"));
    return QStringLiteral("v_") + name;
}

const char* const s_variables = R"(
    sampler v_sampler = addSampler(mv(1, 1));
    body v_body = getAllBodies()[0];
    fixture v_fixture = getAllFixtures()[0];
    vertex v_vertex = getAllVertices()[0];
    joint v_joint = getAllJoints()[0];
    shape v_shape = v_fixture.getShapes()[0];
    image v_image = getAllImages()[0];
    object v_object = getAllObjects()[0];
    path v_path = getPath(v_sampler.id, 0);
    world v_world = getWorld();
    vec2 v_vec2 = mv(1, 2);
    color v_color = mc1(0.5, 0.5, 0.5, 1);
    aabb v_aabb = maabb(0, 0, 1, 1);
    string v_string = 'x';
    int v_int = 0;
    uint v_uint = 0;
    int64 v_int64 = 0;
    uint64 v_uint64 = 0;
    float v_float = 1;
    double v_double = 1;
    bool v_bool = true;
    dictionary v_dictionary;
    body[] v_body_array = {v_body};
    fixture[] v_fixture_array = {v_fixture};
    vertex[] v_vertex_array = {v_vertex};
    joint[] v_joint_array = {v_joint};
    image[] v_image_array = {v_image};
    sampler[] v_sampler_array = {v_sampler};
    object[] v_object_array = {v_object};
    vec2[] v_vec2_array = {v_vec2};
    string[] v_string_array = {v_string};
)";

struct Call
{
    QString declaration; // as the engine gives it
    QString text;        // the call in the script
};

// A script function of the funcdef's signature, named after it.
QString callbackFor(asITypeInfo* funcdef)
{
    asIScriptFunction* signature = funcdef->GetFuncdefSignature();
    QStringList parameters;
    for (asUINT i = 0; i < signature->GetParamCount(); ++i) {
        int typeId = 0;
        asDWORD flags = 0;
        signature->GetParam(i, &typeId, &flags);
        QString type = QString::fromUtf8(signature->GetEngine()->GetTypeDeclaration(typeId, true));
        if (flags & asTM_INREF)
            type += QLatin1String(" &in");
        else if (flags & asTM_OUTREF)
            type += QLatin1String(" &out");
        else if (flags & asTM_INOUTREF)
            type += QLatin1String(" &");
        if (flags & asTM_CONST)
            type.prepend(QLatin1String("const "));
        parameters << type;
    }
    const QString returned =
        QString::fromUtf8(signature->GetEngine()->GetTypeDeclaration(signature->GetReturnTypeId(), true));
    const QString body = returned == QLatin1String("void")   ? QString()
                         : returned == QLatin1String("bool") ? QStringLiteral("return true;")
                                                              : QStringLiteral("return 0;");
    return QStringLiteral("%1 callback_%2(%3) { %4 }\n")
        .arg(returned, QString::fromUtf8(funcdef->GetName()), parameters.join(QLatin1String(", ")), body);
}

QString argumentsFor(asIScriptFunction* function)
{
    QStringList arguments;
    for (asUINT i = 0; i < function->GetParamCount(); ++i) {
        int typeId = 0;
        function->GetParam(i, &typeId);
        asITypeInfo* type = function->GetEngine()->GetTypeInfoById(typeId);
        if (type && type->GetFuncdefSignature())
            arguments << QStringLiteral("@callback_%1").arg(QString::fromUtf8(type->GetName()));
        else
            arguments << variableFor(QString::fromUtf8(function->GetEngine()->GetTypeDeclaration(typeId, true)));
    }
    return arguments.join(QLatin1String(", "));
}

std::vector<Call> everyCall(asIScriptEngine* engine)
{
    std::vector<Call> calls;
    auto add = [&](asIScriptFunction* f, const QString& text) {
        calls.push_back({QString::fromUtf8(f->GetDeclaration(true, false, true)), text});
    };
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); ++i) {
        asIScriptFunction* f = engine->GetGlobalFunctionByIndex(i);
        const QString name = QString::fromUtf8(f->GetName());
        if (*f->GetNamespace() || s_hostNatives.count(name))
            continue;
        add(f, QStringLiteral("%1(%2);").arg(name, argumentsFor(f)));
    }
    for (asUINT t = 0; t < engine->GetObjectTypeCount(); ++t) {
        asITypeInfo* type = engine->GetObjectTypeByIndex(t);
        const QString typeName = QString::fromUtf8(type->GetName());
        const bool api = s_apiTypes.count(typeName);
        for (asUINT m = 0; m < type->GetMethodCount(); ++m) {
            asIScriptFunction* f = type->GetMethodByIndex(m);
            // The API's own operators on the add-on's string.
            if (!api && !(typeName == QLatin1String("string")
                          && QString::fromUtf8(f->GetDeclaration()).contains(QLatin1String("vec2"))))
                continue;
            add(f, QStringLiteral("%1.%2(%3);").arg(variableFor(typeName), QString::fromUtf8(f->GetName()),
                                                     argumentsFor(f)));
        }
    }
    return calls;
}

struct EveryRegisteredCall : ScriptHostScene
{
    EveryRegisteredCall()
    {
        for (const char* file : {"scene_readable.kelp", "sub.kelp", "tile.png"})
            QFile::copy(testDataDir() + QStringLiteral("/scene_output/") + QLatin1String(file),
                        folder.filePath(QLatin1String(file)));
        doc.setFilename(folder.filePath(QStringLiteral("scene_readable.kelp")));
    }

    QTemporaryDir folder;
};

TEST_F(EveryRegisteredCall, RunsOnceWithValidArguments)
{
    ASSERT_TRUE(doc.open());
    withNatives();
    TestUserInterface ui;
    ui.hasView = true;
    Recording recording(true);
    asIScriptEngine* engine = doc.getScriptEngine();

    QString callbacks;
    for (asUINT i = 0; i < engine->GetFuncdefCount(); ++i) {
        asITypeInfo* funcdef = engine->GetFuncdefByIndex(i);
        if (!funcdef->GetParentType()) // the add-on array's own
            callbacks += callbackFor(funcdef);
    }

    const std::vector<Call> calls = everyCall(engine);
    ASSERT_GT(calls.size(), 500u);
    QStringList failed;
    for (const Call& call : calls) {
        // Once more with every variable and temporary 4 bytes further on:
        // one of the two puts an 8-byte value off its alignment.
        for (const char* shift : {"", "int v_shift = 0;"}) {
            const QString script = callbacks + QStringLiteral("void main() {\n%1\n%2\n%3\n}")
                                                   .arg(QLatin1String(shift), QLatin1String(s_variables), call.text);
            const int step = doc.getUndoStack()->index();
            if (!run(script))
                failed << call.declaration + QStringLiteral(": ") + call.text;
            // Each call meets the scene as it was opened.
            while (doc.getUndoStack()->index() > step)
                doc.getUndoStack()->undo();
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString();
}

} // namespace
