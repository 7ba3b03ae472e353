#pragma once
// The special-order screens against a fresh sample remote database: a work status whose stored
// login is the sample customer's, a program context whose starters record what they were asked
// to open, and helpers that answer the modal dialogs the way a user does.

#include <OstrelInf.h>
#include <RemoteDbTest.h>
#include <WorkStatusFixture.h>

#include "MitumoriTexts.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "Quarn_FileMan.h"
#include "SheetPreview.h"
#include "UnitCommDataM.h"
#include "UnitKikakugaiList.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Keeps events flowing for about ms milliseconds through short event loops that quit after 5 ms,
// so it waits without spinning. With 0 the deadline has already expired and no events are handled.
inline void serve(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Runs handler on the next modal dialog of type T once it is shown.
template <class T> void whenModal(std::function<void(T *)> handler)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, handler] {
        // Other modal windows are passed over, and polling goes on until one of type T is active
        // and visible.
        if (auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget()); dlg && dlg->isVisible()) {
            // Stopped before the handler runs: the handler may run event loops of its own, in
            // which another tick would call it a second time.
            poll->stop();
            // Deferred deletion keeps the timer, and with it the running lambda and its captured
            // handler, alive until the call returns.
            poll->deleteLater();
            handler(dlg);
        }
    });
    poll->start();
}

class KikakugaiFixture : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.programFolder = tempPath(QStringLiteral("program")) + u'/';
        QDir().mkpath(ctx.programFolder);
        ctx.openDocument = [this](const QString &f) { opened << f; };
        ctx.runProgram = [this](const QString &program, const QStringList &args) {
            started << (QStringList { program } + args);
            return true;
        };
        TQuarnAppContext::setInstance(&ctx);
        SetDrawingViewer([this](const QString &, const QString &pdf) { viewed << pdf; });
        SheetPreview::setPreviewer([this](const QString &, const QString &pdf) { viewed << pdf; });
        host = std::make_unique<FakeHost>(tempPath(QStringLiteral("status")));
        host->machineWriter.writeString(QuarnRegKey, QStringLiteral("SYS_Version"), QStringLiteral("1.52"));
        host->onlineCheck = false;
        host->ini.writeString(QStringLiteral("USER_V2"), QStringLiteral("UPDATE"), QStringLiteral("20260101000000"));
        host->ini.updateFile();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        status = std::make_unique<TWorkStatus>(*host);
        status->ReadReg();
        // The login is set after ReadReg, so nothing that call loads can replace it.
        status->NowUserInfo.LOGINID = QStringLiteral("zox-user");
        status->NowUserInfo.PW = QStringLiteral("zox-pass");
        status->NowUserInfo.TantouNM = QStringLiteral("見本 太郎");
        // Only a borrowed pointer; status keeps the ownership, and TearDown clears the global
        // before it frees the object.
        WorkStatus = status.get();
        NewAuthMode = false;
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        // Drops messages raised during the set-up, so that tests can require an empty record.
        TQuarnMessageDlg::clearShownTexts();
        partsDir = tempPath(QStringLiteral("parts"));
        QDir().mkpath(partsDir);
    }
    void TearDown() override
    {
        // Destroying the list writes its column layout to the context's settings, so it must go
        // while the context and work status are still installed.
        list.reset();
        // The seams are static and may hold lambdas that refer to locals of a finished test.
        TfrmKikakugaiList::setInputSeam({});
        TfrmKikakugaiList::setOpenFileSeam({});
        TQuarnRWFile::setFileDialog({});
        SetDrawingViewer({});
        SheetPreview::setPreviewer({});
        WorkStatus = nullptr;
        status.reset();
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnAppContext::setInstance(nullptr);
        RemoteDbTest::TearDown();
    }

    // The list shown, logged in and filled by its first search.
    void openList(bool admin = false)
    {
        // The mode must be set before the form is built, because the constructor already uses it,
        // for instance for the window title.
        status->setIsAdmin(admin);
        list = std::make_unique<TfrmKikakugaiList>();
        list->resize(1400, 700);
        list->show();
        // Login and first search finish while events are served; up to 15 seconds are allowed
        // before the check below fails.
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && !list->lblResult->text().contains(QStringLiteral("件が一致しました")))
            serve(20);
        ASSERT_TRUE(list->lblResult->text().contains(QStringLiteral("件が一致しました")))
            << list->lblResult->text().toStdString() << " " << TQuarnMessageDlg::shownTexts().join('|').toStdString();
    }
    // Selects the row of a request; false when the list has none.
    bool select(const QString &ukeNo)
    {
        for (int i = 0; i < list->lvERList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->lvERList->topLevelItem(i);
            if (list->RowSubItem(i, ERRow::UkeNo) == ukeNo) {
                // Clearing first leaves exactly one row selected, whatever was selected before.
                list->lvERList->clearSelection();
                item->setSelected(true);
                list->lvERList->setCurrentItem(item);
                return true;
            }
        }
        return false;
    }
    // Sorted by number, so comparisons tell which requests are listed but not in what order.
    QStringList listedRequests() const
    {
        QStringList s;
        for (int i = 0; i < list->RowCount(); ++i)
            s << list->RowSubItem(i, ERRow::UkeNo);
        s.sort();
        return s;
    }
    static QByteArray blob(const QString &statement, const QString &column)
    {
        runBatch({ statement });
        QByteArray bytes;
        SqlGetValueAsBinary(0, column, bytes);
        return bytes;
    }
    // Writes a picture for people to look at; a failed save does not fail the test. The folder
    // macro must be a string literal, since it is joined with others at compile time.
    static void saveShot(QWidget *w, const QString &name)
    {
        QDir().mkpath(QStringLiteral(QUARN_ARTEFACT_DIR));
        w->grab().save(QStringLiteral(QUARN_ARTEFACT_DIR "/") + name);
    }

    // Members are destroyed in reverse order, so the context outlives the list and the host
    // outlives the status built on it.
    TQuarnAppContext ctx;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TWorkStatus> status;
    std::unique_ptr<TfrmKikakugaiList> list;
    QStringList opened, viewed;
    QList<QStringList> started;
    QString partsDir;
};
