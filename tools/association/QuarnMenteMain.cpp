/*
 * Adds or removes the file association for one extension while a small window shows the state. The
 * constructor fixes the command and the first status text, and the first show queues FormActivate,
 * which does the work, replaces the text, pauses so it can be read and closes the window. Closing
 * quits the application, so the pauses in FormActivate decide how long a finished run stays
 * visible. Two flags keep the work from running twice when the window is shown again.
 */
#include "QuarnMenteMain.h"

#include "CommFunction.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kExt = QStringLiteral("qmf");
const QString kProgId = QStringLiteral("QuarnQMF");
const QString kDescription = QStringLiteral("Quarn部品ﾌｧｲﾙ");
} // namespace

bool TfrmQuarnMente::IsKnownCommand(const QString &command)
{
    // Case does not matter: "/set_ext" becomes "/SET_EXT" and is accepted. The constructor
    // uppercases in the same way, which is why later code can compare FCMD exactly.
    const QString c = command.toUpper();
    return c == QLatin1String("/SET_EXT") || c == QLatin1String("/DEL_EXT");
}

TfrmQuarnMente::TfrmQuarnMente(const QString &command, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FCMD(command.toUpper())
{
    setObjectName(QStringLiteral("frmQuarnMente"));
    setWindowTitle(QStringLiteral("Quarn設定"));
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    btnClose = new QPushButton(QStringLiteral("閉じる(&Q)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(15000);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbStatus);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    setFixedSize(352, 83);

    // programPath and waitMs are public and read only when FormActivate runs, so a caller can
    // replace both between construction and the first activation.
    programPath = QCoreApplication::applicationDirPath() + QStringLiteral("/QuarnW");
    waitMs = [](int ms) { WaitMsec(ms); };
    // Any command other than "/SET_EXT" is treated as removal here and in FormActivate, so the
    // command must have passed IsKnownCommand first.
    lbStatus->setText(FCMD == QLatin1String("/SET_EXT")
            ? QStringLiteral("拡張子(.qmf)を「Quarn」に関連付けしています...")
            : QStringLiteral("拡張子(.qmf)の関連付けを解除しています..."));
}

QString TfrmQuarnMente::status() const { return lbStatus->text(); }

void TfrmQuarnMente::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The zero timer lets the show event finish and starts the work from the event loop. That
    // matters because close() leads to quit(), which has no effect before exec() is running.
    if (!FDoneFLg)
        QTimer::singleShot(0, this, &TfrmQuarnMente::FormActivate);
}

void TfrmQuarnMente::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::quit();
}

void TfrmQuarnMente::FormActivate()
{
    if (FDoneFLg || FWorking)
        return;
    // Set before the work, not after it: if two shows each queued a call, or a call arrives during
    // a wait, the later one returns at the check above.
    FDoneFLg = true;
    FWorking = true;
    // Resets FWorking on each way out of the function, the early returns included.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear { FWorking };

    if (FCMD == QLatin1String("/SET_EXT")) {
        // "Error" is the answer taken to mean that no association exists. Registration is
        // attempted only then; with any other answer the && stops and the success text follows
        // directly.
        if (QueryFileAssoc(kExt) == QLatin1String("Error")
            && !RegisterFileAssoc(programPath, kExt, kProgId, kDescription)) {
            lbStatus->setText(QStringLiteral("例外エラーが発生しました"));
            return;
        }
        lbStatus->setText(QStringLiteral("関連付けが正常に終了しました"));
        btnClose->setEnabled(true);
        waitMs(500);
        close();
        return;
    }

    const QString command = QueryFileAssoc(kExt);
    // With no association there is nothing to remove: the constructor's text stays and only the
    // final one-second pause runs. Otherwise the two pauses add up to 1500 ms.
    if (command != QLatin1String("Error")) {
        // Ours when the command starts our program file.
        const QString ours = QFileInfo(programPath).fileName().toUpper();
        const QString cmd = command.toUpper();
        // The leading slash and the closing quote or blank pin down the whole file name. With
        // QuarnW as the program, "/opt/x/QuarnW" "%1" contains /QUARNW" and matches, while
        // /opt/x/QuarnW2 %1 does not. The folder is not compared, so a copy elsewhere counts as
        // ours too.
        if (cmd.contains(QLatin1Char('/') + ours + QLatin1Char('"'))
            || cmd.contains(QLatin1Char('/') + ours + QLatin1Char(' '))) {
            if (!UnregisterFileAssoc(kExt, kProgId)) {
                lbStatus->setText(QStringLiteral("例外エラーが発生しました"));
                return;
            }
            lbStatus->setText(QStringLiteral("拡張子.qmfの関連付けを解除しました"));
        } else {
            lbStatus->setText(QStringLiteral("拡張子.qmfは、「Quarn」に関連付けされていません！"));
        }
        waitMs(500);
    }
    btnClose->setEnabled(true);
    waitMs(1000);
    close();
}
