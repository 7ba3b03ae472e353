#pragma once
// The registry of the program as INI files. Key paths ("Software\KORVEL CORP\QuarnW") are the
// sections, value names the keys; each value keeps its type (text, integer or bytes).
//
// The per-user store is "$XDG_CONFIG_HOME/KORVEL CORP/QuarnW/registry.ini" (mode 0600); the
// machine-wide values that the installation ships are "registry.ini" in the program folder and
// are only read. Every change is written to disk at once (through a temporary file and a
// rename), under a lock on the file that every store and program takes and after reading the
// file anew inside it, so several stores and programs share one file the way they share a
// registry without losing each other's changes; reads pick up what another writer saved.
//
// On disk the file is UTF-8 with a byte-order mark, so every text survives. A value line is
//   name="text"      text, with \\ \" \r \n and \xHH escapes
//   name=int:123     integer
//   name=hex:0a1b    bytes
// The default value of a key is named "@".

#include "MemIniFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class RegistryStore
{
public:
    enum class ValueType
    {
        None,
        String,
        Integer,
        Binary
    };

    static QString userFileName();
    static QString machineFileName();
    // The per-user store and the installation's read-only store.
    static RegistryStore currentUser();
    static RegistryStore localMachine();

    RegistryStore(const QString &fileName, bool readOnly);

    QString fileName() const { return m_ini.fileName(); }
    bool isReadOnly() const { return m_readOnly; }
    // The reason of the last failed change.
    QString lastError() const { return m_lastError; }

    // A key exists when it or a key below it was created.
    bool keyExists(const QString &key) const;
    bool createKey(const QString &key);
    // Deletes the key with every key below it; a missing key is no failure.
    bool deleteKey(const QString &key);
    // Names of the keys directly below key.
    QStringList subKeys(const QString &key) const;
    QStringList valueNames(const QString &key) const;
    bool valueExists(const QString &key, const QString &name) const;
    ValueType valueType(const QString &key, const QString &name) const;

    // Reads give def when the value is missing or of another type.
    QString readString(const QString &key, const QString &name, const QString &def = {}) const;
    qint64 readInteger(const QString &key, const QString &name, qint64 def) const;
    bool readBool(const QString &key, const QString &name, bool def) const;
    QByteArray readBinary(const QString &key, const QString &name) const;

    // Changes return false (and set lastError) for the read-only store, an unusable value
    // name or a failed save.
    bool writeString(const QString &key, const QString &name, const QString &value);
    bool writeInteger(const QString &key, const QString &name, qint64 value);
    bool writeBool(const QString &key, const QString &name, bool value);
    bool writeBinary(const QString &key, const QString &name, const QByteArray &value);
    bool deleteValue(const QString &key, const QString &name);

    // A most-recently-used list is a key whose values "0", "1", ... hold the entries, newest
    // first. Adding an entry moves it to the front, drops an equal older one and keeps at most
    // maxEntries.
    static constexpr int DefaultMruEntries = 8;
    QStringList readMruList(const QString &key) const;
    bool addMruEntry(const QString &key, const QString &entry, int maxEntries = DefaultMruEntries);
    bool writeMruList(const QString &key, const QStringList &entries, int maxEntries = DefaultMruEntries);

    // "\"-separated key path with empty parts and surrounding separators removed.
    static QString normalizeKey(const QString &key);

private:
    void refresh() const;
    template <typename Change> bool change(Change &&apply);
    bool writeRaw(const QString &key, const QString &name, const QString &raw);
    void putMruList(const QString &key, const QStringList &entries, int maxEntries);
    std::optional<QString> rawValue(const QString &key, const QString &name) const;

    mutable MemIniFile m_ini;
    mutable QByteArray m_signature; // identity of the file version held in memory
    bool m_readOnly;
    QString m_lastError;
};
