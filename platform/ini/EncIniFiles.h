#pragma once
// Read-only INI tables whose lines are stored scrambled: every UTF-16 unit of a line is
// XORed with a one-byte key while loading (the same operation scrambles a plain line).
// After loading it behaves as MemIniFile, except that comments, blank lines and lines
// before the first section are dropped. updateFile() writes plain text.

#include "MemIniFile.h"

class TEncMemIniFile : public MemIniFile
{
public:
    // The key shipped tables are scrambled with. Settings may replace it (setDefaultKey).
    static constexpr quint8 ShippedKey = 0x1F;
    static quint8 defaultKey();
    static void setDefaultKey(quint8 key);

    explicit TEncMemIniFile(const QString &fileName);
    TEncMemIniFile(const QString &fileName, quint8 key);

    quint8 key() const { return m_key; }

    // Scrambles or unscrambles one line.
    static QString scrambleLine(const QString &line, quint8 key);

protected:
    QString transformLine(const QString &line) const override { return scrambleLine(line, m_key); }
    bool keepsLooseLines() const override { return false; }

private:
    quint8 m_key;
};
