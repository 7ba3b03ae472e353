/*
 * Runs a part-file screen against folders and settings that last for one test. SetUp publishes the
 * context and points the settings at a parts folder, writePart can fill that folder, and open
 * builds the screen and waits for its list. The other helpers then find widgets by object name, so
 * they need open to have run first. Waiting is done by running the event loop, which lets timers
 * and queued events proceed.
 */
#pragma once
// A part-file screen over QuarnW.ini in the test's temporary folder, and part files written
// through the part-file class.

#include "FileMenteCom.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "TestHome.h"
#include "WorkStatusFixture.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// Writes a file with a single part, PrtCount matching the one record. The catalogue code is
// derived, so "A-1" gives "CAT-A-1", and both dates are fixed to keep results repeatable. A failed
// write is a fatal assertion, but it only leaves this function: the caller carries on unless it
// checks for the failure.
inline void writePart(const QString &path, const QString &sinaCD, char16_t kind = u'1', const QString &shortCode = {},
    const QString &erno = {})
{
    TVaskFILE f;
    f.Prop.PrtCount = 1;
    TVaskParts p;
    p.SinaCD = sinaCD;
    p.MirvTanCode = shortCode;
    p.CatalogCD = QStringLiteral("CAT-") + sinaCD;
    p.SinaNm = QStringLiteral("名称");
    p.ERNO = erno;
    p.Kind = kind;
    p.SaveDate = QStringLiteral("240102030405");
    p.Kousinday = QStringLiteral("250607080910");
    f.PartsRec << p;
    ASSERT_EQ(TQuarnQMF().WriteFileQMF(path, &f), 1);
}

// Keeps events running for about the given time. Each pass runs a local loop that a 5 ms timer
// ends, so the total can overrun slightly; with 0 the deadline has already expired and no events
// are handled.
inline void serve(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

class FileMenteTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ctx.quarnwIni().rename(tempPath(QStringLiteral("QuarnW.ini")), true);
        ctx.programFolder = tempPath() + u'/';
        ctx.openDocument = [this](const QString &f) { opened << f; };
        TQuarnAppContext::setInstance(&ctx);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        QDir(tempPath()).mkpath(QStringLiteral("parts"));
        QDir(tempPath()).mkpath(QStringLiteral("other"));
        partsDir = tempPath(QStringLiteral("parts"));
        otherDir = tempPath(QStringLiteral("other"));
        // Written here so that the setting is in place before open constructs the screen.
        ctx.quarnwIni().writeString(QStringLiteral("SETTING"), QStringLiteral("QmfPath"), partsDir);
    }
    void TearDown() override
    {
        // The screen goes first, while the work status and the context it ran with still exist.
        form.reset();
        status.reset();
        TfrmFileMenteComm::setFolderPicker({});
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnMessageDlg::clearShownTexts();
        TQuarnAppContext::setInstance(nullptr);
        TempDirTest::TearDown();
    }

    // The program's work status, online or in the settings' offline mode.
    void useWorkStatus(bool offlineMode)
    {
        // Created on the first call only; later calls keep the same object and just switch its
        // mode.
        if (!status)
            status = std::make_unique<TestWorkStatus>(tempPath(QStringLiteral("status")));
        status->setOfflineMode(offlineMode);
    }

    // Shows the screen and waits until its first folder is listed.
    void open(const QString &dir = {}, quint8 kind = 1)
    {
        form = std::make_unique<TfrmFileMenteComm>(nullptr, kind);
        if (!dir.isEmpty())
            form->setDefaultDir(dir);
        form->resize(900, 600);
        form->show();
        waitListed();
    }
    // Waits (at most 5 s) until the first folder is listed.
    void waitListed()
    {
        QDeadlineTimer deadline(5000);
        // An empty count label means not listed yet. Running out of time raises no failure here,
        // so a test has to check the list itself.
        while (!deadline.hasExpired() && control<QLabel>("lbPartsCount")->text().isEmpty())
            serve(10);
    }

    template <class T> T *control(const char *name)
    {
        T *c = form->findChild<T *>(QLatin1String(name));
        // This check does not stop the test and a null pointer is still returned, so helpers that
        // use the result at once need a name that exists.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QTreeWidget *list() { return control<QTreeWidget>("lvPartsList"); }
    void click(const char *name) { control<QPushButton>(name)->click(); }
    void selectRows(std::initializer_list<int> rows)
    {
        // Earlier selections are dropped first, so an empty list of rows just clears the
        // selection. Rows count from 0 and must exist.
        list()->clearSelection();
        for (int r : rows)
            list()->topLevelItem(r)->setSelected(true);
    }
    QStringList filesIn(const QString &dir) const
    {
        // Sorted by name, so a comparison does not depend on the order the file system gives.
        return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    TQuarnAppContext ctx;
    std::unique_ptr<TestWorkStatus> status;
    QStringList opened;
    QString partsDir, otherDir;
    std::unique_ptr<TfrmFileMenteComm> form;
};
