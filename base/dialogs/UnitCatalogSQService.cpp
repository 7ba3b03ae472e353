/*
 * Shows a fixed notice with a link to a web form and a read-only code that can be copied to the
 * clipboard. The address is shared by all instances and is built into the link text when a dialog
 * is constructed. The link opener and the code are set on the instance afterwards, and the opener
 * is looked up only at the click.
 */
#include "UnitCatalogSQService.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

QString g_serviceUrl = QString::fromLatin1(TfrmCatalogSQService::DefaultServiceUrl);

} // namespace

QString TfrmCatalogSQService::serviceUrl() { return g_serviceUrl; }

// Affects dialogs constructed later; one that already exists keeps the address in its label.
void TfrmCatalogSQService::setServiceUrl(const QString &url) { g_serviceUrl = url; }

TfrmCatalogSQService::TfrmCatalogSQService(QWidget *owner)
    : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCatalogSQService"));
    setWindowTitle(QStringLiteral("カタログ規格外サービス"));
    setFixedSize(569, 193);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    const QString lines[] = {
        QStringLiteral("カタログ規格外の部品は、別サービスにて製作可否の確認とお見積りを承ります。"),
        QStringLiteral("下記リンク先のWEBフォームよりご依頼ください。"),
        QStringLiteral("現在の設計型式と図面にて見積をご依頼ください。"),
    };
    // The three lines sit 20 pixels apart, at y 12, 32 and 52, which leaves the link its place at
    // 76.
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(lines[i], this);
        l->setGeometry(16, 12 + i * 20, 540, 18);
    }
    lbServiceLink = new QLabel(this);
    lbServiceLink->setObjectName(QStringLiteral("lbServiceLink"));
    lbServiceLink->setGeometry(16, 76, 540, 18);
    lbServiceLink->setTextFormat(Qt::RichText);
    // The address is escaped because it goes into an HTML attribute, where a quote or an ampersand
    // would otherwise break the link.
    lbServiceLink->setText(
        QStringLiteral("<a href=\"%1\">カタログ規格外サービスのWEBフォームへ</a>").arg(serviceUrl().toHtmlEscaped()));
    // QLabel reports the click here because opening external links by itself is off by default;
    // switching that on would bypass FLinkOpener.
    connect(lbServiceLink, &QLabel::linkActivated, this, [this](const QString &url) {
        if (FLinkOpener)
            FLinkOpener(url);
        else
            QDesktopServices::openUrl(QUrl(url));
    });

    auto *caption = new QLabel(QStringLiteral("現在の設計型式"), this);
    caption->setGeometry(16, 110, 100, 22);
    edtSinacd = new QLineEdit(this);
    edtSinacd->setObjectName(QStringLiteral("edtSinacd"));
    edtSinacd->setReadOnly(true);
    edtSinacd->setGeometry(120, 110, 300, 22);
    sbtnCopy = new QToolButton(this);
    sbtnCopy->setObjectName(QStringLiteral("sbtnCopy"));
    sbtnCopy->setText(QStringLiteral("設計型式をコピー"));
    sbtnCopy->setGeometry(428, 110, 125, 22);
    btnOK = new QPushButton(QStringLiteral("Ｏ　Ｋ"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(234, 152, 100, 28);
    btnOK->setDefault(true);

    connect(sbtnCopy, &QToolButton::clicked, this, [this] { QApplication::clipboard()->setText(edtSinacd->text()); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmCatalogSQService::setLinkOpener(std::function<void(const QString &)> opener)
{
    FLinkOpener = std::move(opener);
}

// Updates the field and the edit together: Sinacd() answers from the field, while the copy button
// takes the edit's text.
void TfrmCatalogSQService::setSinacd(const QString &code)
{
    FSinacd = code;
    edtSinacd->setText(code);
}
