/*
 * Looks up sections and keys of INI-style tables directly in the raw bytes, without building an
 * index. Loading strips a byte order mark and settles the encoding, on which all later decoding
 * depends. A lookup then runs in two steps: findSection gives the offset where a section's body
 * starts, and forEachKey walks the lines from there, handing byte offsets to a callback that says
 * whether to go on. Text is decoded as late as possible. Nothing found is remembered, so every
 * lookup scans again from the start of the table.
 */
#include "CatalogTable.h"

#include "Cp932.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace {

// None of these bytes can be the second byte of a CP932 character, which is 0x40 or above, so
// trimming a line's end cannot cut a character in half.
bool isTrimByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Takes decimal, or hexadecimal after "0x" or "$": "$1F" and "0x1F" both give 31. On failure out
// is left as it was.
bool parseInteger(QStringView s, int &out)
{
    s = s.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (s.size() > 2 && (s.startsWith(u"0x") || s.startsWith(u"0X")))
        v = s.mid(2).toLongLong(&ok, 16);
    else if (s.size() > 1 && s.front() == u'$')
        v = s.mid(1).toLongLong(&ok, 16);
    else
        v = s.toLongLong(&ok, 10);
    // Parsing in 64 bits lets the range be checked before narrowing: "0xFFFFFFFF" is 4294967295
    // and is refused instead of becoming -1.
    if (!ok || v < INT_MIN || v > INT_MAX)
        return false;
    out = int(v);
    return true;
}

} // namespace

CatalogTable::CatalogTable(const QString &path)
    : m_path(path)
{
    QFile f(path);
    // A file that cannot be opened is not an error here: the table stays without bytes, so no
    // section is found and readers return their defaults or empty lists.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    setBytes(f.readAll());
}

CatalogTable CatalogTable::fromBytes(const QByteArray &bytes)
{
    CatalogTable t;
    t.m_exists = true;
    t.setBytes(bytes);
    return t;
}

void CatalogTable::setBytes(QByteArray bytes)
{
    // The mark must be removed, or it would stand before the "[" of a header on the first line.
    // Without a mark the bytes are taken as CP932.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_utf8 = true;
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        // UTF-16 tables are rare enough to be turned into UTF-8 whole.
        m_utf8 = true;
        bytes = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .toUtf8();
    }
    m_bytes = std::move(bytes);
}

QString CatalogTable::decode(qsizetype begin, qsizetype end) const
{
    // The range is half-open, and an empty or reversed one gives an empty string.
    if (end <= begin)
        return QString();
    const char *p = m_bytes.constData() + begin;
    bool ascii = true;
    for (qsizetype i = 0; i < end - begin && ascii; ++i)
        ascii = uchar(p[i]) < 0x80;
    // Plain ASCII reads the same in either encoding, so the costlier decoders are kept for text
    // that needs them.
    if (ascii)
        return QString::fromLatin1(p, end - begin);
    return m_utf8 ? QString::fromUtf8(p, end - begin) : Cp932::decode(p, end - begin);
}

bool CatalogTable::isHeaderLine(qsizetype begin, qsizetype end, QString *name) const
{
    const char *data = m_bytes.constData();
    while (begin < end && isTrimByte(data[begin]))
        ++begin;
    // A line may also begin with a full-width blank, which the INI reader trims as well.
    if (begin >= end || (data[begin] != '[' && uchar(data[begin]) < 0x80))
        return false;
    // The last byte may be the second byte of a double-byte character: decode to be sure.
    const QString trimmed = decode(begin, end).trimmed();
    if (trimmed.size() < 2 || trimmed.back() != u']')
        return false;
    // "[ SETTING ]" loses its brackets first and then the blanks inside them, leaving "SETTING".
    // Callers that only need the yes or no pass nullptr.
    if (name)
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

// Returns the offset just after the header line, or -1 when there is no such section. For
// "[A]\nx=1" and "A" that is 4. With duplicate sections the first one wins.
qsizetype CatalogTable::findSection(const QString &section) const
{
    const QString folded = section.trimmed().toLower();
    const char *data = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype pos = 0;
    while (pos < n) {
        const char *nl = static_cast<const char *>(std::memchr(data + pos, '\n', size_t(n - pos)));
        const qsizetype lineEnd = nl ? nl - data : n;
        QString name;
        // A header on an unterminated last line gives n, which is a section with an empty body and
        // not a missing one.
        if (isHeaderLine(pos, lineEnd, &name) && name.toLower() == folded)
            return nl ? lineEnd + 1 : n;
        pos = nl ? lineEnd + 1 : n;
    }
    return -1;
}

// The body of a section ends at the next section header; only the lines up to the key
// sought are looked at.
template <typename F> void CatalogTable::forEachKey(qsizetype begin, F f) const
{
    const char *data = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype pos = begin;
    while (pos < n) {
        const char *nl = static_cast<const char *>(std::memchr(data + pos, '\n', size_t(n - pos)));
        qsizetype lineEnd = nl ? nl - data : n;
        // The start of the next line is fixed before lineEnd is trimmed: for "a=1\r\n" lineEnd
        // shrinks from 4 to 3 while next stays 5.
        const qsizetype next = nl ? lineEnd + 1 : n;
        qsizetype b = pos;
        while (b < lineEnd && isTrimByte(data[b]))
            ++b;
        while (lineEnd > b && isTrimByte(data[lineEnd - 1]))
            --lineEnd;
        // Moving on before the checks below matters, because their continue would otherwise meet
        // the same line forever.
        pos = next;
        if (b >= lineEnd || data[b] == ';')
            continue;
        if (uchar(data[b]) >= 0x80) {
            // Blanks beyond ASCII (a full-width blank) are trimmed too: the line may still
            // be empty, a comment or a header.
            const QString t = decode(b, lineEnd).trimmed();
            if (t.isEmpty() || t.front() == u';')
                continue;
            if (t.front() == u'[' && isHeaderLine(b, lineEnd, nullptr))
                return;
        }
        // A line such as "[x=1" has no closing bracket, so it does not end the section and is read
        // as a key.
        if (data[b] == '[' && isHeaderLine(b, lineEnd, nullptr))
            return;
        // "=" (3D) is never the second byte of a double-byte character.
        const char *eq = static_cast<const char *>(std::memchr(data + b, '=', size_t(lineEnd - b)));
        bool goOn = true;
        // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". For "a = 1" the
        // callback gets 0, 1, 4, 5.
        if (eq) {
            qsizetype ne = eq - data;
            while (ne > b && isTrimByte(data[ne - 1]))
                --ne;
            qsizetype vb = eq - data + 1;
            while (vb < lineEnd && isTrimByte(data[vb]))
                ++vb;
            goOn = f(b, ne, vb, lineEnd);
        } else {
            // The -1 offsets mark a line without "=", which differs from "key=", where the value
            // range is merely empty.
            goOn = f(b, lineEnd, qsizetype(-1), qsizetype(-1));
        }
        if (!goOn)
            return;
    }
}

// The caller must pass folded already trimmed and in lower case, since only the table's side is
// folded here.
bool CatalogTable::nameEquals(qsizetype begin, qsizetype end, const QString &folded, bool foldedIsAscii) const
{
    const char *p = m_bytes.constData() + begin;
    const qsizetype len = end - begin;
    bool ascii = true;
    for (qsizetype i = 0; i < len; ++i) {
        if (uchar(p[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii && foldedIsAscii) {
        // With ASCII on both sides one byte is one character, so lengths can be compared directly
        // and nothing needs decoding.
        if (len != folded.size())
            return false;
        const QChar *k = folded.constData();
        for (qsizetype i = 0; i < len; ++i)
            if (asciiLower(p[i]) != char(k[i].unicode()))
                return false;
        return true;
    }
    // Other names are compared as the INI reader does, decoded and folded; full-width
    // blanks around a name are trimmed there too.
    return decode(begin, end).trimmed().toLower() == folded;
}

bool CatalogTable::sectionExists(const QString &section) const { return findSection(section) >= 0; }

bool CatalogTable::valueExists(const QString &section, const QString &key) const
{
    const qsizetype r = findSection(section);
    if (r < 0)
        return false;
    const QString folded = key.trimmed().toLower();
    const bool ascii = isAscii(folded);
    bool found = false;
    forEachKey(r, [&](qsizetype nb, qsizetype ne, qsizetype, qsizetype) {
        // A line holding just the name, without "=", counts as existing too.
        found = nameEquals(nb, ne, folded, ascii);
        return !found;
    });
    return found;
}

QString CatalogTable::readString(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype r = findSection(section);
    if (r < 0)
        return def;
    const QString folded = key.trimmed().toLower();
    const bool ascii = isAscii(folded);
    QString value = def;
    forEachKey(r, [&](qsizetype nb, qsizetype ne, qsizetype vb, qsizetype ve) {
        if (!nameEquals(nb, ne, folded, ascii))
            return true;
        // A key without "=" gives an empty string and not def, which is kept for a missing section
        // or key. Returning false stops at the first match, so later duplicates are ignored.
        value = vb < 0 ? QString() : decode(vb, ve).trimmed();
        return false;
    });
    return value;
}

int CatalogTable::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    // Text that is no int, such as "12mm" or "3000000000", gives def and not a partial or wrapped
    // number.
    return parseInteger(readString(section, key), v) ? v : def;
}

QStringList CatalogTable::readSection(const QString &section) const
{
    QStringList out;
    const qsizetype r = findSection(section);
    if (r < 0)
        return out;
    forEachKey(r, [&](qsizetype nb, qsizetype ne, qsizetype, qsizetype) {
        // Names are kept in file order, duplicates and lines without "=" included.
        out.append(decode(nb, ne).trimmed());
        return true;
    });
    return out;
}

QList<QPair<QString, QString>> CatalogTable::readEntriesHolding(
    const QString &section, const QString &anyOf, int *entriesRead) const
{
    // The encodings of the characters, bucketed by their first byte.
    std::vector<QByteArray> byFirst[256];
    bool first[256] = {};
    for (const QChar ch : anyOf) {
        const QString one(ch);
        // The characters are encoded as the table is, so values can be searched as raw bytes and
        // only the entries that match are decoded.
        const QByteArray bytes = m_utf8 ? one.toUtf8() : Cp932::encode(one);
        if (bytes.isEmpty() || (bytes == "?" && ch != u'?'))
            continue; // not in the code page: no value holds it
        first[uchar(bytes[0])] = true;
        byFirst[uchar(bytes[0])].push_back(bytes);
    }
    QList<QPair<QString, QString>> out;
    int read = 0;
    const qsizetype r = findSection(section);
    if (r >= 0) {
        const char *data = m_bytes.constData();
        forEachKey(r, [&](qsizetype nb, qsizetype ne, qsizetype vb, qsizetype ve) {
            // Counts each entry visited, matching or not; a missing section leaves it at 0.
            ++read;
            bool holds = false;
            // A line without "=" has vb = -1, so the loop does not start and the entry never
            // matches.
            for (qsizetype i = vb; i >= 0 && i < ve && !holds; ++i) {
                if (!first[uchar(data[i])])
                    continue;
                // The length test comes first so that memcmp does not read beyond the value's end.
                for (const QByteArray &needle : byFirst[uchar(data[i])])
                    if (ve - i >= needle.size()
                        && std::memcmp(data + i, needle.constData(), size_t(needle.size())) == 0)
                        holds = true;
            }
            if (holds)
                out.append({ decode(nb, ne).trimmed(), decode(vb, ve).trimmed() });
            return true;
        });
    }
    if (entriesRead)
        *entriesRead = read;
    return out;
}

QList<QPair<QString, QString>> CatalogTable::readEntries(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    const qsizetype r = findSection(section);
    if (r < 0)
        return out;
    forEachKey(r, [&](qsizetype nb, qsizetype ne, qsizetype vb, qsizetype ve) {
        // The check on vb keeps the -1 of a line without "=" away from decode; such a line is
        // listed with an empty value.
        out.append({ decode(nb, ne).trimmed(), vb < 0 ? QString() : decode(vb, ve).trimmed() });
        return true;
    });
    return out;
}
