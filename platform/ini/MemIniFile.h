#pragma once
// An INI file held in memory. Section and key names are compared without case and kept
// in file order; blanks around "=" are trimmed; lines starting with ";" are comments.
// On disk the file is code page 932 (a UTF-8 or UTF-16 byte-order mark is honoured on
// reading), lines end in CR LF when written and LF alone is read too. Lines that are
// not changed are written back exactly as read, so comments and blank lines survive.
// A missing file reads as empty; saving goes through a temporary file and a rename.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class MemIniFile
{
public:
    MemIniFile();
    // Sets the file name and loads the file (a missing file gives an empty INI).
    explicit MemIniFile(const QString &fileName);
    ~MemIniFile();
    MemIniFile(const MemIniFile &other);
    MemIniFile &operator=(const MemIniFile &other);
    MemIniFile(MemIniFile &&) noexcept;
    MemIniFile &operator=(MemIniFile &&) noexcept;

    QString fileName() const { return m_fileName; }
    // Changes the file name; with reload, the content is read anew from that file.
    void rename(const QString &fileName, bool reload);

    // Reads the file again. False only when the file exists but cannot be read
    // (the content is then empty).
    bool reload();
    void clear();

    // Content from bytes as they would stand on disk, or from decoded text/lines.
    void setBytes(const QByteArray &bytes);
    void setText(const QString &text);
    void setStrings(const QStringList &lines);
    // Every line as it would be written.
    QStringList strings() const;
    QString text() const; // lines joined with CR LF, a final CR LF included
    QByteArray bytes() const; // text() in the file's encoding (code page 932 unless a BOM said else)

    // Writes the content to the file through a temporary file and a rename. On failure the
    // old file stays whole and, when error is given, it receives the reason.
    bool updateFile(QString *error = nullptr) const;

    QString readString(const QString &section, const QString &ident, const QString &def = {}) const;
    // Decimal, or hexadecimal with "0x" or "$"; anything else gives def.
    int readInteger(const QString &section, const QString &ident, int def) const;
    qint64 readInt64(const QString &section, const QString &ident, qint64 def) const;
    // "1"/"0", "True"/"False" in any case; another number is true when not 0.
    bool readBool(const QString &section, const QString &ident, bool def) const;
    // C locale; empty or not a number gives def.
    double readFloat(const QString &section, const QString &ident, double def) const;
    // The value as hexadecimal digits (optional "0x" or "$"); def when not hexadecimal.
    qint64 readHex(const QString &section, const QString &ident, qint64 def) const;

    void writeString(const QString &section, const QString &ident, const QString &value);
    void writeInteger(const QString &section, const QString &ident, qint64 value);
    void writeBool(const QString &section, const QString &ident, bool value);
    void writeFloat(const QString &section, const QString &ident, double value);

    void deleteKey(const QString &section, const QString &ident);
    void eraseSection(const QString &section);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &ident) const;
    QStringList readSections() const;
    // Key names of a section in file order.
    QStringList readSection(const QString &section) const;
    // "name=value" lines of a section in file order.
    QStringList readSectionValues(const QString &section) const;

    // Whether names compare with letter case (false by default).
    void setCaseSensitive(bool on);
    bool caseSensitive() const { return m_caseSensitive; }

protected:
    // Called for every line read before it is parsed; the scrambled reader unscrambles here.
    virtual QString transformLine(const QString &line) const { return line; }
    // Whether lines before the first section header are kept (written back) or dropped.
    virtual bool keepsLooseLines() const { return true; }

private:
    struct Section;
    Section *findSection(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    QString foldName(const QString &name) const;

    enum class Encoding
    {
        Cp932,
        Utf8Bom,
        Utf16LeBom
    };

    QString m_fileName;
    Encoding m_encoding = Encoding::Cp932;
    bool m_caseSensitive = false;
    QStringList m_looseLines; // comments and blank lines before the first section
    std::vector<std::unique_ptr<Section>> m_sections;
    mutable QHash<QString, Section *> m_sectionIndex; // folded name -> first section of that name
    mutable bool m_sectionsIndexed = false;
};
