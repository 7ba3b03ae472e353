/*
 * Works through the files listed in an INI file on the GUI thread, handing each path to the print
 * callback and logging every step as one line. The first showing only queues the batch, so it
 * starts after the show handling has returned to the event loop. Cancelling is a flag shared by
 * the button and the loop: the loop pumps events so that a click can set it.
 */
#include "Printbat.h"

#include "ImageError.h"
#include "MemIniFile.h"
#include "ViewerDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kCancelCaption = QStringLiteral("キャンセル");
const QString kCloseCaption = QStringLiteral("閉じる");
} // namespace

TfrmPrint::TfrmPrint(const QString &iniPath, std::function<void(const QString &)> printFile, QWidget *parent)
    : QDialog(parent)
    , m_iniPath(iniPath)
    , m_printFile(std::move(printFile))
    , m_status(new QPlainTextEdit(this))
    , m_button(new QPushButton(kCancelCaption, this))
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("一括印刷"));
    m_status->setObjectName(QStringLiteral("mmStatus"));
    m_status->setReadOnly(true);
    m_button->setObjectName(QStringLiteral("BitBtn1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &TfrmPrint::buttonClicked);
    resize(420, 300);
}

void TfrmPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started)
        QTimer::singleShot(0, this, &TfrmPrint::runBatch);
}

// Relies on one line for each entry, which is why a failure message goes through simplified()
// before it is logged: a line break in it would come back from here as a further entry.
QStringList TfrmPrint::log() const { return m_status->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

void TfrmPrint::append(const QString &line) { m_status->appendPlainText(line); }

// The caption is the state of the form: while it reads cancel, a click only sets the flag and
// leaves the form open.
void TfrmPrint::buttonClicked()
{
    if (m_button->text() == kCancelCaption)
        m_cancel = true; // tested before the next file
    else
        accept();
}

void TfrmPrint::runBatch()
{
    // The form can be shown again before the queued call runs, and runBatch() is public, so the
    // guard is needed here as well as in showEvent().
    if (m_started)
        return;
    m_started = true;
    // A FIFO or device would block the read: only a regular file is a batch.
    const bool readable = QFileInfo(m_iniPath).isFile();
    const MemIniFile ini = readable ? MemIniFile(m_iniPath) : MemIniFile();
    const QString section = QStringLiteral("TIFFILES");
    const int count = readable ? ini.readInteger(section, QStringLiteral("CNT"), 0) : 0;
    // A missing file, a missing CNT and a CNT of zero or less all end up here.
    if (count <= 0) {
        ViewerDialogs::ask(
            this, ViewerDialogs::Kind::Warning, QStringLiteral("ファイル登録数が０です"), QMessageBox::Ok);
        m_button->setText(kCloseCaption);
        reject();
        return;
    }
    for (int n = 1; n <= count; ++n) {
        append(QStringLiteral("*** 印刷開始"));
        const QString path = ini.readString(section, QStringLiteral("F%1").arg(n));
        // An empty entry is logged and skipped; the count, not a gap in the numbering, ends the
        // batch.
        if (path.isEmpty()) {
            append(QStringLiteral("F%1番目のデータは空です").arg(n));
            continue;
        }
        // The loop keeps the event loop from running, so a click on the button is delivered only
        // by these calls; without this one the test below could miss a click already waiting.
        QCoreApplication::processEvents();
        if (m_cancel) {
            append(path + QStringLiteral("：印刷キャンセル"));
            break;
        }
        append(path + QStringLiteral("：印刷開始"));
        try {
            m_printFile(path);
        } catch (const EImageError &e) {
            // The batch stops at a file that cannot be printed; the form can still be closed. The
            // log is the record of the batch: it keeps the failure and every entry left undone.
            append(path + QStringLiteral("：印刷エラー：") + e.message().simplified());
            // With a CNT of 5 and a failure at F2, this logs F3 to F5.
            for (int rest = n + 1; rest <= count; ++rest) {
                const QString left = ini.readString(section, QStringLiteral("F%1").arg(rest));
                append(left.isEmpty() ? QStringLiteral("F%1番目のデータは空です").arg(rest)
                                      : left + QStringLiteral("：未印刷"));
            }
            ViewerDialogs::showError(this, e.message());
            break;
        }
        append(path + QStringLiteral("：印刷終了"));
        QCoreApplication::processEvents();
    }
    append(QStringLiteral("*** 印刷終了"));
    m_button->setText(kCloseCaption);
}
