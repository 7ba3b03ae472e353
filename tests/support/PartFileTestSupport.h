#pragma once
// Record sets and file helpers shared by the part-file tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "InflationBomb.h"
#include "PartRecords.h"
#include "QuarnMessageDlg.h"
#include "TestHome.h"

// A temporary folder, and message boxes that record their texts and answer OK.
class PartFileTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
    }
    void TearDown() override
    {
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TempDirTest::TearDown();
    }
};

// The record set that golden_partfile.py writes from the layout tables.
TVaskFILE goldenRecordSet();

// A part file around a payload: the header and the payload compressed with zlib.
QByteArray partFileOf(const QByteArray &payload, quint16 version = 200);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

// What a piece of work costs the process, from the kernel's own counters: the growth of the
// peak resident memory (VmHWM, reset at start through /proc/self/clear_refs) and the bytes read
// from files.
class ResourceProbe
{
public:
    ResourceProbe();
    bool available() const { return m_available; }
    qint64 peakGrowth() const; // bytes
    qint64 bytesRead() const;

private:
    bool m_available = false;
    qint64 m_rss = 0;
    qint64 m_read = 0;
};
