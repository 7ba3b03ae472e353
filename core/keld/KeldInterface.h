#pragma once
// The bridge through which QuarnW makes drawing PDFs, DXFs and rule checks: it
// writes the job file "Print.Dat", starts KeldPrint or KeldCheck, waits for it while the
// user interface keeps running, and explains the exit code.

#include "PrintText.h"

#include "PartRecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One drawing job. Every text is code page 932, clipped to its capacity in bytes.
struct TUserPrintData
{
    int Index = 0; // the caller's index, not used by the bridge
    PrintText<2> Size;
    PrintText<4> Copies;
    int TimeOut = 0; // how long the bridge waits for the program, ms (under 5000: 60000)
    PrintText<1> Format;
    PrintText<128> Temp_Path;
    PrintText<3> DXFOUT;
    PrintText<128> Sinacd;
    PrintText<160> Sinaname;
    PrintText<80> User_sinanm;
    PrintText<74> User_sinacd;
    PrintText<30> Tokuname;
    PrintText<10> Draft;
    PrintText<10> Design;
    PrintText<10> Check;
    PrintText<5> Suryo;
    PrintText<4> Buban;
    PrintText<80> Zaisitu;
    PrintText<60> Netushori;
    PrintText<70> Menshori;
    PrintText<15> Ver;
    PrintText<200> Comment;
    PrintText<255> Catalogcd;
    PrintText<3> Dimflg;
    PrintText<3> Kikakuflg;
    PrintText<80> KetaOver;
    PrintText<8> Weight;
};

enum TKeldFormat
{
    tWakuAri = 0,
    tWakuNasi = 1
};

// The note printed instead of an order code that is too long to order.
extern const char *const KeldKetaOverNote;
// The order code's own text when it has at most 74 characters, else the note.
QString KeldKetaOverText(const QString &orderCode);

// Fills a drawing job's title block from a part (the caller starts from an empty job).
// regSysVer is the program's version times 1000 (the work status's REG_SysVer); a part
// without weight gets the weight of its catalogue code from the bridge's weight routine.
void PartsToPrintData(TUserPrintData &printData, const TVaskParts &parts, int regSysVer);
// The same with the running program's version from the work status.
void PartsToPrintData(TUserPrintData &printData, const TVaskParts &parts);

// The version text of a job: regSysVer / 1000 with two or three decimals ("1.23", "1.234").
QString KeldVersionText(int regSysVer);

class TKeldInterMan
{
public:
    // Results besides the exit codes of the programs.
    static constexpr int Refused = -99;
    static constexpr int Failed = -1;

    // programFolder: the folder of the QuarnW program; dataRoot: the user folder. Both
    // default to those of the running program.
    explicit TKeldInterMan(const QString &programFolder = {}, const QString &dataRoot = {});
    ~TKeldInterMan();
    TKeldInterMan(const TKeldInterMan &) = delete;
    TKeldInterMan &operator=(const TKeldInterMan &) = delete;

    void Init();

    int KeldLumisk(const QString &sSinacd, const QString &sCataloCD, TKeldFormat tMode);
    int KeldMakeDXF(const QString &sSinacd, const QString &sCataloCD, TKeldFormat tMode);
    int KeldCheckCode(const QString &sCode);
    int KeldMakeDrawing(const TUserPrintData &data);

    QString GetCodeToErrMes(int res);
    QString GetKeldPDFPath();
    QString GetKeldDXFPath();

    QString GetTmpPath() const;
    bool SetTmpPath(const QString &sPath);
    bool ChgKeldTempPath(const QString &sPath);
    bool ChgPrintDataPath(const QString &sPath);

    bool PrintPDF(const QString &sPath);
    void CloseAcrRd();
    void DispPDFtoWebBrowser(const QString &) { }

    QString ResMessage() const { return FResMessage; }
    QString Sinacd() const { return FSinacd; }
    TUserPrintData &PrintData() { return FPrintData; }
    void SetPrintData(const TUserPrintData &data) { FPrintData = data; }
    bool isERDraw() const { return FisERDraw; }
    void SetisERDraw(bool on) { FisERDraw = on; }
    QString KeldTemPath() const { return FKeldTemPath; }
    QObject *MainBrowser = nullptr; // set by callers, not used for drawing
    QObject *PdfBrowser = nullptr;

    // Where the job file is written (the job folder + "Print.Dat").
    QString printDataFile() const { return FPrintDataPath + QStringLiteral("Print.Dat"); }
    // The job file's bytes for the current job, as WritePrintData would write them.
    QByteArray PrintDataBytes() const;

    // The weight routine for jobs without a weight (catalogue code -> grams); without one
    // the common weight routine CalcWeightByCode answers.
    static void SetWeightRoutine(std::function<int(const QString &)> routine);
    static int WeightOfCode(const QString &catalogCode);
    // Whether a drawing or check program is running for any bridge of this program.
    static bool isBusy();

private:
    bool CheckPrintData();
    bool WritePrintData();
    int RunAndWait(const QString &program, const QStringList &args, int interval, int total);
    int RunJob(const char *program, const char *modeSwitch);
    int StartJob(bool drawing, const char *format);
    void DeleteResultFiles();
    QString ReadResultName(const char *key, const char *missingText);
    bool ChangeFolder(QString &folder, const QString &sPath);

    QString FRootPath, FExeRootPath, FPrintDataPath, FKeldTemPath;
    QString FResMessage;
    QString FSinacd;
    bool FDxf_Flg = false;
    TUserPrintData FPrintData;
    qint64 PI_dwProcessId = 0;
    bool FisERDraw = false;
};
