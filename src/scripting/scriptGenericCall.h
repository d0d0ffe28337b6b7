#ifndef SCRIPTGENERICCALL_H
#define SCRIPTGENERICCALL_H

#include <angelscript.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// The engine keeps value-type variables, strings and item handles included, at
// 4-byte boundaries on its stack, and hands natives their addresses as they are.
// Natives registered through these adapters never meet such an address: the
// adapter copies the object, every argument and the return value through
// aligned memory of its own, and leaves copying strings to the engine (the
// string add-on's copy constructor), so natives keep their plain C++ signatures.

namespace scriptGenericCall {

template <typename T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T>
constexpr bool s_isString = std::is_same_v<Bare<T>, std::string>;

// Plain data is copied byte for byte; the script's reference types (arrays,
// dictionaries) live on the heap and are passed on as they are.
template <typename T>
constexpr bool s_isCopied = std::is_trivially_copyable_v<Bare<T>>;

// Where an argument is: index -1 stands for the object a method is called on.
struct Source {
    AngelScript::asIScriptGeneric* gen;
    int index;

    void* address() const { return index < 0 ? gen->GetObject() : gen->GetArgAddress(index); }
    void* object() const { return index < 0 ? gen->GetObject() : gen->GetArgObject(index); }
    void* value() const { return index < 0 ? gen->GetObject() : gen->GetAddressOfArg(index); }
    AngelScript::asITypeInfo* type() const
    {
        return index < 0 ? gen->GetFunction()->GetObjectType() : gen->GetEngine()->GetTypeInfoById(gen->GetArgTypeId(index));
    }
};

// The engine's own copy of a string, in memory it allocated itself; the
// original can be given the copy's value back the same way.
class StringCopy
{
public:
    StringCopy(AngelScript::asIScriptEngine* engine, AngelScript::asITypeInfo* type, void* original)
        : m_engine(engine)
        , m_type(type)
        , m_copy(static_cast<std::string*>(engine->CreateScriptObjectCopy(original, type)))
    {
    }
    StringCopy(const StringCopy&) = delete;
    StringCopy& operator=(const StringCopy&) = delete;
    ~StringCopy() { m_engine->ReleaseScriptObject(m_copy, m_type); }
    std::string& get() { return *m_copy; }
    void assignTo(void* original) { m_engine->AssignScriptObject(original, m_copy, m_type); }

private:
    AngelScript::asIScriptEngine* m_engine;
    AngelScript::asITypeInfo* m_type;
    std::string* m_copy;
};

template <typename T>
void copyBackIfChanged(void* original, const T& copy)
{
    if (std::memcmp(original, static_cast<const void*>(&copy), sizeof(T)) != 0)
        std::memcpy(original, static_cast<const void*>(&copy), sizeof(T));
}

template <typename P, typename Enable = void>
class Arg;

// By value: plain data, enums, numbers and handles (pointers).
template <typename P>
class Arg<P, std::enable_if_t<!std::is_reference_v<P> && !s_isString<P>>>
{
    static_assert(s_isCopied<P>, "a native takes only plain data by value");

public:
    explicit Arg(Source s)
    {
        const void* from = std::is_class_v<P> ? s.object() : s.value();
        std::memcpy(static_cast<void*>(&m_value), from, sizeof(P));
    }
    P& get() { return m_value; }
    void writeBack() {}

private:
    Bare<P> m_value;
};

// A string by value or by reference.
template <typename P>
class Arg<P, std::enable_if_t<s_isString<P>>>
{
public:
    explicit Arg(Source s)
        : m_address(std::is_reference_v<P> ? s.address() : s.object())
        , m_copy(s.gen->GetEngine(), s.type(), m_address)
    {
    }
    std::string& get() { return m_copy.get(); }
    void writeBack()
    {
        if constexpr (std::is_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
            m_copy.assignTo(m_address);
    }

private:
    void* m_address;
    StringCopy m_copy;
};

// A reference to plain data: copied in, and out again when the native changed
// it, as some do through a const reference (the handles that operations
// refresh): the engine hands a const &in a local variable as it is.
template <typename P>
class Arg<P, std::enable_if_t<std::is_reference_v<P> && !s_isString<P> && s_isCopied<P>>>
{
public:
    explicit Arg(Source s)
        : m_address(s.address())
    {
        std::memcpy(static_cast<void*>(&m_value), m_address, sizeof(m_value));
    }
    Bare<P>& get() { return m_value; }
    void writeBack() { copyBackIfChanged(m_address, m_value); }

private:
    void* m_address;
    Bare<P> m_value;
};

// A reference to a heap object of the script (array, dictionary).
template <typename P>
class Arg<P, std::enable_if_t<std::is_reference_v<P> && !s_isString<P> && !s_isCopied<P>>>
{
public:
    explicit Arg(Source s)
        : m_object(static_cast<std::remove_reference_t<P>*>(s.address()))
    {
    }
    std::remove_reference_t<P>& get() { return *m_object; }
    void writeBack() {}

private:
    std::remove_reference_t<P>* m_object;
};

template <typename R>
void setNumberReturn(AngelScript::asIScriptGeneric* gen, R value)
{
    static_assert(sizeof(R) == 1 || sizeof(R) == 2 || sizeof(R) == 4 || sizeof(R) == 8);
    if constexpr (sizeof(R) == 1) {
        AngelScript::asBYTE v;
        std::memcpy(&v, &value, 1);
        gen->SetReturnByte(v);
    } else if constexpr (sizeof(R) == 2) {
        AngelScript::asWORD v;
        std::memcpy(&v, &value, 2);
        gen->SetReturnWord(v);
    } else if constexpr (sizeof(R) == 4) {
        AngelScript::asDWORD v;
        std::memcpy(&v, &value, 4);
        gen->SetReturnDWord(v);
    } else {
        AngelScript::asQWORD v;
        std::memcpy(&v, &value, 8);
        gen->SetReturnQWord(v);
    }
}

// Calls call(args...) with the arguments of gen in aligned memory and hands
// the result to the engine; with objectFirst the first parameter is the
// object. self is the aligned copy of the object, if any: a reference the
// native returns to it stands for the engine's object.
template <typename R, bool objectFirst, typename... A, std::size_t... I, typename Call>
void invoke(AngelScript::asIScriptGeneric* gen, const void* self, Call&& call, std::index_sequence<I...>)
{
    std::tuple<Arg<A>...> args(Source{gen, static_cast<int>(I) - (objectFirst ? 1 : 0)}...);
    if constexpr (objectFirst)
        self = &std::get<0>(args).get();
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(args).get()...);
        (std::get<I>(args).writeBack(), ...);
    } else if constexpr (std::is_reference_v<R>) {
        void* result = const_cast<Bare<R>*>(&call(std::get<I>(args).get()...));
        (std::get<I>(args).writeBack(), ...);
        gen->SetReturnAddress(result == self ? gen->GetObject() : result);
    } else if constexpr (std::is_pointer_v<R>) {
        void* result = const_cast<std::remove_cv_t<std::remove_pointer_t<R>>*>(call(std::get<I>(args).get()...));
        (std::get<I>(args).writeBack(), ...);
        gen->SetReturnAddress(result);
    } else if constexpr (std::is_class_v<R>) {
        R result = call(std::get<I>(args).get()...);
        (std::get<I>(args).writeBack(), ...);
        gen->SetReturnObject(&result);
    } else {
        R result = call(std::get<I>(args).get()...);
        (std::get<I>(args).writeBack(), ...);
        setNumberReturn(gen, result);
    }
}

template <typename F>
struct Function;

template <typename R, typename... A>
struct Function<R (*)(A...)> {
    static_assert(!(std::is_same_v<A, AngelScript::asIScriptGeneric*> || ...), "already a generic function");
    template <R (*f)(A...)>
    static void call(AngelScript::asIScriptGeneric* gen)
    {
        invoke<R, false, A...>(gen, nullptr, f, std::index_sequence_for<A...>());
    }

    template <R (*f)(A...)>
    static void callObjectFirst(AngelScript::asIScriptGeneric* gen)
    {
        invoke<R, true, A...>(gen, nullptr, f, std::index_sequence_for<A...>());
    }
};

template <typename Object, typename F>
struct Method;

template <typename Object, typename Base, typename R, typename... A>
struct Method<Object, R (Base::*)(A...)> {
    template <R (Base::*f)(A...)>
    static void call(AngelScript::asIScriptGeneric* gen)
    {
        callOn<Object>(gen, [](Object& self, auto&&... a) -> R { return (self.*f)(a...); });
    }

    template <typename O, typename Call>
    static void callOn(AngelScript::asIScriptGeneric* gen, Call&& call)
    {
        static_assert(std::is_base_of_v<Base, O>);
        if constexpr (s_isCopied<O>) {
            O self;
            std::memcpy(static_cast<void*>(&self), gen->GetObject(), sizeof(O));
            invoke<R, false, A...>(
                gen, &self, [&](auto&&... a) -> R { return call(self, a...); }, std::index_sequence_for<A...>());
            copyBackIfChanged(gen->GetObject(), self);
        } else {
            O& self = *static_cast<O*>(gen->GetObject());
            invoke<R, false, A...>(
                gen, &self, [&](auto&&... a) -> R { return call(self, a...); }, std::index_sequence_for<A...>());
        }
    }
};

template <typename Object, typename Base, typename R, typename... A>
struct Method<Object, R (Base::*)(A...) const> {
    template <R (Base::*f)(A...) const>
    static void call(AngelScript::asIScriptGeneric* gen)
    {
        Method<Object, R (Base::*)(A...)>::template callOn<Object>(
            gen, [](const Object& self, auto&&... a) -> R { return (self.*f)(a...); });
    }
};

} // namespace scriptGenericCall

// For registration with asCALL_GENERIC: a function; a function whose first
// parameter is the object; a method of C; a method of a base C of the
// object's class O.
#define GENERIC_FUNCTION(f) asFUNCTION((scriptGenericCall::Function<decltype(&f)>::template call<&f>))
#define GENERIC_FUNCTION_OBJFIRST(f) \
    asFUNCTION((scriptGenericCall::Function<decltype(&f)>::template callObjectFirst<&f>))
#define GENERIC_METHOD(C, m) asFUNCTION((scriptGenericCall::Method<C, decltype(&C::m)>::template call<&C::m>))
#define GENERIC_METHOD_ON(O, C, m) asFUNCTION((scriptGenericCall::Method<O, decltype(&C::m)>::template call<&C::m>))

#endif
