#include "SecretStore.h"

#include "Cp932.h"
#include "QuarnPaths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <atomic>

namespace SecretStore {

namespace {

const QString kPrefix = QStringLiteral("QWP1:");
const QString kKeyringService = QStringLiteral("KORVEL CORP QuarnW");
const QString kKeyringKey = QStringLiteral("protection-key");
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;

std::atomic<quint8> g_legacyKey{DefaultLegacyKey};

QChar sourceTag(KeySource s)
{
    return s == KeySource::Keyring ? u'K' : u'F';
}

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

// The key file's key, made (owner-only from the start) when missing or damaged.
std::optional<QByteArray> fileKey(QString *error)
{
    if (auto key = readKeyFile())
        return key;
    const QString path = keyFileName();
    QFile::remove(path); // damaged: what it protected cannot be opened any more anyway
    QFile f(path);
    // NewOnly: when two programs start at once, one makes the key and the other reads it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (auto key = readKeyFile())
            return key;
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return std::nullopt;
    }
    const QByteArray key = randomKey();
    if (f.write(key) != key.size() || !f.flush()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        f.remove();
        return std::nullopt;
    }
    return key;
}

std::optional<QByteArray> keyOf(KeySource s)
{
    return s == KeySource::Keyring ? keyringKey() : readKeyFile();
}

} // namespace

QString keyFileName()
{
    return QuarnPaths::configFolder() + QStringLiteral("secret.key");
}

KeySource keySource()
{
    return keyringKey() ? KeySource::Keyring : KeySource::KeyFile;
}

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
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key->constData()));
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
                                              nonce + crypto_secretbox_NONCEBYTES,
                                              quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                              reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    if (rc != 0)
        return std::nullopt;
    return plain;
}

QString protectPassword(const QString &password, QString *error)
{
    return protect(password.toUtf8(), error);
}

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

quint8 legacyKey()
{
    return g_legacyKey.load();
}

void setLegacyKey(quint8 key)
{
    g_legacyKey.store(key);
}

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
