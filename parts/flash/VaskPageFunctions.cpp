// The page functions of the design page and their answers.
#include "Quarn_FlashMan.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"
#include "IndexTables.h"
#include "QuarnPaths.h"
#include "Quarn_CalcMan.h"
#include "RuleTables.h"
#include "VaskXmlText.h"
#include "XConvertDulmStd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

// Takes Latin-1 literals for the element names, so names with other characters have to go to
// MakeXmlElement directly.
QString el(const char *name, const QString &value) { return MakeXmlElement(QString::fromLatin1(name), value); }

QString typeOf(const QString &code)
{
    // ABC-12-3 gives ABC, and a code without a dash is its own type. A code that starts with a
    // dash gives an empty type, which VASK_ValidCheck and VASK_GetTypeInfo test for.
    const qsizetype dash = code.indexOf(u'-');
    return dash < 0 ? code : code.left(dash);
}

} // namespace

QString TVaskXML::exePath() const { return FRequestData ? FRequestData->FEXE_PATH : CatalogFiles::programFolder(); }

QString TVaskXML::partsDir() const
{
    return FRequestData ? FRequestData->FSelct_Parts_Dir
                        : CatalogFiles::programFolder() + QStringLiteral("select-parts/");
}

QString TVaskXML::tablePath(const char *name) const
{
    return CatalogFiles::tablePath(QString::fromLatin1(name), exePath());
}

QString TVaskXML::MakeVaskResponse(
    const QString &fname, const QString &status, const QString &sinacd, const QString &message)
{
    QString xml = Declaration + QStringLiteral("<response>") + MakeXmlElement(QStringLiteral("fname"), fname)
        + el("status", status) + el("message", message);
    if (fname == QLatin1String("VASK_ValidCheck"))
        xml += el("sinacd", sinacd);
    return xml + QStringLiteral("</response>");
}

// The rows of FDataList under the column names of the function; head is what goes before
// the status.
static bool buildRows(TVaskXML &x, const QString &fname, int targetNo, const QString &head, const QString &status)
{
    const QString lower = fname.toLower();
    const QString count = el("count", QString::number(x.FDataList.size()));
    // No rows is still a successful answer: the page gets count 0, the caller's status and one
    // empty row. The caller's status is used here and nowhere else, since an answer with rows says
    // 0 and a column mismatch -1.
    if (x.FDataList.isEmpty()) {
        QString xml = Declaration + QStringLiteral("<response>") + head + count + el("status", status);
        if (lower == QLatin1String("vask_getmaterial_m"))
            xml += QStringLiteral("<title3></title3><title4></title4>");
        x.FResponse = xml + QStringLiteral("<data><row></row></data></response>");
        return true;
    }
    QString key = lower;
    if (lower == QLatin1String("vask_gettargetinfo")) {
        static const char *keys[] = { "vask_gettargetinfo1_1", "vask_gettargetinfo1_2", "vask_gettargetinfo1_3",
            "vask_gettargetinfo2", "vask_gettargetinfo3_1", "vask_gettargetinfo3_2" };
        // Target numbers run from 1 to 6 and pick the column list by position, so 4 reads keys[3],
        // vask_gettargetinfo2. Another number would index outside the array; it is refused with
        // FResMes set and FResponse left as it was.
        if (targetNo < 1 || targetNo > 6) {
            x.FResMes = QStringLiteral("対象データが見つかりません。TargetNo=") + QString::number(targetNo);
            return false;
        }
        key = QString::fromLatin1(keys[targetNo - 1]);
    }
    const QStringList columns = ReadResultColumns(key, x.RequestData() ? x.RequestData()->FEXE_PATH : QString());
    if (columns.isEmpty()) {
        x.FResMes = QStringLiteral("対象INIデータが見つかりません：") + key;
        return false;
    }
    // In these four queries a field whose value is 無し is left out of its row altogether, so their
    // rows may hold fewer elements than there are columns.
    const bool pattern = lower == QLatin1String("vask_getpattern_moter")
        || lower == QLatin1String("vask_getpattern_center_cyl") || lower == QLatin1String("vask_getpattern_tanmen_cyl")
        || lower == QLatin1String("vask_getpattern_sensor");
    const bool material = lower == QLatin1String("vask_getmaterial_m");
    const QString none = QStringLiteral("無し");
    QString titles, rows;
    for (int i = 0; i < x.FDataList.size(); ++i) {
        const QStringList fields = SplitCommaText(x.FDataList[i]);
        // Fields and columns are matched by position, so a row of another length cannot be
        // labelled. The rows built so far are dropped for a status -1 answer; the return value is
        // true because the page still gets an answer.
        if (fields.size() != columns.size()) {
            x.FResponse = Declaration + QStringLiteral("<response>") + head + count
                + el("message", QStringLiteral("データ数と項目数が一致しません")) + el("status", QStringLiteral("-1"))
                + QStringLiteral("<typecd></typecd><page></page><path></path><sinaname></sinaname></response>");
            return true;
        }
        QString row;
        for (int j = 0; j < columns.size(); ++j) {
            const QString &col = columns[j];
            if (pattern && fields[j] == none)
                continue;
            if (material && (col == QLatin1String("title3") || col == QLatin1String("title4"))) {
                // title3 and title4 are headings for the whole list: the first row supplies them,
                // with a default for a blank one, and they go before the status element instead of
                // into a row.
                if (i == 0) {
                    QString v = fields[j];
                    if (v.isEmpty())
                        v = col == QLatin1String("title3") ? QStringLiteral("表面処理") : QStringLiteral("熱処理");
                    titles += MakeXmlElement(col, v);
                }
                continue;
            }
            row += MakeXmlElement(col, fields[j]);
        }
        rows += QStringLiteral("<row>") + row + QStringLiteral("</row>");
    }
    x.FResponse = Declaration + QStringLiteral("<response>") + head + count + titles + el("status", QStringLiteral("0"))
        + QStringLiteral("<data>") + rows + QStringLiteral("</data></response>");
    return true;
}

bool TVaskXML::MakeListResponse(const QString &status)
{
    // The answer is made from FDataList and FResMes, so both must be filled before this call. The
    // function name is needed because it chooses the column names.
    if (!FRequestData || FRequestData->FFuncname.isEmpty())
        return false;
    const QString &fname = FRequestData->FFuncname;
    // The head's count follows the message; buildRows adds it.
    const QString head = el("fname", fname) + el("message", FResMes);
    return buildRows(*this, fname, FRequestData->FTargetNo, head, status);
}

bool TVaskXML::MakeTypeInfoResponse(const QString &mirvcd, const QString &page, const QString &site,
    const QString &extra, const QString &sinaname, const QString &path, const QString &rtpage)
{
    if (!FRequestData || FRequestData->FFuncname.isEmpty())
        return false;
    const QString &fname = FRequestData->FFuncname;
    const QString head = el("fname", fname) + el("message", FResMes) + el("mirvcd", mirvcd) + el("page", page)
        + el("rtpage", rtpage) + el("path", path) + el("sinaname", sinaname) + el("extra", extra) + el("site", site);
    return buildRows(*this, fname, 0, head, QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// 50, 51: rule checks

// The code of a rule check, trimmed and in capitals; empty (no answer) when there is no code
// or no rule table.
QString TVaskXML::ruleCheckCode(const QString &codeIn)
{
    // Cleared before the tests so that a failed check cannot leave the answer of an earlier call
    // behind.
    FResponse.clear();
    const QString code = codeIn.trimmed().toUpper();
    if (code.isEmpty() || !QFileInfo::exists(tablePath(CatalogFiles::KeldTypeCheck)))
        return {};
    FDataList.clear();
    return code;
}

bool TVaskXML::VASK_ValidCheck(const QString &codeIn)
{
    // The rules are tried in a fixed order and the first that applies gives the answer, so moving
    // a test changes what the page is told for codes that meet several.
    const QString code = ruleCheckCode(codeIn);
    if (code.isEmpty())
        return false;
    const QString folder = exePath();
    const QString fname = QStringLiteral("VASK_ValidCheck");
    const QString type = typeOf(code);
    // For ABC-12-3 the type is ABC, rest is 12-3 and second is 12. Rest is joined to a new type
    // name; second names the material in the rule key.
    const QString rest = code.contains(u'-') ? code.mid(code.indexOf(u'-') + 1) : QString();
    const QStringList parts = code.split(u'-');
    const QString second = parts.size() > 1 ? parts[1] : QString();
    const QString ask = QStringLiteral("詳しくはソランデ窓口までお問い合わせ下さい。");
    // Returns true for refusals as well: a negative status is an answer for the page, not a
    // failure of the function.
    auto answer = [&](const QString &status, const QString &message, const QString &sinacd) {
        FResponse = MakeVaskResponse(fname, status, sinacd, message);
        return true;
    };
    if (ReadTypeRule(QStringLiteral("MITAIOU"), type, folder) == QLatin1String("1"))
        return answer(
            QStringLiteral("-2"), QStringLiteral("型式") + type + QStringLiteral("は、未サポートです。") + ask, {});
    const QString mateKey = type + u'-' + second;
    if (ReadTypeRule(QStringLiteral("HAISHI_MATE"), mateKey, folder) == QLatin1String("1"))
        return answer(QStringLiteral("-3"),
            QStringLiteral("ご指定の商品 ") + mateKey + QStringLiteral(" の指定材質は廃止となっております。") + ask,
            {});
    // The rule holds the new type name, so ABC-12-3 with the value XYZ is answered with XYZ-12-3
    // in sinacd. This ends the check; the new code is not tested here.
    const QString changed = ReadTypeRule(QStringLiteral("CHG_TYPE"), type, folder);
    if (!changed.isEmpty())
        return answer(QStringLiteral("1"),
            QStringLiteral("型式 ") + type + QStringLiteral(" は、型式 ") + changed
                + QStringLiteral(" に変更されました。"),
            changed + u'-' + rest);
    // Unlike the flag rules around it, this one holds the option text itself. The empty test
    // matters because a bare dash would match a code that merely has a second part.
    const QString option = ReadTypeRule(QStringLiteral("HAISHI_OPT"), type, folder);
    if (!option.isEmpty() && code.contains(u'-' + option))
        return answer(QStringLiteral("-4"),
            QStringLiteral("ご指定の ") + option + QStringLiteral(" オプションは規格廃止となっております。") + ask,
            option);
    if (ReadTypeRule(QStringLiteral("HAISHI_TYPE"), type, folder) == QLatin1String("1"))
        return answer(QStringLiteral("-5"),
            QStringLiteral("ご指定の型式") + type + QStringLiteral("は廃止となっております。") + ask, {});
    // Exactly one dash is required: ABC-12 is looked up, ABC-12-3 is not. With 77 as the first
    // field of the rule the message becomes MIRV-77-{12}.
    if (parts.size() == 2) {
        const QString mirv = ReadMirvCodeRule(mateKey, folder);
        if (!mirv.isEmpty()) {
            const QStringList fields = SplitCommaText(mirv);
            return answer(QStringLiteral("2"),
                QStringLiteral("MIRV-") + fields.value(0) + QStringLiteral("-{") + second + u'}', {});
        }
    }
    // For ABC this is A/ABC/parts_ABC.xml below the parts folder. The type was put in capitals, so
    // the lookup must ignore case to find a file named otherwise on a case-sensitive disk.
    const QString shape
        = partsDir() + type.left(1) + u'/' + type + QStringLiteral("/parts_") + type + QStringLiteral(".xml");
    if (type.isEmpty() || !QFileInfo(QuarnPaths::findCaseInsensitive(QString(), shape)).isFile())
        return answer(
            QStringLiteral("-6"), QStringLiteral("ご指定の形状") + type + QStringLiteral("は、ご利用できません。"), {});
    return answer(QStringLiteral("0"), {}, {});
}

bool TVaskXML::VASK_TValCheck(const QString &codeIn)
{
    const QString code = ruleCheckCode(codeIn);
    if (code.isEmpty())
        return false;
    const QString type = typeOf(code);
    const QString fname = QStringLiteral("VASK_TValCheck");
    // The table's mark for the type decides alone; the dimensions inside the code are not looked
    // at.
    if (ReadTypeRule(QStringLiteral("T_VALUE_CHECK"), type, exePath()) == QLatin1String("1"))
        FResponse = MakeVaskResponse(fname, QStringLiteral("1"), {},
            QStringLiteral("型式") + type + QStringLiteral("板厚Tの値に少数が含みます。"));
    else
        FResponse = MakeVaskResponse(fname, QStringLiteral("0"), {}, {});
    return true;
}

// ---------------------------------------------------------------------------------------------
// 52, 53, 54: checks and drawings

bool TVaskXML::VASK_CheckCode(const QString &code)
{
    if (!FDrawingRunner) {
        FResMes = QStringLiteral("規格チェックを実行できません");
        return false;
    }
    auto runner = FDrawingRunner();
    // Zero means passed. Other results go to the page unchanged as the status, with the runner's
    // own message beside them.
    const int r = runner->KeldCheckCode(code);
    const QString fname = QStringLiteral("VASK_CheckCode");
    FResponse = r == 0 ? MakeVaskResponse(fname, QStringLiteral("0"), {}, {})
                       : MakeVaskResponse(fname, QString::number(r), {}, runner->ResMessage());
    return true;
}

int TVaskXML::RunDrawingPass(
    TVaskDrawingRunner &runner, const QString &code, const QString &catalogCode, bool secondPass, int firstResult)
{
    QString handed = code;
    // The code is withheld from the second pass when the first failed and it has at most 74
    // characters, leaving the runner with catalogCode. An 80-character code is handed over
    // whatever the first result, a 40-character one just after result 0.
    if (secondPass && !(code.size() > 74 || firstResult == 0))
        handed.clear();
    // The DXF flag outranks FCheckMode, so with it set both passes call KeldMakeDXF, including the
    // one meant as a check.
    if (FDxf_Flg)
        return runner.KeldMakeDXF(handed, catalogCode);
    if (FCheckMode == TCheckMode::tDraw)
        return runner.KeldLumisk(handed, catalogCode);
    return runner.KeldCheckCode(code);
}

bool TVaskXML::VASK_MakeDrawing(const QString &code, const QString &catalogCode)
{
    const QString fname = QStringLiteral("VASK_MakeDrawing");
    // FNocheck works once: it is reset here, and this call answers 0 without running a check or
    // drawing.
    if (FNocheck) {
        FNocheck = false;
        FResponse = MakeVaskResponse(fname, QStringLiteral("0"), {}, {});
        sendNow();
        return true;
    }
    // Emptied up front so that a failure or a declined question leaves no paths of an earlier
    // drawing.
    FResultPDF.clear();
    FResultDXF.clear();
    FSinacd = catalogCode;
    if (!FDrawingRunner) {
        FResMes = QStringLiteral("図面を作成できません");
        return false;
    }
    // One runner serves both passes. Its message is copied right after the first, because the
    // question below has to quote that pass.
    auto runner = FDrawingRunner();
    FCheckMode = TCheckMode::tChkOnly;
    const int r = RunDrawingPass(*runner, code, catalogCode, false, 0);
    FCheckeRes = r;
    FisTokuchu = false;
    const QString message = runner->ResMessage();
    FResponse = r == 0 ? MakeVaskResponse(fname, QStringLiteral("0"), {}, {})
                       : MakeVaskResponse(fname, QString::number(r), {}, message);
    // FResponse must be complete here: it is handed on before the question and the drawing pass,
    // and nothing later in this function changes it.
    sendNow();
    // The question is skipped for DXF output and when no callback is set; in both cases the
    // drawing follows directly, even after a failed check.
    if (!FDxf_Flg && FAskDrawing) {
        const QString text = r != 0
            ? QStringLiteral("パラメーターの値に問題があります。\r\n内容：") + message
                + QStringLiteral("\r\n\r\n強制的に図面を作成しますか？\r\n確認用の別画面が表示されます。\r\n（図面が表"
                                 "示されない場合があります）")
            : QStringLiteral("規格チェックしました。\r\nエラーはありません。\r\n画面右下部のボタンから「部品保存」を行"
                             "ってください。\r\n\r\n"
                             "図面を表示しますか？\r\n（別画面で表示されます。確認後は画面を閉じてください。）");
        // Declining is not an error, since the check has already been answered; the result paths
        // simply stay empty.
        if (!FAskDrawing(text, r != 0))
            return true;
    }
    FCheckMode = TCheckMode::tDraw;
    RunDrawingPass(*runner, code, catalogCode, true, r);
    if (FDxf_Flg) {
        FResultDXF = runner->GetKeldDXFPath();
        log(QStringLiteral("DXF PATH = ") + FResultDXF);
    } else {
        FResultPDF = runner->GetKeldPDFPath();
        FSinacd = runner->Sinacd();
        log(QStringLiteral("PDF PATH = ") + FResultPDF);
    }
    return true;
}

bool TVaskXML::VASK_OwnerReset()
{
    FResponse.clear();
    // The viewer callback is optional, and the answer is 0 with or without it.
    if (FClearDrawingViewer)
        FClearDrawingViewer();
    FResponse = MakeVaskResponse(QStringLiteral("VASK_OwnerReset"), QStringLiteral("0"), {}, {});
    return true;
}

// ---------------------------------------------------------------------------------------------
// 60: product information

bool TVaskXML::VASK_GetTypeInfo(const QString &codeIn)
{
    QString extra, site;
    FResponse.clear();
    const QString code = codeIn.trimmed().toUpper();
    const QString type = typeOf(code);
    FSinacd = type;
    if (type.isEmpty() || !QFileInfo::exists(tablePath(CatalogFiles::TypeInfo)))
        return false;
    const QString folder = exePath();
    FDataList.clear();
    const QString info = ReadTypeInfo(type, folder);
    FType_Info = info;
    if (info.isEmpty())
        return false;
    // Three fields are expected: page, path and product name. Field 0 may be rewritten below, and
    // the file names built later depend on the rewritten value.
    QStringList fields = SplitCommaText(info);
    FisOrnix = ReadTypeRule(QStringLiteral("ORNIX"), type, folder) == QLatin1String("1");
    const TCatalogPdfFolders dirs = ReadCatalogPdfFolders(folder);
    site = QStringLiteral("LOCAL");
    QString page;
    const QString p = fields.value(0);
    if (!p.isEmpty()) {
        const QChar first = p.at(0);
        // M12 becomes 0012, and that is stored back, so the product page is then P0012.pdf and the
        // option file 0012-O.pdf. A page of plain digits such as 45 is shown as 045 while field 0
        // stays 45.
        if (first == u'M') {
            extra = QStringLiteral("MECHA:2011");
            page = QString::asprintf("%.4d", p.mid(1, 4).toInt());
            fields[0] = page;
        } else if (first == u'N') {
            extra = QStringLiteral("MECHA:2011");
            page = QStringLiteral("9999");
        } else if (first.isDigit()) {
            page = QString::asprintf("%.3d", p.toInt());
        } else {
            page = QStringLiteral("9999");
        }
        auto row = [this](const QString &title, const QString &path) {
            FDataList << JoinQuotedFields({ title, path });
        };
        // The whole code is looked up here, not just the type. A match brings its own product and
        // price files in columns 14 and 15, counted from 0; value() gives an empty text for a
        // shorter row, which adds nothing. Without a match the product page is named after field
        // 0, unless that is 0000000.
        if (const auto mirv = FindMirvCodeRow(code, folder)) {
            const QStringList &m = *mirv;
            if (!m.value(14).isEmpty())
                row(QStringLiteral("商品ページ"), dirs.PdfDir + m.value(14));
            if (!m.value(15).isEmpty())
                row(QStringLiteral("価格表"), dirs.PriceDir + m.value(15));
            // The option sheet is listed when the file exists below doc/kikaku, whereas the two
            // files above are listed unchecked.
            const QString option = fields.value(0) + QStringLiteral("-O.pdf");
            if (QFileInfo(QuarnPaths::findCaseInsensitive(folder, QStringLiteral("doc/kikaku/") + option)).isFile())
                row(QStringLiteral("Quarn専用オプション"), dirs.Dir + option);
        } else if (fields.value(0) != QLatin1String("0000000")) {
            row(QStringLiteral("商品ページ"), dirs.PdfDir + u'P' + fields.value(0) + QStringLiteral(".pdf"));
        }
    }
    for (const TCatalogPdfEntry &entry : ReadCatalogPdfList(type, folder))
        FDataList << JoinQuotedFields({ entry.Title, entry.Path });
    // Fields 1 and 2 are read below, so the count must be settled first.
    if (fields.size() != 3)
        return false;
    return MakeTypeInfoResponse(code, page, site, extra, fields[2], fields[1], fields[0]);
}

// ---------------------------------------------------------------------------------------------
// 64, 66, 67, 68

bool TVaskXML::VASK_GetMaterial(const QString &partsId, const QString &codeName)
{
    FDataList.clear();
    // FDataList holds one text per row, so the fields are joined here and split again by
    // buildRows, where their number must equal the column count.
    for (const QStringList &row : ReadMaterialRows(partsId.trimmed(), codeName.trimmed(), exePath()))
        FDataList << JoinQuotedFields(row);
    return MakeListResponse(QStringLiteral("0"));
}

bool TVaskXML::VASK_CallDULM(const QString &inputparts)
{
    if (inputparts.isEmpty())
        return false;
    // The parts are just stored for later; the answer says they were accepted, not that anything
    // has been done with them.
    FDulmParts = inputparts;
    FResponse = MakeVaskResponse(QStringLiteral("VASK_CallDULM"), QStringLiteral("0"), {}, {});
    return true;
}

bool TVaskXML::VASK_GetInitParam()
{
    // A default set stands in when there is no form, so the page still gets a status 0 answer with
    // all its elements.
    const TVaskInitParam none;
    const TVaskInitParam &f = FVaskForm ? *FVaskForm : none;
    FResponse = Declaration + QStringLiteral("<response>") + el("fname", QStringLiteral("VASK_GetInitParam"))
        + el("status", QStringLiteral("0")) + el("message", {}) + el("sinacd", f.querySinacd ? f.FCode : QString())
        + el("catalogcd", f.querySinacd ? QString() : f.FCode) + el("inputparts", f.FParts) + el("stackpanel", f.FPanel)
        + el("position", f.FPos) + QStringLiteral("</response>");
    return true;
}

bool TVaskXML::VASK_CalcWeight(const QString &code)
{
    // Starts as a failure with weight 0, so an empty code and a calculation without a result need
    // to set just the message.
    QString status = QStringLiteral("1"), message, weight = QStringLiteral("0");
    if (code.isEmpty()) {
        message = QStringLiteral("商品コードがありません");
    } else {
        try {
            TQuarnWtCalc calc;
            calc.setEXE_PATH(exePath());
            const int w = calc.Execute(code);
            // Zero and negative results count as no weight. The calculator's lines are then joined
            // with ； into one line for the message element.
            if (w > 0) {
                status = QStringLiteral("0");
                weight = QString::number(w);
            } else {
                message = calc.ResultMes().replace(QStringLiteral("\r\n"), QStringLiteral("；"));
            }
        } catch (const std::exception &e) {
            FResMes = QString::fromUtf8(e.what());
            return false;
        }
    }
    FResponse = Declaration + QStringLiteral("<response>") + el("fname", QStringLiteral("VASK_CalcWeight"))
        + el("status", status) + el("message", message) + el("weight", weight) + QStringLiteral("</response>");
    return true;
}

// ---------------------------------------------------------------------------------------------
// 70, 71: Dulm codes

bool TVaskXML::VASK_ConvDulmToStd(const QString &dulmCode)
{
    const QString code = dulmCode.trimmed();
    if (code.isEmpty())
        return false;
    try {
        TXConvertDulmStd conv;
        conv.setEXE_PATH(exePath());
        conv.ConverDulmToStd(code);
        // The converter builds the whole answer itself. An empty one counts as failure, and
        // FResMes then gets no text from here.
        FResponse = conv.Response();
        return !FResponse.isEmpty();
    } catch (const std::exception &e) {
        FResMes = QString::fromUtf8(e.what());
        return false;
    }
}

bool TVaskXML::VASK_ConvStdToDulm(const QString &catalogCode, const QString &dulmCode)
{
    const QString code = dulmCode.trimmed();
    if (code.isEmpty())
        return false;
    try {
        TXConvertDulmStd conv;
        conv.setEXE_PATH(exePath());
        // Its error and no-conversion answers go to the page as well.
        conv.ConverStdToDulm(catalogCode, code);
        // As in the other direction, the converter's answer is passed on as it is, and an empty
        // one makes the call fail.
        FResponse = conv.Response();
        return !FResponse.isEmpty();
    } catch (const std::exception &e) {
        FResMes = QString::fromUtf8(e.what());
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// 72: a file as Base64

QString TVaskXML::MakeB64FileResponse(const QString &status, const QString &message, const QString &b64file)
{
    return Declaration + QStringLiteral("<response>") + el("fname", QStringLiteral("VASK_GetB64File"))
        + el("status", status) + el("message", message) + el("b64file", b64file) + QStringLiteral("</response>");
}

bool TVaskXML::FileToBase64(const QString &path, QString &error, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    text = QString::fromLatin1(file.readAll().toBase64());
    return true;
}

bool TVaskXML::VASK_GetB64File(const QString &pathIn)
{
    FResponse.clear();
    QString path = pathIn.trimmed();
    // From here on each outcome is an answer with true: -1 for an empty path or a file that cannot
    // be opened, 1 for one not found or not allowed, 0 with the content.
    if (path.isEmpty()) {
        FResponse = MakeB64FileResponse(QStringLiteral("-1"), QStringLiteral("相対パスが空です"), {});
        return true;
    }
    const QString program = QDir::cleanPath(FProgramDir.isEmpty() ? QuarnPaths::programFolder() : FProgramDir);
    QString base = program;
    // Paths count from the vask folder, so ../doc/a.pdf means doc/a.pdf in the program folder and
    // ./img/a.png means img/a.png in vask.
    if (path.startsWith(QLatin1String("../"))) {
        path = path.mid(3);
    } else {
        const qsizetype dot = path.indexOf(QLatin1String("./"));
        // A dot before the match means it is the end of a ../ part. Removing it there would turn
        // a/../b into a/.b and hide the .. from the test below.
        if (dot >= 0 && (dot == 0 || path.at(dot - 1) != u'.'))
            path.remove(dot, 2);
        base = program + QStringLiteral("/vask");
    }
    // Must come before the folder test, which splits on the forward slash: ..\doc\a.pdf did not
    // match ../ above, and after this step its .. part is seen and refused.
    path.replace(u'\\', u'/');
    // The file must stay inside its folder: no "..", no absolute path, no drive, no share;
    // a link that points out of the folder is refused by its canonical path.
    bool inside = !path.startsWith(u'/') && !path.contains(u':') && !path.split(u'/').contains(QStringLiteral(".."));
    QString resolved;
    if (inside) {
        resolved = QuarnPaths::findCaseInsensitive(base, path);
        const QString canonicalBase = QFileInfo(base).canonicalFilePath();
        const QString canonical = resolved.isEmpty() ? QString() : QFileInfo(resolved).canonicalFilePath();
        // The added slash ends the folder name; without it a base of /x/vask would also match
        // /x/vask2/a.png. The canonical paths are empty for something that does not exist, so
        // missing files end here too.
        inside = !canonical.isEmpty() && !canonicalBase.isEmpty() && canonical.startsWith(canonicalBase + u'/')
            && QFileInfo(canonical).isFile();
    }
    if (!inside) {
        FResponse = MakeB64FileResponse(QStringLiteral("1"), QStringLiteral("ファイルが見つかりません"), {});
        return true;
    }
    QString error, text;
    if (!FileToBase64(resolved, error, text))
        FResponse = MakeB64FileResponse(QStringLiteral("-1"), error, {});
    else
        FResponse = MakeB64FileResponse(QStringLiteral("0"), {}, text);
    return true;
}
