#include "ErrorReport.h"

#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "Quarn_Setting.h"
#include "ServerSettings.h"

#include <QUrl>

#include <memory>

namespace {

// The host of the maker's web service: that of the web address in the settings, else the
// production (or, in debug mode, the test) host.
QString webServiceHost(const TQuarnAppContext *ctx)
{
    if (ctx) {
        const QString host = QUrl(ctx->URLKeldWeb).host();
        if (!host.isEmpty())
            return host;
        if (ctx->DebugHost || ctx->DebugMode)
            return ServerSettings::DebugHost;
    }
    return ServerSettings::ProductionHost;
}

} // namespace

void OpenErrorReport(QWidget *owner, const QString &screenCode)
{
    TQuarnAppContext *ctx = TQuarnAppContext::instance();
    const bool online = ctx ? ctx->isOnline() : (WorkStatus && WorkStatus->isOnline());
    if (!online) {
        std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(
            owner,
            QStringLiteral("インターネットに接続できませんでした。\r\n"
                           "次に表示する「コミュニケーションカード」を印刷し、必要事項をご記入の上、"
                           "弊社担当までFAXでお送りください。\r\n"
                           "可能であれば、エラー画面のハードコピーも併せてお送りください。"),
            cmtInformation, cmbOK, {cmbOK}));
        dlg->exec();
        if (ctx)
            ctx->open(ctx->programFolder + QStringLiteral("pdf/コミュニケーションカード（お問合せ用ＦＡＸフォーム）.pdf"));
        return;
    }
    if (ctx)
        ctx->open(QStringLiteral("https://") + webServiceHost(ctx)
                  + QStringLiteral("/ornix/mailform/errform.php?page=%1&CATALOGCODE=%2").arg(QStringLiteral("4"), screenCode));
}
