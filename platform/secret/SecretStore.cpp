#include "SecretStore.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "FileLock.h"
#include "QuarnPaths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace SecretStore {

namespace {

const QString kPrefix = QStringLiteral("QWP1:");
const QString kKeyringService = QStringLiteral("KORVEL CORP QuarnW");
const QString kKeyringKey = QStringLiteral("protection-key");
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;

std::atomic<quint8> g_legacyKey { DefaultLegacyKey };

QChar sourceTag(KeySource s) { return s == KeySource::Keyring ? u'K' : u'F'; }

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray randomKey()
{
    QByteArray key(kKeySize, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

// Runs a keyring job to its end; its signals come through the event loop.
bool runJob(QKeychain::Job &job)
{
    if (!QCoreApplication::instance())
        return false;
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

// The key kept in the keyring, made on first use; nullopt when no keyring answers.
std::optional<QByteArray> keyringKey()
{
    static std::optional<std::optional<QByteArray>> cached;
    if (cached)
        return *cached;
    cached.emplace(std::nullopt);
    QKeychain::ReadPasswordJob read(kKeyringService);
    read.setKey(kKeyringKey);
    if (runJob(read) && read.binaryData().size() == kKeySize) {
        cached.emplace(read.binaryData());
    } else if (read.error() == QKeychain::EntryNotFound) {
        const QByteArray key = randomKey();
        QKeychain::WritePasswordJob write(kKeyringService);
        write.setKey(kKeyringKey);
        write.setBinaryData(key);
        if (runJob(write))
            cached.emplace(key);
    }
    return *cached;
}

std::optional<QByteArray> readKeyFile()
{
    QFile f(keyFileName());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = f.readAll();
    return key.size() == kKeySize ? std::optional(key) : std::nullopt;
}

// Puts the key under path whole: written to an owner-only temporary beside it, flushed to
// disk, then renamed over path, so that no reader ever finds a part of a key there.
bool placeKeyFile(const QString &path, const QByteArray &key, QString *error)
{
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // O_EXCL, mode 0600
    auto fail = [&](int err) {
        if (error)
            *error = path + QStringLiteral(": ") + systemErrorText(err);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    int err = writeAllTo(fd, key);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    ::close(fd);
    if (err == 0 && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return fail(err);
    }
    return true;
}

// The key file's key, made when missing or damaged. Programs that protect a value at the
// same time on a fresh account must all use one key: the key is made under a lock on the
// key file, after reading the file again inside it, so a program that waited for the lock
// takes the key the first one made.
std::optional<QByteArray> fileKey(QString *error)
{
    if (auto key = readKeyFile())
        return key;
    const QString path = keyFileName();
    const FileLock lock(path);
    if (!lock.isLocked()) {
        if (error)
            *error = lock.errorString();
        return std::nullopt;
    }
    if (auto key = readKeyFile())
        return key;
    // Missing, or damaged: what a damaged key protected cannot be opened any more anyway.
    const QByteArray key = randomKey();
    if (!placeKeyFile(path, key, error))
        return std::nullopt;
    return key;
}

std::optional<QByteArray> keyOf(KeySource s) { return s == KeySource::Keyring ? keyringKey() : readKeyFile(); }

} // namespace

QString keyFileName() { return QuarnPaths::configFolder() + QStringLiteral("secret.key"); }

KeySource keySource() { return keyringKey() ? KeySource::Keyring : KeySource::KeyFile; }

QString protect(const QByteArray &plain, QString *error)
{
    if (!sodiumReady()) {
        if (error)
            *error = QStringLiteral("暗号ライブラリを初期化できません");
        return {};
    }
    KeySource source = KeySource::Keyring;
    std::optional<QByteArray> key = keyringKey();
    if (!key) {
        source = KeySource::KeyFile;
        key = fileKey(error);
        if (!key)
            return {};
    }
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()), nonce,
        reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    return kPrefix + sourceTag(source) + u':' + QString::fromLatin1(box.toBase64());
}

bool isProtected(const QString &stored)
{
    return stored.size() > kPrefix.size() + 2 && stored.startsWith(kPrefix)
        && (stored[kPrefix.size()] == u'K' || stored[kPrefix.size()] == u'F') && stored[kPrefix.size() + 1] == u':';
}

std::optional<QByteArray> unprotect(const QString &stored)
{
    if (!isProtected(stored) || !sodiumReady())
        return std::nullopt;
    const KeySource source = stored[kPrefix.size()] == u'K' ? KeySource::Keyring : KeySource::KeyFile;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size() + 2).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead)
        return std::nullopt;
    std::optional<QByteArray> key = keyOf(source);
    if (!key)
        return std::nullopt;
    QByteArray plain(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
        nonce + crypto_secretbox_NONCEBYTES, quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
        reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    if (rc != 0)
        return std::nullopt;
    return plain;
}

QString protectPassword(const QString &password, QString *error) { return protect(password.toUtf8(), error); }

QString unprotectPassword(const QString &stored, LegacyForm legacy, bool *needsResave)
{
    if (needsResave)
        *needsResave = false;
    if (isProtected(stored)) {
        const std::optional<QByteArray> plain = unprotect(stored);
        return plain ? QString::fromUtf8(*plain) : QString();
    }
    if (needsResave)
        *needsResave = !stored.isEmpty();
    return legacy == LegacyForm::Scrambled ? unscramble(stored, legacyKey()) : stored;
}

quint8 legacyKey() { return g_legacyKey.load(); }

void setLegacyKey(quint8 key) { g_legacyKey.store(key); }

QByteArray scrambleBytes(const QByteArray &bytes, quint8 key)
{
    QByteArray out = bytes;
    for (char &c : out)
        c = char(quint8(c) ^ key);
    return out;
}

QString scramble(const QString &text, quint8 key)
{
    const QByteArray bytes = scrambleBytes(Cp932::encode(text), key);
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        out += QChar(quint8(c));
    return out;
}

QString unscramble(const QString &scrambled, quint8 key)
{
    QByteArray bytes;
    bytes.reserve(scrambled.size());
    for (const QChar c : scrambled) {
        if (c.unicode() > 0xFF)
            return scrambled; // no scramble gives such a character: the value is clear text
        bytes += char(quint8(c.unicode()) ^ key);
    }
    return Cp932::decode(bytes);
}

} // namespace SecretStore
