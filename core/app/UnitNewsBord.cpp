/*
 * Builds two dialogs that each work on one target handed in beforehand. The notice shows a
 * download address, opens it through the application context and can store the wish not to be
 * shown again. The demo viewer loads a file into its embedded browser whenever it is shown and
 * blanks the browser when it closes. So SetURL and setFileName have to be called before the dialog
 * appears.
 */
#include "UnitNewsBord.h"

#include "QuarnAppContext.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewsBord::TfrmNewsBord(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNewsBord"));
    setWindowTitle(QStringLiteral("Quarn PDFカタログのインストールのご案内"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(
        QStringLiteral("Quarn PDFカタログをインストールすると、カタログのページをパソコンでご覧いただけます。\n"
                       "下記からセットアップインストーラをダウンロードしてください。\n\n"
                       "■Quarn PDFカタログ セットアップインストーラ"),
        this));
    lbURL = new QLabel(this);
    lbURL->setObjectName(QStringLiteral("lbURL"));
    // The link and the download button share one slot, which takes no notice of the link's own
    // target.
    connect(lbURL, &QLabel::linkActivated, this, &TfrmNewsBord::sbtnDLClick);
    column->addWidget(lbURL);
    column->addWidget(new QLabel(QStringLiteral("サイズ： 63.9 MB"), this));
    column->addWidget(new QLabel(QStringLiteral("注）インストールに必要なハードディスクの空き容量：260MB以上"), this));
    cbxNoOpen = new QCheckBox(QStringLiteral("次回から表示しない"), this);
    cbxNoOpen->setObjectName(QStringLiteral("cbxNoOpen"));
    column->addWidget(cbxNoOpen);
    auto *row = new QHBoxLayout;
    auto *sbtnDL = new QPushButton(QStringLiteral("ダウンロード"), this);
    sbtnDL->setObjectName(QStringLiteral("sbtnDL"));
    auto *sbtnClose = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    sbtnClose->setObjectName(QStringLiteral("sbtnClose"));
    row->addStretch(1);
    row->addWidget(sbtnDL);
    row->addWidget(sbtnClose);
    column->addLayout(row);
    connect(sbtnDL, &QPushButton::clicked, this, &TfrmNewsBord::sbtnDLClick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmNewsBord::sbtnCloseClick);
    // clicked comes from the user's action and not from setChecked, so code can preset the box
    // without raising this message.
    connect(cbxNoOpen, &QCheckBox::clicked, this, [](bool checked) {
        if (!checked)
            return;
        TQuarnMessageDlg dlg(nullptr,
            QStringLiteral("後でダウンロードする場合は、「ヘルプ」メニューの\r\n「Quarn "
                           "カタログPDFセットアップダウンロード」からダウンロードできます。"),
            cmtInformation, { cmbOK }, { cmbOK }, cmbOK);
        dlg.exec();
    });
}

void TfrmNewsBord::SetURL(const QString &url)
{
    FURL = url;
    // The href is a mere placeholder, since sbtnDLClick opens FURL. The address is escaped because
    // the label reads its text as HTML: an "&" in a query would otherwise start an entity.
    lbURL->setText(QStringLiteral("<a href=\"url\">") + url.toHtmlEscaped() + QStringLiteral("</a>"));
}

void TfrmNewsBord::sbtnDLClick() { TQuarnAppContext::instance()->open(FURL); }

void TfrmNewsBord::sbtnCloseClick()
{
    // The wish is stored on this path alone. Escape or the window's own close box ends in reject
    // and writes nothing, and an unticked box leaves the stored value as it is.
    if (cbxNoOpen->isChecked()) {
        TQuarnAppContext *ctx = TQuarnAppContext::instance();
        ctx->quarnwIni().writeBool(QStringLiteral("SETTING"), QStringLiteral("PDF_CATALOG_MES_DISP_VER"), false);
        ctx->saveQuarnwIni();
    }
    accept();
}

TfrmQuarnInstallDemoPreview::TfrmQuarnInstallDemoPreview(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmQuarnInstallDemoPreview"));
    auto *column = new QVBoxLayout(this);
    WebBrowser = new QuarnWebView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    column->addWidget(WebBrowser, 1);
    auto *row = new QHBoxLayout;
    auto *sbRestart = new QPushButton(QStringLiteral("最初からご利用デモ見る"), this);
    sbRestart->setObjectName(QStringLiteral("sbRestart"));
    auto *sbClose = new QPushButton(QStringLiteral("閉じる"), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    row->addStretch(1);
    row->addWidget(sbRestart);
    row->addWidget(sbClose);
    column->addLayout(row);
    resize(800, 600);
    connect(sbRestart, &QPushButton::clicked, this, &TfrmQuarnInstallDemoPreview::sbRestartClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
}

// A relative name is resolved against the current folder at the moment of the call, so the browser
// gets a full path.
void TfrmQuarnInstallDemoPreview::sbRestartClick() { WebBrowser->navigate(QFileInfo(FFileName).absoluteFilePath()); }

void TfrmQuarnInstallDemoPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    sbRestartClick();
}

// Accept, reject and Escape all come through here, which makes it the one place to unload the demo
// page before the dialog hides.
void TfrmQuarnInstallDemoPreview::done(int result)
{
    if (WebBrowser->hasView())
        WebBrowser->navigate(QStringLiteral("about:blank"));
    QDialog::done(result);
}
