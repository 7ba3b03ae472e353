/*
 * Keeps a process-wide default key, copied by objects built without one, and the XOR that undoes
 * itself when applied twice.
 */
#include "EncIniFiles.h"

#include <atomic>

namespace {
std::atomic<quint8> g_defaultKey { TEncMemIniFile::ShippedKey };
}

quint8 TEncMemIniFile::defaultKey() { return g_defaultKey.load(); }

void TEncMemIniFile::setDefaultKey(quint8 key) { g_defaultKey.store(key); }

TEncMemIniFile::TEncMemIniFile(const QString &fileName)
    : TEncMemIniFile(fileName, defaultKey())
{
}

TEncMemIniFile::TEncMemIniFile(const QString &fileName, quint8 key)
    : m_key(key)
{
    // Loading waits for this body, because virtual calls during base construction would miss this
    // class's overrides.
    rename(fileName, true); // loads through the overridden line transform
}

QString TEncMemIniFile::scrambleLine(const QString &line, quint8 key)
{
    QString out = line;
    for (QChar &c : out)
        c = QChar(char16_t(c.unicode() ^ key));
    return out;
}
