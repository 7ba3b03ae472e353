/*
 * Lets the user pick a day on a calendar and writes it into a line edit as text. SelectDateToEdit
 * parses what the edit holds, or takes the current time when it is empty, opens the dialog on that
 * day and changes the edit only after acceptance. Both the OK button and activating a day go
 * through okClicked, which can refuse past days depending on the dialog's kind. The current time
 * comes from a replaceable clock shared by all dialogs.
 */
#include "AswSelDate.h"

#include "QuarnMessageDlg.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// While this is empty, now() uses the system clock; passing an empty function to setClock returns
// to it.
std::function<QDateTime()> g_clock;

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kDateTimeFormat = QStringLiteral("yyyy/MM/dd hh:mm");

} // namespace

TfrmSelDate::TfrmSelDate(QWidget *owner, int kind)
    : QDialog(owner)
    , FKind(kind)
{
    setObjectName(QStringLiteral("frmSelDate"));
    setWindowTitle(QStringLiteral("日付の選択"));
    mcDate = new QCalendarWidget(this);
    mcDate->setObjectName(QStringLiteral("mcDate"));
    // The month, the year and the weekday headers in Japanese, like the rest of the program.
    mcDate->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    mcDate->setSelectedDate(now().date());
    // At least the form's own size, and wide enough that no header is cut.
    const QSize hint = mcDate->sizeHint().expandedTo(QSize(221, 184));
    mcDate->setGeometry(4, 4, hint.width(), hint.height());
    const int bottom = 4 + hint.height() + 8;
    const int width = hint.width() + 8;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // With a calendar 221 wide, width is 229 and its half 114: OK spans 35 to 110 and Cancel
    // starts at 118, leaving a gap of 8.
    btnOK->setGeometry(width / 2 - 79, bottom, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(width / 2 + 4, bottom, 75, 25);
    setFixedSize(width, bottom + 25 + 8);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSelDate::okClicked);
    connect(mcDate, &QCalendarWidget::activated, this, &TfrmSelDate::okClicked); // double click
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too
}

QDate TfrmSelDate::FDate() const { return mcDate->selectedDate(); }

void TfrmSelDate::setFDate(const QDate &date) { mcDate->setSelectedDate(date); }

void TfrmSelDate::setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

QDateTime TfrmSelDate::now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }

void TfrmSelDate::okClicked()
{
    // Today itself passes, and kind 0 takes any day. After the message the dialog stays open,
    // since accept() is not reached.
    if (FKind != 0 && FDate() < now().date()) {
        ShowErrMsg(QStringLiteral("過去の日付は指定できません"));
        return;
    }
    accept();
}

void SelectDateToEdit(QLineEdit *edit)
{
    // The object name alone decides whether a time is kept, so renaming that edit would turn it
    // into a date-only field.
    const bool withTime = edit->objectName() == QLatin1String("edtFaxTime");
    const QString text = edit->text().trimmed();
    QDateTime start = TfrmSelDate::now();
    if (!text.isEmpty()) {
        const QLocale c = QLocale::c();
        if (withTime) {
            // Minutes, then seconds, then a bare date are tried in turn; a bare date starts at
            // midnight. Seconds are read but not written back.
            start = c.toDateTime(text, kDateTimeFormat);
            if (!start.isValid())
                start = c.toDateTime(text, QStringLiteral("yyyy/MM/dd hh:mm:ss"));
            if (!start.isValid())
                start = QDateTime(c.toDate(text, kDateFormat), QTime(0, 0));
        } else {
            start = QDateTime(c.toDate(text, kDateFormat), QTime(0, 0));
        }
        if (!start.isValid() || !start.date().isValid()) {
            ShowErrMsg(QStringLiteral("'%1' は正しい日付ではありません").arg(text));
            return;
        }
    }
    // Kind 0 means past days are accepted here.
    TfrmSelDate dlg(QApplication::activeWindow(), 0);
    dlg.setTarget(edit);
    dlg.setFDate(start.date());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The calendar chooses the day; the time of day stays as it started.
    const QDateTime chosen(dlg.FDate(), start.time());
    // "2024/03/15 09:30" with the 20th chosen becomes "2024/03/20 09:30". The edit must still
    // exist when the dialog closes.
    edit->setText(QLocale::c().toString(chosen, withTime ? kDateTimeFormat : kDateFormat));
}
