/*
 * Keeps registry-like keys and values in an INI file: a key path such as A\B is a section, and the
 * stored text of a value shows its type by an int: or hex: prefix, or is a string. Reads go
 * through rawValue, which first reloads the file if its signature has changed. Writes go through
 * change, which takes a file lock, reads the file again, applies the edit in memory and saves. The
 * recently used lists are built on top of this as values named 0, 1, 2 and so on.
 */
#include "RegistryStore.h"

#include "FileLock.h"
#include "QuarnPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QString kDefaultValueName = QStringLiteral("@");
const QString kIntPrefix = QStringLiteral("int:");
const QString kHexPrefix = QStringLiteral("hex:");

// Escapes the characters that would upset the INI syntax as % and two hex digits, so "a=b" is
// stored as "a%3Db". The empty name stands for a key's default value and becomes "@"; a value
// really named "@" is stored as "%40", so the two never clash.
QString encodeName(const QString &name)
{
    if (name.isEmpty())
        return kDefaultValueName;
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F || u == u'%' || u == u'=' || u == u'[' || u == u']' || u == u';' || u == u'@')
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString decodeName(const QString &stored)
{
    if (stored == kDefaultValueName)
        return {};
    // Characters outside ASCII are stored unescaped; going through UTF-8 brings them back together
    // with the decoded bytes.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(stored.toUtf8()));
}

// Keeps a value on one line: line breaks become \r and \n, and other control characters \x with
// two hex digits, a tab for instance \x09. unquoteText reverses it.
QString quoteText(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Expects the quotes at both ends and cuts them off unseen, so the caller must have checked for
// them and for a length of at least 2.
QString unquoteText(QStringView quoted)
{
    QString out;
    const QStringView s = quoted.mid(1, quoted.size() - 2);
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != u'\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar e = s[++i];
        if (e == u'r')
            out += u'\r';
        else if (e == u'n')
            out += u'\n';
        else if (e == u'x' && i + 2 < s.size()) {
            bool ok = false;
            const int code = s.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
            } else {
                out += e;
            }
        } else {
            out += e; // \\ and \"
        }
    }
    return out;
}

// Text saved by writeString starts with a quote, so the string "int:5" stays a string. The same
// characters written by hand without quotes count as an integer.
RegistryStore::ValueType typeOf(const std::optional<QString> &value)
{
    if (!value)
        return RegistryStore::ValueType::None;
    const QString &raw = *value;
    if (raw.startsWith(kIntPrefix))
        return RegistryStore::ValueType::Integer;
    if (raw.startsWith(kHexPrefix))
        return RegistryStore::ValueType::Binary;
    return RegistryStore::ValueType::String;
}

// A file replaced by a rename shows up through its inode, one edited in place through its size or
// time. A failed stat has a fixed result of its own, so a file that stays missing is not reloaded
// on every read.
QByteArray fileSignature(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("missing");
    return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) + ':'
        + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

} // namespace

// The name is appended directly, so configFolder() has to end with a separator.
QString RegistryStore::userFileName() { return QuarnPaths::configFolder() + QStringLiteral("registry.ini"); }

QString RegistryStore::machineFileName() { return QuarnPaths::programFile(QStringLiteral("registry.ini")); }

RegistryStore RegistryStore::currentUser() { return RegistryStore(userFileName(), false); }

// Opened read-only: every write to this store fails in change before the file is locked.
RegistryStore RegistryStore::localMachine() { return RegistryStore(machineFileName(), true); }

RegistryStore::RegistryStore(const QString &fileName, bool readOnly)
    : m_readOnly(readOnly)
{
    m_ini.rename(fileName, false);
    refresh();
}

QString RegistryStore::normalizeKey(const QString &key)
{
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    for (QString &p : parts)
        p = p.trimmed();
    parts.removeAll(QString());
    return parts.join(u'\\');
}

void RegistryStore::refresh() const
{
    // The signature is taken before the reload. If the file changes in between, the stored one is
    // already out of date and the next call reloads.
    const QByteArray sig = fileSignature(m_ini.fileName());
    if (sig == m_signature)
        return;
    m_ini.reload();
    m_signature = sig;
}

// Runs apply on freshly read contents and saves them if it returns true. Reads made inside apply
// call refresh as well; it does nothing as long as the file keeps its signature, so edits already
// made in memory are not lost.
template <typename Change> bool RegistryStore::change(Change &&apply)
{
    m_lastError.clear();
    if (m_readOnly) {
        m_lastError = fileName() + QStringLiteral(": 読み取り専用です");
        return false;
    }
    const QString path = fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Read, change and save under the lock: a change another program saves between our read
    // and our save would otherwise be overwritten.
    const FileLock lock(path);
    if (!lock.isLocked()) {
        m_lastError = lock.errorString();
        return false;
    }
    // No file has an empty signature, so clearing it forces the reload.
    m_signature.clear();
    refresh(); // another writer may have saved since we read
    // A file without the mark is turned into UTF-8 with it before apply edits anything. A new file
    // gets its mark here too.
    if (!m_ini.bytes().startsWith(kUtf8Bom))
        m_ini.setBytes(kUtf8Bom + m_ini.text().toUtf8());
    if (!apply())
        return false;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path)) {
        // Made empty with owner-only access first; the save keeps the permissions it finds.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly, ownerOnly)) {
            m_lastError = path + QStringLiteral(": ") + f.errorString();
            return false;
        }
    }
    QString error;
    const bool saved = m_ini.updateFile(&error);
    // Applies to files that were there before as well, so a file with wider access is narrowed on
    // each save.
    QFile::setPermissions(path, ownerOnly);
    // After a save the file has changed, and after a failed one memory holds edits the file lacks;
    // both need a reload.
    m_signature.clear();
    if (!saved) {
        m_lastError = error;
        refresh(); // memory goes back to what the file holds
        return false;
    }
    refresh();
    return true;
}

bool RegistryStore::keyExists(const QString &key) const
{
    refresh();
    const QString k = normalizeKey(key);
    // The root exists even when the file is empty.
    if (k.isEmpty())
        return true;
    // A key also exists when only something below it has a section: A\B makes A exist. The closing
    // backslash keeps "Soft" from matching "Software".
    const QString below = k + u'\\';
    for (const QString &s : m_ini.readSections())
        if (s.compare(k, Qt::CaseInsensitive) == 0 || s.startsWith(below, Qt::CaseInsensitive))
            return true;
    return false;
}

bool RegistryStore::createKey(const QString &key)
{
    const QString k = normalizeKey(key);
    return change([&] {
        if (!m_ini.sectionExists(k)) {
            // Writing and deleting a value leaves the section behind, empty.
            m_ini.writeString(k, kDefaultValueName, QString());
            m_ini.deleteKey(k, kDefaultValueName);
        }
        return true;
    });
}

// Removes the key with everything below it, ignoring case. A key that was not there counts as
// deleted.
bool RegistryStore::deleteKey(const QString &key)
{
    const QString k = normalizeKey(key);
    return change([&] {
        const QString below = k + u'\\';
        for (const QString &s : m_ini.readSections())
            if (s.compare(k, Qt::CaseInsensitive) == 0 || s.startsWith(below, Qt::CaseInsensitive))
                m_ini.eraseSection(s);
        return true;
    });
}

// Lists only the next level, without repeats: for key A the sections A\B\C, A\B and A\D give B and
// D. Names that differ only in case appear once, in the spelling met first.
QStringList RegistryStore::subKeys(const QString &key) const
{
    refresh();
    const QString k = normalizeKey(key);
    const QString prefix = k.isEmpty() ? QString() : k + u'\\';
    QStringList out;
    for (const QString &s : m_ini.readSections()) {
        const QString n = normalizeKey(s);
        // The size test matters for the root, where the prefix is empty and a section with a blank
        // name would otherwise pass.
        if (!n.startsWith(prefix, Qt::CaseInsensitive) || n.size() == prefix.size())
            continue;
        const QString child = n.mid(prefix.size()).section(u'\\', 0, 0);
        if (!child.isEmpty() && !out.contains(child, Qt::CaseInsensitive))
            out.append(child);
    }
    return out;
}

// The default value comes back as an empty name, the form the other methods take for it.
QStringList RegistryStore::valueNames(const QString &key) const
{
    refresh();
    QStringList out;
    for (const QString &n : m_ini.readSection(normalizeKey(key)))
        out.append(decodeName(n));
    return out;
}

// Returns the stored text still encoded. nullopt means that the value is missing, which an empty
// stored text does not.
std::optional<QString> RegistryStore::rawValue(const QString &key, const QString &name) const
{
    refresh();
    const QString k = normalizeKey(key);
    const QString n = encodeName(name);
    if (!m_ini.valueExists(k, n))
        return std::nullopt;
    return m_ini.readString(k, n);
}

bool RegistryStore::valueExists(const QString &key, const QString &name) const
{
    return rawValue(key, name).has_value();
}

RegistryStore::ValueType RegistryStore::valueType(const QString &key, const QString &name) const
{
    return typeOf(rawValue(key, name));
}

QString RegistryStore::readString(const QString &key, const QString &name, const QString &def) const
{
    const std::optional<QString> value = rawValue(key, name);
    if (typeOf(value) != ValueType::String)
        return def;
    const QString &raw = *value;
    if (raw.size() >= 2 && raw.startsWith(u'"') && raw.endsWith(u'"'))
        return unquoteText(raw);
    return raw; // a hand-written value without quotes
}

// Gives def for a missing value, another type, or digits that do not parse or do not fit 64 bits.
// Blanks after the prefix are allowed, so "int: 42" reads as 42.
qint64 RegistryStore::readInteger(const QString &key, const QString &name, qint64 def) const
{
    const std::optional<QString> raw = rawValue(key, name);
    if (typeOf(raw) != ValueType::Integer)
        return def;
    bool ok = false;
    const qint64 v = QStringView(*raw).mid(kIntPrefix.size()).trimmed().toLongLong(&ok);
    return ok ? v : def;
}

bool RegistryStore::readBool(const QString &key, const QString &name, bool def) const
{
    if (valueType(key, name) != ValueType::Integer)
        return def;
    return readInteger(key, name, 0) != 0;
}

// A missing value, another type and empty data all give an empty array; valueType tells them
// apart.
QByteArray RegistryStore::readBinary(const QString &key, const QString &name) const
{
    const std::optional<QString> raw = rawValue(key, name);
    if (typeOf(raw) != ValueType::Binary)
        return {};
    return QByteArray::fromHex(QStringView(*raw).mid(kHexPrefix.size()).toLatin1());
}

// Takes text that is already encoded with its prefix or quotes. Values cannot lie directly in the
// root, so an empty key is refused before the file is locked.
bool RegistryStore::writeRaw(const QString &key, const QString &name, const QString &raw)
{
    const QString k = normalizeKey(key);
    if (k.isEmpty()) {
        m_lastError = QStringLiteral("キーがありません");
        return false;
    }
    return change([&] {
        m_ini.writeString(k, encodeName(name), raw);
        return true;
    });
}

bool RegistryStore::writeString(const QString &key, const QString &name, const QString &value)
{
    return writeRaw(key, name, quoteText(value));
}

bool RegistryStore::writeInteger(const QString &key, const QString &name, qint64 value)
{
    return writeRaw(key, name, kIntPrefix + QString::number(value));
}

// There is no boolean type in the file: valueType reports Integer, and readBool takes any number
// but 0 as true.
bool RegistryStore::writeBool(const QString &key, const QString &name, bool value)
{
    return writeInteger(key, name, value ? 1 : 0);
}

bool RegistryStore::writeBinary(const QString &key, const QString &name, const QByteArray &value)
{
    return writeRaw(key, name, kHexPrefix + QString::fromLatin1(value.toHex()));
}

// The result tells whether the save worked, not whether the value was there.
bool RegistryStore::deleteValue(const QString &key, const QString &name)
{
    const QString k = normalizeKey(key);
    return change([&] {
        m_ini.deleteKey(k, encodeName(name));
        return true;
    });
}

// Stops at the first missing number: with values 0, 1 and 3 only two entries come back.
QStringList RegistryStore::readMruList(const QString &key) const
{
    QStringList out;
    for (int i = 0;; ++i) {
        const QString name = QString::number(i);
        if (!valueExists(key, name))
            return out;
        out.append(readString(key, name));
    }
}

// Edits memory only, so it must run inside change, with a key that is already normalized. The
// section is erased first, which drops old entries beyond the new end along with any other value
// in it; numbering then starts at 0 without gaps, as readMruList needs.
void RegistryStore::putMruList(const QString &key, const QStringList &entries, int maxEntries)
{
    m_ini.eraseSection(key);
    int i = 0;
    for (const QString &e : entries) {
        if (i >= maxEntries)
            break;
        m_ini.writeString(key, QString::number(i++), quoteText(e));
    }
}

bool RegistryStore::writeMruList(const QString &key, const QStringList &entries, int maxEntries)
{
    const QString k = normalizeKey(key);
    return change([&] {
        putMruList(k, entries, maxEntries);
        return true;
    });
}

// Moves the entry to the front or adds it there: with at most 3 entries, adding b to a, b, c gives
// b, a, c, and adding d gives d, a, b. Comparison is by exact case. An empty entry is ignored and
// counts as success.
bool RegistryStore::addMruEntry(const QString &key, const QString &entry, int maxEntries)
{
    if (entry.isEmpty())
        return true;
    const QString k = normalizeKey(key);
    // The list is read inside the change, so an entry another program adds at once stays.
    return change([&] {
        QStringList list = readMruList(k);
        list.removeAll(entry);
        list.prepend(entry);
        putMruList(k, list, maxEntries);
        return true;
    });
}
