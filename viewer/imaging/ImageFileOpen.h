#pragma once
// Opening image files for reading. Only regular files are opened: a FIFO, a device or a
// folder named like a drawing would block the open or the first read for ever, so they are
// refused at once with the viewer's message.

class QFile;
class QString;

// Opens file (not yet open) on path, read-only; throws EImageError naming the file.
void openImageFile(QFile &file, const QString &path);
