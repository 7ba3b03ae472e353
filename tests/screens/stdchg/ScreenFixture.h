#pragma once
// A copy of the sample catalogue as the program folder, a context over a temporary QuarnW.ini,
// message boxes that answer OK and record their texts, and stand-ins for the part-design and
// navigation-guide tabs of the work window.

#include "CalcFixture.h"
#include "CatalogScreens.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class TfrmVask : public TQuarnCustomForm
{
    Q_OBJECT
public:
    using TQuarnCustomForm::TQuarnCustomForm;
    QStringList args;
};

class TfrmQuarnGuide : public TQuarnCustomForm
{
    Q_OBJECT
public:
    explicit TfrmQuarnGuide(QWidget *parent = nullptr) : TQuarnCustomForm(parent)
    {
        for (const char *name : {"edtMirvCode", "edtPage"})
            (new QLineEdit(this))->setObjectName(QLatin1String(name));
        (new QPushButton(this))->setObjectName(QStringLiteral("sbtnRuiji"));
        (new QTimer(this))->setObjectName(QStringLiteral("Timer1"));
    }
    QString edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name))->text(); }
    QStringList calls;
    QStringList categories{QStringLiteral("1")};
public slots:
    void sbtnFindMirvClick() { calls << QStringLiteral("mirv:") + edit("edtMirvCode"); }
    void sbtnFindPageClick() { calls << QStringLiteral("page:") + edit("edtPage"); }
    bool SelectBunruiByCode(const QString &code)
    {
        calls << QStringLiteral("bunrui:") + code;
        return categories.contains(code);
    }
    void OnlineNavigate(const QString &path) { calls << QStringLiteral("online:") + path; }
};

class ScreenTest : public CalcFixture
{
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.browserIni().rename(tempPath(QStringLiteral("Browser.ini")), true);
        ctx.programFolder = tempPath() + u'/';
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        RegisterStdChgTaskForm();
        TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmVask"), [](TfrmQuarnWork *owner, const QStringList &args) {
            auto *form = new TfrmVask(owner);
            form->args = args;
            return form;
        });
        TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmQuarnGuide"), [](TfrmQuarnWork *owner, const QStringList &) {
            return new TfrmQuarnGuide(owner);
        });
    }
    void TearDown() override
    {
        delete frmQuarnWork;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmQuarnWork::UnregisterTaskForms();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnAppContext::setInstance(nullptr);
        CalcFixture::TearDown();
    }
    // A message as the box shows it (its lines joined by LF).
    static QString shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
    TfrmQuarnWork *work() { return TfrmQuarnWork::ShowWork(&mainWindow); }
    template <typename T> static T *child(QWidget *form, const char *name)
    {
        return form->findChild<T *>(QLatin1String(name));
    }

    TQuarnAppContext ctx;
    QWidget mainWindow;
};
