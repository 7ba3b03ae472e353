#pragma once
// Every file the system saves goes through here: the bytes are written to a temporary
// file beside the target, flushed, and renamed over the target. A failure at any step
// leaves the old file whole and no temporary file behind.

#include <QByteArray>
#include <QString>

// Returns false on failure; error (when given) receives the path and the reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
