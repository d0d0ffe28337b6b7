/*
 * Runs a script text that is nothing but calls of the form getter(id).method(literals); without
 * compiling each statement. Reading sorts the calls into shapes (getter, method and argument
 * count) and keeps their numbers apart; building compiles one small wrapper function per shape;
 * running feeds each call's numbers to its wrapper in text order. The three steps must go in that
 * order, each only after the one before returned true. Whatever the compiler might read
 * differently makes reading or building return false, so that the whole text can be compiled
 * instead.
 */
#include "scripting/recordedCalls.h"

#include "app/Log.h"
#include "scripting/scriptRun.h"
#include "scripting/script_general.h"

#include <angelscript.h>
#include <angelscript/scriptbuilder.h>

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <cmath>
#include <cstring>

namespace AngelScript {
// The library's reader of real literals, which its compiler uses; its
// header is not installed.
double asStringScanDouble(const char* string, size_t* numScanned);
} // namespace AngelScript

using namespace AngelScript;

namespace {

// Integer literals up to nine digits are ints to the compiler.
constexpr int s_maxIntegerDigits = 9;
// Longer reals are not written by the recorders.
constexpr int s_maxRealLength = 40;
// Every int up to this size is a float exactly: its conversion is silent.
constexpr int s_exactFloatInteger = 1 << 24;

// Tests for ASCII only, unlike QChar's own isDigit, which accepts digits of other scripts. The
// digit arithmetic in integer() and the narrowing to char in literal() depend on it.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isWordStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || c == QLatin1Char('_');
}
bool isWordChar(QChar c) { return isWordStart(c) || isDigit(c); }
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A reader of one text position by position; each read advances past what it read.
struct Reader
{
    // Both point into the caller's text, which has to outlive the reader.
    const QChar* at;
    const QChar* end;

    // On a mismatch the position stays put, so optional parts can be tried one after another.
    bool take(char c)
    {
        if (at == end || *at != QLatin1Char(c))
            return false;
        ++at;
        return true;
    }
    bool word(QString& out)
    {
        const QChar* start = at;
        if (at == end || !isWordStart(*at))
            return false;
        while (at != end && isWordChar(*at))
            ++at;
        // A view into the text, not a copy: it lasts only as long as the text and is replaced by
        // the next word read into the same string.
        out.setRawData(start, int(at - start));
        return true;
    }
    // Returns how many digits were passed; zero means the position has not moved.
    int digits()
    {
        const QChar* start = at;
        while (at != end && isDigit(*at))
            ++at;
        return int(at - start);
    }
    // An unsigned decimal integer of at most nine digits, without leading zeros.
    bool integer(int& value)
    {
        const QChar* start = at;
        const int n = digits();
        // So 0 and 120 pass, while 007 and a ten-digit number are refused. Nine digits reach at
        // most 999999999, which cannot overflow an int.
        if (n == 0 || n > s_maxIntegerDigits || (n > 1 && *start == QLatin1Char('0')))
            return false;
        value = 0;
        for (const QChar* c = start; c != at; ++c)
            value = value * 10 + (c->unicode() - '0');
        return true;
    }
    // A number literal with an optional minus: an integer, or a real with a
    // fraction, an exponent or both (the compiler's double constants).
    bool literal(bool& real, bool& negative, int& integer, double& value)
    {
        // The sign is kept apart from the number because -0 yields the integer 0, and only this
        // flag then shows the minus that convert() refuses for a uint. Depending on real, either
        // integer or value is set, never both.
        negative = take('-');
        const QChar* start = at;
        if (digits() == 0)
            return false;
        real = false;
        // Digits are required on both sides of the point: 1. and .5 are refused.
        if (take('.')) {
            real = true;
            if (digits() == 0)
                return false;
        }
        if (take('e') || take('E')) {
            real = true;
            if (!take('+'))
                take('-');
            if (digits() == 0)
                return false;
        }
        if (!real) {
            // Goes back to the first digit so that integer() applies its limits and computes the
            // value: for -12 it reads 12, negated below.
            at = start;
            if (!this->integer(integer))
                return false;
            if (negative)
                integer = -integer;
            return true;
        }
        // The length leaves out the minus. It is checked before the copy because the buffer holds
        // that many characters and a terminator.
        const int length = int(at - start);
        if (length > s_maxRealLength)
            return false;
        char text[s_maxRealLength + 1];
        for (int i = 0; i < length; i++)
            text[i] = char(start[i].unicode());
        text[length] = 0;
        size_t scanned = 0;
        value = asStringScanDouble(text, &scanned);
        // The scanner must use up the whole text, for example all six characters of 1.5e-3;
        // otherwise it read another number than the one written.
        if (scanned != size_t(length))
            return false;
        if (negative)
            value = -value;
        return true;
    }
};

// Whether the function takes a call of count arguments: those, and defaults
// for the rest.
bool takesArguments(asIScriptFunction* function, asUINT count)
{
    const asUINT params = function->GetParamCount();
    if (params < count)
        return false;
    const char* defaultArg = nullptr;
    // Looking at the first parameter left out is enough, since the language requires every
    // parameter after a defaulted one to have a default too. With f(int, float = 1), one argument
    // is accepted.
    return params == count || (function->GetParam(count, nullptr, nullptr, nullptr, &defaultArg) >= 0 && defaultArg);
}

// Any reference direction counts as not by value. The type id is filled in even then, and
// resolve() looks at it after a false answer.
bool byValue(asIScriptFunction* function, asUINT index, int& typeId)
{
    asDWORD flags = 0;
    return function->GetParam(index, &typeId, &flags) >= 0 && (flags & asTM_INOUTREF) == 0;
}

// Serves both as the list of argument types supported and as their spelling in the wrappers;
// resolve() gives up on a type that yields null.
const char* valueTypeName(int typeId)
{
    switch (typeId) {
    case asTYPEID_FLOAT: return "float";
    case asTYPEID_DOUBLE: return "double";
    case asTYPEID_INT32: return "int";
    case asTYPEID_UINT32: return "uint";
    default: return nullptr;
    }
}

// Warnings and information count as much as errors: build() accepts only a silent compilation.
void countMessage(const asSMessageInfo*, void* count)
{
    ++*static_cast<int*>(count);
}

} // namespace

// False means that the text holds something else than such calls, or no call at all. The members
// may then hold the part read so far, so they must not be built.
bool RecordedCalls::read(const QString& text)
{
    m_shapes.clear();
    m_calls.clear();
    m_literals.clear();
    QHash<QString, int> shapeOf;
    Reader r{text.constData(), text.constData() + text.size()};
    QString getter;
    QString method;
    for (;;) {
        // White space is accepted only between statements; a blank inside a call, as in (1, 2),
        // makes the read fail.
        while (r.at != r.end && isSpace(*r.at))
            ++r.at;
        if (r.at == r.end)
            break;
        Call call;
        if (!r.word(getter) || !r.take('(') || !r.integer(call.id) || !r.take(')') || !r.take('.') || !r.word(method)
            || !r.take('('))
            return false;
        // A call owns the literals from first onwards, as many as its shape's count. With empty
        // parentheses nothing is added and the count is 0.
        call.first = int(m_literals.size());
        if (!r.take(')')) {
            do {
                Literal l;
                if (!r.literal(l.real, l.negative, l.integer, l.value))
                    return false;
                m_literals.push_back(l);
            } while (r.take(','));
            if (!r.take(')'))
                return false;
        }
        if (!r.take(';'))
            return false;
        const int count = int(m_literals.size()) - call.first;
        // Calls of one shape mostly come together.
        if (!m_calls.empty()) {
            const Shape& last = m_shapes[size_t(m_calls.back().shape)];
            if (last.count == count && last.method == method && last.getter == getter) {
                call.shape = m_calls.back().shape;
                m_calls.push_back(call);
                continue;
            }
        }
        // The count is part of the key, so one method called with one and with two arguments makes
        // two shapes. Neither separator can occur in a word, so two shapes cannot share a key.
        const QString key = getter + QLatin1Char('.') + method + QLatin1Char('/') + QString::number(count);
        auto found = shapeOf.constFind(key);
        if (found == shapeOf.constEnd()) {
            found = shapeOf.insert(key, int(m_shapes.size()));
            Shape shape;
            // The raw words point into the text: copied for keeping.
            shape.getter = QString(getter.constData(), getter.size());
            shape.method = QString(method.constData(), method.size());
            shape.count = count;
            m_shapes.push_back(shape);
        }
        call.shape = *found;
        m_calls.push_back(call);
    }
    return !m_calls.empty();
}

// Finds the single getter and method a shape can mean and records the argument types. Wherever
// more than one candidate remains it returns false, leaving overload choice to the compiler.
bool RecordedCalls::resolve(asIScriptEngine* engine, Shape& shape) const
{
    // The getter: its one overload taking an int; the others take objects
    // (a name), to which an integer never converts.
    const QByteArray getter = shape.getter.toLatin1();
    asIScriptFunction* lookup = nullptr;
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); i++) {
        asIScriptFunction* f = engine->GetGlobalFunctionByIndex(i);
        if (std::strcmp(f->GetName(), getter.constData()) != 0 || *f->GetNamespace() || !takesArguments(f, 1))
            continue;
        int typeId = 0;
        if (!byValue(f, 0, typeId) || typeId != asTYPEID_INT32) {
            // An object parameter cannot take the integer id, so that overload is passed over.
            // Another primitive or a reference to one might take it by conversion, so the search
            // gives up.
            if (!(typeId & asTYPEID_MASK_OBJECT))
                return false;
            continue;
        }
        if (lookup)
            return false;
        lookup = f;
    }
    // A getter returning a primitive has no type info, and so no methods to call.
    asITypeInfo* type = lookup ? engine->GetTypeInfoById(lookup->GetReturnTypeId()) : nullptr;
    if (!type)
        return false;
    // The method: the one overload that takes this many arguments.
    const QByteArray method = shape.method.toLatin1();
    asIScriptFunction* callee = nullptr;
    for (asUINT i = 0; i < type->GetMethodCount(); i++) {
        asIScriptFunction* f = type->GetMethodByIndex(i);
        if (std::strcmp(f->GetName(), method.constData()) != 0 || !takesArguments(f, asUINT(shape.count)))
            continue;
        if (callee)
            return false;
        callee = f;
    }
    if (!callee)
        return false;
    // Holds only the arguments written in the text; parameters left to their defaults are filled
    // in by the compiler when it compiles the wrapper.
    shape.typeIds.resize(size_t(shape.count));
    for (int i = 0; i < shape.count; i++) {
        if (!byValue(callee, asUINT(i), shape.typeIds[size_t(i)]) || !valueTypeName(shape.typeIds[size_t(i)]))
            return false;
    }
    return true;
}

// Fills m_values index for index with m_literals, using the types resolve() found. It refuses a
// number whose conversion would draw a compiler warning, which the wrappers would otherwise hide.
bool RecordedCalls::convert()
{
    m_values.resize(m_literals.size());
    for (const Call& call : m_calls) {
        const Shape& shape = m_shapes[size_t(call.shape)];
        for (int i = 0; i < shape.count; i++) {
            const Literal& l = m_literals[size_t(call.first + i)];
            Value& v = m_values[size_t(call.first + i)];
            switch (shape.typeIds[size_t(i)]) {
            case asTYPEID_FLOAT:
                // 16777216 passes, but 16777217 has no exact float and is refused.
                if (!l.real && std::abs(l.integer) > s_exactFloatInteger)
                    return false;
                v.f = l.real ? float(l.value) : float(l.integer);
                break;
            // No size check is needed: an integer of nine digits is exact in a double.
            case asTYPEID_DOUBLE: v.d = l.real ? l.value : double(l.integer); break;
            // The compiler warns of a truncated real, and of a sign change
            // for a negative uint.
            case asTYPEID_INT32:
                if (l.real)
                    return false;
                v.i = l.integer;
                break;
            default:
                if (l.real || l.negative)
                    return false;
                v.u = unsigned(l.integer);
                break;
            }
        }
    }
    return true;
}

// Shapes and values are all settled before the builder is touched, so the first two false returns
// leave it as it was.
bool RecordedCalls::build(CScriptBuilder& builder, asIScriptEngine* engine, const char* moduleName)
{
    for (Shape& shape : m_shapes) {
        if (!resolve(engine, shape))
            return false;
    }
    if (!convert())
        return false;
    QString source;
    for (size_t s = 0; s < m_shapes.size(); s++) {
        const Shape& shape = m_shapes[s];
        QString params;
        QString args;
        for (int i = 0; i < shape.count; i++) {
            params += QStringLiteral(",%1 a%2").arg(QLatin1String(valueTypeName(shape.typeIds[size_t(i)]))).arg(i);
            args += QStringLiteral("%1a%2").arg(i ? QStringLiteral(",") : QString()).arg(i);
        }
        // For shape 0 with a float and an int, getter g and method m, this gives: void
        // redezozuvi_call0(int id,float a0,int a1){g(id).m(a0,a1);}
        source += QStringLiteral("void redezozuvi_call%1(int id%2){%3(id).%4(%5);}\n")
                      .arg(s)
                      .arg(params, shape.getter, shape.method, args);
    }
    // A message means the compiler reads a call otherwise than assumed: the
    // whole text is compiled instead, and reports it.
    int messages = 0;
    // The engine now holds the address of a local variable, so the callback has to be replaced
    // before this function returns, whether the build succeeds or not.
    engine->SetMessageCallback(asFUNCTION(countMessage), &messages, asCALL_CDECL);
    const QByteArray text = source.toUtf8();
    bool built = addScriptSection(builder, "calls", text, 0, 0) >= 0 && builder.BuildModule() >= 0;
    useScriptMessageCallback(engine);
    asIScriptModule* module = engine->GetModule(moduleName, asGM_ONLY_IF_EXISTS);
    for (size_t s = 0; built && s < m_shapes.size(); s++) {
        // The module owns these functions and no reference is added, so the shapes can be run only
        // while the module exists.
        m_shapes[s].function = module ? module->GetFunctionByName(QStringLiteral("redezozuvi_call%1").arg(s).toLatin1().constData())
                                      : nullptr;
        built = m_shapes[s].function != nullptr;
    }
    if (built && messages == 0)
        return true;
    // By now the builder has taken the wrapper section, so the module is started over under the
    // same name for the whole text.
    startScriptModule(builder, engine, moduleName);
    return false;
}

// Stops at the first call that fails; the calls before it have already taken effect.
bool RecordedCalls::run(asIScriptContext* context) const
{
    for (const Call& call : m_calls) {
        const Shape& shape = m_shapes[size_t(call.shape)];
        // Must come before the arguments are set, as preparing a context resets them.
        if (context->Prepare(shape.function) < 0) {
            g_log.log(LL_ERROR, QObject::tr("Could not prepare the script to run."));
            return false;
        }
        context->SetArgDWord(0, asDWORD(call.id));
        for (int i = 0; i < shape.count; i++) {
            // Argument 0 is the id, so literal i goes to argument i + 1. The setter has to match
            // the type the wrapper declares, which is why the value was converted beforehand.
            const Value& v = m_values[size_t(call.first + i)];
            switch (shape.typeIds[size_t(i)]) {
            case asTYPEID_FLOAT: context->SetArgFloat(asUINT(i + 1), v.f); break;
            case asTYPEID_DOUBLE: context->SetArgDouble(asUINT(i + 1), v.d); break;
            case asTYPEID_INT32: context->SetArgDWord(asUINT(i + 1), asDWORD(v.i)); break;
            default: context->SetArgDWord(asUINT(i + 1), v.u); break;
            }
        }
        if (!executeScriptContext(context))
            return false;
    }
    return true;
}
