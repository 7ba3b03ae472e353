#pragma once
// The maker's support contact data shown on the version page (settings of the installation).

#include <QString>

namespace SupportContact {

inline const QString Name = QStringLiteral("株式会社Korvel　お客様サポートセンター");
inline const QString Tel = QStringLiteral("0120-000-000");
inline const QString Fax = QStringLiteral("0120-000-001");
inline const QString Mail = QStringLiteral("support@korvel.example");
inline const QString HomePage = QStringLiteral("https://www.korvel.example/");

} // namespace SupportContact
