#pragma once
// A read-only catalogue data table (INI text in code page 932), read anew for every lookup.
// The system keeps nothing between requests, so this reader does not build the whole
// in-memory INI: it keeps the file's bytes and finds a section and a key by scanning
// lines, decoding only the names it must compare and the values it returns. Lookups give
// the same answers as MemIniFile: names trimmed and compared without letter case, ";"
// comments, lines before the first section ignored, the first of repeated sections and
// keys wins, a line without "=" is a key with an empty value. A missing file is empty.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class CatalogTable
{
public:
    explicit CatalogTable(const QString &path);
    // A table from the bytes of a file (tests, tables held elsewhere).
    static CatalogTable fromBytes(const QByteArray &bytes);

    bool exists() const { return m_exists; }
    QString path() const { return m_path; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal, or hexadecimal with "0x"; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;

    // Key names of a section in file order (repeated names repeated, as the INI reader does).
    QStringList readSection(const QString &section) const;
    // Names and values of a section in file order.
    QList<QPair<QString, QString>> readEntries(const QString &section) const;
    // As readEntries, but only the entries whose value may hold one of the characters of
    // anyOf: the stored bytes of each value are searched for the characters' encodings before
    // anything is decoded, so a search that can reject most rows by a character reads fast. An
    // entry in the result may still lack them all; entriesRead gets the number of entries
    // looked at.
    QList<QPair<QString, QString>> readEntriesHolding(
        const QString &section, const QString &anyOf, int *entriesRead = nullptr) const;

private:
    CatalogTable() = default;
    void setBytes(QByteArray bytes);

    // The first body byte of the first section of that name; -1 when there is none.
    qsizetype findSection(const QString &section) const;
    bool isHeaderLine(qsizetype begin, qsizetype end, QString *name) const;
    // Calls f(nameBegin, nameEnd, valueBegin, valueEnd) for every key line of the section
    // body that starts at begin, until f returns false; valueBegin < 0 for a line without "=".
    template <typename F> void forEachKey(qsizetype begin, F f) const;
    bool nameEquals(qsizetype begin, qsizetype end, const QString &folded, bool foldedIsAscii) const;
    QString decode(qsizetype begin, qsizetype end) const;

    QString m_path;
    QByteArray m_bytes;
    bool m_utf8 = false;
    bool m_exists = false;
};
