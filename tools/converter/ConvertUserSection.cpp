#include "ConvertUserSection.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "SecretStore.h"

#include <QFile>
#include <QList>

namespace {

// The file is handled as byte lines: the scrambled values are not text in any code page,
// so decoding the file would damage them.
struct ByteLine
{
    QByteArray bytes; // without the line end
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmedBlanks(const QByteArray &b)
{
    qsizetype from = 0, to = b.size();
    while (from < to && isBlank(b[from]))
        ++from;
    while (to > from && isBlank(b[to - 1]))
        --to;
    return b.mid(from, to - from);
}

// The section name of a header line "[name]", or a null array.
QByteArray sectionName(const QByteArray &line)
{
    const QByteArray t = trimmedBlanks(line);
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return trimmedBlanks(t.mid(1, t.size() - 2));
    return {};
}

// Key and value of a "key=value" line (blanks around both trimmed); false for other lines.
bool keyValue(const QByteArray &line, QByteArray &key, QByteArray &value)
{
    const QByteArray t = trimmedBlanks(line);
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('['))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    key = trimmedBlanks(t.left(eq));
    value = trimmedBlanks(t.mid(eq + 1));
    return true;
}

bool sameName(const QByteArray &a, const char *b) { return a.compare(QByteArray(b), Qt::CaseInsensitive) == 0; }

// Index range [begin, end) of the lines of a section (header excluded); begin -1 when absent.
void findSection(const QList<ByteLine> &lines, const char *name, qsizetype &begin, qsizetype &end)
{
    begin = -1;
    end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray s = sectionName(lines[i].bytes);
        if (s.isNull())
            continue;
        if (begin >= 0) {
            end = i;
            return;
        }
        if (sameName(s, name))
            begin = i + 1;
    }
}

constexpr const char *ProfileKeys[]
    = { "TOKUCD", "TokuName", "Koujou", "BukaName", "TantouName", "TEL", "FAX", "EMail" };

} // namespace

QByteArray convertUserSectionBytes(const QByteArray &file, const QDateTime &now)
{
    QList<ByteLine> lines;
    for (QByteArray l : file.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        lines.append({ l });
    }
    const bool endedWithBreak = file.isEmpty() || file.endsWith('\n');
    if (endedWithBreak)
        lines.removeLast(); // the empty piece after the last line end

    // The eight values of [USER], raw.
    QList<QPair<QByteArray, QByteArray>> values;
    qsizetype begin, end;
    findSection(lines, "USER", begin, end);
    for (const char *key : ProfileKeys) {
        QByteArray value;
        if (begin >= 0) {
            for (qsizetype i = begin; i < end; ++i) {
                QByteArray k, v;
                if (keyValue(lines[i].bytes, k, v) && sameName(k, key)) {
                    value = v;
                    break;
                }
            }
        }
        // The customer code was stored plain, every other value scrambled.
        if (qstrcmp(key, "TOKUCD") != 0)
            value = SecretStore::scrambleBytes(value, SecretStore::legacyKey());
        // Written back as text: a byte sequence that is no text of the code page shows as "?".
        values.append({ QByteArray(key), Cp932::encode(Cp932::decode(value)) });
    }
    values.append({ QByteArrayLiteral("UPDATE"), now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() });

    // [USER_V2]: each key replaced where it stands, else added after the section's last entry.
    findSection(lines, "USER_V2", begin, end);
    if (begin < 0) {
        if (!lines.isEmpty() && !trimmedBlanks(lines.last().bytes).isEmpty())
            lines.append({ QByteArray() });
        lines.append({ QByteArrayLiteral("[USER_V2]") });
        begin = end = lines.size();
    }
    for (const auto &[key, value] : values) {
        const QByteArray line = key + '=' + value;
        bool replaced = false;
        qsizetype lastEntry = begin - 1;
        for (qsizetype i = begin; i < end; ++i) {
            QByteArray k, v;
            if (!keyValue(lines[i].bytes, k, v))
                continue;
            lastEntry = i;
            if (sameName(k, key.constData())) {
                lines[i].bytes = line;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            lines.insert(lastEntry + 1, { line });
            ++end;
        }
    }

    QByteArray out;
    for (const ByteLine &l : lines)
        out += l.bytes + "\r\n";
    return out;
}

bool ConvertUserSection(const QString &iniPath, const QDateTime &now, QString *error)
{
    QByteArray bytes;
    QFile f(iniPath);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1 を開けません: %2").arg(iniPath, f.errorString());
            return false;
        }
        bytes = f.readAll();
        f.close();
    }
    return writeFileAtomically(iniPath, convertUserSectionBytes(bytes, now), error);
}
