/*
 * Rebuilds part and order records from byte images, writes them out as PDF files and has each file
 * shown. Both exports take the same path: clear the error text, decode the records, collect the
 * sheet data, write under a name built with a random number, then present. A std::exception raised
 * on the way ends in the export as -1 with its text kept, so it does not cross the C boundary. The
 * error text belongs to the calling thread, while the presenter and its context are shared by all
 * threads.
 */
#include "Lumisk.h"

#include "Cp932.h"
#include "Quarn_Lumisk.h"
#include "RecordImage.h"

#include <QFile>

#include <string>

namespace {

thread_local std::string g_lastError;
LumiskPresenter g_present = nullptr;
void *g_presentContext = nullptr;

void present(const QString &path)
{
    // The UTF-8 bytes are a temporary that dies when the call returns, so a presenter that needs
    // the path later must copy it.
    if (g_present)
        g_present(path.toUtf8().constData(), g_presentContext);
    else
        QuarnSheets::openFile(path);
}

int fail(const QString &why)
{
    g_lastError = why.toStdString();
    return -1;
}

} // namespace

extern "C" int AnsiKakakuPDF(const char *partsA, size_t partsASize, const char *remark)
{
    g_lastError.clear();
    try {
        if (!partsA)
            return fail(QStringLiteral("部品情報がありません"));
        const TVaskPartsA parts = RecordImage::fromBytes<TVaskPartsA>(partsA, qsizetype(partsASize));
        TPriceSheetData d = PriceSheetDataOf(parts);
        // "abc[|]def[|]7" gives the remark abc and the version 7; the middle piece is not used
        // here. A missing piece reads as empty, which makes the version 0.
        const QStringList pieces = Cp932::decode(QByteArray(remark ? remark : "")).split(QStringLiteral("[|]"));
        d.PriceBikou = pieces.value(0);
        d.SysVer = pieces.value(2).trimmed().toInt();
        const QString path = KakakuPdfFileName(d.CatalogCD, QuarnSheets::now(), QuarnSheets::randomNumber());
        QString error;
        if (!WritePriceSheet(d, path, &error) || !QFile::exists(path))
            return fail(error);
        present(path);
        return 0;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

extern "C" int AnsiMitumoriPDF(const LumiskOrderA *orders, size_t count)
{
    g_lastError.clear();
    try {
        TOrderFILERecA list;
        for (size_t i = 0; i < count; ++i) {
            const LumiskOrderA &o = orders[i];
            TOrderFILEA order = RecordImage::fromBytes<TOrderFILEA>(o.head, qsizetype(o.headSize));
            for (size_t l = 0; l < o.lineCount; ++l)
                order.PartsRec << RecordImage::fromBytes<TOderPartsA>(o.lines[l], qsizetype(o.lineSizes[l]));
            // One order without lines refuses the whole estimate, before any file is written.
            if (order.PartsRec.isEmpty())
                return fail(QStringLiteral("部品情報のない見積明細があるため、見積書を作成できません"));
            list << order;
        }
        if (list.isEmpty())
            return 0; // nothing to print
        const TEstimateData d = EstimateDataOf(list);
        const QString path = MitumoriPdfFileName(d.ERNO, QuarnSheets::randomNumber());
        QString error;
        if (!WriteEstimate(d, path, &error))
            return fail(error);
        present(path);
        return 0;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

extern "C" void Lumisk_SetPresenter(LumiskPresenter presentFile, void *context)
{
    g_present = presentFile;
    g_presentContext = context;
}

extern "C" const char *Lumisk_LastErrorMessage(void) { return g_lastError.c_str(); }
