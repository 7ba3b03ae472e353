#pragma once
// Waits that keep serving events (a nested event loop for a program, a page, the database or a
// timer) let any handler run meanwhile, including one that closes the window whose code is
// waiting. Every such wait holds a NestedWait::Scope; an object that must not go away under a
// running wait is handed to NestedWait::deleteAfterWaits instead of being deleted.

#include <QObject>

namespace NestedWait {

// Held for the whole of one nested wait.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// How many nested waits are running now.
int depth();

// Deletes obj from the event loop once no nested wait runs: the deletion is posted when the
// outermost wait has returned, so it happens after the code that waited has finished too.
void deleteAfterWaits(QObject *obj);

} // namespace NestedWait
