// A plain main window of the class the program looks for, until the full main window is
// built: it lets QuarnW start, come to the front on a second start and end.

#include "QuarnwMainWindowFactory.h"

#include <QApplication>
#include <QMainWindow>

class TfrmQuarnwMain : public QMainWindow
{
    Q_OBJECT
public:
    TfrmQuarnwMain()
    {
        setObjectName(QStringLiteral("frmQuarnwMain"));
        setWindowTitle(QApplication::applicationDisplayName());
        resize(1024, 700);
    }
};

QWidget *CreateQuarnwMainWindow()
{
    return new TfrmQuarnwMain;
}

#include "MinimalMainWindow.moc"
