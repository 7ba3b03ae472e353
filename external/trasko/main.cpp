// Trasko: renders a CAD script into the PDF it names.
// Usage: Trasko /t <script>   Exit status 0 done, 1 bad arguments, 2 unreadable script,
// 3 the PDF could not be made.

#include "CadScript.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args[0].compare(QLatin1String("/t"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "usage: Trasko /t <script>\n");
        return 1;
    }
    QFile script(args[1]);
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("スクリプトを開けません：") + args[1]));
        return 2;
    }
    QString error;
    if (!renderCadScript(parseCadScript(script.readAll()), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    return 0;
}
