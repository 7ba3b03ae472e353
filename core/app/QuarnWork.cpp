/*
 * Runs the task screens in one window and decides when that window may go. The open operations get
 * a form from the factory registered under its class name, record it in g_instances, hand it its
 * values and, except for the screen with a window of its own, pass it to FQuarnTabSet; factories
 * must therefore be registered first. A form that closes itself goes through VaskCloseMyForm and
 * CloseTimer to TabClose, and closing the last tab closes the window. closeEvent deals with busy
 * and edited forms, saves the placement and clears frmQuarnWork; the destructor then closes the
 * forms that are left.
 */
#include "QuarnWork.h"

#include "FormPlacement.h"
#include "NestedWait.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnTabSet.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVariant>

#include <exception>
#include <memory>

TfrmQuarnWork *frmQuarnWork = nullptr;

namespace {

// The map is a static inside the function, so it is built at the first call and is ready even for
// a registration made while other globals are still being set up.
QHash<QString, TQuarnTaskFormFactory> &factories()
{
    static QHash<QString, TQuarnTaskFormFactory> f;
    return f;
}
std::function<void(TQuarnCustomForm *, const TVaskParts &)> g_partsSetter;
// The one instance of each task class (the forms' global variables).
QHash<QString, QPointer<TQuarnCustomForm>> g_instances;

const QString kSection = QStringLiteral("frmQuarnWork");
constexpr int kMaxDesignWindows = 10;

} // namespace

TfrmQuarnWork::TfrmQuarnWork(QWidget *mainWindow)
    : QMainWindow(nullptr)
    , m_mainWindow(mainWindow)
{
    // A window of its own with its own task-bar entry; it frees itself when closed.
    setObjectName(QStringLiteral("frmQuarnWork"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quarn"));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    tabSet = new QTabBar(central);
    tabSet->setObjectName(QStringLiteral("tabSet"));
    tabSet->setTabsClosable(true);
    tabSet->setMovable(true);
    tabSet->setExpanding(false);
    tabSet->setUsesScrollButtons(true);
    sbtnGotoTop = new QToolButton(central);
    sbtnGotoTop->setObjectName(QStringLiteral("sbtnGotoTop"));
    sbtnGotoTop->setText(QStringLiteral("画面切り替え"));
    sbtnGotoTop->setToolTip(QStringLiteral("画面切り替え"));
    sbtnGotoTop->setStatusTip(QStringLiteral("TOP画面に切り替えます。　Ctrl + Tab キーでも切り替えることができます"));
    row->addWidget(tabSet, 1);
    row->addWidget(sbtnGotoTop);
    column->addLayout(row);
    frmDisplay = new QStackedWidget(central);
    frmDisplay->setObjectName(QStringLiteral("frmDisplay"));
    column->addWidget(frmDisplay, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    btnStatusTop = new QPushButton(QStringLiteral("トップ画面へ"), this);
    btnStatusTop->setObjectName(QStringLiteral("StatusBarPanel0"));
    btnStatusTop->setFixedWidth(80);
    statusBar()->addWidget(btnStatusTop);
    lbHint = new QLabel(this);
    lbHint->setObjectName(QStringLiteral("StatusBarPanel1"));
    lbHint->setMinimumWidth(200);
    statusBar()->addWidget(lbHint, 1);
    connect(statusBar(), &QStatusBar::messageChanged, lbHint, &QLabel::setText);

    connect(sbtnGotoTop, &QToolButton::clicked, this, &TfrmQuarnWork::sbtnGotoTopClick);
    connect(btnStatusTop, &QPushButton::clicked, this, &TfrmQuarnWork::sbtnGotoTopClick);

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setInterval(100);
    connect(CloseTimer, &QTimer::timeout, this, &TfrmQuarnWork::closeTimerTick);

    ApplyFormPlacement(
        this, ReadFormPlacement(TQuarnAppContext::instance()->quarnwIni(), kSection, { 0, 0, 900, 600, true }, false));

    FQuarnTabSet = new TQuarnTabSet(tabSet, frmDisplay, this);
    connect(FQuarnTabSet, &TQuarnTabSet::lastTabClosed, this, [this] {
        // Closing from the tab's own close handler: the window goes once the handler is done.
        QTimer::singleShot(0, this, &QWidget::close);
    });
    connect(FQuarnTabSet, &TQuarnTabSet::tabClicked, this, [this](int idx) {
        if (idx >= 0)
            setWindowTitle(tabSet->tabText(idx));
    });
    // The caption follows the active tab, also one just added.
    connect(tabSet, &QTabBar::currentChanged, this, [this](int idx) {
        if (idx >= 0)
            setWindowTitle(tabSet->tabText(idx));
    });
    frmQuarnWork = this;
    setMainSwitch(true);
    CloseTimer->start();
}

TfrmQuarnWork::~TfrmQuarnWork()
{
    // Left to the base class, the binder could go after tabSet and frmDisplay, which its
    // destructor still uses; deleting it here keeps both alive until it is done.
    delete FQuarnTabSet; // closes the remaining forms, last tab first
    FQuarnTabSet = nullptr;
    // closeEvent may have cleared the pointer already, and ShowWork may have made a new window
    // while this one waited to be deleted; that one must stay registered.
    if (frmQuarnWork == this)
        frmQuarnWork = nullptr;
}

void TfrmQuarnWork::RegisterTaskForm(const QString &className, TQuarnTaskFormFactory factory)
{
    factories().insert(className, std::move(factory));
}

void TfrmQuarnWork::UnregisterTaskForms()
{
    factories().clear();
    g_partsSetter = {};
}

void TfrmQuarnWork::RegisterPartsSetter(std::function<void(TQuarnCustomForm *, const TVaskParts &)> setter)
{
    g_partsSetter = std::move(setter);
}

// A destroyed form reads as null, because the map holds QPointers. TfrmVask can be open several
// times; each insert replaces the entry, so only the design window created last is known here.
TQuarnCustomForm *TfrmQuarnWork::Instance(const QString &className) { return g_instances.value(className).data(); }

TfrmQuarnWork *TfrmQuarnWork::ShowWork(QWidget *mainWindow)
{
    // The constructor stores the new window in frmQuarnWork, so the lines below can use the
    // pointer. When a window exists already, mainWindow is ignored.
    if (!frmQuarnWork)
        new TfrmQuarnWork(mainWindow);
    if (frmQuarnWork->isMinimized())
        frmQuarnWork->showNormal();
    frmQuarnWork->show();
    frmQuarnWork->raise();
    frmQuarnWork->activateWindow();
    return frmQuarnWork;
}

// Finds the main window's widgets by object name, so the names here and there must agree; a widget
// that is not found is passed over. Without a main window, or after its destruction, nothing
// happens.
void TfrmQuarnWork::setMainSwitch(bool on)
{
    if (!m_mainWindow)
        return;
    // The switch and the status bar's 設計画面へ act only while there is a work window.
    for (const char *name : { "sbtnGotoSub", "StatusBarPanel0" })
        if (auto *button = m_mainWindow->findChild<QWidget *>(QLatin1String(name)))
            button->setEnabled(on);
    if (auto *panel = m_mainWindow->findChild<QWidget *>(QStringLiteral("plGoToDe"))) {
        QPalette pal = panel->palette();
        const QWidget *menu = m_mainWindow->findChild<QWidget *>(QStringLiteral("plMenu"));
        // Yellow marks that a work window exists; otherwise the panel takes plMenu's background,
        // or the default palette's when there is no plMenu.
        pal.setColor(QPalette::Window,
            on ? QColor(Qt::yellow)
               : (menu ? menu->palette().color(QPalette::Window) : QPalette().color(QPalette::Window)));
        panel->setAutoFillBackground(true);
        panel->setPalette(pal);
    }
}

// For screens that exist once: a living instance has its tab activated and gets the new values,
// and only without one does the factory run. Values are set by property name; for a name the form
// does not declare, Qt just adds a dynamic property and no setter runs. A new form gets its values
// before AddTab shows it.
TQuarnCustomForm *TfrmQuarnWork::openSingle(const QString &className, const QHash<QString, QVariant> &values)
{
    auto apply = [&values](TQuarnCustomForm *form) {
        for (auto it = values.begin(); it != values.end(); ++it)
            form->setProperty(it.key().toLatin1().constData(), it.value());
    };
    if (TQuarnCustomForm *existing = Instance(className)) {
        const int idx = FQuarnTabSet->GetTabIndex(existing);
        if (idx >= 0 && frmDisplay->indexOf(existing) >= 0)
            FQuarnTabSet->SetActiveTab(idx);
        apply(existing);
        return existing;
    }
    const TQuarnTaskFormFactory factory = factories().value(className);
    TQuarnCustomForm *form = factory ? factory(this, {}) : nullptr;
    if (!form)
        return refuseOpen();
    g_instances.insert(className, form);
    apply(form);
    FQuarnTabSet->AddTab(form, {});
    return form;
}

TQuarnCustomForm *TfrmQuarnWork::OpenVASK(
    QObject *Sender, const QString &sCode, const QString &sParts, const QString &sPanel, const QString &sPos)
{
    const QString className = QStringLiteral("TfrmVask");
    const TQuarnTaskFormFactory factory = factories().value(className);
    TQuarnCustomForm *form = factory ? factory(this, { sCode, sParts, sPanel, sPos }) : nullptr;
    if (!form)
        return refuseOpen();
    g_instances.insert(className, form);
    // The new form has no tab yet, so n counts the other design windows: with a limit of 3, two
    // open ones give n = 2 and no question, while three give n = 3 and the question.
    const int n = SameFormCount(form);
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    ctx->refresh();
    const int limit = ctx->VaskOpenNum;
    if (n >= limit) {
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this,
            QStringLiteral("設計画面の同時オープン数が、制限値を超えています。\r\n不要な画面を閉じてください。現在の設"
                           "定値を変更しますか？"),
            cmtWarning, cmbNo, { cmbYes, cmbNo }));
        dlg->exec();
        if (dlg->QuarnModalResult() == cmrYes && ctx->showSettings)
            ctx->showSettings(this, 1);
    } else if (n >= kMaxDesignWindows) {
        ShowWarnMsg(QStringLiteral(
            "設計画面の同時オープン数が、最大値（１０）を超えています。\r\nこれ以上画面を開くことは出来ません。"));
        form->close();
        delete form;
        return nullptr;
    }
    // Without a Sender the form takes the path and the FNocheck flag stored in this window, so the
    // caller sets both beforehand. The flag is cleared after use and counts for one such open
    // only.
    if (!Sender) {
        QMetaObject::invokeMethod(form, "setOpenFilePath", Q_ARG(QString, FOpenFilePath));
        form->setProperty("FNoCheck", FNocheck);
        FNocheck = false;
    }
    form->setProperty("FVASK_QueryMode", int(FVASK_QueryMode));
    // This comes last because AddTab invokes doShow on a design form, and the path, flag and query
    // mode have to be in place by then.
    FQuarnTabSet->AddTab(form, sCode);
    return form;
}

TQuarnCustomForm *TfrmQuarnWork::OpenReDesignOrnix(QObject *, const QString &aDir, const QString &aFile)
{
    return openSingle(QStringLiteral("TfrmReDesignOrnix"),
        { { QStringLiteral("DefaultDir"), aDir }, { QStringLiteral("DefaultFile"), aFile } });
}

TQuarnCustomForm *TfrmQuarnWork::OpenMirvCalcExp(QObject *, const QString &aDir, const QString &aFile)
{
    return openSingle(QStringLiteral("TfrmMirvCalcExp"),
        { { QStringLiteral("DefaultDir"), aDir }, { QStringLiteral("DefaultFile"), aFile } });
}

TQuarnCustomForm *TfrmQuarnWork::OpenEsteOrder(QObject *, const QString &aDir, const QString &aFile)
{
    return openSingle(QStringLiteral("TfrmEsteOrder"),
        { { QStringLiteral("DefaultDir"), aDir }, { QStringLiteral("DefaultFile"), aFile } });
}

TQuarnCustomForm *TfrmQuarnWork::OpenKikakugaiList(
    QObject *, const QString &sCD, const QString &sNm, const TVaskParts *parts)
{
    TQuarnCustomForm *form = openSingle(QStringLiteral("TfrmKikakugaiList"),
        { { QStringLiteral("DoInput"), true }, { QStringLiteral("CatalogCode"), sCD },
            { QStringLiteral("SinaNM"), sNm } });
    // The record follows the properties, for a reused form too; without parts or a registered
    // setter the form gets only the code and the name.
    if (form && parts && g_partsSetter)
        g_partsSetter(form, *parts);
    return form;
}

TQuarnCustomForm *TfrmQuarnWork::OpenShohinKensaku(QObject *)
{
    return openSingle(QStringLiteral("TfrmQuarnGuide"), {});
}

TQuarnCustomForm *TfrmQuarnWork::OpenStdChg(QObject *) { return openSingle(QStringLiteral("TfrmSTDChg"), {}); }

TQuarnCustomForm *TfrmQuarnWork::OpenJ8W9Check(QObject *) { return openSingle(QStringLiteral("TfrmJ8W9Check"), {}); }

TQuarnCustomForm *TfrmQuarnWork::OpenOrderedGet(QObject *) { return openSingle(QStringLiteral("TfrmOrderedGet"), {}); }

TQuarnCustomForm *TfrmQuarnWork::OpenImpExp(QObject *) { return openSingle(QStringLiteral("TfrmImpExp"), {}); }

TQuarnCustomForm *TfrmQuarnWork::OpenRakuRaku(QObject *) { return openSingle(QStringLiteral("TfrmRakuRaku"), {}); }

TQuarnCustomForm *TfrmQuarnWork::OpenOrnix(QObject *)
{
    // A window of its own, not a tab.
    const QString className = QStringLiteral("TfrmOrnix");
    TQuarnCustomForm *form = Instance(className);
    if (form) {
        const int idx = FQuarnTabSet->GetTabIndex(form);
        if (idx >= 0 && frmDisplay->indexOf(form) >= 0)
            FQuarnTabSet->SetActiveTab(idx);
    } else {
        const TQuarnTaskFormFactory factory = factories().value(className);
        if (!factory || !(form = factory(this, {})))
            return refuseOpen();
        g_instances.insert(className, form);
        form->setProperty("Sinacd", FSinacd);
        form->show();
    }
    // Runs for a new and for a reused form. The method is looked up by name at run time, so the
    // compiler does not notice when it is renamed.
    QMetaObject::invokeMethod(form, "GoOrnix");
    return form;
}

// The open operations end here when no factory is registered or the factory returned null, and
// pass the null on. The close is queued so that the operation still running on this window can
// return first.
TQuarnCustomForm *TfrmQuarnWork::refuseOpen()
{
    ShowWarnMsg(QStringLiteral("この画面は、現在ご利用いただけません。"));
    // A window that was opened only for this screen does not stay empty.
    if (FQuarnTabSet->count() == 0)
        QTimer::singleShot(0, this, &QWidget::close);
    return nullptr;
}

bool TfrmQuarnWork::KeldChgCaption(QObject *aOwner, const QString &sNewCation)
{
    // A form renames its own tab; one that has no tab yet gets its caption when it is added.
    auto *form = qobject_cast<TQuarnCustomForm *>(aOwner);
    // Any other owner, null included, renames the active tab. The index is -1 for a form without a
    // tab and for an empty bar, and then nothing is renamed.
    const int idx = form ? FQuarnTabSet->GetTabIndex(form) : tabSet->currentIndex();
    if (idx < 0 || idx >= tabSet->count())
        return true;
    tabSet->setTabText(idx, sNewCation);
    if (idx == tabSet->currentIndex())
        setWindowTitle(sNewCation);
    return true;
}

// Only notes the form and starts the timer, so that the calling code can return before the form is
// deleted. FClosing is true only while closeTimerTick runs; a request made during its question is
// dropped.
void TfrmQuarnWork::VaskCloseMyForm(TQuarnCustomForm *aForm)
{
    if (FClosing)
        return;
    FCloseForm = aForm;
    CloseTimer->start();
}

void TfrmQuarnWork::closeTimerTick()
{
    // Stopped first, since the timer repeats and TabClose may show a question with its own event
    // loop, in which another tick would arrive.
    CloseTimer->stop();
    FClosing = true;
    // Clears FClosing on every way out, the early return and an exception included.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { FClosing };
    if (!FCloseForm)
        return;
    const int idx = FQuarnTabSet->GetTabIndex(FCloseForm);
    if (idx >= 0)
        FQuarnTabSet->TabClose(idx);
}

// Compares the class names stored in the entries, not the forms themselves. AForm is counted too
// once it has a tab.
int TfrmQuarnWork::SameFormCount(const TQuarnCustomForm *AForm) const
{
    int n = 0;
    try {
        const QString className = QString::fromLatin1(AForm->metaObject()->className());
        for (const TQuarnTabSet::Entry &e : FQuarnTabSet->entries())
            if (e.className == className)
                ++n;
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    return n;
}

void TfrmQuarnWork::sbtnGotoTopClick()
{
    if (m_mainWindow) {
        if (m_mainWindow->isMinimized())
            m_mainWindow->showNormal();
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    ctx->refresh();
    ctx->Work_TopGamen = false;
    ctx->publish();
}

void TfrmQuarnWork::closeEvent(QCloseEvent *event)
{
    const QList<TQuarnTabSet::Entry> &entries = FQuarnTabSet->entries();
    bool edited = false;
    // A busy form refuses the close at once, even when an edited one came before it; edited only
    // collects whether the question is needed.
    for (const TQuarnTabSet::Entry &e : entries) {
        if (e.form && e.form->FWaiting) {
            ShowWarnMsg(QStringLiteral("現在処理中の画面があるため閉じることはできません。"));
            event->ignore();
            return;
        }
        edited = edited || (e.form && e.form->FEdited);
    }
    if (edited) {
        std::unique_ptr<TQuarnMessageDlg> dlg(
            CreateMessageDlg(this, QStringLiteral("全ての画面を閉じます。未保存の項目は破棄されます。よろしいですか？"),
                cmtConfirmation, cmbNo, { cmbYes, cmbNo }));
        dlg->exec();
        if (dlg->QuarnModalResult() != cmrYes) {
            event->ignore();
            return;
        }
        // The question waited for the user; a form that became busy meanwhile keeps the window.
        for (const TQuarnTabSet::Entry &e : FQuarnTabSet->entries())
            if (e.form && e.form->FWaiting) {
                event->ignore();
                return;
            }
    }
    // All refusals lie above this line, so the switch, the timer and the settings change only when
    // the close really goes through. A pending close request is dropped with the timer. The forms
    // are closed later by the binder's destructor, which asks nothing more.
    setMainSwitch(false);
    FQuarnTabSet->FClosing = true;
    CloseTimer->stop();
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    WriteFormPlacement(ctx->quarnwIni(), kSection, this);
    ctx->saveQuarnwIni();
    // From here the window counts as gone: the main window may close at once.
    if (frmQuarnWork == this)
        frmQuarnWork = nullptr;
    // Its forms may have code waiting further up the stack: the window goes once every wait is over.
    if (NestedWait::depth() > 0) {
        // With the attribute on, Qt would delete the window once the accepted close is finished,
        // under code that is still waiting. deleteAfterWaits takes over the deletion instead; with
        // no wait running, the attribute does it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        NestedWait::deleteAfterWaits(this);
    }
    event->accept();
}
