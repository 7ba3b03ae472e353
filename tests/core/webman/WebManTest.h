#pragma once
// A TZoxDBMan of the sample user zox-user on a fresh sample database, with the server's
// clock, a log memo, message boxes answered at once and part files in the test's folder.

#include <Quarn_WebMan.h>
#include <RemoteDbTest.h>

#include <QPlainTextEdit>

class WebManTest : public RemoteDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of one part with its order and catalogue code; path goes into Prop.Memo.
    static TVaskFILE record(const QString &sinaCD, const QString &catalogCD = {}, const QString &path = {});
    static TOrderFILE order(const QString &sinaCD, int quantity);
    // Writes a part file of one part with the code and returns its path.
    QString writePartFile(const QString &name, const QString &sinaCD);
    static TVaskFILE readPartFile(const QString &path);

    // Every statement sent since the test began, in order.
    QStringList statements() const;
    // The log lines without their time stamps.
    QStringList logTexts() const;
    // Rows of a table column: one statement's values of the column over every row.
    static QStringList values(const QString &statement, const QString &column);

    QPlainTextEdit m_memo;
    TZoxDBMan m_man;
};
