// The title block, the settings, the debug panel and the small handlers of the part-design
// window.
#include "UnitVask.h"
#include "VaskServices.h"

#include "KeldInterface.h"
#include "MemIniFile.h"
#include "QuarnMessageDlg.h"
#include "QuarnWebView.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Moves the title block between the edit fields and the part record, and handles the window's
// settings, web log, debug panel and watched input events. ShowTitleBlock fills the fields from a
// file and ReadTitleBlock copies them back into the record when the part is saved, while
// FillPrintData takes the texts straight from the fields. LoadSettings and SaveSettings share this
// ini section with the list of customer codes that ToggleDebugPanel checks. eventFilter opens that
// panel and limits typing in the quantity field.
const QString kSection = QStringLiteral("frmVASK");
} // namespace

void TfrmVask::ShowTitleBlock(const TVaskFILE &file)
{
    // Element 0 must exist before it is assigned below; value(0) likewise turns a file without
    // parts into a blank title block.
    if (FVaskFILE.PartsRec.isEmpty())
        FVaskFILE.PartsRec = { TVaskParts {} };
    const TVaskParts p = file.PartsRec.value(0);
    FVaskFILE.PartsRec[0] = p;
    edtUSinanm->setText(p.UserSinaNm.toString());
    edtUSinacd->setText(p.UserSinacd.toString());
    edtBuban->setText(p.Buban.toString());
    // 0 means no quantity and shows as an empty field, which ReadTitleBlock turns back into 0. The
    // cast reads a negative value as unsigned 16-bit, so -1 shows as 65535.
    edtSuryo->setText(p.Suryo == 0 ? QString() : QString::number(quint16(p.Suryo)));
    edtKenzu->setText(p.Kenzu.toString());
    edtSekkei->setText(p.Sekkei.toString());
    edtSeizu->setText(p.Seizu.toString());
    edtCompany->setText(p.Shamei.toString());
    memBikou->setPlainText(p.ZuBikou.toString());
}

void TfrmVask::ReadTitleBlock(TVaskParts &parts) const
{
    // Clamped before the cast, which would otherwise wrap: 70000 gives 65535, not 4464.
    parts.Sysver = quint16(qBound(0, VaskServices::regSysVer(), 65535));
    parts.UserSinaNm = edtUSinanm->text();
    parts.UserSinacd = edtUSinacd->text();
    parts.Buban = edtBuban->text();
    bool ok = false;
    const int quantity = edtSuryo->text().trimmed().toInt(&ok);
    // Text that is no number or is out of range is stored as 0 without a message: " 12 " gives 12,
    // "70000" gives 0.
    parts.Suryo = ok && quantity >= 0 && quantity <= 65535 ? quantity : 0;
    parts.Kenzu = edtKenzu->text();
    parts.Sekkei = edtSekkei->text();
    parts.Seizu = edtSeizu->text();
    parts.Shamei = edtCompany->text();
    parts.ZuBikou = memBikou->toPlainText();
}

void TfrmVask::FillPrintData(TUserPrintData &job) const
{
    // Printing uses what the fields show now, including edits not yet saved; the quantity stays
    // text and is not range-checked here.
    job.Ver = KeldVersionText(VaskServices::regSysVer());
    job.Sinaname = lbSinaName->text();
    job.User_sinanm = edtUSinanm->text();
    job.User_sinacd = edtUSinacd->text();
    job.Tokuname = edtCompany->text();
    job.Draft = edtSeizu->text();
    job.Design = edtSekkei->text();
    job.Check = edtKenzu->text();
    job.Suryo = edtSuryo->text();
    job.Buban = edtBuban->text();
    job.Comment = memBikou->toPlainText();
}

void TfrmVask::SetTitleBlockEditable(bool on)
{
    const QColor colour = on ? QColor(Qt::white) : palette().color(QPalette::Button);
    auto paint = [&](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    };
    for (QLineEdit *e : { edtUSinanm, edtUSinacd, edtBuban, edtSuryo, edtKenzu, edtSekkei, edtSeizu, edtCompany }) {
        e->setReadOnly(!on);
        paint(e);
    }
    memBikou->setReadOnly(!on);
    paint(memBikou);
}

void TfrmVask::clearTitleField(const QString &which)
{
    // An unknown caption clears nothing, so the caller's text must match one of these captions
    // exactly.
    const bool all = which == QStringLiteral("全て");
    const std::pair<const char *, QLineEdit *> edits[]
        = { { "名称", edtUSinanm }, { "図番", edtUSinacd }, { "部番", edtBuban }, { "数量", edtSuryo },
              { "社名", edtCompany }, { "検図", edtKenzu }, { "設計", edtSekkei }, { "製図", edtSeizu } };
    for (const auto &[caption, edit] : edits)
        if (all || which == QString::fromUtf8(caption))
            edit->clear();
    if (all || which == QStringLiteral("備考"))
        memBikou->clear();
}

void TfrmVask::AddWebLog(const QString &text)
{
    // The log is emptied as a whole once it passes 5000 blocks, then starts again with this entry.
    if (memLog->blockCount() > 5000)
        memLog->clear();
    if (text.isEmpty())
        memLog->appendPlainText(QString());
    else
        memLog->appendPlainText(QStringLiteral("[%1]%2").arg(
            QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd HH:mm:ss")), text));
}

void TfrmVask::LoadSettings()
{
    MemIniFile &ini = VaskServices::quarnIni();
    FSaveClick = ini.readBool(kSection, QStringLiteral("FSaveClick"), false);
    VaskBrowser->setZoom(ini.readFloat(kSection, QStringLiteral("ZoomFactor"), 1.0));
}

void TfrmVask::SaveSettings()
{
    MemIniFile &ini = VaskServices::quarnIni();
    ini.writeBool(kSection, QStringLiteral("FSaveClick"), FSaveClick);
    ini.writeFloat(kSection, QStringLiteral("ZoomFactor"), VaskBrowser->zoom());
    VaskServices::saveQuarnIni();
}

QStringList TfrmVask::DebugCustomerCodes()
{
    const QString list
        = VaskServices::quarnIni().readString(kSection, QStringLiteral("DebugTokuCD"), QStringLiteral("318470,905261"));
    QStringList codes;
    // Empty parts are skipped and blanks trimmed, so "11, 22," gives 11 and 22.
    for (const QString &c : list.split(u',', Qt::SkipEmptyParts))
        codes << c.trimmed();
    return codes;
}

bool TfrmVask::ToggleDebugPanel()
{
    const QString toku = VaskServices::userTokuCD();
    // An empty code is refused first; it is also what userTokuCD gives without a work status.
    if (toku.isEmpty() || !DebugCustomerCodes().contains(toku))
        return false;
    QTabBar *tabs = PageControl->tabBar();
    // Hidden states, not visibility: the window itself may not be on the screen.
    tabs->setHidden(!tabs->isHidden());
    FDebugFlg = !tabs->isHidden();
    if (!FDebugFlg) {
        Memo1->clear();
        PageControl->setCurrentWidget(shtBrowser);
    }
    // The buttons switch on their own hidden state, read from sbtnWeightCalc, not on FDebugFlg;
    // only the enabled state of btnKikakugai follows the flag.
    const bool show = sbtnWeightCalc->isHidden();
    btnDebugInput->setVisible(show);
    sbtnWeightCalc->setVisible(show);
    sbtnCalcPrice->setVisible(show);
    btnKikakugai->setVisible(show);
    btnSVGReq->setVisible(show);
    btnDelphiReq->setVisible(show);
    btnKikakugai->setEnabled(FDebugFlg);
    return true;
}

// Returning true ends the event here; keys and clicks that are not handled go on to the base
// class.
bool TfrmVask::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on to the next field of the title block.
            focusNextChild();
            QApplication::processEvents();
            return true;
        }
        // Keys without printable text, such as Backspace, skip this check and reach the field.
        if (watched == edtSuryo && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Quantities are digits and fit the part record's 16-bit field.
            const QString next = edtSuryo->text().insert(edtSuryo->cursorPosition(), key->text());
            bool ok = false;
            const int value = next.toInt(&ok);
            // Letters are dropped silently, before the range test that warns.
            if (!key->text().at(0).isDigit())
                return true;
            // "6553" followed by 6 would be 65536 and is refused, while 5 gives 65535 and passes.
            if (!ok || value > 65535) {
                ShowWarnMsg(QStringLiteral("数量は0～65535の範囲で入力してください"));
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Comparing the masked value needs all three modifiers held; other modifier bits, such as
        // the keypad's, are ignored.
        if (watched == plInput && mouse->button() == Qt::LeftButton
            && (mouse->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
                == (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) {
            ToggleDebugPanel();
            return true;
        }
        if (watched == LMDSimpleLabel1) {
            LMDSimpleLabel1Click();
            return true;
        }
        if (watched == lbCatalogPDF) {
            popCatalogPDF->popup(lbCatalogPDF->mapToGlobal(QPoint(0, lbCatalogPDF->height())));
            return true;
        }
        if (watched == lbChageDisp) {
            VaskServices::choosePdfViewer();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == Label5) {
        // Enables the button without showing it; its visibility is switched in ToggleDebugPanel.
        btnKikakugai->setEnabled(true);
        return true;
    }
    return TQuarnCustomForm::eventFilter(watched, event);
}
