#pragma once
// Protection of stored secrets (the login and proxy passwords) for the current user.
//
// A protected value is "QWP1:" + the key's source + ":" + Base64 of a libsodium secretbox
// (nonce and cipher text, authenticated). The 32-byte key is the user's own: kept in the
// desktop keyring through QtKeychain when one answers, otherwise in the key file
// "$XDG_CONFIG_HOME/KORVEL CORP/QuarnW/secret.key" (mode 0600). The source is part of the
// value, so a value is always opened with the key it was made with.
//
// Older versions stored passwords in the clear or scrambled: the text in code page 932, every
// byte XORed with a one-byte key, each result byte stored as one character. Reading still
// accepts both forms, and the caller stores the value protected at its next save.

#include <QByteArray>
#include <QString>

#include <optional>

namespace SecretStore {

// Protects bytes; an empty result (with the reason in error) when no key could be had.
QString protect(const QByteArray &plain, QString *error = nullptr);
// The bytes of a protected value; nullopt when it is not one or cannot be opened (another
// user's key, a lost key, a damaged value).
std::optional<QByteArray> unprotect(const QString &stored);
// Whether the text has the form of a protected value (it may still fail to open).
bool isProtected(const QString &stored);

// How older versions stored the password of a given value.
enum class LegacyForm
{
    Clear,
    Scrambled
};

QString protectPassword(const QString &password, QString *error = nullptr);
// The password of a stored value: the protected form first, else the older form given.
// needsResave (when given) is set when the value was of the older form. A value that has the
// protected form but does not open gives an empty password: it is never taken as clear text.
QString unprotectPassword(const QString &stored, LegacyForm legacy, bool *needsResave = nullptr);

// The older scramble. Its key is a setting; this is the default.
constexpr quint8 DefaultLegacyKey = 0xA5;
quint8 legacyKey();
void setLegacyKey(quint8 key);
// Every byte XORed with key; applying it twice gives the bytes back.
QByteArray scrambleBytes(const QByteArray &bytes, quint8 key);
// Text to its scrambled form (code page 932 bytes scrambled, one character per byte) and back.
QString scramble(const QString &text, quint8 key);
QString unscramble(const QString &scrambled, quint8 key);

enum class KeySource
{
    Keyring,
    KeyFile
};
// Where new values get their key (asks the keyring once per run).
KeySource keySource();
QString keyFileName();

} // namespace SecretStore
