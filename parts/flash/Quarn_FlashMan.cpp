/*
 * Turns "$FLASH:" messages into request records, lets one program request at a time be open, and
 * carries calls and answers between the program and the page's script. A program request builds
 * its own TFlashData, takes the TQStack guard, runs the script and waits in a nested event loop;
 * the answer is then read from the caller's response string. ResetStack ends that wait, called
 * either when the page's response arrives or by the guard's timer. A page request goes the other
 * way: isCommand finds its function number, SendResponse picks the handler by it, and sendNow
 * hands FResponse to the page.
 */
#include "Quarn_FlashMan.h"

#include "CatalogFiles.h"
#include "MemIniFile.h"
#include "PartRecords.h"
#include "QuarnPaths.h"
#include "QuarnWebEngine.h"
#include "RuleTables.h"
#include "VaskXmlText.h"

#include "NestedWait.h"
#include <QDateTime>
#include <QDomDocument>

#include <QEventLoop>

#include <exception>

namespace {

const QString FlashMark = QStringLiteral("$FLASH:");
const QString DefaultErrorMessage = QStringLiteral("処理中にエラーが発生しました");

// An empty folder stays empty: adding the delimiter to it would turn an unset folder into the root
// "/".
QString withSlash(QString folder)
{
    folder = QuarnPaths::fromWindowsPath(folder);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Twelve digits in local time, two for each part from the year down to the seconds.
QString nowStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TFlashData

TFlashData::TFlashData() { setEnvMode(TEnvMode::tLocal); }

// Overwrites both folders, so setFolders has to come after it. Local mode derives them from the
// program folder; otherwise they come from the ini file, with the defaults given here for missing
// entries.
void TFlashData::setEnvMode(TEnvMode mode)
{
    FEnvMode = mode;
    const QString program = withSlash(CatalogFiles::programFolder());
    if (mode == TEnvMode::tLocal) {
        FEXE_PATH = program;
        FSelct_Parts_Dir = program + QStringLiteral("select-parts/");
        return;
    }
    MemIniFile ini(program + QStringLiteral("QUARN_CGI.ini"));
    FEXE_PATH = withSlash(ini.readString(QStringLiteral("SETTING"), QStringLiteral("EXE_PATH"),
        QStringLiteral("D:\\ftproot\\wwwroot\\html\\cgi-bin\\")));
    FSelct_Parts_Dir = withSlash(ini.readString(
        QStringLiteral("SETTING"), QStringLiteral("SELECT_PARTS_DIR"), QStringLiteral("..\\ornix\\select-parts\\")));
}

void TFlashData::setFolders(const QString &exePath, const QString &partsDir)
{
    FEXE_PATH = withSlash(exePath);
    FSelct_Parts_Dir = withSlash(partsDir);
}

// The "=" belongs to the search text, so asking for "sina" does not find "sinacd=X". The first
// match wins, and a value may itself contain "=". An absent parameter and an empty one both give
// an empty string. Names are case-sensitive, as tags are stored the way they were sent.
QString TFlashData::param(const QString &name) const
{
    const QString head = name + u'=';
    for (const QString &pair : FParamList)
        if (pair.startsWith(head))
            return pair.mid(head.size());
    return {};
}

// The number is looked up through FEXE_PATH, so the folders must be set before a message is
// parsed. Its range decides the request type: 53 gives tVask, 120 gives tCFnc, and a negative
// number or one above 149 gives tErr.
int TFlashData::LookupFuncNo(const QString &name)
{
    const int no = ReadFunctionNumber(name.toLower(), FEXE_PATH);
    if (no >= 0 && no <= 49)
        FRequestType = TRequestType::tDulm;
    else if (no >= 50 && no <= 99)
        FRequestType = TRequestType::tVask;
    else if (no >= 100 && no <= 149)
        FRequestType = TRequestType::tCFnc;
    else
        FRequestType = TRequestType::tErr;
    return no;
}

// True means only that the mark was found, even when the XML is damaged or the root is unknown;
// callers look at FXMLNodeKind, FisOK and FResMes for the rest. Parameters are appended to
// FParamList, so each message is parsed into a fresh object.
bool TFlashData::isCommand(const QString &text)
{
    FRowList.clear();
    const qsizetype at = text.indexOf(FlashMark);
    if (at < 0) {
        FFuncNo = -1;
        return false;
    }
    FResPonseXML.clear();
    const QString xml = text.mid(at + FlashMark.size());
    QDomDocument doc;
    QString error;
    if (!doc.setContent(xml, &error)) {
        FisOK = false;
        FResMes = error;
        return true;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() == QLatin1String("request"))
        FXMLNodeKind = TXMLNodeKind::tRequ;
    else if (root.tagName() == QLatin1String("response"))
        FXMLNodeKind = TXMLNodeKind::tResp;
    else {
        FXMLNodeKind = TXMLNodeKind::tUnknown;
        return true;
    }
    // Holds the XML of requests as well as responses; the channel copies it into the window's
    // response text, and setRequestData logs it.
    FResPonseXML = xml;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName().toLower();
        if (name == QLatin1String("fname")) {
            FFuncname = child.text().left(255);
            FFuncNo = LookupFuncNo(FFuncname);
        } else if (name == QLatin1String("data")) {
            // Each row becomes one list of "tag=value" entries, kept apart from the parameters
            // that param() searches.
            for (QDomElement row = child.firstChildElement(QStringLiteral("row")); !row.isNull();
                 row = row.nextSiblingElement(QStringLiteral("row"))) {
                QStringList fields;
                for (QDomElement f = row.firstChildElement(); !f.isNull(); f = f.nextSiblingElement())
                    fields << f.tagName() + u'=' + f.text();
                FRowList << fields;
            }
        } else {
            FParamList << child.tagName() + u'=' + child.text();
        }
    }
    // FisOK needs a function name and at least one data row. Requests built by runProgramRequest
    // carry plain elements only, so they end with FisOK false; that method goes by the page's
    // answer instead.
    FarrayCnt = int(FRowList.size());
    if (FFuncname.isEmpty()) {
        FisOK = false;
        FResMes = QStringLiteral("関数名がセットされていません");
    } else if (FarrayCnt > 0) {
        FisOK = true;
    } else {
        FisOK = false;
        FResMes = QStringLiteral("引数がありません");
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TQStack

TQStack::TQStack(QObject *parent)
    : QObject(parent)
{
    // Thirty seconds without an answer release the guard in the same way as a response does, so a
    // waiting caller gets on even if the page stays silent.
    FWaiteTimer.setInterval(30000);
    FWaiteTimer.setSingleShot(true);
    connect(&FWaiteTimer, &QTimer::timeout, this, &TQStack::ResetStack);
}

TQStack::~TQStack() { FWaiteTimer.stop(); }

// Keeps the bare pointer without owning it: the caller must keep data alive until the guard is
// released. It must not be null, since a set pointer is what marks the guard as taken for the next
// caller.
bool TQStack::StackSet(TFlashData *data)
{
    if (FRequestData)
        return false;
    FRequestData = data;
    FisBusy = true;
    FWaiteTimer.start();
    return true;
}

void TQStack::ResetStack()
{
    FWaiteTimer.stop();
    FFuncName.clear();
    FRequestData = nullptr;
    // The state is cleared before the signal goes out, so a slot that asks isBusy or takes the
    // guard finds it free. A reset while nothing is open, such as a response arriving after the
    // timeout, emits nothing.
    const bool was = FisBusy;
    FisBusy = false;
    if (was)
        emit released();
}

// Events keep being handled during the wait, including the page's navigation that brings the
// answer and the guard's timer; without them the wait could not end.
void TQStack::waitWhileBusy()
{
    if (!FisBusy)
        return;
    QEventLoop loop;
    connect(this, &TQStack::released, &loop, &QEventLoop::quit);
    NestedWait::Scope waiting;
    // Tested again because a release before exec has already sent its signal, and quit has no
    // effect on a loop that is not yet running: exec would then wait for a signal that is past.
    if (FisBusy)
        loop.exec();
}

// ---------------------------------------------------------------------------------------------
// TFlashXML

TFlashXML::TFlashXML() = default;
TFlashXML::~TFlashXML() = default;

void TFlashXML::log(const QString &line) const
{
    if (FMemo)
        FMemo(line);
}

// Null just clears the held request. The log mark follows the node kind, and other kinds are not
// logged.
void TFlashXML::setRequestData(TFlashData *data)
{
    FRequestData = data;
    if (!data)
        return;
    if (data->FXMLNodeKind == TXMLNodeKind::tRequ)
        log(QStringLiteral("←Req:") + data->FResPonseXML);
    else if (data->FXMLNodeKind == TXMLNodeKind::tResp)
        log(QStringLiteral("Res→:") + data->FResPonseXML);
}

// Blank text leaves the previous FArgList in place. Empty pieces are kept, so "a,,b" gives three
// entries, and only the outer ends are trimmed.
int TFlashXML::SplitCSVStr(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty())
        FArgList = t.split(u',');
    return 0;
}

// True means the script was handed to the browser without an exception, not that the page accepted
// the result. Empty XML is refused without setting FResMes.
bool SendWebResponse(TFlashXML &bridge, const QString &xml)
{
    if (xml.isEmpty())
        return false;
    if (!bridge.FWebBrowser) {
        bridge.FResMes = QStringLiteral("ブラウザが準備できていません");
        return false;
    }
    try {
        const QString call = QuarnWebEngine::jsCall(QStringLiteral("VASK_SetResult"), { QStringLiteral("0"), xml });
        bridge.FWebBrowser(call + u';');
        if (bridge.FMemo)
            bridge.FMemo(QStringLiteral("Res→") + call);
        return true;
    } catch (const std::exception &e) {
        bridge.FResMes = QString::fromUtf8(e.what());
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// TVaskXML: protocol

TVaskXML::TVaskXML() = default;
TVaskXML::~TVaskXML() = default;

bool TVaskXML::CallPageScript(const QString &text)
{
    if (!FWebBrowser) {
        FResMes = QStringLiteral("ブラウザが準備できていません");
        return false;
    }
    try {
        FWebBrowser(text + u';');
        log(QStringLiteral("Req→") + text);
        return true;
    } catch (const std::exception &e) {
        FResMes = QString::fromUtf8(e.what());
        return false;
    }
}

// Returns the page's status, -998 when the status is not an integer, or -999 when the guard is
// taken or no matching answer came. The response string must be the one the channel stores
// responses in, or the answer is never seen here. The message keeps the default error text unless
// the page sends its own.
int TVaskXML::runProgramRequest(const QString &fname, const QList<QPair<QString, QString>> &args, const QString &script,
    QString &message, QString *response, const QString &okLine)
{
    message = DefaultErrorMessage;
    QList<QPair<QString, QString>> elements { { QStringLiteral("fname"), fname } };
    elements += args;
    auto data = std::make_unique<TFlashData>();
    data->isCommand(FlashMark + MakeXmlDocument(QStringLiteral("request"), elements));
    if (!FQStack || !FQStack->StackSet(data.get()))
        return -999;
    // Emptied before the script runs, so that after a timeout an older answer cannot pass for this
    // one.
    if (response)
        response->clear();
    CallPageScript(script);
    FQStack->waitWhileBusy();

    int result = -999;
    QDomDocument doc;
    if (!response || !doc.setContent(*response))
        return result;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("response"))
        return result;
    // The name must be that of this request; an answer to another function counts as none.
    const QDomElement name = root.firstChildElement(QStringLiteral("fname"));
    if (name.isNull() || name.text() != fname)
        return result;
    const QDomElement status = root.firstChildElement(QStringLiteral("status"));
    if (status.isNull())
        return result;
    bool ok = false;
    result = status.text().trimmed().toInt(&ok);
    if (!ok)
        result = -998;
    const QDomElement text = root.firstChildElement(QStringLiteral("message"));
    // Without a message element the status still goes back, but with the default text and no
    // okLine in the log.
    if (text.isNull())
        return result;
    // The page's message goes out with the page's status: a message alone is no success.
    message = text.text();
    if (result == 0 && !okLine.isEmpty())
        log(okLine);
    return result;
}

int TVaskXML::VASK_FlashReset(QString &message, QString *response)
{
    return runProgramRequest(
        QStringLiteral("VASK_FlashReset"), {}, QStringLiteral("VASK_FlashReset()"), message, response, {});
}

int TVaskXML::VASK_ForceCheckCode(QString &message, QString *response)
{
    return runProgramRequest(QStringLiteral("VASK_ForceCheckCode"), {}, QStringLiteral("VASK_ForceCheckCode()"),
        message, response, QStringLiteral("VASK_ForceCheckCode OK"));
}

int TVaskXML::VASK_CodeInput(const QString &sinacd, const QString &catalogcd, QString *response, QString &message,
    const QString &position, const QString &stackpanel, const QString &inputparts, const QString &mode)
{
    // Names and values are paired by index, and the script call passes the values in this same
    // order, which differs from the order of the C++ parameters. A change to one list needs the
    // same change in the other.
    const QStringList values { sinacd, catalogcd, mode, inputparts, stackpanel, position };
    const QStringList names { QStringLiteral("sinacd"), QStringLiteral("catalogcd"), QStringLiteral("mode"),
        QStringLiteral("inputparts"), QStringLiteral("stackpanel"), QStringLiteral("position") };
    QList<QPair<QString, QString>> args;
    for (int i = 0; i < names.size(); ++i)
        args << qMakePair(names[i], values[i]);
    return runProgramRequest(QStringLiteral("VASK_CodeInput"), args,
        QuarnWebEngine::jsCall(QStringLiteral("VASK_CodeInput"), values), message, response,
        QStringLiteral("VASK_SendRequest OK"));
}

// Returns 0 when the part was filled, else -1. Fields are written as their elements are found, so
// an answer that lacks "page", for instance, returns -1 with the codes and the name already
// replaced; on -1 the caller should not use the record as a whole.
int TVaskXML::VASK_GetPartsInfo(TVaskParts &parts, int typeId, QString *response)
{
    if (!FQStack || FQStack->isBusy())
        return -1;
    const QString fname = QStringLiteral("VASK_GetPartsInfo");
    auto data = std::make_unique<TFlashData>();
    data->isCommand(FlashMark
        + MakeXmlDocument(QStringLiteral("request"),
            { { QStringLiteral("fname"), fname }, { QStringLiteral("typeid"), QString::number(typeId) } }));
    if (!FQStack->StackSet(data.get()))
        return -1;
    if (response)
        response->clear();
    CallPageScript(fname + u'(' + QString::number(typeId) + u')');
    FQStack->waitWhileBusy();

    QDomDocument doc;
    if (!response || !doc.setContent(*response))
        return -1;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("response"))
        return -1;
    QString value;
    // Leaves value untouched when the element is absent, so value is to be used only after a true
    // result.
    auto take = [&](const char *name) {
        const QDomElement e = root.firstChildElement(QString::fromLatin1(name));
        if (e.isNull())
            return false;
        value = e.text();
        return true;
    };
    auto firstChar = [&]() { return value.isEmpty() ? char16_t(0) : value.at(0).unicode(); };
    if (!take("fname") || value != fname)
        return -1;
    // An answer that reports an error carries no part: the record keeps what it had.
    if (take("status") && !value.trimmed().isEmpty() && value.trimmed() != QLatin1String("0"))
        return -1;
    if (!take("mode"))
        return -1;
    parts.Mode = firstChar();
    if (!take("mirvcode"))
        return -1;
    parts.MirvCode = value;
    if (!take("sinacd"))
        return -1;
    parts.SinaCD = value;
    if (!take("catalogcd"))
        return -1;
    // The prefix decides where the code goes. With catalogcd "MIRV-12" and sinacd "X", QuarnCD
    // becomes "MIRV-12", CatalogCD "X" and Mode '1'; any other code goes to CatalogCD with Mode
    // '0'. This relies on SinaCD having been stored just before, and it replaces the Mode taken
    // from the answer.
    if (value.startsWith(QLatin1String("MIRV-")) || value.startsWith(QLatin1String("DULM-"))) {
        parts.QuarnCD = value;
        parts.CatalogCD = parts.SinaCD.toString();
        parts.Mode = u'1';
    } else {
        parts.CatalogCD = value;
        parts.Mode = u'0';
    }
    if (!take("partsname"))
        return -1;
    parts.SinaNm = value;
    if (!take("page"))
        return -1;
    parts.Page = value;
    if (!take("checkstatus"))
        return -1;
    parts.Kind = firstChar();
    if (!take("inputparts"))
        return -1;
    parts.InputParts = value;
    if (!take("stackpanel"))
        return -1;
    parts.StackPanel = value;
    if (!take("position"))
        return -1;
    parts.Position = value;
    const QString now = nowStamp();
    // The first save date is kept once set, while Kousinday is renewed on every successful read of
    // the date fields.
    if (parts.SaveDate.toString().isEmpty())
        parts.SaveDate = now;
    parts.Kousinday = now;
    int weight = 0;
    // Weight is optional: an absent element or text that is not an integer, such as "1.5", gives 0
    // and does not fail the request.
    if (take("weight")) {
        bool ok = false;
        weight = value.trimmed().toInt(&ok);
        if (!ok)
            weight = 0;
    }
    parts.Weight = weight;
    return 0;
}

bool TVaskXML::sendNow()
{
    if (!FRequestData)
        return false;
    return SendWebResponse(*this, FResponse);
}

// True when the handler succeeded and its answer was either sent or, in the cases below the
// switch, left unsent. In local mode without a browser it stops before any handler runs.
bool TVaskXML::SendResponse()
{
    if (!FRequestData)
        return false;
    if (FRequestData->EnvMode() == TEnvMode::tLocal && !FWebBrowser)
        return false;
    // An open program request is finished first, so the page does not receive this answer in the
    // middle of it.
    if (FQStack)
        FQStack->waitWhileBusy();
    const TFlashData &r = *FRequestData;
    auto p = [&r](const char *name) { return r.param(QString::fromLatin1(name)); };
    bool ok = false;
    try {
        // LookupFuncNo gives tVask to all of 50 to 99, but numbers without a case here, such as
        // 56, end with false and no answer.
        switch (r.FFuncNo) {
        case 50:
            ok = VASK_ValidCheck(p("sinacd"));
            break;
        case 51:
            ok = VASK_TValCheck(p("sinacd"));
            break;
        case 52:
            ok = VASK_CheckCode(p("sinacd"));
            break;
        case 53:
            ok = VASK_MakeDrawing(p("sinacd"), p("sinacd"));
            break;
        case 54:
            ok = VASK_OwnerReset();
            break;
        case 55:
            ok = VASK_GetTargetInfo(p("kind"), p("seq"), p("rod_def_dir"));
            break;
        case 60:
            ok = VASK_GetTypeInfo(p("mirvcd"));
            break;
        case 61:
            ok = VASK_GetPattern(MountPattern::Motor);
            break;
        case 62:
            ok = VASK_GetPattern(MountPattern::CenterCyl);
            break;
        case 63:
            ok = VASK_GetPattern(MountPattern::TanmenCyl);
            break;
        case 64:
            ok = VASK_GetMaterial(p("partsid"), p("codename"));
            break;
        case 65:
            ok = VASK_GetPattern(MountPattern::Sensor);
            break;
        case 66:
            ok = VASK_CallDULM(p("inputparts"));
            break;
        case 67:
            ok = VASK_GetInitParam();
            break;
        case 68:
            ok = VASK_CalcWeight(p("sinacd"));
            break;
        case 69:
            ok = VASK_GetHoleInfo(p("sinacd"));
            break;
        case 70:
            ok = VASK_ConvDulmToStd(p("dulmcode"));
            break;
        case 71:
            ok = VASK_ConvStdToDulm(p("catalogcd"), p("dulmcode"));
            break;
        case 72:
            ok = VASK_GetB64File(p("filepath"));
            break;
        default:
            return false;
        }
    } catch (const std::exception &e) {
        // A table row lacking fields ends the request; the window shows the reason.
        FResMes = QString::fromUtf8(e.what());
        return false;
    }
    if (!ok)
        return false;
    // Web mode, function 53 and a set FDxf_Flg count as done without sendNow; for the others the
    // result is whether the browser took the answer.
    if (r.EnvMode() == TEnvMode::tWeb || r.FFuncNo == 53 || FDxf_Flg)
        return true;
    return sendNow();
}
