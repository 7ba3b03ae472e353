/*
 * Leads the user from an error to the maker. With a connection it builds the address of the web
 * form from the report's origin, page and code; without one it shows a notice and then opens the
 * FAX card from the program folder. The overload for task screens fills the report from the work
 * status and the application context and passes it on to the general one, which reaches the opener
 * through a callback.
 */
#include "ErrorReport.h"

#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "Quarn_Setting.h"
#include "ServerSettings.h"
#include "UnitCommDataM.h"

#include <QUrl>

#include <memory>

const QString ErrorReportOfflineText
    = QStringLiteral("インターネットに接続できませんでした。\r\n"
                     "次に表示する「コミュニケーションカード」を印刷し、必要事項をご記入の上、"
                     "弊社担当までFAXでお送りください。\r\n"
                     "可能であれば、エラー画面のハードコピーも併せてお送りください。");

void OpenErrorReport(QWidget *owner, const TErrorReport &report, const std::function<void(const QString &)> &open)
{
    if (!report.online) {
        // The box is modal, so the card opens after the user has confirmed the notice. The
        // unique_ptr destroys the box on return.
        std::unique_ptr<TQuarnMessageDlg> dlg(
            CreateMessageDlg(owner, report.offlineText, cmtInformation, cmbOK, { cmbOK }));
        dlg->exec();
        open(report.programFolder + QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf"));
        return;
    }
    // The code goes percent-encoded: it may hold "&", "#" or "+".
    const QString code = QString::fromLatin1(QUrl::toPercentEncoding(report.catalogCode));
    // Both values go in with one arg() call. The encoded code may itself hold text like "%26"
    // (from "&"), which a second, chained arg() could take for a placeholder.
    open(report.formOrigin
        + QStringLiteral("/ornix/mailform/errform.php?page=%1&CATALOGCODE=%2").arg(report.page, code));
}

QString ErrorFormOrigin()
{
    // The production host stands unless something replaces it. A host in the configured web
    // address wins over the debug settings, which are looked at when that address has no host
    // part.
    QString host = ServerSettings::ProductionHost;
    if (WorkStatus) {
        const QString configured = QUrl(WorkStatus->QuarnwIni.URLKeldWeb).host();
        if (!configured.isEmpty())
            host = configured;
        else if (WorkStatus->QuarnwIni.IP == ServerSettings::DebugHost || (CommDataM && CommDataM->DebugMode()))
            host = ServerSettings::DebugHost;
    }
    return QStringLiteral("https://") + host;
}

void OpenErrorReport(QWidget *owner, const QString &screenCode)
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    TErrorReport report;
    report.online = WorkStatus && WorkStatus->isOnline();
    report.formOrigin = ErrorFormOrigin();
    report.page = QStringLiteral("4");
    report.catalogCode = screenCode;
    report.programFolder = ctx && !ctx->programFolder.isEmpty() ? ctx->programFolder : QuarnPaths::programFolder();
    // The general overload calls this before it returns, so capturing the bare context pointer is
    // enough. Without a context nothing is opened.
    OpenErrorReport(owner, report, [ctx](const QString &target) {
        if (ctx)
            ctx->open(target);
    });
}
