#pragma once
// The main window of QuarnW: header, menu bar with the drop-down menu buttons, the top-menu
// page and the status bar. Its start-up handles the command line, the version check, the
// server switches, a part file given on the command line and the member-registration prompt.
// Closing it ends the program. Its class name "TfrmQuarnwMain" is what a second instance and
// the updater look for.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTimer;
class QToolButton;
class TfrmPopWinBase;
class TfrmQuarnTop;

class TfrmQuarnwMain : public QMainWindow
{
    Q_OBJECT
public:
    // arguments: the program's command line, the program first.
    explicit TfrmQuarnwMain(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TfrmQuarnwMain() override;

    // Whether the program may go online now (false while the window is hidden); shows the
    // answer in status panel 4.
    bool OnlineCheck();
    // Kind 0: the top-menu page, made once.
    void ShowInDisplay(int kind, bool Display);
    void InsertUserUpdate();

    // 1: a newer data version exists; 0: current; -1: not determined (the reason was shown).
    int VerCheck();
    // The start-up check and update start; true when the updater was started (the window
    // then closes itself).
    bool StartUpdateCheck();
    // The help menu's "アップデートチェック".
    void UpdateCheckClick();

    void sbtnGotoSubClick();
    void sbtnKaiinTourokuClick();
    void sbtnToiawaseClick();
    void tbtnSetumeiClick();
    // A menu button: its panel modally, then the chosen job.
    void menuButtonClick(QToolButton *button);
    // Runs a panel's job as the button's table says.
    void runPanelJob(QToolButton *button, TfrmPopWinBase *panel);
    // Ctrl+Tab: between the main window and the work window.
    void hotKeyPressed();

    // Shown by the application for an exception that no action caught.
    void AppException(const QString &message);

    // The one-shot start-up step, 100 ms after the show.
    void Timer2Timer();

    TfrmQuarnTop *topMenu() const { return m_top; }
    QMenu *helpMenu() const { return popHelp; }
    bool startedUpdater() const { return m_startedUpdater; }

    // A hook for tests: the menu panels and the catalogue notice answer through it instead of
    // being shown (it may fill the window as a user would and returns the dialog result).
    static void setPanelAnswer(std::function<int(class QDialog *)> answer);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void buildHeader(QWidget *parent, class QVBoxLayout *column);
    void buildMenuBar(QWidget *parent, class QVBoxLayout *column);
    void buildStatusBar();
    void buildHelpMenu();
    void setRegisteredLook(bool registered);
    void openProgramPdf(const QString &name);
    void runUpdater(bool atStart);
    void updateClock();
    // Writes a hint into the hint panel (5) while the window is visible; a positive time clears
    // it again after that many milliseconds.
    void showHint(const QString &hint, int timeoutMs = 0);

    QStringList m_arguments;
    bool FShowing = false;
    bool m_shown = false;
    bool m_startedUpdater = false;
    QString FDLUrlPath;
    QString FOpenQmfFile;
    int FVerCheck_Result = -1;

    QPushButton *sbtnKaiinTouroku;
    QPushButton *sbtnClose;
    QToolButton *sbtnHelp;
    QMenu *popHelp;
    QMenu *popPrint;
    QMenu *popPDFCatalog;
    QLabel *lbCpSite;
    QWidget *plMenu;
    QWidget *plGoToDe;
    QToolButton *sbtnGotoSub;
    QButtonGroup *m_menuGroup;
    QStackedWidget *frmDisplay;
    QPushButton *stPanel0;
    QLabel *stPanel1, *stPanel2, *stPanel3, *stPanel4, *stPanel5;
    QTimer *Timer2, *QuiteTimer, *TimerClose, *Timer1, *m_clock, *m_hintTimer;
    QShortcut *LMDGlobalHotKey1;
    QPointer<TfrmPopWinBase> m_panel;
    TfrmQuarnTop *m_top = nullptr;
};

// The main window while it exists.
extern TfrmQuarnwMain *frmQuarnwMain;
