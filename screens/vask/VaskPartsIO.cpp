// Reading a saved part back into the design page and saving the designed part.
#include "UnitVask.h"
#include "VaskAsk.h"
#include "VaskServices.h"

#include "CommFunction.h"
#include "MruList.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"
#include "Quarn_FileMan.h"
#include "Quarn_WebMan.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Loads a saved part into the design page and carries the designed part back out to a .qmf file.
// Reading fills the title block and feeds the part's codes to the page through a bridge; saving
// queries the page, checks the result, obtains a short code when the product code is too long,
// then writes the file. FVaskParts holds the working record and FVaskParts_Org the one last read
// or saved, which tells a later save whether the codes changed.
void inform(QWidget *owner, const QString &text) { ask(owner, text, cmtInformation, cmbOK, { cmbOK }); }

const QString kWarningA = QStringLiteral(
    "Korvel発注桁数上限の７４桁、または\r\nプロフィールで設定された自動短縮桁数を超えました。\r\n\r\n"
    "Mirv短コード（短縮型式）の発行のためサーバーに接続しましたが、\r\n接続またはログインに失敗したか、キャンセル操作が"
    "行われました。\r\n"
    "接続環境をお確かめの上、再度保存操作をお願いいたします。\r\n\r\n＊ファイルの保存先の指定や発注などの操作は、\r\n"
    "　Mirv短コードの発行後に行う事が出来るようになります。");

// Tells the user that the part is held in the system, so it is shown only after queueShortCode has
// returned true.
const QString kWarningB = QStringLiteral(
    "Korvel発注桁数上限の７４桁、または\r\nプロフィールで設定された自動短縮桁数を超えましたが、\r\n"
    "Ｗｅｂ非接続のためMirv短コード（短縮型式）の発行が出来ませんでしたので\r\nこの部品はシステム内に仮保存されました。"
    "\r\n\r\n"
    "メインメニューの「Mirv短コードＦＡＸ依頼」より依頼用紙を出力し\r\nＦＡＸにてKorvelソランデ窓口へご依頼ください。\r"
    "\n\r\n"
    "＊ファイルの保存先の指定や発注などの操作は、\r\n　Mirv短コードの発行後に行う事が出来るようになります。");

} // namespace

// Returns the page's result, where 0 is success. Saving calls it with mode 1 for an early Kind and
// mode 4 for the full record; each call makes its own bridge and reuses FResPonseXML.
int TfrmVask::askPage(TVaskParts &record, int mode)
{
    std::unique_ptr<TVaskXML> bridge = makeBridge();
    return bridge->VASK_GetPartsInfo(record, mode, &FResPonseXML);
}

bool TfrmVask::isTooLong(const QString &sinacd) const
{
    // The profile setting can lower the limit but not raise it past 74: with a setting of 40 a
    // 41-character code is too long, with 100 a 75-character one still is.
    return sinacd.size() > 74 || sinacd.size() > VaskServices::mirvTanKeta();
}

void TfrmVask::MRUList1Click(const QString &path)
{
    FMRUFileName = path;
    sbtnReadPartsClick();
}

void TfrmVask::sbtnReadPartsClick()
{
    TQuarnWaitingGuard busy(this);
    try {
        if (ask(this, QStringLiteral("設計途中のデータは破棄されます。部品を読込みますか？"), cmtConfirmation, cmbNo,
                { cmbYes, cmbNo })
            != cmrYes) {
            // Without this, a declined pick would be opened by the next ordinary read in place of
            // the dialog.
            FMRUFileName.clear();
            return;
        }
        TQuarnQMF qmf;
        TVaskFILE file;
        file.PartsRec = { TVaskParts {} };
        if (FMRUFileName.isEmpty()) {
            if (!qmf.OpenFile())
                return;
            MRUList1->add(qmf.FileName());
            lbFilePath->setText(qmf.FileName());
        } else {
            // A pick is used once, found or not, so the open dialog comes back next time.
            const QString pick = FMRUFileName;
            FMRUFileName.clear();
            if (!QFileInfo::exists(pick)) {
                ShowErrMsg(QStringLiteral("部品ファイルが見つかりません\r\n") + pick);
                return;
            }
            if (!qmf.SetFilePath(pick)) {
                ShowErrMsg(QStringLiteral("部品ファイル情報の取得に失敗しました\r\n") + pick);
                return;
            }
            lbFilePath->setText(pick);
        }
        qmf.GetFileData(file);
        // PartsRec.at(0) below needs an element, so a file without parts is read as one blank
        // part.
        if (file.PartsRec.isEmpty())
            file.PartsRec = { TVaskParts {} };
        ShowTitleBlock(file);
        FSaveClick = true;
        WaitMsec(50);
        const TVaskParts part = file.PartsRec.at(0);
        QString sinacd, catalogcd;
        // Just one of the two codes is handed on: QuarnCD if the part has it, otherwise CatalogCD
        // in the sinacd argument. FCode is filled only in the first case.
        if (!part.QuarnCD.isEmpty()) {
            catalogcd = part.QuarnCD.toString();
            FCode = catalogcd;
        } else {
            sinacd = part.CatalogCD.toString();
            FCode.clear();
        }
        std::unique_ptr<TVaskXML> bridge = makeBridge();
        QString message;
        const int res = bridge->VASK_CodeInput(sinacd, catalogcd, &FResPonseXML, message, part.Position.toString(),
            part.StackPanel.toString(), part.InputParts.toString(), part.Mode ? QString(QChar(part.Mode)) : QString());
        if (res != 0) {
            FSaveDone = false;
            lbFilePath->clear();
            ShowErrMsg(QStringLiteral("入力に失敗しました:VASK_CodeInput"));
            return;
        }
        edtMirvTanCode->setText(part.MirvTanCode.toString());
        plMirvtan->setVisible(!part.MirvTanCode.isEmpty());
        FSaveDone = true;
        // Both copies start equal, so a save without a code change finds sameCodes true.
        FVaskParts = part;
        FVaskParts_Org = part;
    } catch (const std::exception &e) {
        FMRUFileName.clear();
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// Refusals tell the user and throw 0 to leave the try block; the empty catch (int) takes it, so
// the lines after it still run and turn the output buttons back on.
void TfrmVask::btnSaveNewClick()
{
    FSaveClick = true;
    EnableOutputButtons(false);
    WaitCursor wait;
    TQuarnWaitingGuard busy(this);
    try {
        TVaskParts record = FVaskParts;
        QChar early;
        // For a product code that IsOrnixAllowed accepts, Kind is taken from a mode 1 query first,
        // and later replaces the Kind that mode 4 returns.
        if (IsOrnixAllowed(record.SinaCD.toString()) && askPage(record, 1) == 0)
            early = QChar(record.Kind);
        // The mode 1 query may have changed the record, so the full query starts from the working
        // copy again.
        record = FVaskParts;
        if (askPage(record, 4) != 0) {
            ShowErrMsg(QStringLiteral("設計情報の取得に失敗しました"));
            throw 0;
        }
        record.isOrnix = IsOrnixAllowed(record.SinaCD.toString());
        if (!early.isNull())
            record.Kind = early.unicode();
        if (record.Kind == u'0' || record.Kind == 0) {
            ShowWarnMsg(QStringLiteral("保存する前に、[チェック実行]ボタンをクリックしてください"));
            throw 0;
        }
        if (record.Kind == u'2'
            && ask(this, QStringLiteral("設計中の商品は、現在「規格外」となっています。このまま保存しますか？"),
                   cmtWarning, cmbCancel, { cmbYes, cmbCancel })
                != cmrYes)
            throw 0;
        ReadTitleBlock(record);
        FVaskFILE.Ver = 200;

        const bool sameCodes = record.SinaCD == FVaskParts_Org.SinaCD && record.CatalogCD == FVaskParts_Org.CatalogCD;
        const bool tooLong = isTooLong(record.SinaCD.toString());
        // RequestShortCode reads FVaskParts, so the fresh record must be stored before the
        // branches below.
        FVaskParts = record;
        // An existing short code stays while the codes match the last read or saved part. After a
        // change it is replaced if the new product code is too long and dropped if not.
        if (!record.MirvTanCode.isEmpty()) {
            if (!sameCodes) {
                if (tooLong) {
                    inform(this,
                        QStringLiteral("Mirv短コード発行済みの部品ですが、違う商品コードに変更されました。\r\n新しいMir"
                                       "v短コードを発行します"));
                    edtMirvTanCode->clear();
                    const QString code = RequestShortCode();
                    if (code.isEmpty()) {
                        // The old short code belonged to the former product code, so a failed
                        // request must not leave it in the record; Kind goes back to '0', which a
                        // save treats as unchecked.
                        FVaskParts.MirvTanCode.clear();
                        FVaskParts.Kind = u'0';
                        plMirvtan->hide();
                        ShowWarnMsg(kWarningA);
                        throw 0;
                    }
                    FVaskParts.MirvTanCode = code;
                    edtMirvTanCode->setText(code);
                    plMirvtan->show();
                } else {
                    FVaskParts.MirvTanCode.clear();
                    edtMirvTanCode->clear();
                    plMirvtan->hide();
                }
            }
        } else if (tooLong) {
            if (!VaskServices::isOnline()) {
                plMirvtan->hide();
                QString error;
                if (VaskServices::queueShortCode(FVaskParts, error))
                    ShowWarnMsg(kWarningB);
                else
                    ShowErrMsg(QStringLiteral("Mirv短コードの依頼を仮保存できませんでした。\r\n") + error);
                throw 0;
            }
            const QString code = RequestShortCode();
            if (code.isEmpty()) {
                ShowWarnMsg(kWarningA);
                throw 0;
            }
            FVaskParts.MirvTanCode = code;
            edtMirvTanCode->setText(code);
            plMirvtan->show();
        }

        TQuarnQMF qmf;
        FVaskFILE.Prop.PrtCount = 1;
        FVaskFILE.PartsRec = { FVaskParts };
        qmf.SetFileData(FVaskFILE);
        // The short code, if there is one, names the file: SinaCD "ABC" with short code "M1" gives
        // M1.qmf, without one ABC.qmf.
        const QString name
            = (FVaskParts.MirvTanCode.isEmpty() ? FVaskParts.SinaCD.toString() : FVaskParts.MirvTanCode.toString())
            + QStringLiteral(".qmf");
        QString path;
        if (qmf.SaveFile(name, path, true)) {
            VaskServices::showWorkWindow();
            lbFilePath->setText(path);
            MRUList1->add(path);
            showHint(lbFilePath, QStringLiteral("部品をこの場所に保存しました"));
            FEdited = false;
            FSaveDone = true;
            FVaskParts_Org = FVaskParts;
        } else {
            FSaveDone = false;
        }
    } catch (int) {
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    EnableOutputButtons(true);
    Timer1->stop();
    Timer1Timer();
}

// Gives the short code, or an empty string when none was obtained, which callers must test. On
// success it also replaces FVaskParts with the record the service returned, not just its code.
QString TfrmVask::RequestShortCode()
{
    QString result;
    const bool online = VaskServices::isOnline();
    if (online && !VaskServices::controlPageUrl().isEmpty()) {
        CalcBrowser->navigate(VaskServices::controlPageUrl());
        WaitMsec(200);
    }
    if (!online) {
        ShowErrMsg(QStringLiteral("「Mirv短コード発行」でインターネットに接続できませんでした。"));
        return result;
    }
    VaskServices::setWorkBrowser(CalcBrowser);
    if (!VaskServices::loginCheck())
        return result;
    setEnabled(false);
    TVaskFILERec list(1);
    list[0].Prop.PrtCount = 1;
    TVaskParts part = FVaskParts;
    part.SaveDate = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
    list[0].PartsRec = { part };
    WaitCursor wait;
    TZoxDBMan man;
    // Points at a local object, so it is reset to null before man goes out of scope.
    FZoxDBMan = &man;
    VaskServices::setupZoxDBMan(man, CalcBrowser, true);
    man.setMemo(memLog);
    man.AddLog(QStringLiteral("スタート：-----------------------------"));
    try {
        QString message;
        if (man.MirvTanAtWeb(list, message) != 0) {
            ShowWarnMsg(message);
        } else if (!list.isEmpty() && !list[0].PartsRec.isEmpty()) {
            result = list[0].PartsRec[0].MirvTanCode.toString();
            FVaskParts = list[0].PartsRec[0];
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    man.AddLog(QStringLiteral("エンド：-----------------------------"));
    FZoxDBMan = nullptr;
    setEnabled(true);
    return result;
}
