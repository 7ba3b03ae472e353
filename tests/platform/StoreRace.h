#pragma once
// Starts one racer program per argument list, waits until all are ready, lets them go at once
// and collects what each printed. A racer that fails or hangs fails the test.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline QStringList runRacers(const QList<QStringList> &argLists, const QString &goFile)
{
    QFile::remove(goFile);
    std::vector<std::unique_ptr<QProcess>> racers;
    for (const QStringList &args : argLists) {
        racers.push_back(std::make_unique<QProcess>());
        racers.back()->start(QStringLiteral(STORE_RACE_HELPER), args + QStringList { goFile });
    }
    for (auto &p : racers) {
        while (!p->canReadLine() && p->waitForReadyRead(10000)) { }
        EXPECT_EQ(p->readLine(), QByteArray("ready\n")) << p->readAllStandardError().toStdString();
    }
    QFile go(goFile);
    go.open(QIODevice::WriteOnly);
    go.close();
    QStringList out;
    for (auto &p : racers) {
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        out << QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
    }
    return out;
}
