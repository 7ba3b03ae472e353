#pragma once
// The work window: every task screen runs in it as a tab. It is made on demand by the main
// window and the top-menu page and closes itself when its last tab closes.
//
// The task screens live in higher layers, so each registers a factory for its class name
// ("TfrmQuarnGuide", "TfrmVask", ...) with RegisterTaskForm at program start; the open
// operations create forms through those factories. Values that the open operations hand to a
// form ("DefaultDir", "DefaultFile", "DoInput", "CatalogCode", "SinaNM", "Sinacd") are set as
// Qt properties, so a form declares them as Q_PROPERTY. A factory does what a form needs once on
// creation (the redesign screen shows its redesign page). A part-design form may provide the
// invokable "doShow" (run once it is shown) and the property "lbFilePath"/"MRUList1" handling
// through the invokable "setOpenFilePath(QString)".

#include "PartRecords.h"
#include "QuarnCustomForm.h"
#include "UnitCommDataM.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class TQuarnTabSet;

class TfrmQuarnWork;
// Makes a task form owned by the work window. args: the four texts of a part-design window
// (code, parts, panel, position); empty for the other forms.
using TQuarnTaskFormFactory = std::function<TQuarnCustomForm *(TfrmQuarnWork *owner, const QStringList &args)>;

class TfrmQuarnWork : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmQuarnWork(QWidget *mainWindow = nullptr);
    ~TfrmQuarnWork() override;

    // The task form classes of the program.
    static void RegisterTaskForm(const QString &className, TQuarnTaskFormFactory factory);
    static void UnregisterTaskForms();
    // Copies a part record into the special-order list form (registered with its form).
    static void RegisterPartsSetter(std::function<void(TQuarnCustomForm *, const TVaskParts &)> setter);
    // The one instance of a task class, or nullptr.
    static TQuarnCustomForm *Instance(const QString &className);

    // Restores the window when minimised, makes it when missing (the main window as owner) and
    // shows it; returns the window.
    static TfrmQuarnWork *ShowWork(QWidget *mainWindow);

    // Open operations (the caller shows the work window first).
    TQuarnCustomForm *OpenVASK(QObject *Sender, const QString &sCode, const QString &sParts = {},
        const QString &sPanel = {}, const QString &sPos = {});
    TQuarnCustomForm *OpenReDesignOrnix(QObject *Sender, const QString &aDir, const QString &aFile);
    TQuarnCustomForm *OpenMirvCalcExp(QObject *Sender, const QString &aDir, const QString &aFile);
    TQuarnCustomForm *OpenEsteOrder(QObject *Sender, const QString &aDir, const QString &aFile);
    TQuarnCustomForm *OpenKikakugaiList(
        QObject *Sender, const QString &sCD, const QString &sNm, const TVaskParts *parts);
    TQuarnCustomForm *OpenShohinKensaku(QObject *Sender);
    TQuarnCustomForm *OpenStdChg(QObject *Sender);
    TQuarnCustomForm *OpenJ8W9Check(QObject *Sender);
    TQuarnCustomForm *OpenOrderedGet(QObject *Sender);
    TQuarnCustomForm *OpenImpExp(QObject *Sender);
    TQuarnCustomForm *OpenRakuRaku(QObject *Sender);
    TQuarnCustomForm *OpenOrnix(QObject *Sender);

    // Renames the active tab and the window (aOwner is not used).
    bool KeldChgCaption(QObject *aOwner, const QString &sNewCation);
    // A task form closes its own tab: the close runs at the next tick of CloseTimer.
    void VaskCloseMyForm(TQuarnCustomForm *aForm);
    // Tabs holding a form of AForm's class.
    int SameFormCount(const TQuarnCustomForm *AForm) const;

    TQuarnTabSet *tabBinder() const { return FQuarnTabSet; }

    TVASK_QueryMode VASK_QueryMode() const { return FVASK_QueryMode; }
    void setVASK_QueryMode(TVASK_QueryMode mode) { FVASK_QueryMode = mode; }
    QString OpenFilePath() const { return FOpenFilePath; }
    void setOpenFilePath(const QString &path) { FOpenFilePath = path; }
    bool Nocheck() const { return FNocheck; }
    void setNocheck(bool on) { FNocheck = on; }
    QString Sinacd() const { return FSinacd; }
    void setSinacd(const QString &code) { FSinacd = code; }

    // Goes to the main window (sbtnGotoTop, status panel 0).
    void sbtnGotoTopClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TQuarnCustomForm *openSingle(const QString &className, const QHash<QString, QVariant> &values);
    void closeTimerTick();
    // An open operation that cannot make its screen: says so; an empty window closes.
    TQuarnCustomForm *refuseOpen();
    void setMainSwitch(bool on);

    TVASK_QueryMode FVASK_QueryMode = tCatalogcd;
    QString FOpenFilePath;
    bool FNocheck = false;
    QString FSinacd;
    QPointer<TQuarnCustomForm> FCloseForm;
    bool FClosing = false;
    TQuarnTabSet *FQuarnTabSet;

    QPointer<QWidget> m_mainWindow;
    QTabBar *tabSet;
    QStackedWidget *frmDisplay;
    QToolButton *sbtnGotoTop;
    QPushButton *btnStatusTop;
    QLabel *lbHint;
    QTimer *CloseTimer;
};

// The work window while it exists.
extern TfrmQuarnWork *frmQuarnWork;
