/*
 * Produces the two PDF documents and opens them for the user. Both classes fix the target path in
 * the constructor and do the work in Lumisk, which turns the records into plain data, has the
 * layout built and written, and then opens the file. They fail differently: the price sheet
 * reports through showError and returns, while the estimate throws. Time, random number, opening
 * and error display go through the replaceable functions in QuarnSheets.
 */
#include "Quarn_Lumisk.h"

#include "QuarnPaths.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QUrl>

#include <stdexcept>

namespace QuarnSheets {
std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
std::function<int()> randomNumber = [] { return int(QRandomGenerator::global()->bounded(1000)); };
std::function<bool(const QString &)> openFile
    = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
std::function<void(const QString &)> showError = [](const QString &text) { qWarning("%s", qPrintable(text)); };
} // namespace QuarnSheets

// Keeps the catalogue code up to its first hyphen, then adds a 24-hour time stamp and the random
// number: "AB-12-3" at 14:07:09 on 5 March 2024 with 42 gives "AB_240305140709_42.pdf". A code
// without a hyphen is used whole.
QString KakakuPdfFileName(const QString &catalogCD, const QDateTime &at, int random)
{
    const qsizetype dash = catalogCD.indexOf(u'-');
    const QString head = dash < 0 ? catalogCD : catalogCD.left(dash);
    return QuarnPaths::userSubfolder(QStringLiteral("pdfs")) + head + u'_' + at.toString(QStringLiteral("yyMMddhhmmss"))
        + u'_' + QString::number(random) + QStringLiteral(".pdf");
}

QString MitumoriPdfFileName(const QString &erno, int random)
{
    return QuarnPaths::userSubfolder(QStringLiteral("pdfs")) + erno + u'_' + QString::number(random)
        + QStringLiteral(".pdf");
}

bool WritePriceSheet(const TPriceSheetData &d, const QString &path, QString *error)
{
    // If the picture cannot be loaded, the image is null and is passed on as such.
    const QImage logo(QuarnPaths::programFile(QStringLiteral("Doc/korvellogo.jpg")));
    return BuildKakakuDocument(d, TSheetSettings::load(), QuarnSheets::now().date(), logo).write(path, error);
}

bool WriteEstimate(const TEstimateData &d, const QString &path, QString *error)
{
    return BuildMitumoriDocument(d, TSheetSettings::load(), QuarnSheets::now().date()).write(path, error);
}

TKakakuPDF::TKakakuPDF(const TVaskParts &parts, int sysVer)
    : FVaskParts(parts)
    , FSysVer(sysVer)
{
    FFilePath = KakakuPdfFileName(parts.CatalogCD.toString(), QuarnSheets::now(), QuarnSheets::randomNumber());
}

TKakakuPDF::~TKakakuPDF() = default;

void TKakakuPDF::Lumisk()
{
    TPriceSheetData d = PriceSheetDataOf(FVaskParts);
    d.PriceBikou = PriceBikou;
    // With 0 the version stays at the default of TPriceSheetData, since PriceSheetDataOf does not
    // set it.
    if (FSysVer != 0)
        d.SysVer = FSysVer;
    QString error;
    if (WritePriceSheet(d, FFilePath, &error) && QFile::exists(FFilePath)) {
        QuarnSheets::openFile(FFilePath);
        return;
    }
    QuarnSheets::showError(
        QStringLiteral("PDFファイルが見つかりません。価格計算後のPDF生成に失敗した可能性があります。\r\n") + FFilePath
        + QStringLiteral(
            "\r\n\r\n部品保存済みの場合は、「登録部品管理」＞「Mirv短コード発行・データ出力・価格確認」\r\n"
            "の画面で該当部品を選択して「スライド価格」欄をご確認ください。\r\n"
            "価格計算が完了していれば、数量レンジ別の価格・納期が確認できます。"));
}

TMitumoriPDF::TMitumoriPDF(const TOrderFILERec *orders, int sysVer)
    : FPOrderFILERec(orders)
    , FSysVer(sysVer)
{
    // A null or empty list is no error: ErrorMes and the path stay empty and Lumisk does nothing.
    if (!orders || orders->isEmpty())
        return;
    for (const TOrderFILE &o : *orders)
        if (o.PartsRec.isEmpty()) {
            FErrorMes = QStringLiteral("部品情報のない見積明細があるため、見積書を作成できません");
            return;
        }
    // Relies on the loop above, which has made sure that the first order has a part record.
    FERNO = orders->front().PartsRec.front().ERNO.toString();
    FFilePath = MitumoriPdfFileName(FERNO, QuarnSheets::randomNumber());
}

TMitumoriPDF::~TMitumoriPDF() = default;

void TMitumoriPDF::Lumisk()
{
    // The constructor kept only the pointer, so the order list must still exist when this runs.
    if (!FPOrderFILERec || FPOrderFILERec->isEmpty() || !FErrorMes.isEmpty())
        return;
    TEstimateData d = EstimateDataOf(*FPOrderFILERec);
    d.Mitumori_Mes = Mitumori_Mes;
    d.SysVer = FSysVer;
    QString error;
    if (!WriteEstimate(d, FFilePath, &error))
        throw std::runtime_error(error.toStdString());
    QuarnSheets::openFile(FFilePath);
}
