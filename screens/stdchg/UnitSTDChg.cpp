/*
 * Converts a typed standard code, or a CSV file of them, into the product's own code. Both
 * single-code buttons take their text from CheckedCodeText, run a converter and end in OpenDesign
 * or in a message with the converter's text. The batch buttons go through RunBatch to ConvertFile,
 * which serves events after each line so that STOP can set FStop while the loop runs. The batch
 * controls stay hidden until a modified click on Image4 shows them.
 */
#include "UnitSTDChg.h"

#include "CodeInput.h"
#include "Cp932.h"
#include "MruList.h"
#include "NamedControls.h"
#include "QuarnConvert.h"
#include "QuarnMain.h"
#include "QuarnMessageDlg.h"
#include "QuarnWork.h"
#include "UnitSerchMirvCode.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <stdexcept>

// The constructor points this at the newest tab. The destructor clears it only if it still names
// the tab being destroyed, so users of it must allow for null.
TfrmSTDChg *frmSTDChg = nullptr;

std::function<QString(QWidget *)> TfrmSTDChg::ChooseCsvFile
    = [](QWidget *owner) { return QFileDialog::getOpenFileName(owner, {}, {}, QStringLiteral("csvファイル (*.csv)")); };

namespace {

// The converters with the parsed standard code's catalogue code readable.
template <typename Base> class WithStdCode : public Base
{
public:
    using Base::Base;
    // this-> is required: the base depends on the template parameter, so a bare FStdCode would not
    // be looked up there.
    QString StdCatalogCode() const { return this->FStdCode.CatalogCode; }
};
using TStdConvert = WithStdCode<TQuarnConvert>;
using TStdConvertEx = WithStdCode<TQuarnConvertEx>;

void ShowPlainMessage(QWidget *owner, const QString &text)
{
    std::unique_ptr<TQuarnMessageDlg> dlg(CreateMessageDlg(owner, text, cmtInformation, cmbOK, { cmbOK }));
    dlg->exec();
}

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

QLabel *WrappedLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

TfrmSTDChg::TfrmSTDChg(QWidget *parent)
    : TQuarnCustomForm(parent)
{
    setObjectName(QStringLiteral("frmSTDChg"));
    setWindowTitle(QStringLiteral("標準部品型式からQuarn類似商品を検索"));
    frmSTDChg = this;

    auto *column = new QVBoxLayout(this);
    column->addWidget(WrappedLabel(this, QStringLiteral("標準部品の発注型式をQuarnの発注型式へ置き換える")));
    column->addWidget(WrappedLabel(
        this, QStringLiteral("●下記に発注型式を入力して「型式置換」をクリックしてください。→設計画面が開きます")));
    column->addWidget(WrappedLabel(this, QStringLiteral("取付板・ブラケット、板金/プレート加工品")));
    column->addWidget(WrappedLabel(
        this, QStringLiteral("（対象：2009年度版カタログ掲載　板金/プレート加工品（QZ□□□/QJ□□□ のみ））")));

    auto *row = new QHBoxLayout;
    edtTypeCD = new QLineEdit(this);
    edtTypeCD->setObjectName(QStringLiteral("edtTypeCD"));
    sbtnConv = new QToolButton(this);
    sbtnConv->setObjectName(QStringLiteral("sbtnConv"));
    sbtnConv->setText(QStringLiteral("型式置換"));
    sbtnClear = MakeButton(this, "sbtnClear", QStringLiteral("クリア"));
    row->addWidget(edtTypeCD, 1);
    row->addWidget(sbtnConv);
    row->addWidget(sbtnClear);
    column->addLayout(row);

    auto *batch = new QHBoxLayout;
    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setFixedSize(32, 32);
    sbtnIkkatu = MakeButton(this, "sbtnIkkatu", QStringLiteral("一括変換"));
    sbtn10Std = MakeButton(this, "sbtn10Std", QStringLiteral("10標準変換"));
    sbtnIkkatuSTD = MakeButton(this, "sbtnIkkatuSTD", QStringLiteral("10標準一括変換"));
    sbtnStop = MakeButton(this, "sbtnStop", QStringLiteral("STOP"));
    sbtnStop->setEnabled(false);
    lbCnt = new QLabel(QStringLiteral("0件"), this);
    lbCnt->setObjectName(QStringLiteral("lbCnt"));
    for (QWidget *w :
        { static_cast<QWidget *>(Image4), static_cast<QWidget *>(sbtnIkkatu), static_cast<QWidget *>(sbtn10Std),
            static_cast<QWidget *>(sbtnIkkatuSTD), static_cast<QWidget *>(sbtnStop), static_cast<QWidget *>(lbCnt) })
        batch->addWidget(w);
    batch->addStretch(1);
    column->addLayout(batch);
    // Hidden from the start; the click on Image4 handled in eventFilter toggles these five
    // together.
    for (QWidget *w : { static_cast<QWidget *>(sbtnIkkatu), static_cast<QWidget *>(sbtn10Std),
             static_cast<QWidget *>(sbtnIkkatuSTD), static_cast<QWidget *>(sbtnStop), static_cast<QWidget *>(lbCnt) })
        w->setVisible(false);

    column->addWidget(WrappedLabel(this, QStringLiteral("丸もの、ホルダ、非金属部品等")));
    const QString ruiji = QStringLiteral("類似商品\r\n検索画面を開く");
    auto *ruijiRow = new QHBoxLayout;
    ruijiRow->addWidget(WrappedLabel(this, QStringLiteral("Quarnの類似商品を探す")));
    sbtnOpenRuiji1 = MakeButton(this, "sbtnOpenRuiji1", ruiji);
    ruijiRow->addWidget(sbtnOpenRuiji1);
    ruijiRow->addWidget(WrappedLabel(this, QStringLiteral("Quarnの類似商品を探す")));
    sbtnOpenRuiji2 = MakeButton(this, "sbtnOpenRuiji2", ruiji);
    ruijiRow->addWidget(sbtnOpenRuiji2);
    column->addLayout(ruijiRow);

    auto *bottom = new QHBoxLayout;
    sbtnErrReport = MakeButton(this, "sbtnErrReport", QString());
    sbtnErrReport->setVisible(false);
    sbtnClose = MakeButton(this, "sbtnClose", QStringLiteral("閉じる"));
    bottom->addStretch(1);
    bottom->addWidget(sbtnErrReport);
    bottom->addWidget(sbtnClose);
    column->addLayout(bottom);
    column->addStretch(1);

    InstallCodeEdit(edtTypeCD);
    edtTypeCD->installEventFilter(this);
    Image4->installEventFilter(this);
    connect(edtTypeCD, &QLineEdit::returnPressed, this, [this] {
        if (!edtTypeCD->text().trimmed().isEmpty())
            sbtnConvClick();
    });

    MRUList_Conv = new TMruList(QStringLiteral("frmStdChg.MRUList_Conv"), this);
    MRUList_Conv->attach(sbtnConv, edtTypeCD);
    connect(sbtnConv, &QToolButton::clicked, this, &TfrmSTDChg::sbtnConvClick);
    connect(sbtnClear, &QPushButton::clicked, edtTypeCD, &QLineEdit::clear);
    connect(sbtn10Std, &QPushButton::clicked, this, &TfrmSTDChg::sbtn10StdClick);
    connect(sbtnIkkatu, &QPushButton::clicked, this, &TfrmSTDChg::sbtnIkkatuClick);
    connect(sbtnIkkatuSTD, &QPushButton::clicked, this, &TfrmSTDChg::sbtnIkkatuSTDClick);
    connect(sbtnStop, &QPushButton::clicked, this, &TfrmSTDChg::sbtnStopClick);
    connect(sbtnOpenRuiji1, &QPushButton::clicked, this, &TfrmSTDChg::sbtnOpenRuijiClick);
    connect(sbtnOpenRuiji2, &QPushButton::clicked, this, &TfrmSTDChg::sbtnOpenRuijiClick);
    connect(sbtnClose, &QPushButton::clicked, this, &TfrmSTDChg::sbtnCloseClick);
}

TfrmSTDChg::~TfrmSTDChg()
{
    if (frmSTDChg == this)
        frmSTDChg = nullptr;
}

bool TfrmSTDChg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTypeCD && event->type() == QEvent::FocusIn) {
        // The mouse press that gives the focus is handled after FocusIn and would drop the
        // selection again. The zero timer selects the text once that event is done.
        QTimer::singleShot(0, edtTypeCD, &QLineEdit::selectAll);
    } else if (watched == Image4 && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // Masking with all ignores other modifier bits, such as the keypad one, yet needs Shift,
        // Ctrl and Alt held together.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & all) == all) {
            const bool show = !sbtnIkkatu->isVisible();
            for (QWidget *w :
                { static_cast<QWidget *>(sbtnIkkatu), static_cast<QWidget *>(lbCnt), static_cast<QWidget *>(sbtnStop),
                    static_cast<QWidget *>(sbtn10Std), static_cast<QWidget *>(sbtnIkkatuSTD) })
                w->setVisible(show);
            return true;
        }
    }
    return TQuarnCustomForm::eventFilter(watched, event);
}

void TfrmSTDChg::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    if (frmQuarnWork)
        frmQuarnWork->KeldChgCaption(this, windowTitle());
}

// Both single conversions end here after a success. The query mode is set before OpenVASK so that
// it is in force when the code opens. The history gets the catalogue code the converter parsed,
// not the text typed.
void TfrmSTDChg::OpenDesign(const QString &productCode, const QString &stdCatalogCode)
{
    TfrmQuarnWork *work = TfrmQuarnWork::ShowWork(frmQuarnwMain);
    work->setVASK_QueryMode(tCatalogcd);
    work->OpenVASK(this, productCode);
    MRUList_Conv->add(stdCatalogCode);
}

void TfrmSTDChg::sbtnConvClick()
{
    const QString code = CheckedCodeText(edtTypeCD);
    // Empty also means a refused character, for which CheckedCodeText has already shown its error,
    // so nothing more is said here.
    if (code.isEmpty())
        return;
    TStdConvert convert;
    convert.setStdSinaCD(code);
    if (convert.Execute())
        OpenDesign(convert.ResultCD(), convert.StdCatalogCode());
    else
        ShowPlainMessage(this, convert.ResultMes());
}

void TfrmSTDChg::sbtn10StdClick()
{
    const QString code = CheckedCodeText(edtTypeCD);
    if (code.isEmpty())
        return;
    // This converter works on a list, so the single code goes in as one entry. It is local and new
    // at each click, hence no ListClear as in ConvertFile.
    TStdConvertEx convert(false);
    TConvList entry;
    entry.StdCode = code;
    entry.seq = QStringLiteral("1");
    convert.Add(entry);
    if (convert.ExecuteEx())
        OpenDesign(convert.ResultCD(), convert.StdCatalogCode());
    else
        ShowPlainMessage(this, convert.ResultMes());
}

void TfrmSTDChg::sbtnIkkatuClick() { RunBatch(false); }

void TfrmSTDChg::sbtnIkkatuSTDClick() { RunBatch(true); }

// Exceptions from ConvertFile become an error box here because they must not pass out of a slot
// into Qt's event loop. A run ended by STOP returns normally and gets the same closing message as
// a full one.
void TfrmSTDChg::RunBatch(bool tenStd)
{
    if (FWaiting) // a batch is running: its loop serves the clicks
        return;
    // Calling an empty std::function would throw, so an unset chooser counts as a cancelled
    // choice.
    const QString path = ChooseCsvFile ? ChooseCsvFile(this) : QString();
    if (path.isEmpty())
        return;
    try {
        ConvertFile(path, tenStd);
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return;
    }
    ShowPlainMessage(this, QStringLiteral("おわったよ"));
}

void TfrmSTDChg::ConvertFile(const QString &inputPath, bool tenStd)
{
    sbtnStop->setEnabled(true);
    // Clears a stop left from before, which would otherwise end this run after its first line.
    FStop = false;
    // Switches STOP off on every way out of the function, including the throws below.
    struct StopOff
    {
        QPushButton *button;
        ~StopOff() { button->setEnabled(false); }
    } stopOff { sbtnStop };
    TQuarnWaitingGuard waiting(this);

    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error(("ファイルを開けません：" + inputPath + "\r\n" + input.errorString()).toStdString());
    const QFileInfo info(inputPath);
    const QString outputPath = info.absolutePath() + QStringLiteral("/CNV_") + info.fileName();
    // The output replaces an old one only when the whole run could be written.
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            ("ファイルを作成できません：" + outputPath + "\r\n" + output.errorString()).toStdString());

    // One converter of each kind serves the whole file, so it is reset after every line. The
    // result is copied to a QString before that reset.
    TStdConvert convert;
    TStdConvertEx convertEx(false);
    int done = 0;
    while (!input.atEnd()) {
        QByteArray raw = input.readLine();
        // A blank line still holds its line feed here, so an empty array with an error set means
        // the read failed.
        if (raw.isEmpty() && input.error() != QFileDevice::NoError)
            throw std::runtime_error(("ファイルを読めません：" + inputPath).toStdString());
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        // Splitting at the line feed before decoding can't cut a character in two, as the second
        // byte of a CP932 character is never below 0x40.
        const QString line = Cp932::decode(raw.constData(), raw.size());
        QString out;
        if (tenStd) {
            TConvList entry;
            entry.StdCode = line;
            entry.seq = QStringLiteral("1");
            convertEx.Add(entry);
            // A failed conversion doesn't stop the batch: its message takes the place of the code.
            // Line breaks in it become spaces so that one input line stays one output line.
            const QString result = convertEx.ExecuteEx()
                ? convertEx.ResultCD()
                : QString(convertEx.ResultMes()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            convertEx.ListClear();
            convertEx.init();
            out = Quoted(line) + u',' + Quoted(result);
        } else {
            // The line is split at its first comma only, and later commas stay in the code. The
            // line "7","AB-10" has that comma at index 3, giving first 7 and code AB-10, and is
            // written as "7","AB-10" plus the quoted result. Without a comma the whole line is the
            // code and the first field is empty.
            const qsizetype comma = line.indexOf(u',');
            QString first = comma < 0 ? QString() : line.left(comma);
            QString code = comma < 0 ? line : line.mid(comma + 1);
            first.remove(u'"');
            code.remove(u'"');
            convert.setStdSinaCD(code);
            const QString result = convert.Execute()
                ? convert.ResultCD()
                : QString(convert.ResultMes()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            convert.init();
            out = Quoted(first) + u',' + Quoted(code) + u',' + Quoted(result);
        }
        const QByteArray bytes = Cp932::encode(out + QStringLiteral("\r\n"));
        // A short write counts as a failure too. Throwing skips commit, so QSaveFile discards what
        // was written.
        if (output.write(bytes) != bytes.size())
            throw std::runtime_error(("ファイルに書き込めません：" + outputPath).toStdString());
        lbCnt->setText(QString::number(++done) + QStringLiteral("件"));
        // Repaints the counter and lets a click on STOP arrive; without it FStop could not change
        // while the loop runs.
        QApplication::processEvents();
        // The stop takes effect after the current line is written. The break still reaches commit,
        // so the output then holds the lines converted so far.
        if (FStop) {
            FStop = false;
            break;
        }
    }
    if (!output.commit())
        throw std::runtime_error(("ファイルに書き込めません：" + outputPath).toStdString());
}

void TfrmSTDChg::sbtnOpenRuijiClick()
{
    // An open work window is used as it is. ShowSingle comes last and activates its window, so the
    // search window ends up in front.
    TfrmQuarnWork *work = frmQuarnWork ? frmQuarnWork : TfrmQuarnWork::ShowWork(frmQuarnwMain);
    work->OpenShohinKensaku(this);
    TfrmSerchMirvCode::ShowSingle(frmQuarnwMain);
}

void TfrmSTDChg::sbtnCloseClick()
{
    if (frmQuarnWork)
        frmQuarnWork->VaskCloseMyForm(this);
}
