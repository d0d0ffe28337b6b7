#ifndef RECORDEDCALLS_H
#define RECORDEDCALLS_H

#include <QString>

#include <vector>

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
class asIScriptFunction;
class CScriptBuilder;
}

// A text made only of recorded setter calls, one item lookup by ID and one
// method with number arguments each ("getBody(7).setPosition(1.25,-3.5);"),
// without spaces inside a call. Compiling such a text costs about twenty
// times running it, so it is run call by call instead: one small function
// per getter, method and argument count, called with each call's values.
// The values are read as the compiler reads number literals and converted as
// it converts constants. Only calls whose meaning is certain without the
// compiler are taken: an integer ID to the getter's one int overload, and
// the method's one overload for that argument count, taking floats, doubles,
// ints or uints, each value exactly as the compiler would pass it and without
// a warning of the compiler's. Anything else is left to the compiler.
class RecordedCalls
{
public:
    // False when the text is not such a list.
    bool read(const QString& text);
    // Resolves the calls and builds their functions in the builder's
    // started module. False, with nothing reported, for a call that the
    // compiler might read otherwise; the module is then started again, empty.
    bool build(AngelScript::CScriptBuilder& builder, AngelScript::asIScriptEngine* engine, const char* moduleName);
    // Runs the calls in order in the context, as executeScriptContext runs a
    // script: true when every call ran to its end; the first that did not
    // ends the run.
    bool run(AngelScript::asIScriptContext* context) const;

private:
    struct Shape
    {
        QString getter;
        QString method;
        int count = 0;
        AngelScript::asIScriptFunction* function = nullptr;
        std::vector<int> typeIds;
    };
    struct Literal
    {
        bool real;
        bool negative;
        int integer; // the value, sign applied
        double value; // the value of a real, sign applied
    };
    union Value {
        float f;
        double d;
        int i;
        unsigned u;
    };
    struct Call
    {
        int shape;
        int id;
        int first; // of its arguments in m_literals and m_values
    };

    bool resolve(AngelScript::asIScriptEngine* engine, Shape& shape) const;
    bool convert();

    std::vector<Shape> m_shapes;
    std::vector<Call> m_calls;
    std::vector<Literal> m_literals;
    std::vector<Value> m_values;
};

#endif
