/*
 * Prepares a manager with known surroundings and gives the web tests their sample records, part
 * files and views of what was sent and logged. SetUp builds on the database fixture, then gives
 * the manager its memo, clock, user and order host before a test body runs. The tests pass records
 * to the manager and afterwards check m_records, the memo, the database or the files on disk.
 * TearDown undoes the message box answer before the base class cleans up.
 */
#include "WebManTest.h"

#include <OstrelInf.h>
#include <QuarnMessageDlg.h>
#include <Quarn_FileMan.h>

void WebManTest::SetUp()
{
    RemoteDbTest::SetUp();
    // The answer is set on the class, not on one dialog, so it holds for every box the test brings
    // up until TearDown takes it back.
    TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    TQuarnMessageDlg::clearShownTexts();
    m_man.setMemo(&m_memo);
    m_man.setClock(&RemoteDbTest::fixedNow);
    m_man.setUser({ QStringLiteral("10000001"), QStringLiteral("10000001"), QStringLiteral("100001"), 1520 });
    m_man.setOrderHost(QStringLiteral("web.example"));
}

void WebManTest::TearDown()
{
    TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
    RemoteDbTest::TearDown();
}

TVaskFILE WebManTest::record(const QString &sinaCD, const QString &catalogCD, const QString &path)
{
    TVaskFILE file;
    file.Prop.PrtCount = 1;
    file.Prop.Memo = path;
    TVaskParts part;
    part.SinaCD = sinaCD;
    part.CatalogCD = catalogCD;
    file.PartsRec.append(part);
    return file;
}

TOrderFILE WebManTest::order(const QString &sinaCD, int quantity)
{
    TOrderFILE o;
    o.UserInfo.CST_CD = 10000001;
    o.UserInfo.MC = QStringLiteral("01");
    o.UserInfo.TokuCD = QStringLiteral("100001");
    o.UserInfo.Company = QStringLiteral("株式会社見本機械");
    o.UserInfo.ChuName = QStringLiteral("見本 太郎");
    TOderParts part;
    part.SinaCD = sinaCD;
    part.Suryo = quantity;
    // The quotes in the order number must survive being written into an SQL statement; the
    // estimate test reads the value back unchanged.
    part.ChuNO = QStringLiteral("PO-'1'");
    o.PartsRec.append(part);
    return o;
}

QString WebManTest::writePartFile(const QString &name, const QString &sinaCD)
{
    const QString path = tempPath(name);
    TVaskFILE file = record(sinaCD, sinaCD);
    // A name and a quantity that record leaves unset, so that a test can tell whether an update
    // kept the rest of the file.
    file.PartsRec[0].SinaNm = QStringLiteral("保存済みの品名");
    file.PartsRec[0].Suryo = 7;
    TQuarnQMF().WriteFileQMF(path, &file);
    return path;
}

TVaskFILE WebManTest::readPartFile(const QString &path)
{
    TVaskFILE file;
    EXPECT_EQ(TQuarnQMF().ReadFileQMF(path, file), 1) << path.toStdString();
    return file;
}

QStringList WebManTest::statements() const
{
    QStringList all;
    // One record can hold several statements, as a batch is sent in one go, so this list can be
    // longer than m_records.
    for (const auto &r : m_records)
        all << r.statements;
    return all;
}

QStringList WebManTest::logTexts() const
{
    QStringList texts;
    for (const QString &line : m_memo.toPlainText().split(u'\n')) {
        // Cuts up to the first bracket only: "[26/01/20 10:30:00]after" gives "after". A line that
        // does not start with a stamp is kept whole.
        const qsizetype close = line.indexOf(u']');
        texts << (line.startsWith(u'[') && close > 0 ? line.mid(close + 1) : line);
    }
    return texts;
}

QStringList WebManTest::values(const QString &statement, const QString &column)
{
    runBatch({ statement });
    return columnValues(0, column);
}
