#pragma once
// Every file the system saves goes through here: the bytes are written to a temporary
// file beside the target, flushed, and renamed over the target. A failure at any step
// leaves the old file whole and no temporary file behind.

#include <QByteArray>
#include <QString>

// Returns false on failure; error (when given) receives the path and the system's reason
// (such as "No space left on device").
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Writes every byte to a descriptor, again after a partial write; 0, or the failure's errno.
int writeAllTo(int fd, const QByteArray &bytes);
// The system's text for an errno value, in the user's language.
QString systemErrorText(int err);
