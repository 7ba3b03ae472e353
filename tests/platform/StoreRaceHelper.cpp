// A second program for the race tests of the stores: it says "ready", waits until the go
// file appears (so that every racer starts its work within microseconds of the others), then
//   registry <file> <prefix> <count>  writes count values <prefix>0 … into the store;
//   secret <text>                     protects the text and prints the protected value.
// Exit status 0 when every step succeeded, else 1 with the reason on standard error.
#include "RegistryStore.h"
#include "SecretStore.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString goFile = QString::fromLocal8Bit(argv[argc - 1]);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (!QFileInfo::exists(goFile)) { }
    if (kind == QLatin1String("registry") && argc == 6) {
        RegistryStore store(QString::fromLocal8Bit(argv[2]), false);
        const QString prefix = QString::fromLocal8Bit(argv[3]);
        const int count = QString::fromLocal8Bit(argv[4]).toInt();
        for (int i = 0; i < count; ++i) {
            if (!store.writeString(QStringLiteral("Software\\KORVEL CORP\\QuarnW"), prefix + QString::number(i),
                    QStringLiteral("value %1").arg(i))) {
                std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
                return 1;
            }
        }
        return 0;
    }
    if (kind == QLatin1String("secret") && argc == 4) {
        QString error;
        const QString stored = SecretStore::protect(QByteArray(argv[2]), &error);
        if (stored.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(stored));
        return 0;
    }
    return 2;
}
