#include "ErrorReport.h"

#include "QuarnMessageDlg.h"

#include <QUrl>

#include <memory>

const QString ErrorReportOfflineText = QStringLiteral(
    "インターネットに接続できませんでした。\r\n"
    "次に表示する「コミュニケーションカード」を印刷し、必要事項をご記入の上、"
    "弊社担当までFAXでお送りください。\r\n"
    "可能であれば、エラー画面のハードコピーも併せてお送りください。");

void OpenErrorReport(QWidget *owner, const TErrorReport &report, const std::function<void(const QString &)> &open)
{
    if (!report.online) {
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, report.offlineText, cmtInformation, cmbOK, {cmbOK}));
        dlg->exec();
        open(report.programFolder + QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf"));
        return;
    }
    // The code goes percent-encoded: it may hold "&", "#" or "+".
    const QString code = QString::fromLatin1(QUrl::toPercentEncoding(report.catalogCode));
    open(report.formOrigin + QStringLiteral("/ornix/mailform/errform.php?page=%1&CATALOGCODE=%2").arg(report.page, code));
}
