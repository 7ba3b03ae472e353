// Special folders, the machine-wide registry and the system proxy.
#include "CommFunction.h"

#include "RegistryStore.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

QString GetSpecialFolder(int folder)
{
    using namespace SpecialFolder;
    std::optional<QStandardPaths::StandardLocation> location;
    switch (folder) {
    case Desktop:
    case DesktopDirectory:
        location = QStandardPaths::DesktopLocation;
        break;
    case Personal:
        location = QStandardPaths::DocumentsLocation;
        break;
    case MyMusic:
        location = QStandardPaths::MusicLocation;
        break;
    case MyVideo:
        location = QStandardPaths::MoviesLocation;
        break;
    case MyPictures:
        location = QStandardPaths::PicturesLocation;
        break;
    case AppData:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case LocalAppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    case InternetCache:
        location = QStandardPaths::GenericCacheLocation;
        break;
    case Profile:
        location = QStandardPaths::HomeLocation;
        break;
    case Internet:
    case Controls:
    case Printers:
    case RecycleBin:
    case Drives:
    case Network:
    case Connections:
        throw EQuarnError(QStringLiteral("仮想フォルダのため取得できません"));
    default:
        break;
    }
    // An unlisted number leaves location unset, and a folder the system cannot name gives an empty
    // path; both end in the same error, which carries the number.
    const QString path = location ? QStandardPaths::writableLocation(*location) : QString();
    if (path.isEmpty())
        throw EQuarnError(QStringLiteral("特殊フォルダーが見つかりません（番号 %1）").arg(folder));
    // The root "/" keeps its slash, because chopping it would leave an empty path.
    return path.endsWith(u'/') && path.size() > 1 ? path.chopped(1) : path;
}

QString GetRegLocalString(const QString &keyPath, const QString &valueName)
{
    return RegistryStore::localMachine().readString(keyPath, valueName);
}

namespace {

// Host and port of one proxy setting; false when either is missing.
bool parseProxy(QString text, QString &host, int &port)
{
    text = text.trimmed();
    if (text.contains(QLatin1String("://"))) {
        const QUrl url(text);
        host = url.host();
        port = url.port(0);
    } else {
        // "http=proxy:8080/" loses "http=", CutToken takes "proxy" and leaves "8080/", and without
        // the slash toInt gives 8080. With no colon the whole text becomes the host and nothing is
        // left to convert, so the port is 0 and the setting is refused.
        const qsizetype at = text.indexOf(QLatin1String("http="));
        if (at >= 0)
            text.remove(at, 5);
        host = CutToken(text, QStringLiteral(":"));
        if (text.endsWith(u'/'))
            text.chop(1);
        bool ok = false;
        port = text.toInt(&ok);
        if (!ok)
            port = 0;
    }
    return !host.trimmed().isEmpty() && port != 0;
}

} // namespace

bool GetIEProxy(QString &host, int &port)
{
    static const char *const kVariables[]
        = { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" };
    for (const char *name : kVariables) {
        const QString value = qEnvironmentVariable(name);
        // parseProxy writes to host and port even when it refuses a setting, so a bad value moves
        // on to the next variable and the leftovers are cleared after the loop.
        if (!value.trimmed().isEmpty() && parseProxy(value, host, port))
            return true;
    }
    host.clear();
    port = 0;
    return false;
}

void KeepLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    // The leading colon makes the C library read the value as a file name, not as a zone rule.
    qputenv("TZ", ":/etc/localtime");
}
