#pragma once
// The lists one evaluation works on: variables, user functions and the call stack.
//
// A variable's value is itself a formula text, evaluated where the name is used. Names compare
// without case; when a name occurs twice the first entry counts, and an entry with an empty
// value counts as missing.

#include <QByteArray>
#include <QList>
#include <QVarLengthArray>

#include <string_view>

struct TFormulaVariable
{
    QByteArray name;
    QByteArray value;
};

class TVariableList
{
public:
    // The one constant every evaluation starts with: PI.
    static const TVariableList &constants();

    void append(const QByteArray &name, const QByteArray &value);
    // Sets the first entry of that name, or appends one (parameters of a user function).
    void setValue(const QByteArray &name, const QByteArray &value);
    // The value text, or nullptr when missing or empty.
    const QByteArray *find(std::string_view name) const;

private:
    QList<TFormulaVariable> FEntries;
};

struct TUserFunction
{
    QByteArray name;
    QList<QByteArray> parameters;
    QByteArray body;
};

class TFunctionList
{
public:
    void append(const TUserFunction &function);
    const TUserFunction *find(std::string_view name) const;

private:
    QList<TUserFunction> FEntries;
};

// The names being evaluated, newest last: variables, and user functions (the name followed by
// "()" in the system's terms, kept here as a flag).
class TCallStack
{
public:
    bool contains(std::string_view name, bool isFunction) const;
    void push(std::string_view name, bool isFunction) { FEntries.append({ name, isFunction }); }
    void pop() { FEntries.removeLast(); }

private:
    struct Entry
    {
        std::string_view name;
        bool isFunction;
    };
    QVarLengthArray<Entry, 8> FEntries;
};
