/*
 * Checks how passwords are protected for storage and how older stored forms are still read.
 * Protected text carries a prefix and opens with a key kept in an owner-only file, while older
 * values are either clear text or XORed code page 932 bytes. unprotectPassword() handles all of
 * these and reports through its last argument whether the caller should store the value again. The
 * key file is shared by every test here and by the helper processes of the last one, and the
 * legacy key is shared state that must be put back after a change.
 */
#include "SecretStore.h"

#include "Cp932.h"
#include "StoreRace.h"
#include "TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace SecretStore;

// The tests run without a session bus: the keyring refuses at once and the key file serves.
TEST(SecretStore, WithoutKeyringTheOwnerOnlyKeyFileProtects)
{
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(keySource(), KeySource::KeyFile);
    // The bound catches a keyring lookup that sits waiting for an answer.
    EXPECT_LT(t.elapsed(), 5000);

    const QString password = QStringLiteral("pässwörd設計");
    const QString stored = protectPassword(password);
    ASSERT_TRUE(isProtected(stored)) << qPrintable(stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("設計")));
    EXPECT_NE(protectPassword(password), stored); // a fresh nonce every time
    // The flag starts opposite to the expected result, so the check shows that the call really
    // sets it.
    bool resave = true;
    EXPECT_EQ(unprotectPassword(stored, LegacyForm::Clear, &resave), password);
    EXPECT_FALSE(resave);
    // An empty value opens to empty bytes, which differs from the missing result a failed open
    // gives.
    EXPECT_EQ(unprotect(protect(QByteArray())), QByteArray());

    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(keyFileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST(SecretStore, ProtectedValuesThatDoNotOpenAreNeverTakenAsClearText)
{
    const QString stored = protectPassword(QStringLiteral("secret"));
    QString tampered = stored;
    // A character in the middle: near the end a base64 change may only touch padding bits.
    const qsizetype mid = tampered.size() / 2 + 4;
    // An A becomes B and any other character becomes A, so the text changes whatever stood there.
    tampered[mid] = tampered[mid] == u'A' ? u'B' : u'A';
    // The prefix is seven characters long, so mid(7) keeps the body made with the key file and
    // puts it behind the keyring's mark.
    const QString fromKeyring = QStringLiteral("QWP1:K:") + stored.mid(7);
    for (const QString &s : { tampered, fromKeyring, QStringLiteral("QWP1:F:AAAA") }) {
        bool resave = true;
        EXPECT_FALSE(unprotect(s).has_value()) << qPrintable(s);
        // A protected value that cannot be opened gives an empty password and no request to
        // resave, so the stored text is not replaced by that empty one.
        EXPECT_EQ(unprotectPassword(s, LegacyForm::Clear, &resave), QString()) << qPrintable(s);
        EXPECT_FALSE(resave);
    }
}

TEST(SecretStore, OlderStoredFormsAreReadAndAskForResave)
{
    // Mixes character widths: three half-width kana at one byte each, two kanji at two and two
    // letters make 9 bytes from 7 characters.
    const QString japanese = QStringLiteral("ﾊﾟｽ漢字pw");
    const QString old = scramble(japanese, legacyKey());
    // Each byte of the code page 932 text, XORed, is one character.
    ASSERT_EQ(old.size(), Cp932::encode(japanese).size());
    EXPECT_EQ(old[0].unicode(), quint8(Cp932::encode(japanese)[0]) ^ DefaultLegacyKey);

    struct Row
    {
        const char *name;
        QString stored;
        LegacyForm form;
        QString password;
        bool resave;
    } rows[] = {
        { "scrambled login password", old, LegacyForm::Scrambled, japanese, true },
        { "clear proxy password", QStringLiteral("proxy pw"), LegacyForm::Clear, QStringLiteral("proxy pw"), true },
        { "nothing stored", QString(), LegacyForm::Scrambled, QString(), false },
        { "wide characters cannot be a scramble", QStringLiteral("設計"), LegacyForm::Scrambled, QStringLiteral("設計"),
            true },
    };
    for (const Row &r : rows) {
        // Starts as the opposite of the expected flag, so a call that left it alone would fail.
        bool resave = !r.resave;
        EXPECT_EQ(unprotectPassword(r.stored, r.form, &resave), r.password) << r.name;
        EXPECT_EQ(resave, r.resave) << r.name;
    }

    const QByteArray bytes("\x00\x7f\x80\xff", 4);
    // XOR with the same byte twice gives the input back, for a zero byte and bytes above 0x7F too.
    EXPECT_EQ(scrambleBytes(scrambleBytes(bytes, 0x5C), 0x5C), bytes);
    setLegacyKey(0x21);
    EXPECT_EQ(unprotectPassword(scramble(QStringLiteral("abc"), 0x21), LegacyForm::Scrambled), QStringLiteral("abc"));
    // The legacy key stays set for the whole process, so the default is put back for later tests.
    setLegacyKey(DefaultLegacyKey);
}

// Two programs protecting a value at the same moment on a fresh account make one key between
// them: every value either protected stays readable.
TEST(SecretStore, ProgramsMakingTheKeyAtOnceShareIt)
{
    const QString go = QFileInfo(keyFileName()).absolutePath() + QStringLiteral("/go");
    int unreadable = 0;
    for (int round = 0; round < 40; ++round) {
        // Without the key file both helpers must make a key in every round. Values of earlier
        // rounds no longer open after this, so each pair is checked within its round, and this
        // process too has to use the new key.
        QFile::remove(keyFileName());
        const QString a = QStringLiteral("round %1 a").arg(round), b = QStringLiteral("round %1 b").arg(round);
        const QStringList stored = runRacers({ { QStringLiteral("secret"), a }, { QStringLiteral("secret"), b } }, go);
        ASSERT_EQ(stored.size(), 2);
        unreadable += unprotect(stored[0]) != a.toUtf8();
        unreadable += unprotect(stored[1]) != b.toUtf8();
    }
    EXPECT_EQ(unreadable, 0);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(keyFileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
