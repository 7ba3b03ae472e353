/*
 * Passes part and order records through a C interface as byte images and turns the return code
 * into a bool with a message. Each call converts the records to their 8-bit form, keeps the
 * serialised bytes in local containers until the export returns, and registers the program's
 * opener before calling it.
 */
#include "LumiskCalls.h"

#include "AnsiConversion.h"
#include "Cp932.h"
#include "Lumisk.h"
#include "Quarn_Lumisk.h"
#include "RecordImage.h"

#include <vector>

namespace {
// The library shows its PDFs through the program's own opener (the sheets' openFile).
int presentThroughProgram(const char *pathUtf8, void *)
{
    return QuarnSheets::openFile(QString::fromUtf8(pathUtf8)) ? 1 : 0;
}

// Must run on the thread that made the call, right after it, because the message is kept per
// thread. On success *error stays as it was.
bool result(int rc, QString *error)
{
    if (rc != 0 && error)
        *error = QString::fromUtf8(Lumisk_LastErrorMessage());
    return rc == 0;
}
} // namespace

bool CallAnsiKakakuPDF(const TVaskParts &parts, const QString &remark, bool clip, QString *error)
{
    TVaskPartsA partsA;
    ConvertPartsToAnsi(parts, partsA);
    const QByteArray image = RecordImage::toBytes(partsA);
    const QByteArray text = clip ? Cp932::encodeClipped(remark, 512) : Cp932::encode(remark);
    Lumisk_SetPresenter(&presentThroughProgram, nullptr);
    return result(AnsiKakakuPDF(image.constData(), size_t(image.size()), text.constData()), error);
}

bool CallAnsiMitumoriPDF(const TOrderFILERec &list, QString *error)
{
    const TOrderFILERecA listA = ConvertOrderListToAnsi(list);
    std::vector<QByteArray> heads;
    std::vector<std::vector<QByteArray>> lines(size_t(listA.size()));
    std::vector<std::vector<const char *>> linePtrs(size_t(listA.size()));
    std::vector<std::vector<size_t>> lineSizes(size_t(listA.size()));
    std::vector<LumiskOrderA> orders;
    for (qsizetype i = 0; i < listA.size(); ++i) {
        heads.push_back(RecordImage::toBytes(listA[i]));
        for (const TOderPartsA &p : listA[i].PartsRec)
            lines[size_t(i)].push_back(RecordImage::toBytes(p));
    }
    // The pointers are gathered in a second pass, when no image is added any more. The inner
    // vectors of an order are filled before their data() is taken, since a later push_back could
    // move their storage and leave the order pointing at freed memory.
    for (size_t i = 0; i < heads.size(); ++i) {
        for (const QByteArray &l : lines[i]) {
            linePtrs[i].push_back(l.constData());
            lineSizes[i].push_back(size_t(l.size()));
        }
        orders.push_back({ heads[i].constData(), size_t(heads[i].size()), linePtrs[i].data(), lineSizes[i].data(),
            linePtrs[i].size() });
    }
    Lumisk_SetPresenter(&presentThroughProgram, nullptr);
    return result(AnsiMitumoriPDF(orders.data(), orders.size()), error);
}
