// QuarnConvData: converts the stored user profile of QuarnW once ("/cnv"). Exit code 1
// after a conversion, 0 for anything else, failures included (QuarnW only waits for the end).

#include "ConvertUserSection.h"
#include "Cp932.h"
#include "QuarnPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.at(1) != QLatin1String("/cnv"))
        return 0;

    QString error;
    const QString folder = QuarnPaths::userFolder();
    if (folder.isEmpty()) {
        error = QStringLiteral("ユーザーフォルダを取得できません");
    } else if (ConvertUserSection(folder + QStringLiteral("QuarnW.ini"), QDateTime::currentDateTime(), &error)) {
        return 1;
    }
    // Started hidden by QuarnW, so the reason goes to the error output, not into a box
    // nobody could see or close.
    const QByteArray text = Cp932::encode(error) + "\r\n";
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return 0;
}
