#pragma once
// Writes the CAD script of the error sheet: TAB-separated commands, one per line (CR LF),
// in code page 932, that the CAD converter renders and saves as a PDF.

#include "PrintJob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The sheet texts, copied from the job.
struct PropertyR
{
    QString SINACD, TOKUNAME, CHUNO, BIKOU, MKSHUKKA, NETUSHORI, MENSHORI, MISNO, SURYO, ZAISITU, OKIBA, NOUKU, NOUKI,
        MISDAY, BARCODE, DETAIL, VER, CM, Spare, ErrorMessage, BarcodePath;
};

struct DrawPaper
{
    DrawPaper(double width, double height, const INIProperty &job);
    double width;
    double height;
    double margins[5] = { 30, 10, 20, 10, 15 };
    PropertyR texts;
};

class CadServerWrap
{
public:
    // Checks the disk space of workFolder (error 800 below 10 MB), names the script file in workFolder
    // and writes the header. root is the installation root with a trailing "/".
    // random(bound) gives a number from 0 to bound - 1 (for the file names).
    CadServerWrap(const QString &frameTemplate, double width, double height, const QString &root,
        const QString &workFolder, std::function<int(int)> random = {});

    void SetColor(const QString &name);
    void PutBitmap(const QString &path);
    void DrawSheet(const DrawPaper &paper);
    // Kind "PDF": the PDF commands with a fresh PDF name; then the end line. The script
    // is saved (error 999 when that fails). Returns the PDF path ("" for other kinds).
    QString SavePdf(const QString &kind);

    QString scriptPath() const { return m_scriptPath; }
    QByteArray scriptBytes() const { return m_script; }

    // "tmp%4d.tmp" style names with the blanks of the padded number removed.
    static QString numberedName(const char *pattern, int n);
    // Error 800 when less than 10 MB are free where the folder is (the sheet's folder).
    static void CheckDiskSpace(const QString &folder);
    // Whether the code belongs to a series whose drawings carry the centre-hole note.
    static bool hasCentreHoleNote(const QString &sinacd);

private:
    void line(const QStringList &fields);
    static QString colourNumber(const QString &name);

    QString m_root, m_work, m_converterFolder, m_templateFolder;
    QString m_scriptPath;
    double m_width, m_height;
    std::function<int(int)> m_random;
    QByteArray m_script;
};

// Runs the error sheet: script, converter, and the path the PDF will have.
class TPdftemp
{
public:
    // converter: the CAD converter program; empty means the installation's cadroot/bin/TRASKO
    // (found without regard to letter case).
    static QString make(
        const INIProperty &job, const QString &root, const QString &workFolder, const QString &converter = {});
};
