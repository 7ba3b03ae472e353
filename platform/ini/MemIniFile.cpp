/*
 * Parses INI text into sections of raw lines, answers lookups from them and writes the lines back.
 * Loading runs from reload() through setBytes() and setText() to setStrings(), where the virtual
 * hooks act; saving runs through strings(), text() and bytes(). A lookup finds the section first
 * and then the key, both by folded name. Both levels build a hash index lazily, so code that moves
 * named lines or removes sections must reset it.
 */
#include "MemIniFile.h"

#include "AtomicFile.h"
#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace {

enum LineKind : int
{
    Key = 0,
    KeyWithoutValue = 1,
    Other = 2
};

// The raw text is the only copy: name and value are cut from it on request, so an untouched line
// is saved as read. For "a = b=c", eq is 2, the name is "a" and the value "b=c".
struct ParsedLine
{
    QString raw;
    LineKind kind = Other;
    qsizetype eq = -1; // position of the first "=" for Key lines

    QString name() const { return nameView().toString(); }
    QStringView nameView() const { return (kind == Key ? QStringView(raw).left(eq) : QStringView(raw)).trimmed(); }
    QString value() const { return kind == Key ? raw.mid(eq + 1).trimmed() : QString(); }
};

// Blank lines and those starting with ";" stay Other with eq at -1, so lookups and listings skip
// them.
ParsedLine parseLine(const QString &raw)
{
    ParsedLine line;
    line.raw = raw;
    const QStringView t = QStringView(raw).trimmed();
    if (t.isEmpty() || t.front() == u';')
        return line;
    line.eq = raw.indexOf(u'=');
    line.kind = line.eq >= 0 ? Key : KeyWithoutValue;
    return line;
}

bool isHeader(QStringView trimmed) { return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']'; }

// On failure out may have been overwritten, so callers must test the result first. "$1F" gives 31;
// a bare "$" or "0x" falls through to the decimal branch and fails.
bool parseInteger(QStringView s, qint64 &out)
{
    s = s.trimmed();
    bool ok = false;
    if (s.size() > 2 && (s.startsWith(u"0x") || s.startsWith(u"0X")))
        out = s.mid(2).toLongLong(&ok, 16);
    else if (s.size() > 1 && s.front() == u'$')
        out = s.mid(1).toLongLong(&ok, 16);
    else
        out = s.toLongLong(&ok, 10);
    return ok;
}

} // namespace

// Lines and the lookup cache over them. The index stores positions in lines, so removing or
// inserting a line ahead of named ones makes it stale. The cache members are mutable because const
// reads fill them.
struct MemIniFile::Section
{
    QString name;
    QString header; // the header line as read
    std::vector<ParsedLine> lines;
    mutable QHash<QString, qsizetype> index; // folded key name -> first line with it
    mutable bool indexed = false;
    mutable int scans = 0;
    static constexpr int kScansBeforeIndex = 4;

    void invalidate()
    {
        indexed = false;
        index.clear();
    }

    const ParsedLine *find(const QString &folded, const MemIniFile &owner) const
    {
        const qsizetype i = indexOf(folded, owner);
        return i < 0 ? nullptr : &lines[size_t(i)];
    }

    // Expects a name already folded by the same owner, because the index keys are folded that way.
    // Returns the first matching position or -1. With the limit at 4, lookups one to four scan and
    // the fifth builds the index.
    qsizetype indexOf(const QString &folded, const MemIniFile &owner) const
    {
        // Most tables are loaded for a lookup or two and freed: the first lookups scan the
        // lines without allocating; a section read more often gets its hash index.
        if (!indexed && scans < kScansBeforeIndex) {
            ++scans;
            const Qt::CaseSensitivity cs = owner.m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
            for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
                const ParsedLine &l = lines[size_t(i)];
                if (l.kind != Other && l.nameView().compare(folded, cs) == 0)
                    return i;
            }
            return -1;
        }
        if (!indexed) {
            index.reserve(qsizetype(lines.size()));
            for (qsizetype i = qsizetype(lines.size()) - 1; i >= 0; --i) {
                const ParsedLine &l = lines[size_t(i)];
                if (l.kind != Other)
                    index.insert(owner.foldName(l.name()), i); // backwards: the first one wins
            }
            indexed = true;
        }
        return index.value(folded, -1);
    }
};

MemIniFile::MemIniFile() = default;

// Virtual calls made during this constructor resolve to this class, so a derived class with its
// own hooks must load from its own constructor instead.
MemIniFile::MemIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    reload();
}

// Defaulted here because destroying the unique_ptr elements needs the complete Section type, which
// the header only declares.
MemIniFile::~MemIniFile() = default;
MemIniFile::MemIniFile(MemIniFile &&) noexcept = default;
MemIniFile &MemIniFile::operator=(MemIniFile &&) noexcept = default;

// Each section is cloned. The section index is left empty and unbuilt, since its pointers would
// lead into the other object; the per-section indexes hold positions and can be copied as they
// are.
MemIniFile::MemIniFile(const MemIniFile &other)
    : m_fileName(other.m_fileName)
    , m_encoding(other.m_encoding)
    , m_caseSensitive(other.m_caseSensitive)
    , m_looseLines(other.m_looseLines)
{
    for (const auto &s : other.m_sections)
        m_sections.push_back(std::make_unique<Section>(*s));
}

MemIniFile &MemIniFile::operator=(const MemIniFile &other)
{
    if (this != &other) {
        MemIniFile copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QString MemIniFile::foldName(const QString &name) const { return m_caseSensitive ? name : name.toLower(); }

void MemIniFile::setCaseSensitive(bool on)
{
    if (on == m_caseSensitive)
        return;
    m_caseSensitive = on;
    // Both index levels hold names folded under the old rule, so neither can answer lookups any
    // more.
    m_sectionsIndexed = false;
    for (auto &s : m_sections)
        s->invalidate();
}

void MemIniFile::rename(const QString &fileName, bool reloadNow)
{
    m_fileName = fileName;
    if (reloadNow)
        reload();
}

void MemIniFile::clear()
{
    m_looseLines.clear();
    m_sections.clear();
    m_sectionsIndexed = false;
}

bool MemIniFile::reload()
{
    // Clearing first means a failed open leaves no stale content. The encoding is reset too, so an
    // absent file is later written in code page 932.
    clear();
    m_encoding = Encoding::Cp932;
    if (m_fileName.isEmpty())
        return true;
    QFile f(m_fileName);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    setBytes(f.readAll());
    return true;
}

void MemIniFile::setBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8Bom;
        setText(QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LeBom;
        // Halving the byte count drops an odd last byte: 7 bytes give (7 - 2) / 2 = 2 units.
        setText(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2));
    } else {
        m_encoding = Encoding::Cp932;
        setText(Cp932::decode(bytes));
    }
}

// Splits at LF and removes one CR before it; a CR elsewhere stays in the line. A final line break
// adds no empty line, so "a" and "b", each ended by CR LF, give two lines.
void MemIniFile::setText(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = n;
        qsizetype stop = end;
        if (stop > start && text[stop - 1] == u'\r')
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    setStrings(lines);
}

// Replaces the whole content but keeps m_encoding. The input goes through transformLine() first,
// so headers are recognised in the transformed text.
void MemIniFile::setStrings(const QStringList &input)
{
    clear();
    Section *current = nullptr;
    for (const QString &original : input) {
        const QString raw = transformLine(original);
        const QStringView t = QStringView(raw).trimmed();
        if (isHeader(t)) {
            auto s = std::make_unique<Section>();
            s->name = t.mid(1, t.size() - 2).trimmed().toString();
            s->header = raw;
            // The raw pointer stays good while m_sections grows, because the vector moves only the
            // unique_ptr and not the Section.
            current = s.get();
            m_sections.push_back(std::move(s));
            m_sectionsIndexed = false;
            continue;
        }
        if (!current) {
            if (keepsLooseLines())
                m_looseLines.append(raw);
            continue;
        }
        ParsedLine line = parseLine(raw);
        if (line.kind == Other && !keepsLooseLines())
            continue; // the scrambled reader keeps no comments
        current->lines.push_back(std::move(line));
    }
}

QStringList MemIniFile::strings() const
{
    QStringList out = m_looseLines;
    for (const auto &s : m_sections) {
        out.append(s->header);
        for (const ParsedLine &l : s->lines)
            out.append(l.raw);
    }
    return out;
}

QString MemIniFile::text() const
{
    QString out;
    for (const QString &l : strings()) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

QByteArray MemIniFile::bytes() const
{
    const QString t = text();
    switch (m_encoding) {
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + t.toUtf8();
    case Encoding::Utf16LeBom:
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
    case Encoding::Cp932:
        break;
    }
    return Cp932::encode(t);
}

bool MemIniFile::updateFile(QString *error) const
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("ファイル名がありません");
        return false;
    }
    return writeFileAtomically(m_fileName, bytes(), error);
}

// The index is built on the first lookup after a reset. The returned Section belongs to m_sections
// and is gone after clear() or after being erased.
MemIniFile::Section *MemIniFile::findSection(const QString &name) const
{
    if (!m_sectionsIndexed) {
        m_sectionIndex.clear();
        for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it)
            m_sectionIndex.insert(foldName((*it)->name), it->get()); // backwards: the first one wins
        m_sectionsIndexed = true;
    }
    return m_sectionIndex.value(foldName(name.trimmed()), nullptr);
}

MemIniFile::Section &MemIniFile::sectionForWrite(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    // A blank line keeps sections apart, as the program's own files have them.
    if (!m_sections.empty()) {
        // A last section without lines gets no separator. The added blank line is unnamed and goes
        // at the end, so that section's index stays valid.
        Section &last = *m_sections.back();
        if (!last.lines.empty() && !QStringView(last.lines.back().raw).trimmed().isEmpty())
            last.lines.push_back(parseLine(QString()));
    }
    auto s = std::make_unique<Section>();
    s->name = name.trimmed();
    s->header = QLatin1Char('[') + s->name + QLatin1Char(']');
    // The name was not found, so the new section is the first of that name.
    if (m_sectionsIndexed)
        m_sectionIndex.insert(foldName(s->name), s.get());
    m_sections.push_back(std::move(s));
    return *m_sections.back();
}

// def is returned only when the section or key is absent. A key with nothing after "=", or without
// "=", gives an empty string.
QString MemIniFile::readString(const QString &section, const QString &ident, const QString &def) const
{
    const Section *s = findSection(section);
    if (!s)
        return def;
    const ParsedLine *l = s->find(foldName(ident.trimmed()), *this);
    return l ? l->value() : def;
}

qint64 MemIniFile::readInt64(const QString &section, const QString &ident, qint64 def) const
{
    qint64 v = 0;
    return parseInteger(readString(section, ident), v) ? v : def;
}

int MemIniFile::readInteger(const QString &section, const QString &ident, int def) const
{
    qint64 v = 0;
    // The range is tested before narrowing: 3000000000 fits qint64 but not int, so it gives def.
    if (!parseInteger(readString(section, ident), v) || v < INT_MIN || v > INT_MAX)
        return def;
    return int(v);
}

bool MemIniFile::readBool(const QString &section, const QString &ident, bool def) const
{
    const QString v = readString(section, ident).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    qint64 n = 0;
    return parseInteger(v, n) ? n != 0 : def;
}

double MemIniFile::readFloat(const QString &section, const QString &ident, double def) const
{
    const QString v = readString(section, ident).trimmed();
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    return ok ? d : def;
}

// Digits need no prefix to count as hexadecimal: "10" gives 16 here but 10 in readInteger().
qint64 MemIniFile::readHex(const QString &section, const QString &ident, qint64 def) const
{
    QStringView v = QStringView(readString(section, ident)).trimmed();
    if (v.startsWith(u"0x") || v.startsWith(u"0X"))
        v = v.mid(2);
    else if (v.startsWith(u'$'))
        v = v.mid(1);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok, 16);
    return ok ? n : def;
}

// Creates the section if needed, then replaces the key's first line or inserts a new one. A
// replaced line keeps the name's spelling but loses the blanks around "=": "Ab = 1" set to 2
// becomes "Ab=2".
void MemIniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    Section &s = sectionForWrite(section);
    const QString name = ident.trimmed();
    const qsizetype i = s.indexOf(foldName(name), *this);
    if (i >= 0) {
        ParsedLine &l = s.lines[size_t(i)];
        l = parseLine(l.name() + QLatin1Char('=') + value);
        return; // the index stays valid: same name, same place
    }
    // New keys go after the section's last key, ahead of the blank lines that end it.
    size_t at = s.lines.size();
    // With a=1 and two blank lines, at goes from 3 to 1. A comment stops the walk, so the new key
    // lands after it.
    while (at > 0 && s.lines[at - 1].kind == Other && QStringView(s.lines[at - 1].raw).trimmed().isEmpty())
        --at;
    s.lines.insert(s.lines.begin() + qsizetype(at), parseLine(name + QLatin1Char('=') + value));
    // Only blank lines followed the new line, and they are not in the index: every position in
    // it still holds, and the new name (absent, or it would have been found) points here.
    if (s.indexed)
        s.index.insert(foldName(name), qsizetype(at));
}

void MemIniFile::writeInteger(const QString &section, const QString &ident, qint64 value)
{
    writeString(section, ident, QString::number(value));
}

void MemIniFile::writeBool(const QString &section, const QString &ident, bool value)
{
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void MemIniFile::writeFloat(const QString &section, const QString &ident, double value)
{
    // The C locale keeps the point as decimal sign, as readFloat() expects; 15 significant digits
    // write 0.1 as 0.1.
    writeString(section, ident, QLocale::c().toString(value, 'g', 15));
}

// Removes only the first line of that name, so a later duplicate becomes the one that reads find.
void MemIniFile::deleteKey(const QString &section, const QString &ident)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const qsizetype i = s->indexOf(foldName(ident.trimmed()), *this);
    if (i < 0)
        return;
    s->lines.erase(s->lines.begin() + i);
    s->invalidate();
}

void MemIniFile::eraseSection(const QString &section)
{
    const Section *s = findSection(section);
    if (!s)
        return;
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->get() == s) {
            m_sections.erase(it);
            // The index still holds a pointer to the destroyed section. Rebuilding it also brings
            // a later section of the same name into view.
            m_sectionsIndexed = false;
            return;
        }
    }
}

bool MemIniFile::sectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool MemIniFile::valueExists(const QString &section, const QString &ident) const
{
    const Section *s = findSection(section);
    return s && s->find(foldName(ident.trimmed()), *this);
}

QStringList MemIniFile::readSections() const
{
    QStringList out;
    out.reserve(qsizetype(m_sections.size()));
    for (const auto &s : m_sections)
        out.append(s->name);
    return out;
}

QStringList MemIniFile::readSection(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const ParsedLine &l : s->lines)
            if (l.kind != Other)
                out.append(l.name());
    return out;
}

// A key without "=" is listed as "name=", just like one with an empty value.
QStringList MemIniFile::readSectionValues(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const ParsedLine &l : s->lines)
            if (l.kind != Other)
                out.append(l.name() + QLatin1Char('=') + l.value());
    return out;
}
