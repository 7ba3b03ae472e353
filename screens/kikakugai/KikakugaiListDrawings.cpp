// The list's operations on one request: opening it in the request form, its drawings (stored,
// made anew, replaced) and saving its answer as a part file.

#include "UnitKikakugaiInput.h"
#include "UnitKikakugaiList.h"
#include "UnitSavePartsName.h"

#include "AtomicFile.h"
#include "KeldInterface.h"
#include "MitumoriStatements.h"
#include "MitumoriTexts.h"
#include "OstrelInf.h"
#include "PartFileError.h"
#include "PartsTransfer.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_FileMan.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Used in the message texts and print headings that run over more than one line.
const QString CrLf = QStringLiteral("\r\n");
// While this is empty, btnSasikaeClick shows the real QFileDialog. It is state of the whole source
// file, not of one window, so a function set through setOpenFileSeam applies to every list
// instance.
std::function<QString(const QString &)> g_openFile;

// Without a WorkStatus the user counts as an ordinary user.
bool isAdmin() { return WorkStatus && WorkStatus->isAdmin(); }

// WorkStatus wins over the application context, and 0 is the answer when neither exists. PDF_DRAW
// and SavePartsFile pass the value on when they convert the parts data.
int sysVer()
{
    if (WorkStatus)
        return WorkStatus->REG_SysVer();
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    return ctx ? ctx->REG_SysVer : 0;
}

// Disables a button and its menu item for the length of an action.
class ActionLock
{
public:
    // The button must exist, because it is used without a test; the menu item may be null.
    ActionLock(QPushButton *button, QAction *item)
        : m_button(button)
        , m_item(item)
    {
        m_button->setEnabled(false);
        if (m_item)
            m_item->setEnabled(false);
    }
    // Enables both again whatever their state was before, so the caller has to run UpdateButtons
    // after the lock has ended.
    ~ActionLock()
    {
        m_button->setEnabled(true);
        if (m_item)
            m_item->setEnabled(true);
    }

private:
    QPushButton *m_button;
    QAction *m_item;
};

} // namespace

// Passing an empty function brings the real file dialog back.
void TfrmKikakugaiList::setOpenFileSeam(std::function<QString(const QString &)> seam) { g_openFile = std::move(seam); }

void TfrmKikakugaiList::sbtnERAnsClick()
{
    {
        // The inner block ends the lock before UpdateButtons runs. If the lock lived to the end of
        // the method, its destructor would switch the button on after UpdateButtons had decided
        // its state.
        ActionLock lock(sbtnERAns, popERAns);
        openRequest(emAns);
    }
    UpdateButtons();
}

void TfrmKikakugaiList::sbtnERChgClick()
{
    {
        ActionLock lock(sbtnERChg, popERChg);
        openRequest(emRoy);
    }
    UpdateButtons();
}

// Fills WebUserInfo and QuarnMitumori from the first row found. With no row it returns false and
// leaves both as they were. SQL exceptions are not caught here, so the callers wrap the call in
// their own try block.
bool TfrmKikakugaiList::loadRequestRow(const QString &ukeNo)
{
    SqlClearSQL();
    SqlAppendSQL(RequestQuery(ukeNo));
    SqlExecute();
    if (SqlIsEof(0))
        return false;
    // Reads from the current row of result set 0. LoadRequest gets the same reader, so no other
    // query may run before it has returned.
    auto column = [](const QString &c) { return SqlGetValueAsString(0, c); };
    // Starts from an empty record so that nothing of the previously opened request's customer
    // stays behind.
    WebUserInfo = TUserInfo {};
    WebUserInfo.CST_CD = column(QStringLiteral("CST_CD"));
    WebUserInfo.MC = column(QStringLiteral("MC"));
    WebUserInfo.TokuCD = column(QStringLiteral("TOKUCD"));
    WebUserInfo.Company = column(QStringLiteral("TOKUNM"));
    WebUserInfo.Chubuka = column(QStringLiteral("BUSHO"));
    WebUserInfo.TantouCD = column(QStringLiteral("TANTOUCD"));
    WebUserInfo.ChuName = column(QStringLiteral("TANTOUNM"));
    WebUserInfo.LOGINID = column(QStringLiteral("LOGINID"));
    WebUserInfo.Tel = column(QStringLiteral("TEL"));
    WebUserInfo.Fax = column(QStringLiteral("FAX"));
    WebUserInfo.EMail = column(QStringLiteral("EMAIL"));
    WebUserInfo.EMail2 = column(QStringLiteral("EMAIL2"));
    QuarnMitumori = LoadRequest(column);
    return true;
}

// Loads the selected request and opens the form on it. Each failure is logged and shown, and the
// form stays closed.
void TfrmKikakugaiList::openRequest(TERMode mode)
{
    const QString ukeNo = SelectedSubItem(ERRow::UkeNo);
    if (ukeNo.isEmpty()) {
        const QString text = QStringLiteral("見積確認・条件変更:選択した部品情報が欠落しているため、処理できません");
        AddLog(text);
        ShowErrMsg(text);
        return;
    }
    try {
        bool found = false;
        {
            // The busy guard and the wait cursor end with this block, before a message or the
            // modal form appears.
            TQuarnWaitingGuard busy(this);
            WaitCursor wait;
            found = loadRequestRow(ukeNo);
        }
        if (!found) {
            const QString text = QStringLiteral("データが見つかりません＝") + ukeNo;
            AddLog(text);
            ShowErrMsg(text);
            return;
        }
    } catch (const std::exception &e) {
        AddLog(QString::fromUtf8(e.what()));
        ShowErrMsg(QString::fromUtf8(e.what()));
        return;
    }
    // Set only after a successful load, so a failed attempt leaves the former mode in place.
    FERMode = mode;
    OpenRequestForm();
}

// For emNew the request is built here from FCatalogCode and FSinaNM. In the other modes
// QuarnMitumori and WebUserInfo must already hold the request, which openRequest sees to.
void TfrmKikakugaiList::OpenRequestForm()
{
    if (FERMode == emNew) {
        if (FCatalogCode.isEmpty())
            return;
        QuarnMitumori = TQuarnMitumori {};
        QuarnMitumori.CatalogCode = FCatalogCode;
        QuarnMitumori.SinaNM = FSinaNM;
    }
    TfrmKikakugaiInput form(this);
    TUserInfo *user = FERMode == emNew ? &UserInfo : &WebUserInfo;
    if (user->CST_CD.isEmpty()) {
        ShowErrMsg(QStringLiteral("お客様登録情報が不完全です。処理を中止します"));
        return;
    }
    // The form receives pointers to the list's own members, not copies, so what it writes to the
    // request lands in QuarnMitumori. All four setters come before exec, because the form fills
    // its fields when it is first shown.
    form.setMyUser(user);
    form.setMyMitumori(&QuarnMitumori);
    form.setVaskParts(&FVaskParts);
    form.setERMode(FERMode);
    if (form.exec() == QDialog::Accepted)
        sbtnKensakuClick();
}

// Writes a stored drawing to sFileName. A missing row or empty drawing data returns false without
// a message, while exceptions are logged and shown here. A caller that must explain the silent
// cases, such as SavePartsFile, adds its own text.
bool TfrmKikakugaiList::DNLoadZumen(const QString &sSEQ, const QString &sFileName)
{
    try {
        SqlClearSQL();
        SqlAppendSQL(DrawingQuery(sSEQ.toLongLong()));
        SqlExecute();
        if (SqlIsEof(0))
            return false;
        QByteArray bytes;
        if (SqlGetValueAsBinary(0, QStringLiteral("DRAWDATA"), bytes) <= 0)
            return false;
        QString error;
        // A failed write becomes an exception, so it takes the same path to the log and the
        // message box as an SQL error.
        if (!writeFileAtomically(sFileName, bytes, &error))
            throw EQuarnError(error);
        return true;
    } catch (const EQuarnError &e) {
        AddLog(e.message());
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        AddLog(QString::fromUtf8(e.what()));
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    return false;
}

QString TfrmKikakugaiList::tempDrawingName(const QString &drawKind) const
{
    return MakeTempDrawingName(
        QuarnPaths::userSubfolder(QStringLiteral("pdfs")), drawKind, QDateTime::currentDateTime());
}

void TfrmKikakugaiList::sbtnPreviewClick()
{
    // A second click while a preview or a save is running is dropped, since both set FisWorking.
    if (FisWorking)
        return;
    FisWorking = true;
    TQuarnWaitingGuard busy(this);
    // Runs on every way out, including the early returns. FisWorking is cleared first, so
    // UpdateButtons already sees the idle state.
    struct Restore
    {
        TfrmKikakugaiList *f;
        ~Restore()
        {
            f->FisWorking = false;
            f->UpdateButtons();
        }
    } restore { this };
    sbtnPreview->setEnabled(false);
    popPreview->setEnabled(false);
    if (lvERList->selectedItems().isEmpty())
        return;
    WaitCursor wait;
    // An administrator who has not switched the mode off gets a request in status 2 drawn anew
    // from its parts data. All other cases show the stored drawing.
    if (isAdmin() && !cbxKanriModeOFF->isChecked() && SelectedSubItem(ERRow::Status) == QLatin1String("2")) {
        reDraw();
        return;
    }
    const QString seq = SelectedSubItem(ERRow::Seq);
    if (!seq.isEmpty())
        showStoredDrawing(seq, SelectedSubItem(ERRow::DrawKind));
}

void TfrmKikakugaiList::showStoredDrawing(const QString &seq, const QString &drawKind)
{
    const QString file = tempDrawingName(drawKind);
    if (!DNLoadZumen(seq, file))
        return;
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    // Kind 2 is what btnSasikaeClick stores for a PDF, and it goes to the context's open. Other
    // kinds, such as 4 for a TIFF, go to Gravelle.
    if (drawKind == QLatin1String("2")) {
        if (ctx)
            ctx->open(file);
        return;
    }
    const QStringList args { file, QStringLiteral("/YOKO") };
    // The program name is appended directly, so the fallback folder needs its slash added here.
    const QString folder = ctx ? ctx->programFolder : QuarnPaths::programFolder() + QLatin1Char('/');
    // A runProgram function set in the context takes precedence over starting the program
    // directly.
    const bool started = ctx && ctx->runProgram ? ctx->runProgram(QStringLiteral("Gravelle"), args)
                                                : RunProgram(folder + QStringLiteral("Gravelle"), args);
    if (!started)
        ShowErrMsg(QStringLiteral("Gravelleの起動に失敗しました"));
}

void TfrmKikakugaiList::reDraw()
{
    const QString key = SelectedSubItem(ERRow::KanriKey);
    try {
        SqlClearSQL();
        // The statements run as one batch with two result sets: set 0 gives the order code and
        // catalog code, set 1 the DRAW_ATTRIBUTE text.
        for (const QString &s : ReDrawBatch(key, SelectedSubItem(ERRow::UkeNo)))
            SqlAppendSQL(s);
        SqlExecute();
        if (SqlIsEof(0)) {
            ShowErrMsg(QStringLiteral("管理者モードでの印刷で発注型式の取得が出来ませんでした"));
            return;
        }
        const QString sinacd = SqlGetValueAsString(0, QStringLiteral("SINACD"));
        const QString catalog = SqlGetValueAsString(0, QStringLiteral("CATALOGCODE"));
        // PDF_DRAW takes the parts from this member and not from an argument, so it has to be
        // replaced before the call. It is emptied first so that no value of an earlier part
        // remains.
        FVaskParts = TVaskParts {};
        TextToPartsInfo(SqlGetValueAsString(1, QStringLiteral("DRAW_ATTRIBUTE")), FVaskParts);
        PDF_DRAW(sinacd, catalog, true, sinacd + QStringLiteral("　　　　　　見積管理キー：") + key);
    } catch (const std::exception &e) {
        AddLog(QString::fromUtf8(e.what()));
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Makes a drawing from FVaskParts and returns the result of KeldLumisk. The file path goes to
// pdfPath if one is given, and the drawing is displayed only when dispsw is true.
int TfrmKikakugaiList::PDF_DRAW(
    const QString &sSinacd, const QString &sCatalogCD, bool dispsw, const QString &sKetaOver, QString *pdfPath)
{
    TQuarnWaitingGuard busy(this);
    WaitCursor wait;
    TKeldInterMan keld;
    TUserPrintData data;
    PartsToPrintData(data, FVaskParts, sysVer());
    data.KetaOver = ClipCp932(sKetaOver, 80);
    data.Sinacd = ClipCp932(sSinacd, 128);
    data.Catalogcd = sCatalogCD;
    keld.SetPrintData(data);
    keld.SetisERDraw(true);
    const int res = keld.KeldLumisk(sSinacd, sCatalogCD, tWakuAri);
    const QString reason = keld.ResMessage();
    // Result 0 means the part is within the standard range and needs no estimate. That has its own
    // warning here, so ShowMadeDrawing below gets an empty reason.
    if (res == 0)
        ShowWarnMsg(ClipCp932(sSinacd + CrLf + QStringLiteral("規格内ですので見積依頼は不要です"), 162));
    const QString pdf = keld.GetKeldPDFPath();
    if (pdfPath)
        *pdfPath = pdf;
    // A drawing that could not be made is reported with the drawing program's reason.
    if (dispsw)
        ShowMadeDrawing(sSinacd, pdf, res == 0 ? QString() : reason);
    return res;
}

void TfrmKikakugaiList::btnSasikaeClick()
{
    const QString filter = QStringLiteral("TIFFファイル|*.tif|PDFファイル|*.pdf");
    // The function set as seam gets the filter with bars between the parts, while QFileDialog
    // needs its own form with double semicolons.
    const QString file = g_openFile ? g_openFile(filter)
                                    : QFileDialog::getOpenFileName(this, QString(), QString(),
                                        QStringLiteral("TIFFファイル (*.tif);;PDFファイル (*.pdf)"));
    if (file.isEmpty() || !QFile::exists(file))
        return;
    // The name is lowered first, so "A.TIF" and "a.tiff" both give kind 4, and "a.pdf" gives 2.
    const QString kind = file.toLower().contains(QLatin1String(".tif")) ? QStringLiteral("4") : QStringLiteral("2");
    // The row's values are read before the question is asked, so the update applies to the part
    // named in it.
    const int ver = SelectedSubItem(ERRow::Ver).toInt();
    const QString ukeNo = SelectedSubItem(ERRow::UkeNo);
    const qint64 seq = SelectedSubItem(ERRow::Seq).toLongLong();
    const QString sinacd = SelectedSubItem(ERRow::SinaCD);
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(this,
        QStringLiteral("発注型式：") + sinacd + CrLf
            + QStringLiteral("上記の登録図面を差し替えします。よろしいですか？"),
        cmtConfirmation, cmbCancel, { cmbYes, cmbCancel }));
    dlg->exec();
    if (dlg->QuarnModalResult() != cmrYes)
        return;
    TQuarnWaitingGuard busy(this);
    try {
        WaitCursor wait;
        // The request's own drawing is replaced first, then the revision entry is written, and
        // only then is the row in QUARN_DRAWH looked up. The error for a missing row therefore
        // appears after the first two steps have run.
        SqlUpdDrawDataNonCmpress(QStringLiteral("QUARN_ER_DETAIL"), QStringLiteral("SEQ = ") + QString::number(seq),
            { QStringLiteral("DRAW_KIND") }, { kind }, QStringLiteral("DRAWDATA"), file);
        const QString login = WorkStatus ? WorkStatus->NowUserInfo.LOGINID : UserInfo.LOGINID.toString();
        const QString person = WorkStatus ? WorkStatus->NowUserInfo.TantouNM : UserInfo.ChuName.toString();
        SqlClearSQL();
        SqlAppendSQL(SetRevSQL(ukeNo, login, QStringLiteral("図面差し替え実行：") + person, ver, QDate::currentDate()));
        SqlExecute();
        SqlClearSQL();
        SqlAppendSQL(DrawHQuery(sinacd));
        SqlExecute();
        // Exactly one row must match. With none, or with two or more, QUARN_DRAWH is not touched.
        if (SqlGetRecordCount(0) == 1) {
            const qint64 seqh = SqlGetValueAsString(0, QStringLiteral("SEQH")).toLongLong();
            SqlUpdateDrawData(QStringLiteral("QUARN_DRAWH"), QStringLiteral("SEQH = ") + QString::number(seqh),
                { QStringLiteral("DRAW_KIND") }, { kind }, QStringLiteral("CHANGEDATA"), file);
            AddLog(QStringLiteral("図面差し替えを完了しました"));
            std::unique_ptr<TQuarnMessageDlg> done(
                CreateMessageDlg(this, QStringLiteral("図面差し替えを完了しました"), cmtInformation, cmbOK, { cmbOK }));
            done->exec();
        } else {
            ShowErrMsg(QStringLiteral("QUARN_DRAWH.SIANCD = ") + sinacd + QStringLiteral(" 該当データがありません"));
        }
    } catch (const std::exception &e) {
        AddLog(QString::fromUtf8(e.what()));
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Returns true only when the part file has been written. The request form passes false for
// fromList, because it shows its own message after its database update.
bool TfrmKikakugaiList::SavePartsFile(bool fromList)
{
    const QString code = SelectedSubItem(ERRow::SinaCD).trimmed();
    QString partName;
    {
        // The name is asked for before the busy guard and the wait cursor start, so the dialog can
        // be used normally.
        TfrmSavePartsName dlg(this);
        dlg.setSinaCD(SelectedSubItem(ERRow::SinaCD));
        dlg.exec();
        partName = dlg.SinaName();
    }
    TQuarnWaitingGuard busy(this);
    WaitCursor wait;
    FisWorking = true;
    sbtnSave->setEnabled(false);
    plButton->setEnabled(false);
    // The panel is switched on directly, but sbtnSave is left to UpdateButtons, which runs after
    // FisWorking has been cleared.
    struct Restore
    {
        TfrmKikakugaiList *f;
        ~Restore()
        {
            f->FisWorking = false;
            f->plButton->setEnabled(true);
            f->UpdateButtons();
        }
    } restore { this };
    // The steps that end the save are logged and shown: the user who saved must learn why
    // no file was written, not only the administrators who see the log.
    auto fail = [this](const QString &text) {
        AddLog(text);
        ShowErrMsg(text);
        return false;
    };
    const QString status = SelectedSubItem(ERRow::Status);
    QList<QTreeWidgetItem *> selected = lvERList->selectedItems();
    const bool ticked = !selected.isEmpty() && selected.first()->checkState(0) == Qt::Checked;
    // Saving needs status 5, 6 or A, and the first selected row must also be ticked.
    if (!(status == u"5" || status == u"6" || status == u"A") || !ticked) {
        ShowErrMsg(QStringLiteral("現在、部品を保存できる状態にありません。ERR=") + status);
        return false;
    }
    if (code.isEmpty())
        return fail(QStringLiteral("エラー：発注型式が空です。"));
    AddLog(QStringLiteral("発注型式：") + code + QStringLiteral(" の処理を開始しました。"));
    try {
        if (!loadRequestRow(SelectedSubItem(ERRow::UkeNo)))
            return fail(QStringLiteral("発注型式：") + code + QStringLiteral("のデータが見つかりませんでした"));
        // Set after loadRequestRow, which replaces the whole QuarnMitumori record and would wipe
        // out both values.
        QuarnMitumori.UserSinaCD = code;
        QuarnMitumori.UserSinaNM = partName;
        const QString drawing = tempDrawingName(QString(QChar(QuarnMitumori.DrawKind)));
        if (!DNLoadZumen(QuarnMitumori.Seq.toString(), drawing))
            return fail(QStringLiteral("発注型式：") + code + QStringLiteral("の図面データがダウンロードできません"));
        AddLog(QStringLiteral("発注型式：") + code + QStringLiteral(" のデータを取得しました。"));
        QByteArray bytes;
        QFile f(drawing);
        // An unreadable drawing is reported but does not stop the save: bytes stays empty, and the
        // record is then built with an empty drawing path too.
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
        } else {
            const QString text = drawing + CrLf + f.errorString();
            AddLog(text);
            ShowErrMsg(text);
        }
        TVaskFILE file;
        file.Prop.PrtCount = 1;
        file.PartsRec << BuildPartsRecord(
            QuarnMitumori, bytes.isEmpty() ? QString() : drawing, bytes, sysVer(), QDateTime::currentDateTime());
        TQuarnQMF qmf;
        qmf.SetFileData(file);
        QString path;
        if (!qmf.SaveFile(code + QStringLiteral(".qmf"), path, true)) {
            // Without a text from the file object the method just returns false, so no empty
            // message box appears.
            if (!qmf.MyMessage().isEmpty())
                fail(qmf.MyMessage());
            return false;
        }
        AddLog(QStringLiteral("発注型式：") + code + QStringLiteral(" を部品保存しました"));
        if (fromList) {
            std::unique_ptr<TQuarnMessageDlg> done(CreateMessageDlg(
                this, code + QStringLiteral(" を部品を保存しました"), cmtInformation, cmbOK, { cmbOK }));
            done->exec();
        }
        return true;
    } catch (const EQuarnError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
