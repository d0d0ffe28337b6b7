/*
 * Prepares a script engine and derives the highlighting patterns from it. The standard add-ons are
 * registered first, then the message callback, and only then are the function, type and method
 * names read back, so the patterns cover what the engine holds at that moment. The patterns are
 * static: all documents share them, and each call replaces them.
 */
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/process.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <QObject>
#include <QStringList>

#include <cassert>
#include <set>
#include <string>

using namespace AngelScript;

QString EditorDocument::s_globalFunctionNamesRegExp;
QString EditorDocument::s_objectTypeNamesRegExp;
QString EditorDocument::s_objectFunctionNamesRegExp;

namespace {
void MessageCallback(const asSMessageInfo* msg, void*)
{
    // Everything that is not an error, plain information included, is logged as a warning.
    const int level = msg->type == asMSGTYPE_ERROR ? LL_ERROR : LL_WARNING;
    if (msg->row != -1 || msg->col != 0)
        g_log.log(level, "Line %d, col %d: %s", msg->row, msg->col, msg->message);
    else
        g_log.log(level, "%s", msg->message);
}

QString wordAlternatives(const QStringList& names)
{
    // The names sin and cos give "\bsin\b|\bcos\b"; the word boundaries keep sin from matching
    // inside single.
    QStringList patterns;
    for (const QString& name : names)
        patterns.append(QStringLiteral("\\b%1\\b").arg(name));
    return patterns.join(QLatin1Char('|'));
}
}

void EditorDocument::setupScripting(asIScriptEngine* engine)
{
    assert(engine);
    if (!g_nonInteractive || g_niVerbose)
        g_log.log(LL_DEBUG, QObject::tr("Initializing global script functions"));

    // The string and array types must come before the string utilities and the dictionary, whose
    // declarations use them. The true makes this the default array type, so scripts can write
    // int[].
    RegisterStdString(engine);
    RegisterScriptArray(engine, true);
    RegisterStdStringUtils(engine);
    RegisterScriptMath(engine);
    RegisterScriptDictionary(engine);

    const int r = engine->SetMessageCallback(asFUNCTION(MessageCallback), nullptr, asCALL_CDECL);
    assert(r >= 0);
    (void)r;

    QStringList globalFunctions;
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); ++i)
        globalFunctions.append(QString::fromUtf8(engine->GetGlobalFunctionByIndex(i)->GetName()));

    QStringList types;
    // Types share method names, such as length on strings and arrays; the set keeps one of each.
    std::set<std::string> methods;
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i) {
        asITypeInfo* type = engine->GetObjectTypeByIndex(i);
        types.append(QString::fromUtf8(type->GetName()));
        for (asUINT m = 0; m < type->GetMethodCount(); ++m)
            methods.insert(type->GetMethodByIndex(m, true)->GetName());
    }
    QStringList methodNames;
    for (const std::string& name : methods)
        methodNames.append(QString::fromStdString(name));

    s_globalFunctionNamesRegExp = wordAlternatives(globalFunctions);
    s_objectTypeNamesRegExp = wordAlternatives(types);
    s_objectFunctionNamesRegExp = wordAlternatives(methodNames);
}
