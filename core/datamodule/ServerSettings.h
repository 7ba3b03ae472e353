#pragma once
// The maker's servers as the installation knows them. The remote-SQL host of the production
// server names no database file, so the client uses the local default database.

#include <QString>

namespace ServerSettings {

inline const QString ProductionHost = QStringLiteral("quarn.korvel.example"); // remote SQL, control page
inline const QString VersionFileHost = QStringLiteral("update.korvel.example"); // version file
inline const QString DebugHost = QStringLiteral("quarn-test.korvel.example"); // test server and web pages
inline const QString DebugOrderHost = QStringLiteral("zox-test.korvel.example"); // test order service
inline const QString MakerDomain = QStringLiteral("korvel.example"); // the maker's web sites
inline const QString MemberPortalHost
    = QStringLiteral("member.korvel.example"); // member portal (not for the program's windows)
inline const QString ServiceId = QStringLiteral("QUARN"); // remote database service

} // namespace ServerSettings
