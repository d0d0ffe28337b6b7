#ifndef SCOPEDVALUE_H
#define SCOPEDVALUE_H

// Gives a variable (a process-wide switch, as a rule) a value for one scope
// and puts the earlier value back on every way out, exceptions included, so
// holders nest.
template <typename T>
class ScopedValue
{
public:
    ScopedValue(T& variable, T value) : m_variable(variable), m_saved(variable) { variable = value; }
    ~ScopedValue() { m_variable = m_saved; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_variable;
    T m_saved;
};

#endif
