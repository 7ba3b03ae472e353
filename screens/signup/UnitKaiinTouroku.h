#pragma once
// The member sign-up wizard (form frmKaiinTouroku): the user proves a login ID of the order
// service, completes the profile, answers four questions, and the wizard inserts the
// member registration row. Page 1 asks the ID, page 2 the profile, page 3 the questions;
// page 4 is the start page when there is no connection. The modal result is Accepted when
// the member was registered. Everything goes into the work status; the wizard holds nothing.

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TCommDataM;
class TWorkStatus;

class TfrmKaiinTouroku : public QDialog
{
    Q_OBJECT
public:
    enum Page
    {
        FirstPage = 0,
        ProfilePage = 1,
        QuestionPage = 2,
        OfflinePage = 3
    };

    TfrmKaiinTouroku(QWidget *owner, TCommDataM &dm, TWorkStatus &ws);

    // The page shown first (FirstPage when online, OfflinePage otherwise) and the login to
    // prefill, as the callers set them before showing the wizard.
    void SetStartPage(int page);
    void SetLogin(const QString &loginId, const QString &password);

    // Handlers, also the steps a test drives.
    void btnIDCheckClick();
    void btnTourokuClick();
    void sbtnCancelClick();

private:
    void buildFirstPage(QWidget *page);
    void buildProfilePage(QWidget *page);
    void buildQuestionPage(QWidget *page);
    void buildOfflinePage(QWidget *page);
    // Opens a document of the folder "pdf" of the program folder named by Browser.ini [PDF].
    void openPdf(const QString &key, const QString &defaultName);
    QButtonGroup *question(QWidget *page, const QString &title, const QStringList &names, const QStringList &captions,
        class QVBoxLayout *column);
    void insertRegistration(
        const QString &duties, const QString &pcUse, const QString &industry, const QString &seminar);

    TCommDataM &m_dm;
    TWorkStatus &m_ws;
    QStackedWidget *PageControl;
    QLineEdit *edtLoginID;
    QLineEdit *edtPW;
    QLabel *lbIDWasure;
    QLabel *lbPWWasure;
    QPushButton *btnIDCheck;
    QPushButton *bntIDShutoku;
    QPushButton *btnKinouShousai;
    QPushButton *btnAto;
    QPushButton *btnNext;
    QLineEdit *edtTOKUCD;
    QLineEdit *edtTantouName;
    QLineEdit *edtBushoName;
    QLabel *lbTorihiki;
    QLabel *lbFindTokucd;
    QPushButton *btnNext2;
    QButtonGroup *m_duties;
    QButtonGroup *m_pcUse;
    QButtonGroup *m_industry;
    QButtonGroup *m_seminar;
    QCheckBox *cbxQ12;
    QPushButton *btnTouroku;
    QPushButton *sbtnModoru;
    QPushButton *sbtnCancel;
    QPushButton *btnPrint;
    QPushButton *btnClose;
};

// Shows the wizard modally on the page given with the login prefilled; true when the
// member was registered. Uses the program's data module and work status.
bool ShowKaiinTouroku(QWidget *owner, int page, const QString &loginId, const QString &password);
