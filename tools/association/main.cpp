/*
 * Shows the association window for a known switch; otherwise it ends with code 0.
 */
#include "QuarnMenteMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // value(1) gives an empty string when there is no argument, which IsKnownCommand rejects.
    const QString command = QApplication::arguments().value(1);
    if (!TfrmQuarnMente::IsKnownCommand(command))
        return 0;
    TfrmQuarnMente w(command);
    w.show();
    return QApplication::exec();
}
