#pragma once
// The settings dialog (form frmSetting, "環境設定"): the profile and membership, the
// part-saving, drawing and window-limit settings, the start-up and connection behaviour, the
// proxy, the PDF viewer choice and the version information. Each group of settings has its
// own apply button, enabled by a change in the group; closing asks for every group still
// changed. Values go into the work status and the data module, which write them at program
// exit (the profile at once).

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TCommDataM;
class TWorkStatus;

class TfrmSetting : public QDialog
{
    Q_OBJECT
public:
    enum Page
    {
        ProfilePage = 0,
        KidouPage = 1,
        EtcPage = 2,
        VersionPage = 3
    };

    TfrmSetting(QWidget *owner, TCommDataM &dm, TWorkStatus &ws);

    // Whether the dialog asks its caller to close the main window (never set so far).
    bool doClose() const { return FdoColose; }

    // Handlers, also the steps a test drives.
    void ShowSettings();
    void ShowMemberStatus();
    void sbtnCheckClick();
    void btnTourokuClick();
    bool sbtnApplyClick();
    bool sbtnKetaClick();
    void sbtnZumenClick();
    void sbtnOpenSetClick();
    void sbtnEtcSetClick();
    bool sbtnProxyClick();
    void btnResetClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    QWidget *buildProfile();
    QWidget *buildKidou();
    QWidget *buildEtc();
    QWidget *buildVersion();
    void setProfileReadOnly(bool readOnly);
    void setProxyEditable(bool on);
    // The proxy box and its four fields as the data module holds them (the system proxy when
    // none is set here).
    void showProxy();
    void setStatus(const QString &text, bool red);

    TCommDataM &m_dm;
    TWorkStatus &m_ws;
    bool FdoColose = false;
    bool m_formShown = false;

    QTabWidget *PageCtl;
    // Profile.
    QLabel *lbStatus, *lbSetumei, *lbLink, *lbUserCode;
    QWidget *plCheck;
    QLineEdit *edtLoginID, *edtPW;
    QPushButton *sbtnCheck, *btnTouroku, *sbtnApply;
    QLineEdit *edtTokucd, *edtTokuName, *edtTel, *edtFax, *edtKoujo, *edtBusho, *edtTantou, *edtEMail;
    QCheckBox *cbxQ12;
    // Initial settings.
    QSpinBox *sedtKeta, *sedtOpenVask, *sedtOpenDulm;
    QPushButton *sbtnKeta, *sbtnZumen, *sbtnOpenSet, *sbtnEtcSet;
    QLineEdit *edtCompany, *edtKenzu, *edtSekkei, *edtSeizu;
    QCheckBox *cbxAutoCloseOld, *cbxVerCheck, *cbxOnlineCheck, *cbxOFFLine;
    // Other settings.
    QCheckBox *cbxOpenPDFViewer, *cbxUseProxy;
    QLineEdit *edtAddress, *edtPort, *edtUserName, *edtPassWord;
    QPushButton *sbtnProxy;
    QGroupBox *gboxKensaku;
    // Version.
    QLabel *lbVersion, *lbExeVer;
    QPlainTextEdit *memRireki;
    // Bottom.
    QPushButton *btnReset, *btnClose;
};

// Shows the settings dialog modally on the page given (a Page); true when it asks the caller
// to close the main window. Uses the program's data module and work status.
bool ShowSettingDialog(QWidget *owner, int page);
