#pragma once
// The program's data module and work status over a temporary home and program folder (the
// sample installation's Browser.ini), against a fresh copy of the sample remote database.
// The reachability probe answers `online`; message boxes answer OK unless a test queues
// answers; documents and addresses the dialogs open are recorded in `opened`.

#include "TestHome.h"
#include <RemoteDbTest.h>

#include <MemIniFile.h>
#include <OstrelInf.h>
#include <QuarnMessageDlg.h>
#include <QuarnPaths.h>
#include <Quarn_Setting.h>
#include <RegistryStore.h>
#include <UnitCommDataM.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>

class MemberDialogTest : public RemoteDbTest
{
protected:
    void SetUp() override
    {
        RemoteDbTest::SetUp();
        useHomeBelow(tempPath());
        program = tempPath("program");
        QDir().mkpath(program + "/pdf");
        for (const char *name : { "Browser.ini", "TAMSEL.INI" })
            QFile::copy(QStringLiteral(QUARN_SAMPLE_DIR "/") + name, program + "/" + name);
        QuarnPaths::setProgramFolder(program);
        RegistryStore machine(program + "/registry.ini", false);
        machine.writeString(QuarnRegKey, "SYS_Version", "1.525");
        machine.writeString(QuarnRegKey, "EXE_Version", "2.10");
        machine.writeString(QuarnRegKey, "InstallPath", program);
        // A user folder that has been started before (migrated, profile converted).
        QuarnPaths::makeUserFolder();
        QFile ini(QuarnPaths::userFolder() + "QuarnW.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[SETTING]\r\nMOVE_DONE=1\r\n\r\n[USER_V2]\r\nUPDATE=20260101000000\r\n");
        ini.close();

        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        TQuarnMessageDlg::clearShownTexts();
        TWorkStatus::setOnlineProbe([this](const QUrl &, const QNetworkProxy &) { return online; });
        TStarter::setOpener([this](const QUrl &url) {
            opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            return true;
        });
        NewAuthMode = false;
        NewMasterMode = false;
        dm = std::make_unique<TCommDataM>();
        CommDataM = dm.get();
        // The data module pointed the client at the program's host: back to this test's copy.
        SqlSetHost(QStringLiteral("sqlite:") + tempPath(QStringLiteral("remote.sqlite")));
        TQuarnMessageDlg::clearShownTexts();
        m_records.clear();
    }
    void TearDown() override
    {
        CommDataM = nullptr;
        dm.reset();
        TWorkStatus::setOnlineProbe({});
        TStarter::setOpener({});
        QuarnPaths::setProgramFolder({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        RemoteDbTest::TearDown();
    }

    TWorkStatus &ws() { return *WorkStatus; }
    QString userFile(const QString &name) const { return QuarnPaths::userFolder() + name; }

    // A login of the order service without a customer code.
    void addUserWithoutCustomer()
    {
        runBatch({ "INSERT INTO MS_USER_MST VALUES ('KZJ', 'new-user', '10000009', '', '新規 六郎', '開発課', "
                   "'045-000-0000', '045-000-0001', 'rokuro@example.com')",
            "INSERT INTO MS_ACCOUNT_MST VALUES ('10000009', ZOX_ENCRYPT('new-pass'), 'KZJ')" });
    }

    // The registration rows, one map of column to value per row.
    QList<QHash<QString, QString>> registrations()
    {
        static const char *columns[] = { "CST_CD", "MEMBER_TYPE", "MC", "TOKUCD", "TOKUNAME", "BUSHONAME", "USERNAME",
            "TEL", "FAX", "EMAIL", "ANS_KENGEN", "ANS_Q1", "ANS_Q2", "ANS_Q3", "ANS_Q4", "ANS_Q5", "ANS_Q6", "ANS_Q7",
            "ANS_Q8", "ANS_Q9", "ANS_Q10", "ANS_Q11", "ANS_Q12", "ANS_TOKUCD", "TOUROKUDAY", "REGVER" };
        runBatch({ "SELECT * FROM QUARN_USERREG_TBL ORDER BY rowid" });
        QList<QHash<QString, QString>> rows;
        for (; !SqlIsEof(0); SqlMoveNext(0)) {
            QHash<QString, QString> row;
            for (const char *c : columns)
                row.insert(QLatin1String(c), SqlGetValueAsString(0, QLatin1String(c)));
            rows << row;
        }
        return rows;
    }

    // Runs `step` on the modal dialog named `name` once it is shown (a dialog that a button
    // or an entry point opens and waits for).
    static void onModal(const QString &name, std::function<void(QWidget *)> step)
    {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step, name] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == name) {
                timer->stop();
                timer->deleteLater();
                step(modal);
            }
        });
        timer->start(10);
    }

    template <class T = QAbstractButton> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    bool online = true;
    QString program;
    QStringList opened;
    std::unique_ptr<TCommDataM> dm;
};
