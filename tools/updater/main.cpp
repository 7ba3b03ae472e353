#include "PellionMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty())
        return 0; // nothing to download
    TfrmMain w(args);
    w.show();
    return QApplication::exec();
}
