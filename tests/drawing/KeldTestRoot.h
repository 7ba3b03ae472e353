#pragma once
// A throw-away installation for the drawing tests: select-parts with KeldPrint, KeldCheck
// and the drawing scripts (copied, so that each program finds its own folder), and
// cadroot/bin with the CAD converter.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct KeldTestRoot
{
    // Builds the installation in folder (made when missing).
    explicit KeldTestRoot(const QString &folder);

    QString root; // with a trailing "/"
    QString programDir; // root + "select-parts/"
    QString userTmp; // a result folder like QuarnW's, root + "user/tmp"

    // Replaces one drawing script by the given PHP text.
    void replaceScript(const QString &name, const QByteArray &php) const;
    // Writes a job file in code page 932 from "KEY=value" lines (sections included).
    QString writeJob(const QString &name, const QStringList &lines) const;
    // A complete job for the code (TEMP_PATH = userTmp).
    QStringList jobLines(const QString &catalogCode) const;
};

// The text of a PDF through pdftotext ("" when it fails).
QString pdfText(const QString &pdfPath);

// Whether a process runs (a zombie waiting to be reaped does not count).
bool processAlive(long pid);

// Counts of the entities that the DXF reader finds in a file.
struct DxfCounts
{
    int lines = 0;
    int circles = 0;
    bool read = false;
};
DxfCounts readDxf(const QString &path);
