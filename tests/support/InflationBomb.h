#pragma once
// A part file of one part that claims `claim` drawing bytes and whose stream really inflates to
// them, all zeros: about 1 KB for each MB. Made from a few compressed pieces of zeros repeated
// (a piece of zeros after zeros packs to the same bytes every time), so even 2^31-1 bytes take
// milliseconds to make. Shared by the tests and the benchmark.

#include <QByteArray>
#include <QString>

QByteArray inflationBomb(qint32 claim, const QString &code = QStringLiteral("BOMB-1"));
