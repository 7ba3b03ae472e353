#pragma once
// The catalogue screens on a copy of the sample catalogue: the program folder is a temporary
// folder with the sample tables, the context works over a temporary QuarnW.ini and Browser.ini,
// message boxes answer OK and record their texts, documents that would open are recorded, and
// a stand-in part-design tab records the code it was opened with. A test registers the task
// forms it drives.

#include "CalcFixture.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"

#include <QCoreApplication>
#include <QWidget>

class TfrmVask : public TQuarnCustomForm
{
    Q_OBJECT
public:
    using TQuarnCustomForm::TQuarnCustomForm;
    QStringList args;
};

class CatalogScreenTest : public CalcFixture
{
protected:
    void SetUp() override
    {
        CalcFixture::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.browserIni().rename(tempPath(QStringLiteral("Browser.ini")), true);
        ctx.programFolder = tempPath() + u'/';
        ctx.openDocument = [this](const QString &f) { opened << f; };
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmVask"), [](TfrmQuarnWork *owner, const QStringList &args) {
            auto *form = new TfrmVask(owner);
            form->args = args;
            return form;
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
    static QStringList shownTexts()
    {
        QStringList out;
        for (const QString &t : TQuarnMessageDlg::shownTexts())
            out << shown(t);
        return out;
    }
    TfrmQuarnWork *work() { return TfrmQuarnWork::ShowWork(&mainWindow); }
    template <typename T> static T *child(QObject *form, const char *name)
    {
        return form->findChild<T *>(QLatin1String(name));
    }

    TQuarnAppContext ctx;
    QWidget mainWindow;
    QStringList opened;
};
