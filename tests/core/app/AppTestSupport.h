/*
 * Gives each window test its own application context, prepared message answers and small task
 * forms that record what was asked of them. AppTestOn fills the context, installs it as the global
 * instance and registers the form factories under their class names, from which TfrmQuarnWork
 * creates its tabs. Callbacks on the context write into lists of the fixture, and the tests read
 * those lists afterwards. TearDown takes it all apart while the context is still installed, and
 * the event helpers let timers and deferred deletes run where no event loop is running.
 */
#pragma once
// Small task forms named like the program's own, a context over a temporary QuarnW.ini, and a
// stand-in for the main window's switch controls.

#include "MruList.h"
#include "QuarnAppContext.h"
#include "QuarnCustomForm.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <functional>

// The edits, slots and BunruiIndex can be reached by name through Qt's object tree and
// meta-object, so a renamed one is no longer found by code that looks it up by string.
class TfrmQuarnGuide : public TQuarnCustomForm
{
    Q_OBJECT
    Q_PROPERTY(int BunruiIndex MEMBER BunruiIndex)
public:
    explicit TfrmQuarnGuide(QWidget *parent = nullptr)
        : TQuarnCustomForm(parent)
    {
        for (const char *name : { "edtMirvCode", "edtPage", "edtPartsName" })
            (new QLineEdit(this))->setObjectName(QLatin1String(name));
    }
    // The name must be one of the three given in the constructor, as the found edit is used
    // without a test for null.
    QString edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name))->text(); }
    int BunruiIndex = -1;
    // One entry for each search run, in order, so a test can check both the latest search and that
    // none was added.
    QStringList searches;
public slots:
    void sbtnFindMirvClick() { searches << QStringLiteral("mirv"); }
    void sbtnFindPageClick() { searches << QStringLiteral("page"); }
    void sbtnFindNameClick() { searches << QStringLiteral("name"); }
};

class TfrmVask : public TQuarnCustomForm
{
    Q_OBJECT
public:
    using TQuarnCustomForm::TQuarnCustomForm;
    // Filled by registerForm for this class alone; the first entry is the code the window was
    // opened with.
    QStringList args;
    int shown = 0;
public slots:
    void doShow() { ++shown; }
};

class TfrmReDesignOrnix : public TQuarnCustomForm
{
    Q_OBJECT
    Q_PROPERTY(QString DefaultDir MEMBER DefaultDir)
    Q_PROPERTY(QString DefaultFile MEMBER DefaultFile)
public:
    using TQuarnCustomForm::TQuarnCustomForm;
    QString DefaultDir, DefaultFile;
};

// Forms of the remaining open operations (the class names decide how they are shown).
#define QUARN_TEST_FORM(Name)                                                                                          \
    class Name : public TQuarnCustomForm                                                                               \
    {                                                                                                                  \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        using TQuarnCustomForm::TQuarnCustomForm;                                                                      \
    };
// These forms add nothing to the base except a meta-object of their own, which is what lets
// className() tell them apart.
QUARN_TEST_FORM(TfrmMirvCalcExp)
QUARN_TEST_FORM(TfrmEsteOrder)
QUARN_TEST_FORM(TfrmKikakugaiList)
QUARN_TEST_FORM(TfrmSTDChg)
QUARN_TEST_FORM(TfrmJ8W9Check)
QUARN_TEST_FORM(TfrmOrderedGet)
QUARN_TEST_FORM(TfrmImpExp)

template <typename Form> void registerForm(const QString &className, const QString &caption)
{
    // The caption is captured by value because the factory runs long after registerForm has
    // returned.
    TfrmQuarnWork::RegisterTaskForm(className, [caption](TfrmQuarnWork *owner, const QStringList &args) {
        auto *form = new Form(owner);
        form->setWindowTitle(caption);
        // Has to be if constexpr: the other forms have no args member, and a plain if would not
        // compile for them.
        if constexpr (std::is_same_v<Form, TfrmVask>)
            form->args = args;
        return form;
    });
}

// The strings are the keys under which the work window looks for a form, so each must match the
// name used when opening it.
inline void registerTestForms()
{
    registerForm<TfrmQuarnGuide>(QStringLiteral("TfrmQuarnGuide"), QStringLiteral("商品検索"));
    registerForm<TfrmVask>(QStringLiteral("TfrmVask"), QStringLiteral("部品設計"));
    registerForm<TfrmReDesignOrnix>(QStringLiteral("TfrmReDesignOrnix"), QStringLiteral("設計変更・追加工Ornix"));
    registerForm<TfrmMirvCalcExp>(
        QStringLiteral("TfrmMirvCalcExp"), QStringLiteral("Mirv短コード発行・データ出力・価格確認"));
    registerForm<TfrmEsteOrder>(QStringLiteral("TfrmEsteOrder"), QStringLiteral("見積・発注"));
    registerForm<TfrmKikakugaiList>(QStringLiteral("TfrmKikakugaiList"), QStringLiteral("特注見積一覧"));
    registerForm<TfrmSTDChg>(QStringLiteral("TfrmSTDChg"), QStringLiteral("標準部品型式からQuarn類似商品を検索"));
    registerForm<TfrmJ8W9Check>(QStringLiteral("TfrmJ8W9Check"), QStringLiteral("J8・W9型式内容確認"));
    registerForm<TfrmOrderedGet>(QStringLiteral("TfrmOrderedGet"), QStringLiteral("注文実績確認・部品データ生成"));
    registerForm<TfrmImpExp>(QStringLiteral("TfrmImpExp"), QStringLiteral("インポート／エクスポート"));
}

// Serves events for ms milliseconds (timers run).
inline void serveEvents(int ms)
{
    // With 0 ms the deadline has already passed, so the loop is skipped and only the deferred
    // deletes below are carried out.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        // A slice lasts about 10 ms, so the whole wait can run a little over ms.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Qt keeps back a deleteLater() that was called outside the running loop, so the nested loops
    // above may leave such objects alive; this destroys them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Serves events until done() holds or timeoutMs pass; a loaded machine may need longer than
// the timers' nominal times.
template <typename Pred> inline bool serveEventsUntil(Pred done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is asked before the first wait, so one that already holds costs no time.
    while (!done() && !deadline.hasExpired())
        serveEvents(10);
    // Asked once more, so that a condition met during the last slice still counts as success.
    return done();
}

// A context over QuarnW.ini and Browser.ini in the test's temporary folder, installed for the
// test; message boxes answer from the queue and record their texts.
template <typename Base = TempDirTest> class AppTestOn : public Base
{
protected:
    using Base::tempPath;
    void SetUp() override
    {
        Base::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.browserIni().rename(tempPath(QStringLiteral("Browser.ini")), true);
        ctx.programFolder = tempPath() + u'/';
        ctx.openDocument = [this](const QString &f) { opened << f; };
        ctx.showSettings = [this](QWidget *, int page) {
            settingsPages << page;
            return settingsClose;
        };
        // Installed only after files, folder and callbacks are set, so that whoever asks for the
        // instance finds it complete.
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        // A box for which a test has queued no answer gets OK instead of waiting for a user.
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        registerTestForms();
    }
    void TearDown() override
    {
        // The work window goes while its context is still installed. Deleting null does nothing,
        // so tests that never opened one pass through here too.
        delete frmQuarnWork;
        serveEvents(0);
        TfrmQuarnWork::UnregisterTaskForms();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        // ctx dies with the fixture, and the global pointer must not outlive it.
        TQuarnAppContext::setInstance(nullptr);
        Base::TearDown();
    }

    TQuarnAppContext ctx;
    QStringList opened;
    QList<int> settingsPages;
    // What the settings callback returns; a test sets it to true before the settings are opened.
    bool settingsClose = false;
};
using AppTest = AppTestOn<>;
