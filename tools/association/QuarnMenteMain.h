#pragma once
// QuarnMente: registers ("/SET_EXT") or removes ("/DEL_EXT") the association of part files
// (".qmf") with QuarnW, shows one status line, and closes itself.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class TfrmQuarnMente : public QWidget
{
    Q_OBJECT
public:
    // command: the first argument; the window is only made for a known switch.
    static bool IsKnownCommand(const QString &command);
    explicit TfrmQuarnMente(const QString &command, QWidget *parent = nullptr);

    // The QuarnW program beside this tool.
    QString programPath;
    std::function<void(int ms)> waitMs;

    QString status() const;
    // The work of the first activation.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    // The tool ends with its window (a tool window does not end the program by itself).
    void closeEvent(QCloseEvent *event) override;

private:
    QString FCMD;
    bool FDoneFLg = false;
    bool FWorking = false;
    QLabel *lbStatus;
    QPushButton *btnClose;
    QTimer *Timer1;
};
