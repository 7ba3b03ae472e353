/*
 * Searches the lists from the front, comparing names through sameName(), so insertion order
 * decides between duplicates. The find() functions return pointers into the list's own storage,
 * which a later change to that list can invalidate.
 */
#include "FormulaLists.h"

#include "Lex.h"

namespace {

std::string_view view(const QByteArray &bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }

} // namespace

const TVariableList &TVariableList::constants()
{
    static const TVariableList list = [] {
        TVariableList l;
        l.append(QByteArrayLiteral("PI"), QByteArrayLiteral("3.14159265358979323846"));
        return l;
    }();
    return list;
}

void TVariableList::append(const QByteArray &name, const QByteArray &value) { FEntries.append({ name, value }); }

void TVariableList::setValue(const QByteArray &name, const QByteArray &value)
{
    // Iterating by non-const reference detaches a shared QList first, so setting a parameter in a
    // copied list leaves the caller's list unchanged.
    for (TFormulaVariable &entry : FEntries) {
        if (sameName(view(entry.name), view(name))) {
            entry.value = value;
            return;
        }
    }
    append(name, value);
}

const QByteArray *TVariableList::find(std::string_view name) const
{
    for (const TFormulaVariable &entry : FEntries) {
        // The first match ends the search even when its value is empty: with X empty and then X =
        // 5, the result is nullptr, not 5.
        if (sameName(view(entry.name), name))
            return entry.value.isEmpty() ? nullptr : &entry.value;
    }
    return nullptr;
}

void TFunctionList::append(const TUserFunction &function) { FEntries.append(function); }

const TUserFunction *TFunctionList::find(std::string_view name) const
{
    for (const TUserFunction &entry : FEntries) {
        if (sameName(view(entry.name), name))
            return &entry;
    }
    return nullptr;
}

bool TCallStack::contains(std::string_view name, bool isFunction) const
{
    for (const Entry &entry : FEntries) {
        // The flag must match too, so a variable A may use a function A without counting as a
        // circulation.
        if (entry.isFunction == isFunction && sameName(entry.name, name))
            return true;
    }
    return false;
}
