// The services of the part-file screen on the current row's part: drawing and DXF through the
// drawing bridge, stored drawings, price texts, the web price calculation of the selected
// rows, material names and the error report.

#include "FileMenteCom.h"

#include "CommFunction.h"
#include "ErrorReport.h"
#include "PartsRow.h"
#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "Quarn_WebMan.h"
#include "RuleTables.h"
#include "ServerSettings.h"
#include "UnitCommDataM.h"
#include "WaitCursor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

namespace {

// Empty unless setKeldRunner fills it, and shared by every screen in the process. MakeDrawingOrDxf
// tests it on each run, so a change takes effect from the next drawing or DXF.
TfrmFileMenteComm::KeldRunner g_keldRunner;

// Both the message and the path are copied out before the bridge object goes out of scope. The
// path is fetched even when the result is not 0, because the user may choose to go on with what
// was produced.
int runKeld(const TUserPrintData &job, bool dxf, QString &resMessage, QString &resultPath)
{
    TKeldInterMan keld;
    keld.SetPrintData(job);
    const QString code = job.Sinacd.text();
    const QString catalog = job.Catalogcd.text();
    const int res = dxf ? keld.KeldMakeDXF(code, catalog, tWakuAri) : keld.KeldLumisk(code, catalog, tWakuAri);
    resMessage = keld.ResMessage();
    resultPath = dxf ? keld.GetKeldDXFPath() : keld.GetKeldPDFPath();
    return res;
}

// Yes/Cancel warning; true on Yes.
bool askWarning(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtWarning, cmbYes, { cmbYes, cmbNo }));
    dlg->exec();
    // Whatever closes the dialog other than Yes counts as a refusal, so callers need only one
    // test.
    return dlg->QuarnModalResult() == cmrYes;
}

TQuarnAppContext *context() { return TQuarnAppContext::instance(); }

// Empty when there is no context or no folder is set; a file name appended to it is then a
// relative one.
QString programFolder()
{
    TQuarnAppContext *ctx = context();
    return ctx && !ctx->programFolder.isEmpty() ? ctx->programFolder : QString();
}

void openDocument(const QString &fileOrUrl)
{
    if (TQuarnAppContext *ctx = context())
        ctx->open(fileOrUrl);
}

int regSysVer() { return WorkStatus ? WorkStatus->REG_SysVer() : 0; }

} // namespace

void TfrmFileMenteComm::setKeldRunner(KeldRunner runner) { g_keldRunner = std::move(runner); }

// With no part in the file, data is left exactly as the caller passed it. Otherwise
// PartsToPrintData fills everything first, and the order code is adjusted afterwards, so this
// order must stay.
void TfrmFileMenteComm::FillPrintData(TUserPrintData &data, const TVaskFILE &file)
{
    if (file.PartsRec.isEmpty())
        return;
    const TVaskParts &p = file.PartsRec.first();
    // The title block as the bridge fills it, with the version of the part's own data.
    PartsToPrintData(data, p, p.Sysver);
    // A part without MirvTanCode keeps its own code only for kinds 1 and 4. For any other kind,
    // such as 2, both code and KetaOver go out empty, and MakeDrawingOrDxf then falls back on
    // SinaCD for the DXF name.
    if (p.MirvTanCode.isEmpty()) {
        if (p.Kind == u'1' || p.Kind == u'4') {
            data.Sinacd = p.SinaCD.toString();
            data.KetaOver = KeldKetaOverText(p.SinaCD.toString());
        } else {
            data.Sinacd = QString();
            data.KetaOver = QString();
        }
    }
}

void TfrmFileMenteComm::MakeDrawingOrDxf(QObject *sender, const QString &kind)
{
    Q_UNUSED(sender);
    // Any kind other than the exact text "DXF" takes the drawing path.
    const bool dxf = kind == QStringLiteral("DXF");
    // The drawing program runs in a wait that serves events: the tab stays until it is done.
    TQuarnWaitingGuard busy(this);
    // Every way out has to enable the screen again: the early returns do it themselves, while the
    // normal end and the caught exceptions reach the call at the bottom.
    setEnabled(false);
    try {
        // value(0) yields a default part for an empty list, so Kind can be read before the
        // emptiness test below.
        const TVaskParts part = FMyVaskFILE.PartsRec.value(0);
        const char16_t k = part.Kind;
        if (FMyVaskFILE.PartsRec.isEmpty() || k == u'0') {
            ShowWarnMsg(QStringLiteral("この部品は、現在「未チェック」状態となっています。再設計してください。"));
            setEnabled(true);
            return;
        }
        // Kinds 2 and 4 need consent before the bridge runs. The prefix "T1-" changes the wording
        // only for DXF; a drawing of the same part gets the general question.
        if (k == u'2' || k == u'4') {
            QString question;
            if (dxf && part.SinaCD.toString().startsWith(QStringLiteral("T1-")))
                question = QStringLiteral("この部品は、「特注部品」となっています。\r\n"
                                          "形状によってはDXFが作成できない場合があります。DXF出力しますか？\r\n\r\n"
                                          "注）特注部品は、見積回答時に注記した製作条件はデータに反映されていません");
            else if (dxf)
                question = QStringLiteral("この部品は、現在「規格外」となっています。\r\n"
                                          "形状によってはDXFが作成できない場合があります。DXF出力しますか？");
            else
                question = QStringLiteral("この部品は、現在「規格外」となっています。\r\n"
                                          "形状によっては図面が作成できない場合があります。図面表示しますか？");
            if (!askWarning(this, question)) {
                setEnabled(true);
                return;
            }
        }
        WaitCursor wait;
        TUserPrintData job;
        FillPrintData(job, FMyVaskFILE);
        QString resMessage, resultPath;
        const int res
            = g_keldRunner ? g_keldRunner(job, dxf, resMessage, resultPath) : runKeld(job, dxf, resMessage, resultPath);
        // A result other than 0 means the bridge objected to the parameters. Kind 4 has already
        // been confirmed above and goes on without a second question; for kind 1 with result 5,
        // say, the user must agree first. In both cases the message is still handed on with the
        // product.
        if (res != 0 && k != u'4') {
            const QString question = QStringLiteral("パラメーターの値に問題があります。\r\n内容：") + resMessage
                + QStringLiteral("\r\n\r\n")
                + (dxf ? QStringLiteral("強制的にDXFを作成しますか？\r\n（DXFが生成されない場合があります）")
                       : QStringLiteral("強制的に図面を作成しますか？\r\n（図面が表示されない場合があります）"));
            if (!askWarning(this, question)) {
                setEnabled(true);
                return;
            }
        }
        const QString code = job.Sinacd.text();
        if (dxf) {
            // The job carries no order code for a part outside the catalogue's rules; the file
            // is still named after the part.
            const QString name = code.isEmpty() ? part.SinaCD.toString() : code;
            SaveMadeDxf(resultPath, name + QStringLiteral(".dxf"), res != 0 ? resMessage : QString());
        } else {
            ShowMadeDrawing(code, resultPath, res != 0 ? resMessage : QString());
        }
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    setEnabled(true);
}

void TfrmFileMenteComm::ShowStoredDrawing()
{
    WaitCursor wait;
    const TVaskParts part = FMyVaskFILE.PartsRec.value(0);
    if (part.DrawData.isEmpty()) {
        ShowWarnMsg(QStringLiteral("この部品には図面が保存されていません。"));
        return;
    }
    // The second argument is the last index, not the length: 1000 stored bytes give 999.
    if (!ShowDrawingBytes(part.DrawData, part.DrawData.size() - 1, part.DrawKind))
        ShowWarnMsg(QStringLiteral("図面の表示に失敗しました。"));
}

bool TfrmFileMenteComm::ShowDrawingBytes(const QByteArray &bytes, qsizetype highIndex, char16_t drawKind)
{
    try {
        const bool pdf = drawKind == u'3';
        // The count is held between 0 and the bytes present. With 600 bytes, a highIndex of 999
        // writes 600, and -1 writes none and ends in the warning.
        const qsizetype count = qBound<qsizetype>(0, highIndex + 1, bytes.size());
        if (count == 0) {
            ShowWarnMsg(QStringLiteral("この部品には図面が保存されていません。"));
            return false;
        }
        // The user folder's tmp (the program folder may be read-only), one file per showing.
        QTemporaryFile out(QuarnPaths::userSubfolder(QStringLiteral("tmp")) + QStringLiteral("TMP_")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral("_XXXXXX")
            + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".tif")));
        out.setAutoRemove(false); // the viewer reads it after this returns
        // A short write counts as a failure, so a truncated drawing never reaches the viewer. As
        // automatic removal is off, the partial file has to be deleted by hand.
        if (!out.open() || out.write(bytes.constData(), count) != count) {
            ShowErrMsg(out.fileName() + QStringLiteral("\r\n") + out.errorString());
            out.remove();
            return false;
        }
        const QString name = out.fileName();
        // Closing flushes the buffered bytes, so this must come before any viewer is started on
        // the file.
        out.close();
        if (pdf) {
            openDocument(name);
            return true;
        }
        const QStringList args = { name, QStringLiteral("/YOKO") };
        TQuarnAppContext *ctx = context();
        // A runProgram hook in the context takes precedence and gets the bare program name.
        // Without it the name is joined directly to the folder, which therefore has to end with a
        // separator.
        const bool started = ctx && ctx->runProgram ? ctx->runProgram(QStringLiteral("Gravelle"), args)
                                                    : RunProgram(programFolder() + QStringLiteral("Gravelle"), args);
        if (!started)
            ShowErrMsg(QStringLiteral("Gravelleの起動に失敗しました"));
        // True here means the file was written. A failed start has already been reported above, so
        // ShowStoredDrawing adds no message of its own.
        return true;
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmFileMenteComm::MakePriceText(const TVaskFILE &file, QString &text) { text = PartsRow::MakePriceText(file); }

// Records are built from the texts shown in the list, without reading the part files, one record
// with one part per selected row and in the order of SelectedRows.
TVaskFILERec TfrmFileMenteComm::PriceRecordsOfChecked() const
{
    TVaskFILERec records;
    const int sysVer = regSysVer();
    for (int row : SelectedRows()) {
        TVaskFILE f;
        f.Prop.PrtCount = 1;
        f.Prop.Memo = SubItem(row, PartsRow::FullPath);
        TVaskParts p;
        // Clamping comes before the narrowing cast: 70000 becomes 65535, where a bare cast would
        // wrap to 4464, and a negative version becomes 0.
        p.Sysver = quint16(qBound(0, sysVer, 65535));
        p.SinaCD = SubItem(row, PartsRow::OrderCode);
        p.CatalogCD = SubItem(row, PartsRow::CatalogCode);
        QString stamp = SubItem(row, PartsRow::UpdateTime);
        stamp.remove(u' ').remove(u'/').remove(u':');
        // Dropping two characters shortens the year: "2024/05/01 12:34:56" is first stripped to
        // "20240501123456" and then becomes "240501123456". An empty cell stays empty.
        p.SaveDate = stamp.mid(2);
        f.PartsRec << p;
        records << f;
    }
    return records;
}

bool TfrmFileMenteComm::CalcPricesOfChecked(int mode)
{
    WaitCursor wait;
    setEnabled(false);
    bool ok = false;
    try {
        TVaskFILERec records = PriceRecordsOfChecked();
        FStop = false;
        TZoxDBMan man;
        // The member points at a local object that lives only as long as this try block, so it
        // must not be kept or used beyond the calculation.
        FZoxDBMan = &man;
        // The starter has to be in place before CalcPriceAtWeb, which is given no other way here
        // to open a page.
        man.setStarter([](const QString &url) {
            openDocument(url);
            return true;
        });
        man.AddLog(QStringLiteral("スタート：-----------------------------"));
        QString message;
        const int res = man.CalcPriceAtWeb(mode, records, message);
        if (res != 0)
            ShowWarnMsg(message);
        // Only result 0 counts as success; an exception leaves ok at its initial false.
        ok = res == 0;
        man.AddLog(QStringLiteral("エンド：-----------------------------"));
        man.AddLog(QString());
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    FZoxDBMan = nullptr;
    setEnabled(true);
    return ok;
}

// All six outputs are emptied first, so a code without a hyphen, an unknown material or an
// exception never leaves values of an earlier part on display.
void TfrmFileMenteComm::ReadMaterialInfo(const QString &code, QString &material, QString &mark, QString &netuCaption,
    QString &faceCaption, QString &netu, QString &face)
{
    material.clear();
    mark.clear();
    netuCaption.clear();
    faceCaption.clear();
    netu.clear();
    face.clear();
    try {
        // Only the first two pieces select the material: "AB-12-3" looks up "AB" and "12", and the
        // rest is ignored.
        const QStringList parts = code.split(u'-');
        if (parts.size() < 2)
            return;
        // The table's own fields: the design page's "(×)" marking must not reach the mark.
        const QStringList items = ReadMaterialFields(parts.at(0), parts.at(1), programFolder());
        if (items.isEmpty())
            return;
        material = items.value(0);
        face = items.value(1);
        netu = items.value(2);
        // An empty or absent caption field gets a fixed default, so after a successful lookup both
        // captions have text even when their values are empty.
        faceCaption = items.value(3).isEmpty() ? QStringLiteral("表面処理") : items.value(3);
        netuCaption = items.value(4).isEmpty() ? QStringLiteral("熱処理") : items.value(4);
        if (items.value(7) != QStringLiteral("×"))
            mark = items.value(7);
    } catch (const EQuarnError &e) {
        ShowErrMsg(e.message());
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
}

// FCOMMAND_Kind must be set before this runs. A value outside 1 to 3, including the initial 0,
// passes an empty screen name to the report.
void TfrmFileMenteComm::sbtnErrVaskClick()
{
    QString screen;
    switch (FCOMMAND_Kind) {
    case 1:
        screen = QStringLiteral("REDESIGN");
        break;
    case 2:
        screen = QStringLiteral("MIRVTAN_CALC");
        break;
    case 3:
        screen = QStringLiteral("ORDER");
        break;
    default:
        break;
    }
    OpenErrorReport(this, screen);
}
