#include "NestedWait.h"

#include <QList>
#include <QPointer>

namespace {
int g_depth = 0;
QList<QPointer<QObject>> g_pending;
} // namespace

namespace NestedWait {

Scope::Scope() { ++g_depth; }

Scope::~Scope()
{
    if (--g_depth > 0)
        return;
    // deleteLater from here is served only once control is back in the loop that ran the
    // handler which waited, never in a loop that handler opens afterwards (a message box).
    const QList<QPointer<QObject>> pending = std::exchange(g_pending, {});
    for (const QPointer<QObject> &obj : pending)
        if (obj)
            obj->deleteLater();
}

int depth() { return g_depth; }

void deleteAfterWaits(QObject *obj)
{
    if (!obj)
        return;
    if (g_depth == 0)
        obj->deleteLater();
    else
        g_pending.append(obj);
}

} // namespace NestedWait
