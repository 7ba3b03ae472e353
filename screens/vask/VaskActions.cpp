// The drawing, DXF, price, order and service actions of the part-design window.
#include "UnitVask.h"
#include "VaskAsk.h"
#include "VaskServices.h"

#include "CommFunction.h"
#include "Cp932.h"
#include "ErrorReport.h"
#include "KeldInterface.h"
#include "LumiskCalls.h"
#include "MemIniFile.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"
#include "Quarn_CalcMan.h"
#include "Quarn_FileMan.h"
#include "Quarn_WebMan.h"
#include "UnitCatalogSQService.h"
#include "UnitDispDraw.h"
#include "VaskXmlText.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QDateTime>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

// These hooks are shared by all windows of this class. They stay empty until the program sets
// them, and a call through an empty std::function throws, so their users test them first.
std::function<void(const QString &, const QStringList &, bool)> g_priceCalc;
std::function<void(const QString &)> g_ornix;
std::function<QString(const QString &, const QString &)> g_input;

// An installed hook replaces the Qt dialog completely. QInputDialog::getText returns an empty
// string on cancel, so callers treat a cancelled box and an empty entry alike.
QString inputText(QWidget *owner, const QString &title, const QString &prompt)
{
    if (g_input)
        return g_input(title, prompt);
    return QInputDialog::getText(owner, title, prompt);
}

// Ends an action early; caught by the action itself.
struct ActionEnd
{
};

} // namespace

void TfrmVask::setPriceCalcHook(std::function<void(const QString &, const QStringList &, bool)> hook)
{
    g_priceCalc = std::move(hook);
}

void TfrmVask::setOrnixHook(std::function<void(const QString &)> hook) { g_ornix = std::move(hook); }

void TfrmVask::setInputHook(std::function<QString(const QString &, const QString &)> hook)
{
    g_input = std::move(hook);
}

// Works on a copy of the part and stores it in FVaskParts as the last step of the try block. When
// the action ends early or throws, this method has not yet written its code changes and title
// texts back to the window's part.
void TfrmVask::btnPrintClick()
{
    // The whole window is disabled, not just the output buttons, because the action waits and asks
    // questions midway. Both states are restored after the catch blocks, which the early end and
    // the error path also reach.
    setEnabled(false);
    TQuarnWaitingGuard busy(this);
    EnableOutputButtons(false);
    try {
        TVaskParts record = FVaskParts;
        // Stops when the page has answered and reports the design as unchecked. A non-zero result
        // from askPage does not stop the action; the drawing then goes on with the record as it
        // stands.
        if (askPage(record, 2) == 0 && record.Kind == u'0') {
            ShowWarnMsg(QStringLiteral(
                "現在「未チェック」状態となっています。先に[チェック実行]ボタンをクリックしてください。"));
            throw ActionEnd {};
        }
        // A MirvTanCode belongs to the part as it was saved. If the saved part is A-10 with M1 and
        // the design is now A-12, M1 is dropped from field and record and CatalogCD becomes A-12.
        // If the design is still A-10, M1 is carried over and CatalogCD is A-10.
        if (!FVaskParts_Org.MirvTanCode.isEmpty()) {
            if (record.SinaCD != FVaskParts_Org.SinaCD) {
                edtMirvTanCode->clear();
                record.MirvTanCode.clear();
                record.CatalogCD = record.SinaCD.toString();
            } else {
                record.MirvTanCode = FVaskParts_Org.MirvTanCode;
                record.CatalogCD = FVaskParts_Org.SinaCD.toString();
            }
        }
        // Codes of 75 characters or more are drawn with the full code as catalog code; 74 still
        // passes. This matters for parts saved without a MirvTanCode, as both branches above
        // already set CatalogCD to the current SinaCD.
        if (record.SinaCD.toString().size() > 74)
            record.CatalogCD = record.SinaCD.toString();
        // The title fields must be in the record before PartsToPrintData turns it into the drawing
        // job, or the drawing would lack what the user typed.
        ReadTitleBlock(record);
        WaitCursor wait;
        TKeldInterMan keld;
        // Fills the job held by keld itself. The codes are then read back from that job, so the
        // drawing call and the viewer title use the values as the job holds them.
        PartsToPrintData(keld.PrintData(), record, VaskServices::regSysVer());
        const QString sinacd = keld.PrintData().Sinacd.text();
        const int res = keld.KeldLumisk(sinacd, keld.PrintData().Catalogcd.text(), tWakuAri);
        // A zero result shows the drawing without a question. Otherwise the user decides, with
        // Cancel preselected, and any answer but Yes skips the display.
        bool show = true;
        if (res != 0)
            show = ask(this,
                       QStringLiteral("パラメーターの値に問題があります。\r\n内容：") + keld.ResMessage()
                           + QStringLiteral("\r\n") + QStringLiteral("\r\n")
                           + QStringLiteral("強制的に図面を作成しますか？") + QStringLiteral("\r\n")
                           + QStringLiteral("（図面が表示されない場合があります）"),
                       cmtWarning, cmbCancel, { cmbYes, cmbCancel })
                == cmrYes;
        if (show) {
            const QString pdf = keld.GetKeldPDFPath();
            // With the external viewer setting on, the PDF is handed over at once; the shared
            // drawing window is neither made nor touched.
            if (VaskServices::openPdfViewer()) {
                VaskServices::openDrawingPdf(pdf);
            } else {
                TfrmDispDraw *viewer = drawingViewer();
                if (viewer->isMinimized())
                    viewer->showNormal();
                viewer->show();
                viewer->setSinacd(sinacd);
                WaitMsec(1000);
                // The viewer may have been closed during the wait, so the global pointer is tested
                // again here and the local one is no longer used.
                if (frmDispDraw)
                    frmDispDraw->FindAddress(pdf);
            }
        }
        // Also reached when the user declined to show the drawing: the adjusted codes and title
        // texts are kept either way.
        FVaskParts = record;
    } catch (const ActionEnd &) {
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    EnableOutputButtons(true);
    setEnabled(true);
}

// Produces the DXF by giving the bridge a drawing request of its own, in the form the page would
// send. The page's answer goes straight into FVaskParts, so the window's part is refreshed even if
// the action then stops at a check.
void TfrmVask::btnDXFClick()
{
    closeDrawingViewer();
    EnableOutputButtons(false);
    TQuarnWaitingGuard busy(this);
    // Left empty at first so that the question about non-standard parts appears with the normal
    // cursor. Once set, it lasts until the method returns.
    std::optional<WaitCursor> wait;
    try {
        std::unique_ptr<TVaskXML> bridge = makeBridge();
        if (bridge->VASK_GetPartsInfo(FVaskParts, 3, &FResPonseXML) != 0) {
            ShowErrMsg(QStringLiteral("設計情報の取得に失敗しました"));
            throw ActionEnd {};
        }
        if (FVaskParts.Kind == u'0') {
            ShowWarnMsg(QStringLiteral("DXF出力の前に、「チェック実行」ボタンをクリックしてください"));
            throw ActionEnd {};
        }
        // Kind '2' can still be exported, but only after a Yes, because some shapes give no DXF.
        // Kind '0' has already ended the action above.
        if (FVaskParts.Kind == u'2'
            && ask(this,
                   QStringLiteral("設計中の商品は、現在「規格外」となっています。\r\n形状によってはDXFが作成できない場"
                                  "合があります。DXF出力しますか？"),
                   cmtWarning, cmbCancel, { cmbYes, cmbCancel })
                != cmrYes)
            throw ActionEnd {};
        wait.emplace();
        TUserPrintData job;
        FillPrintData(job);
        // The job is captured by value, so the factory does not depend on the local variable, and
        // each call makes a new runner from the same title data.
        bridge->FDrawingRunner = [job] { return makeDrawingRunner(job); };
        // The request is built with escaped elements: a code may hold any character.
        const QString request = QStringLiteral("$FLASH:<request>")
            + MakeXmlElement(QStringLiteral("fname"), QStringLiteral("VASK_MakeDrawing"))
            + MakeXmlElement(QStringLiteral("sinacd"), FVaskParts.SinaCD.toString()) + QStringLiteral("</request>");
        TFlashData data;
        data.isCommand(request);
        // The bridge receives a pointer to the local data, which therefore has to stay alive while
        // SendResponse works. The DXF flag must likewise be set before that call.
        bridge->setRequestData(&data);
        bridge->FDxf_Flg = true;
        if (bridge->SendResponse()) {
            EnableOutputButtons(true);
            // A successful response is not enough: an empty result is reported as a failure too,
            // with the bridge's message. For SinaCD A-10 the file name passed on is A-10.dxf.
            if (!bridge->FResultDXF.isEmpty()) {
                TQuarnDXF dxf;
                dxf.SaveDxfFile(bridge->FResultDXF, FVaskParts.SinaCD.toString() + QStringLiteral(".dxf"));
            } else {
                ShowErrMsg(QStringLiteral("DXFを作成できませんでした。\r\n") + bridge->FResMes);
            }
        } else {
            ShowErrMsg(QStringLiteral("DXFを作成できませんでした。\r\n") + bridge->FResMes);
        }
    } catch (const ActionEnd &) {
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    EnableOutputButtons(true);
}

// Refreshes FVaskParts from the page, turns away unchecked ('0') and non-standard ('2') designs,
// and leaves the calculation to KakakuSho. The log is cleared first, so it holds the steps of one
// run.
void TfrmVask::btnCalcPriceClick()
{
    memLog->clear();
    EnableOutputButtons(false);
    WaitCursor wait;
    AddWebLog(QStringLiteral("btnCalcPriceClick:オンラインチェック開始"));
    TQuarnWaitingGuard busy(this);
    try {
        // Loads the control page into the calculation browser and gives it a second before the
        // page is queried. Being offline does not end the action here; KakakuSho tests the
        // connection again and tells the user.
        if (VaskServices::isOnline() && !VaskServices::controlPageUrl().isEmpty()) {
            AddWebLog(QStringLiteral("btnCalcPriceClick:Navigate:ＵＲＬコール"));
            CalcBrowser->navigate(VaskServices::controlPageUrl());
            WaitMsec(1000);
        }
        AddWebLog(QStringLiteral("btnCalcPriceClick:オンラインチェック終了"));
        AddWebLog(QStringLiteral("btnCalcPriceClick:VASK_GetPartsInfo:開始"));
        if (askPage(FVaskParts, 0) != 0) {
            AddWebLog(QStringLiteral("btnCalcPriceClick:設計情報の取得に失敗しました"));
            ShowErrMsg(QStringLiteral("設計情報の取得に失敗しました"));
        } else if (FVaskParts.Kind == u'0') {
            ShowWarnMsg(QStringLiteral("先に「チェック実行」ボタンをクリックしてください"));
        } else if (FVaskParts.Kind == u'2') {
            ShowWarnMsg(QStringLiteral("設計中の商品は、現在「規格外」となっていますので価格計算はできません。"));
        } else {
            AddWebLog(QStringLiteral("btnCalcPriceClick:VASK_GetPartsInfo:終了"));
            // A MirvTanCode takes precedence over the order code: with SinaCD A-10 and MirvTanCode
            // M1 the price is calculated for M1, and without M1 for A-10.
            KakakuSho(
                FVaskParts.MirvTanCode.isEmpty() ? FVaskParts.SinaCD.toString() : FVaskParts.MirvTanCode.toString());
            AddWebLog(QStringLiteral("btnCalcPriceClick:KakakuSho:終了"));
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    EnableOutputButtons(true);
}

// Returns true only when the price was calculated and its sheet made. The closing navigation to
// the control page runs after success and failure alike.
bool TfrmVask::KakakuSho(const QString &code)
{
    bool ok = false;
    AddWebLog(QStringLiteral("KakakuSho:オンラインチェック"));
    if (!VaskServices::isOnline()) {
        ShowErrMsg(QStringLiteral("インターネットに接続できませんでした。\r\nこの機能をご利用になるには、インターネット"
                                  "に接続する必要があります。"));
        AddWebLog(QStringLiteral("KakakuSho: not Online End"));
    } else {
        // The work browser is set before the calculation, which is run in this same CalcBrowser.
        VaskServices::setWorkBrowser(CalcBrowser);
        AddWebLog(QStringLiteral("KakakuSho:CalcAndDispKakaku Start"));
        // Filled by the calculation, which also shows it to the user, so it is not shown a second
        // time here.
        QString message;
        if (CalcAndDispKakaku(code, message) == 0) {
            AddWebLog(QStringLiteral("KakakuSho:CalcAndDispKakaku End"));
            ok = true;
        }
    }
    AddWebLog(QStringLiteral("KakakuSho:オンラインチェック"));
    if (VaskServices::isOnline() && !VaskServices::controlPageUrl().isEmpty()) {
        AddWebLog(QStringLiteral("KakakuSho:Navigate:ＵＲＬコール"));
        CalcBrowser->navigate(VaskServices::controlPageUrl());
    }
    AddWebLog(QStringLiteral("KakakuSho:処理終了！！"));
    return ok;
}

// Prices one part and makes its price sheet. Returns 0 when both worked and -1 otherwise,
// including for an empty code, which is refused without a message.
int TfrmVask::CalcAndDispKakaku(const QString &code, QString &message)
{
    if (code.isEmpty())
        return -1;
    // A copy is priced: the window keeps its own order code (the order action compares it
    // with the saved part).
    TVaskFILERec list(1);
    // The count must match the single record placed in PartsRec below.
    list[0].Prop.PrtCount = 1;
    TVaskParts part = FVaskParts;
    part.SinaCD = code;
    // Twelve digits with a two-digit year first, taken at the moment of pricing and not from the
    // saved file.
    part.SaveDate = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
    list[0].PartsRec = { part };
    TZoxDBMan man;
    VaskServices::setupZoxDBMan(man, CalcBrowser, false);
    if (VaskServices::debugMode())
        man.setMemo(memLog);
    // On failure the window's part is still unchanged, since the priced record is copied back
    // further down.
    if (man.CalcPriceAtWeb(1, list, message) != 0) {
        ShowWarnMsg(message);
        return -1;
    }
    // The list is read again after the call, so both levels are tested before they are indexed.
    if (list.isEmpty() || list[0].PartsRec.isEmpty())
        return -1;
    TVaskParts priced = list[0].PartsRec[0];
    // Two codes are in play. With SinaCD A-10 priced as M1, the window takes over the priced
    // record under A-10, while the sheet below is made under M1.
    priced.SinaCD = FVaskParts.SinaCD;
    // Stored before the sheet is made, so the window keeps the prices even if the PDF fails.
    FVaskParts = priced;
    TVaskParts sheet = priced;
    sheet.SinaCD = code;
    // Three fields in fixed order joined by "[|]": remark R, message M and version 5 give
    // "R[|]M[|]5". An empty text still leaves its separator, so the positions hold.
    const QString remark = man.PriceBikou() + QStringLiteral("[|]") + man.Mitumori_Mes() + QStringLiteral("[|]")
        + QString::number(VaskServices::regSysVer());
    QString error;
    if (!CallAnsiKakakuPDF(sheet, remark, true, &error)) {
        ShowErrMsg(QStringLiteral("価格表を作成できませんでした。\r\n") + error);
        return -1;
    }
    return 0;
}

// The conditions form one chain, so the user sees the first obstacle and no further ones. Only
// this button is disabled during the action, and it is enabled again after errors too.
void TfrmVask::btnOrnixClick()
{
    btnOrnix->setEnabled(false);
    TQuarnWaitingGuard busy(this);
    try {
        TVaskParts record = FVaskParts;
        if (askPage(record, 1) != 0) {
            ShowErrMsg(QStringLiteral("設計情報の取得に失敗しました"));
        } else if (record.Kind == u'0') {
            ShowWarnMsg(QStringLiteral("未チェックのため、[チェック実行]ボタンをクリックしてください"));
        } else if (record.Kind == u'2') {
            ShowWarnMsg(QStringLiteral(
                "設計中の商品は、現在「規格外」となっています。\r\n「規格外」の場合、追加工Ornixはできません。"));
        } else if (record.Kind == u'3') {
            ShowWarnMsg(QStringLiteral("ご指定の寸法ではOrnixをご利用いただけません。\r\nお問い合わせください。"));
        } else if (!VaskServices::isOnline()) {
            ShowErrMsg(QStringLiteral("インターネットに接続できませんでした。"));
        } else {
            ReadTitleBlock(record);
            FVaskFILE.Ver = 200;
            // The window takes over the record once design and connection have passed, before the
            // membership checks, so it is kept even if the user is then refused.
            FVaskParts = record;
            if (VaskServices::userWithoutId()) {
                ShowErrMsg(QStringLiteral(
                    "追加工Ornixは、「ＥＣサービスメンバー」又は、「ＺＯＸ利用登録メンバー」のみご利用可能です。"));
            } else if (VaskServices::userCustNo().isEmpty()) {
                if (ask(this,
                        QStringLiteral("お客様の登録情報が不完全です。再度、「Quarn会員登録」を行ってください。\r\n登録"
                                       "画面を起動します。よろしいですか？"),
                        cmtError, cmbOK, { cmbOK, cmbCancel })
                    == cmrOK)
                    VaskServices::runMemberRegistration();
            } else if (VaskServices::loginCheck() && g_ornix) {
                g_ornix(FVaskParts.SinaCD.toString());
            }
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    btnOrnix->setEnabled(true);
}

// Opens the order for the saved file, so the design must be checked and must still match what was
// saved. The cursor and the waiting guard live inside the try block and are released before the
// order opens.
void TfrmVask::btnOpenOrderClick()
{
    try {
        WaitCursor wait;
        TQuarnWaitingGuard busy(this);
        TVaskParts record = FVaskParts;
        if (askPage(record, 4) == 0 && record.Kind == u'0') {
            FSaveDone = false;
            ShowWarnMsg(QStringLiteral("未チェック状態です。先に[チェック実行]ボタンをクリックしてください。"));
            throw ActionEnd {};
        }
    } catch (const ActionEnd &) {
        return;
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return;
    }
    // A difference in either code makes the saved file outdated. Saved as A-10 and now A-12, the
    // mark is dropped and the user is told to save first.
    if (FVaskParts.SinaCD != FVaskParts_Org.SinaCD || FVaskParts.CatalogCD != FVaskParts_Org.CatalogCD)
        FSaveDone = false;
    if (FSaveDone)
        VaskServices::openEsteOrder(lbFilePath->text());
    else
        ShowWarnMsg(QStringLiteral("先に部品保存を行ってください"));
}

void TfrmVask::btnKikakugaiClick()
{
    TfrmCatalogSQService dialog(VaskServices::workWindow());
    dialog.setSinacd(FVaskParts.SinaCD.toString());
    // The callback uses this window. exec() blocks and the dialog is local, so the dialog is gone
    // when the handler returns.
    dialog.setLinkOpener([this](const QString &url) { start(url); });
    dialog.exec();
}

// The code the price menus calculate: none before the design is checked, which the user is told.
static QString priceMenuCode(const TVaskParts &parts)
{
    const QString code = parts.SinaCD.toString();
    if (code.isEmpty())
        ShowWarnMsg(QStringLiteral("未チェックのため、[チェック実行]ボタンをクリックしてください"));
    return code;
}

void TfrmVask::N13Click()
{
    const QString code = priceMenuCode(FVaskParts);
    // An empty material list and false for single-price mode: this entry prices the code just as
    // it is designed.
    if (!code.isEmpty() && g_priceCalc)
        g_priceCalc(code, {}, false);
}

// Collects the second part of each key of the type. For code AB-100-20 and keys AB-X1, AB-X2,
// CD-X3 the result is X1, X2. A key AB-X1-5 would give X1 as well, and duplicates are kept.
QStringList TfrmVask::MaterialsOfType(const QString &code, const QString &catalogFolder)
{
    const QString type = code.section(u'-', 0, 0);
    MemIniFile ini(catalogFolder + QStringLiteral("TB_NAME_MATERIAL_M.ini"));
    QStringList list;
    bool found = false;
    for (const QString &key : ini.readSection(QStringLiteral("DATA"))) {
        // The dash is part of the comparison, so type AB does not pick up keys such as ABC-X1.
        if (key.startsWith(type + u'-')) {
            found = true;
            list << key.section(u'-', 1, 1);
        } else if (found && key.section(u'-', 0, 0) != type) {
            // Ends the search at the first other type after a match, so the keys of one type must
            // stand together in the file; later ones would be missed.
            break;
        }
    }
    return list;
}

// The hook is called even when no material was found, then with an empty list.
void TfrmVask::N14Click(bool singlePrice)
{
    const QString code = priceMenuCode(FVaskParts);
    if (code.isEmpty())
        return;
    const QStringList materials = MaterialsOfType(code, VaskServices::programFolder() + QStringLiteral("quarndb/"));
    if (g_priceCalc)
        g_priceCalc(code, materials, singlePrice);
}

// Clears the window for a newly entered code. Timer1's handler is run once by hand after the stop,
// so its work is done now and not in the middle of the new design.
void TfrmVask::resetAfterCodeInput()
{
    Timer1->stop();
    Timer1Timer();
    EnableOutputButtons(false);
    lbFilePath->clear();
    FVaskParts = TVaskParts {};
    FSaveClick = true;
    WaitMsec(50);
}

// The discard question and the input box both come before the reset, so cancelling either leaves
// the current design untouched.
void TfrmVask::btnDebugInputClick()
{
    try {
        if (ask(this, QStringLiteral("設計途中のデータは破棄されます。よろしいですか？"), cmtConfirmation, cmbNo,
                { cmbYes, cmbNo })
            != cmrYes)
            return;
        const QString input
            = inputText(this, QStringLiteral("デバッグ入力"), QStringLiteral("DULM- 又は MIRV- で始まるコードを入力"));
        if (input.isEmpty())
            return;
        // Set before the reset, which leaves FCode alone; the error report falls back on it while
        // the part has no codes.
        FCode = input;
        resetAfterCodeInput();
        TQuarnWaitingGuard busy(this);
        std::unique_ptr<TVaskXML> bridge = makeBridge();
        QString message;
        if (bridge->VASK_CodeInput(
                QString(), input, &FResPonseXML, message, QString(), QString(), QString(), QStringLiteral("1"))
            != 0)
            ShowErrMsg(QStringLiteral("入力に失敗しました:VASK_CodeInput"));
    } catch (const std::exception &e) {
        FMRUFileName.clear();
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Reads the weight from the calculator's return value: above zero is grams, anything else is an
// error explained by ResultMes().
void TfrmVask::sbtnWeightCalcClick()
{
    const QString input = inputText(this, QStringLiteral("重量計算"), QStringLiteral("フル型式を入力")).toUpper();
    if (input.isEmpty())
        return;
    TQuarnWtCalc calc;
    const int grams = calc.Execute(input);
    // Class, code and both formula texts are added to the error message too, so a failed
    // calculation can be traced. They are read after Execute, which produces them.
    const QString lines = QStringLiteral("区分=") + calc.QuarnCode().WKBN + QStringLiteral("\r\n")
        + QStringLiteral("フル型式=") + calc.QuarnCode().CatalogCode + QStringLiteral("\r\n")
        + QStringLiteral("計算式元=") + calc.SikiForm() + QStringLiteral("\r\n") + QStringLiteral("計算式実=")
        + calc.Siki();
    const QString text = grams > 0
        ? QStringLiteral("重量＝") + QString::number(grams) + QStringLiteral(" グラム") + QStringLiteral("\r\n") + lines
        : QStringLiteral("エラー：") + calc.ResultMes() + QStringLiteral("\r\n") + lines;
    ask(this, text, cmtInformation, cmbOK, { cmbOK });
}

void TfrmVask::btnSVGReqClick() { VaskBrowser->runScript(QStringLiteral("VASK_GetPartsInfo(4);")); }

void TfrmVask::sbtnErrVaskClick()
{
    TErrorReport report;
    report.online = VaskServices::isOnline();
    report.formOrigin = ErrorFormOrigin();
    report.page = QStringLiteral("3");
    report.programFolder = VaskServices::programFolder();
    report.offlineText = QStringLiteral(
        "インターネットに接続できませんでした\r\nお手数ですが、次に表示する「コミュニケーションカード」を印刷して\r\n"
        "内容記入のうえ、ソランデ窓口へFAXしてください。\r\n\r\n（その際、エラー内容の分かる画面コピーなどを添付して頂"
        "けますと\r\n"
        "　エラー内容把握の上で大変助かります。）");
    // Uses the first code that is not empty: QuarnCD, CatalogCD, SinaCD, then the window's FCode.
    // If only SinaCD A-10 is set, A-10 is reported; with none set the code stays empty.
    report.catalogCode = FVaskParts.QuarnCD.toString();
    if (report.catalogCode.isEmpty())
        report.catalogCode = FVaskParts.CatalogCD.toString();
    if (report.catalogCode.isEmpty())
        report.catalogCode = FVaskParts.SinaCD.toString();
    if (report.catalogCode.isEmpty())
        report.catalogCode = FCode;
    OpenErrorReport(this, report, [this](const QString &target) { start(target); });
}

void TfrmVask::LMDSimpleLabel1Click()
{
    // Only for the maker's staff (debug panel open), and only after the discard question.
    if (!FDebugFlg)
        return;
    if (ask(this, QStringLiteral("設計途中のデータは破棄されます。よろしいですか？"), cmtConfirmation, cmbNo,
            { cmbYes, cmbNo })
        != cmrYes)
        return;
    VaskBrowser->navigate(VaskServices::programFolder() + QStringLiteral("vask/dev/index.html"));
}
