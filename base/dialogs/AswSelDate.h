#pragma once
// The date picker, and the routine that fills an edit box through it.

#include <QDate>
#include <QDateTime>
#include <QDialog>

#include <functional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

class TfrmSelDate : public QDialog
{
    Q_OBJECT
public:
    // kind 0 takes any date; any other kind refuses dates before today.
    TfrmSelDate(QWidget *owner, int kind);

    int Kind() const { return FKind; }
    void setKind(int kind) { FKind = kind; }
    QLineEdit *Target() const { return FTarget; }
    void setTarget(QLineEdit *edit) { FTarget = edit; }
    QDate FDate() const;
    void setFDate(const QDate &date);

    // The clock that says what today is (the system clock unless a test sets another).
    static void setClock(std::function<QDateTime()> now);
    static QDateTime now();

private:
    void okClicked();

    int FKind;
    QLineEdit *FTarget = nullptr;
    QCalendarWidget *mcDate;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

// Lets the user pick a date for edit: starts at the edit's date (now when empty); an edit
// named "edtFaxTime" holds date and time ("yyyy/MM/dd hh:mm"), every other one a date
// ("yyyy/MM/dd"). A text that is no date is reported with the error box and nothing is shown.
void SelectDateToEdit(QLineEdit *edit);
