#pragma once
// The design page's message protocol. The page reaches the program by navigations carrying
// "$FLASH:" + a URL-encoded XML message (or numbered packets "$FLASH,n,c:" + a piece); the
// program reaches the page by running the page's script functions. TFlashData is a parsed
// message, TQStack the one-program-request-at-a-time guard of a design window, TVaskXML the
// bridge that runs the page functions and the program requests.
//
// Nothing here uses a widget: the page's browser is reached through a script runner that the
// hosting window hands over, and the log through a line sink.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "PartRecords.h"

enum class TXMLNodeKind
{
    tRequ,
    tResp,
    tUnknown
};
enum class TRequestType
{
    tVask,
    tDulm,
    tErr,
    tCFnc
};
enum class TEnvMode
{
    tLocal,
    tWeb
};
enum class TCheckMode
{
    tChkOnly,
    tDraw
};

class TFlashData
{
public:
    TFlashData();

    // Parses a text holding "$FLASH:" followed by the message XML; false (FFuncNo -1) when
    // the text holds no "$FLASH:". A malformed message returns true with FisOK false.
    bool isCommand(const QString &text);
    // The page-function number of a name from FunctionList.ini (read anew); sets
    // FRequestType.
    int LookupFuncNo(const QString &name);

    TEnvMode EnvMode() const { return FEnvMode; }
    // Writing it sets FEXE_PATH and FSelct_Parts_Dir.
    void setEnvMode(TEnvMode mode);
    // The folder whose "quarndb" holds the tables, and where the part shapes are: both
    // follow the mode; tests point them at a folder of their own.
    void setFolders(const QString &exePath, const QString &partsDir);

    // A top-level parameter by name; empty when missing.
    QString param(const QString &name) const;

    bool FisOK = false;
    TXMLNodeKind FXMLNodeKind = TXMLNodeKind::tRequ;
    QString FFuncname;
    int FTargetNo = 0;
    int FFuncNo = -1;
    TRequestType FRequestType = TRequestType::tErr;
    QStringList FParamList; // name=value
    QList<QStringList> FRowList; // one name=value list per row
    int FarrayCnt = 0;
    QString FResMes;
    QString FResPonseXML;
    QString FEXE_PATH; // with a trailing "/"
    QString FSelct_Parts_Dir; // with a trailing "/"

private:
    TEnvMode FEnvMode = TEnvMode::tLocal;
};

// At most one program request registered per design window; released by the response or
// when the timer runs out (30 s; tests shorten the interval).
class TQStack : public QObject
{
    Q_OBJECT
public:
    explicit TQStack(QObject *parent = nullptr);
    ~TQStack() override;

    bool StackSet(TFlashData *data);
    void ResetStack();

    bool isBusy() const { return FisBusy; }
    TFlashData *RequestData() const { return FRequestData; }
    void setInterval(int ms) { FWaiteTimer.setInterval(ms); }
    int interval() const { return FWaiteTimer.interval(); }
    // Serves events until the guard is free.
    void waitWhileBusy();

    QString FFuncName;

signals:
    void released();

private:
    TFlashData *FRequestData = nullptr;
    bool FisBusy = false;
    QTimer FWaiteTimer;
};

// What the window hands over for function 67: the design window's start values.
struct TVaskInitParam
{
    QString FCode;
    QString FParts;
    QString FPanel;
    QString FPos;
    bool querySinacd = false; // the query mode: the code is an order code
};

// The rule-check and drawing programs as function 52 and 53 use them; the design
// window supplies one over the drawing bridge, made with a copy of its drawing job.
class TVaskDrawingRunner
{
public:
    virtual ~TVaskDrawingRunner() = default;
    virtual int KeldCheckCode(const QString &code) = 0;
    virtual int KeldLumisk(const QString &code, const QString &catalogCode) = 0;
    virtual int KeldMakeDXF(const QString &code, const QString &catalogCode) = 0;
    virtual QString ResMessage() const = 0;
    virtual QString Sinacd() const = 0;
    virtual QString GetKeldPDFPath() = 0;
    virtual QString GetKeldDXFPath() = 0;
};

class TFlashXML
{
public:
    TFlashXML();
    virtual ~TFlashXML();

    TFlashData *RequestData() const { return FRequestData; }
    // Also logs the message.
    void setRequestData(TFlashData *data);
    int SplitCSVStr(const QString &text);

    using ScriptRunner = std::function<void(const QString &script)>;
    using LogSink = std::function<void(const QString &line)>;

    bool FCmdBusy = false;
    QStringList FDataList; // answer rows, comma texts of double-quoted fields
    QString FResponse;
    QString FRequest;
    QStringList FArgList;
    QString FResMes;
    TQStack *FQStack = nullptr;
    LogSink FMemo;
    ScriptRunner FWebBrowser;

protected:
    void log(const QString &line) const;
    TFlashData *FRequestData = nullptr;
};

class TVaskXML : public TFlashXML
{
public:
    TVaskXML();
    ~TVaskXML() override;

    // Runs text + ";" in the page.
    bool CallPageScript(const QString &text);
    // Runs the page function of the request and answers it.
    bool SendResponse();

    // Program requests: the page's answer arrives in *response (the window stores it there
    // and resets the guard). The result is the page's status, or -999 / -998 / -1.
    int VASK_FlashReset(QString &message, QString *response);
    int VASK_ForceCheckCode(QString &message, QString *response);
    int VASK_CodeInput(const QString &sinacd, const QString &catalogcd, QString *response, QString &message,
        const QString &position, const QString &stackpanel, const QString &inputparts, const QString &mode);
    int VASK_GetPartsInfo(TVaskParts &parts, int typeId, QString *response);

    // Answer builders.
    static QString MakeVaskResponse(
        const QString &fname, const QString &status, const QString &sinacd, const QString &message);
    bool MakeListResponse(const QString &status);
    bool MakeTypeInfoResponse(const QString &mirvcd, const QString &page, const QString &site, const QString &extra,
        const QString &sinaname, const QString &path, const QString &rtpage);
    static QString MakeB64FileResponse(const QString &status, const QString &message, const QString &b64file);
    static bool FileToBase64(const QString &path, QString &error, QString &text);

    // Page functions (true: FResponse holds the answer).
    bool VASK_ValidCheck(const QString &code);
    bool VASK_TValCheck(const QString &code);
    bool VASK_CheckCode(const QString &code);
    bool VASK_MakeDrawing(const QString &code, const QString &catalogCode);
    bool VASK_OwnerReset();
    bool VASK_GetTargetInfo(const QString &kind, const QString &seq, const QString &rodDefDir);
    bool VASK_GetTypeInfo(const QString &code);
    bool VASK_GetPattern(const char *table);
    bool VASK_GetMaterial(const QString &partsId, const QString &codeName);
    bool VASK_CallDULM(const QString &inputparts);
    bool VASK_GetInitParam();
    bool VASK_CalcWeight(const QString &code);
    bool VASK_GetHoleInfo(const QString &code);
    bool VASK_ConvDulmToStd(const QString &dulmCode);
    bool VASK_ConvStdToDulm(const QString &catalogCode, const QString &dulmCode);
    bool VASK_GetB64File(const QString &path);

    // Window objects and results.
    const TVaskInitParam *FVaskForm = nullptr;
    std::function<std::unique_ptr<TVaskDrawingRunner>()> FDrawingRunner;
    // Function 53's question; true = draw. Unset: draw without asking.
    std::function<bool(const QString &text, bool warning)> FAskDrawing;
    // Function 54: the drawing viewer's page is emptied.
    std::function<void()> FClearDrawingViewer;
    QString FProgramDir; // the program folder for function 72 (trailing "/"); empty: the running one's
    TCheckMode FCheckMode = TCheckMode::tChkOnly;
    int FCheckeRes = 0;
    QString FResultPDF;
    QString FSinacd;
    bool FDxf_Flg = false;
    QString FResultDXF;
    QString FType_Info;
    bool FisOrnix = false;
    bool FNocheck = false;
    QString FDulmParts;
    bool FisTokuchu = false;

private:
    int runProgramRequest(const QString &fname, const QList<QPair<QString, QString>> &args, const QString &script,
        QString &message, QString *response, const QString &okLine);
    bool sendNow();
    int RunDrawingPass(
        TVaskDrawingRunner &runner, const QString &code, const QString &catalogCode, bool secondPass, int firstResult);
    QString tablePath(const char *name) const;
    QString ruleCheckCode(const QString &code);
    QString exePath() const;
    QString partsDir() const;
    bool readSensor(const QStringList &master, const QString &seq);
    bool readMotor(const QStringList &master, const QString &seq);
    bool readCylinder(const QStringList &master, const QString &seq, int kind, const QString &rodDefDir);
};

// Runs "VASK_SetResult('0', answer)" in the bridge's page.
bool SendWebResponse(TFlashXML &bridge, const QString &xml);
