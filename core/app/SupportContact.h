#pragma once
// The maker's support desk as the installation names it (Browser.ini, section [SUPPORT]): the
// version page of the settings and the type-code check's offline note show it. A value that is
// not set is empty.

#include <QString>

struct TSupportContact
{
    QString Name, Tel, Fax, Mail, HomePage;

    static TSupportContact read();
};
