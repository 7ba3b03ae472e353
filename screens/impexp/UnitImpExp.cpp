#include "UnitImpExp.h"

#include "ErrorReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CommFunction.h"
#include "PartsCsv.h"
#include "QuarnMessageDlg.h"
#include "Quarn_Setting.h"
#include "UnitCommDataM.h"
#include "UnitDirDlg.h"
#include "WaitCursor.h"

TfrmImpExp *frmImpExp = nullptr;

// The work window is reached through its own unit (its header does not mix with the part records).
void CloseImpExpTab(TQuarnCustomForm *form);

struct TfrmImpExp::Rows
{
    QList<TVaskParts> parts;
};

namespace {

constexpr int MemoLineLimit = 2000;
constexpr int ColumnCount = 21; // the caption and sub-items 0 to 19

void addLog(QPlainTextEdit *memo, const QString &text)
{
    if (memo->document()->blockCount() > MemoLineLimit)
        memo->clear();
    memo->appendPlainText(
        QStringLiteral("[%1]%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("yy/MM/dd hh:mm:ss")), text));
}

TQuarnModalResult ask(
    QWidget *owner, const QString &message, TQuarnMsgDlgType type, TQuarnMsgDlgBtn first, TQuarnMsgDlgBtn second)
{
    TQuarnMessageDlg *dlg = CreateMessageDlg(owner, message, type, first, { first, second });
    dlg->exec();
    const TQuarnModalResult answer = dlg->QuarnModalResult();
    delete dlg;
    return answer;
}

void showInfo(QWidget *owner, const QString &message)
{
    TQuarnMessageDlg *dlg = CreateMessageDlg(owner, message, cmtInformation, cmbOK, { cmbOK });
    dlg->exec();
    delete dlg;
}

QString withDelimiter(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The favourite folders of the part-file screens (section PARTSMAN of QuarnW.ini).
QStringList favouriteFolders(int *defaultIndex)
{
    QStringList folders;
    *defaultIndex = 0;
    if (!CommDataM)
        return folders;
    MemIniFile &ini = CommDataM->IniCtrl;
    const int count = ini.readInteger(QStringLiteral("PARTSMAN"), QStringLiteral("CNT"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString folder = ini.readString(QStringLiteral("PARTSMAN"), QString::number(i), {}).trimmed();
        if (!folder.isEmpty())
            folders.append(folder);
    }
    *defaultIndex = ini.readInteger(QStringLiteral("PARTSMAN"), QStringLiteral("DEF"), 0);
    return folders;
}

} // namespace

TfrmImpExp::TfrmImpExp(QWidget *parent)
    : TQuarnCustomForm(parent)
    , m_rows(std::make_unique<Rows>())
{
    setObjectName(QStringLiteral("frmImpExp"));
    setWindowTitle(QStringLiteral("インポート／エクスポート"));
    frmImpExp = this;

    const auto named = [this](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    const auto button = [&](const char *name, const QString &text) {
        auto *b = named(new QPushButton(text, this), name);
        return b;
    };

    pgcMain = named(new QTabWidget(this), "pgcMain");
    shtImp = named(new QWidget, "shtImp");
    shtExp = named(new QWidget, "shtExp");
    pgcMain->addTab(shtImp, QStringLiteral("インポート"));
    pgcMain->addTab(shtExp, QStringLiteral("エクスポート"));

    edtCSVFile = named(new QLineEdit, "edtCSVFile");
    sbtnCSVFile = button("sbtnCSVFile", QStringLiteral("参照..."));
    edtImpSavet = named(new QLineEdit, "edtImpSavet");
    sbtnImpSavet = button("sbtnImpSavet", QStringLiteral("参照..."));
    sbtnImp = button("sbtnImp", QStringLiteral("インポート実行"));
    lbOK = named(new QLabel(QStringLiteral("0")), "lbOK");
    memImpExp = named(new QPlainTextEdit, "memImpExp");
    memImpExp->setReadOnly(true);
    auto *imp = new QGridLayout(shtImp);
    imp->addWidget(new QLabel(QStringLiteral("CSVファイル")), 0, 0);
    imp->addWidget(edtCSVFile, 0, 1);
    imp->addWidget(sbtnCSVFile, 0, 2);
    imp->addWidget(new QLabel(QStringLiteral("保存先")), 1, 0);
    imp->addWidget(edtImpSavet, 1, 1);
    imp->addWidget(sbtnImpSavet, 1, 2);
    imp->addWidget(sbtnImp, 2, 0);
    imp->addWidget(lbOK, 2, 1);
    imp->addWidget(memImpExp, 3, 0, 1, 3);

    cmbSavePath = named(new QComboBox, "cmbSavePath");
    sbtnSelFolder = button("sbtnSelFolder", QStringLiteral("参照..."));
    sbtnSelAll = button("sbtnSelAll", QStringLiteral("全選択／解除"));
    PartsListView = named(new QTreeWidget, "PartsListView");
    PartsListView->setColumnCount(ColumnCount);
    PartsListView->setHeaderLabels({ QStringLiteral("Korvel発注型式"), QStringLiteral("桁数"),
        QStringLiteral("Mirv短コード"), QString(), QStringLiteral("作成日時"), QStringLiteral("更新日時"),
        QStringLiteral("お客様図番"), QStringLiteral("お客様部品名称") });
    PartsListView->setRootIsDecorated(false);
    // Each row carries its detail line (status, remark, file name) as a child row that stays open.
    PartsListView->setItemsExpandable(false);
    PartsListView->setExpandsOnDoubleClick(false);
    for (int c = 3; c < ColumnCount; ++c)
        PartsListView->setColumnHidden(c, c == 3 || c > 7);
    lbPartsCnt = named(new QLabel(QStringLiteral("0")), "lbPartsCnt");
    lbSelCount = named(new QLabel(QStringLiteral("0")), "lbSelCount");
    edtSaveDir = named(new QLineEdit, "edtSaveDir");
    estFileName = named(new QLineEdit, "estFileName");
    sbtnExp = button("sbtnExp", QStringLiteral("エクスポート実行"));
    memStatus = named(new QPlainTextEdit, "memStatus");
    memStatus->setReadOnly(true);
    auto *exp = new QGridLayout(shtExp);
    exp->addWidget(cmbSavePath, 0, 0, 1, 2);
    exp->addWidget(sbtnSelFolder, 0, 2);
    exp->addWidget(sbtnSelAll, 0, 3);
    exp->addWidget(PartsListView, 1, 0, 1, 4);
    auto *counts = new QHBoxLayout;
    auto *lbPartsCntTitle = new QLabel(QStringLiteral("表示件数："));
    lbPartsCntTitle->setBuddy(lbPartsCnt);
    auto *lbSelCountTitle = new QLabel(QStringLiteral("選択件数："));
    lbSelCountTitle->setBuddy(lbSelCount);
    counts->addWidget(lbPartsCntTitle);
    counts->addWidget(lbPartsCnt);
    counts->addSpacing(24);
    counts->addWidget(lbSelCountTitle);
    counts->addWidget(lbSelCount);
    counts->addStretch(1);
    exp->addLayout(counts, 2, 0, 1, 4);
    exp->addWidget(new QLabel(QStringLiteral("保存先")), 3, 0);
    exp->addWidget(edtSaveDir, 3, 1, 1, 3);
    exp->addWidget(new QLabel(QStringLiteral("ファイル名")), 4, 0);
    exp->addWidget(estFileName, 4, 1, 1, 2);
    exp->addWidget(sbtnExp, 4, 3);
    exp->addWidget(memStatus, 5, 0, 1, 4);

    sbtnErrVask = button("sbtnErrVask", QStringLiteral("エラー報告"));
    sbtnClose = button("sbtnClose", QStringLiteral("閉じる"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(pgcMain);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(sbtnErrVask);
    bottom->addWidget(sbtnClose);
    root->addLayout(bottom);

    connect(sbtnImp, &QPushButton::clicked, this, &TfrmImpExp::sbtnImpClick);
    connect(
        sbtnErrVask, &QPushButton::clicked, this, [this] { OpenErrorReport(this, QStringLiteral("IMPORT_EXPORT")); });
    connect(sbtnExp, &QPushButton::clicked, this, &TfrmImpExp::sbtnExpClick);
    connect(sbtnSelAll, &QPushButton::clicked, this, &TfrmImpExp::sbtnSelAllClick);
    connect(sbtnSelFolder, &QPushButton::clicked, this, &TfrmImpExp::sbtnSelFolderClick);
    connect(cmbSavePath, &QComboBox::activated, this, [this] { cmbSavePathChange(); });
    connect(sbtnCSVFile, &QPushButton::clicked, this, [this] {
        const QString start = WorkStatus ? WorkStatus->QuarnwIni.ImpPath : QString();
        const QString path = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("CSVファイル(*.csv)"));
        if (!path.isEmpty())
            edtCSVFile->setText(path);
    });
    connect(sbtnImpSavet, &QPushButton::clicked, this, [this] {
        TfrmDirDlg dlg(this);
        dlg.setCaptionTitle(QStringLiteral("保存先のフォルダーを選択してください"));
        dlg.setInitialDir(WorkStatus ? WorkStatus->QuarnwIni.QmfPath : QString());
        if (dlg.exec() == QDialog::Accepted && !dlg.SelectPath().isEmpty())
            edtImpSavet->setText(dlg.SelectPath());
    });
    connect(sbtnClose, &QPushButton::clicked, this, [this] { CloseImpExpTab(this); });
}

TfrmImpExp::~TfrmImpExp()
{
    if (frmImpExp == this)
        frmImpExp = nullptr;
}

void TfrmImpExp::showEvent(QShowEvent *event)
{
    TQuarnCustomForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmImpExp::logImp(const QString &text) { addLog(memImpExp, text); }

void TfrmImpExp::logExp(const QString &text) { addLog(memStatus, text); }

void TfrmImpExp::FormShow()
{
    int def = 0;
    const QStringList favourites = favouriteFolders(&def);
    cmbSavePath->clear();
    if (!favourites.isEmpty()) {
        cmbSavePath->addItems(favourites);
        cmbSavePath->setCurrentIndex(def >= 0 && def < favourites.size() ? def : 0);
    } else {
        cmbSavePath->addItem(WorkStatus ? WorkStatus->QuarnwIni.QmfPath : QString());
    }
    // The program's own part-file folder is made when first needed; a missing folder of the
    // user's choice is still reported.
    const QString own = WorkStatus ? WorkStatus->QuarnwIni.QmfPath : QString();
    if (!own.isEmpty() && QDir::cleanPath(cmbSavePath->currentText()) == QDir::cleanPath(own))
        QDir().mkpath(own);
    cmbSavePathChange();
    edtSaveDir->setText(WorkStatus ? WorkStatus->QuarnwIni.ExpPath : QString());
    estFileName->setText(QStringLiteral("EXPORT_QUARN_PARTS_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss")) + QStringLiteral(".csv"));
}

void TfrmImpExp::cmbSavePathChange()
{
    const QString folder = cmbSavePath->currentText();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        PartsListView->clear();
        m_rows->parts.clear();
        lbPartsCnt->setText(QStringLiteral("0"));
        ShowWarnMsg(QStringLiteral("フォルダーが見つかりませんでした\r\n") + folder);
        return;
    }
    ListFolder(folder);
}

void TfrmImpExp::ListFolder(const QString &folder)
{
    PartsListView->clear();
    m_rows->parts.clear();
    memStatus->clear();
    if (folder.isEmpty()) {
        lbPartsCnt->setText(QStringLiteral("0"));
        return;
    }
    try {
        for (const TPartsCsvRow &row : ReadPartFilesForExport(folder)) {
            const TVaskParts &p = row.parts;
            const QString code = p.SinaCD.toString();
            const QString status = PartsCsv::kindStatusText(QChar(p.Kind));
            const QString detail = status + QStringLiteral("備考：") + p.ZuBikou.toString() + u'\n'
                + QStringLiteral("ファイル名：") + QFileInfo(row.path).fileName();
            auto *item = new QTreeWidgetItem(PartsListView);
            const QStringList fields = PartsCsv::partToFields(p);
            const QStringList texts { code, QString::number(code.size()),
                p.MirvTanCode.isEmpty() ? QStringLiteral("未発行") : p.MirvTanCode.toString(), QString(),
                FormatYMDHM(p.SaveDate.toString()), FormatYMDHM(p.Kousinday.toString()), p.UserSinacd.toString(),
                p.UserSinaNm.toString(), detail, p.MirvCode.toString(), p.CatalogCD.toString(), p.QuarnCD.toString(),
                p.Kenzu.toString(), p.Sekkei.toString(), p.Seizu.toString(), p.ZuBikou.toString(), p.Shamei.toString(),
                fields.at(12), p.MirvTanCode.toString(), p.Buban.toString(), QString::number(quint16(p.Suryo)) };
            for (int c = 0; c < texts.size(); ++c)
                item->setText(c, texts.at(c));
            item->setTextAlignment(2, Qt::AlignHCenter);
            const QColor colour = detail.contains(u'○') ? Qt::blue : Qt::red;
            item->setForeground(0, colour);
            item->setCheckState(0, Qt::Unchecked);
            auto *line = new QTreeWidgetItem(item, { detail });
            line->setFlags(Qt::ItemIsEnabled);
            line->setForeground(0, colour);
            line->setFirstColumnSpanned(true);
            item->setExpanded(true);
            m_rows->parts.append(p);
            QApplication::processEvents();
        }
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    lbPartsCnt->setText(QString::number(PartsListView->topLevelItemCount()));
}

void TfrmImpExp::sbtnSelAllClick()
{
    const int n = PartsListView->topLevelItemCount();
    if (n == 0)
        return;
    const Qt::CheckState to
        = PartsListView->topLevelItem(0)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < n; ++i)
        PartsListView->topLevelItem(i)->setCheckState(0, to);
}

void TfrmImpExp::sbtnSelFolderClick()
{
    const QString folder
        = QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダーを選択"), cmbSavePath->currentText());
    if (folder.isEmpty())
        return;
    cmbSavePath->addItem(folder);
    cmbSavePath->setCurrentIndex(cmbSavePath->count() - 1);
    ListFolder(folder);
}

void TfrmImpExp::sbtnExpClick()
{
    const int n = PartsListView->topLevelItemCount();
    QList<bool> checked, inSpec;
    QStringList codes;
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem *item = PartsListView->topLevelItem(i);
        checked.append(item->checkState(0) == Qt::Checked);
        inSpec.append(item->text(8).contains(u'○'));
        codes.append(item->text(0));
    }
    const TPartsCsvSelection sel = ApplyExportSelection(checked, inSpec, codes);
    QList<TVaskParts> parts;
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *item = PartsListView->topLevelItem(i);
        item->setCheckState(0, sel.checked.at(i) ? Qt::Checked : Qt::Unchecked);
        if (sel.checked.at(i))
            parts.append(m_rows->parts.value(i));
    }
    if (!sel.warning.isEmpty()) {
        logExp(sel.warning);
        ShowWarnMsg(sel.warning);
    }
    lbSelCount->setText(QString::number(parts.size()));
    const auto error = [this](const QString &message) {
        logExp(message);
        ShowErrMsg(message);
    };
    if (parts.isEmpty())
        return error(QStringLiteral("エクスポートできるファイルが選択されていません"));
    const QString folder = edtSaveDir->text().trimmed();
    if (folder.isEmpty())
        return error(QStringLiteral("エクスポートファイルの保存先を選択したください"));
    if (!QFileInfo(folder).isDir()) {
        if (ask(this, QStringLiteral("エクスポートファイルの保存先が存在しません。保存先を作成しますか？\r\n") + folder,
                cmtError, cmbYes, cmbCancel)
            != cmrYes)
            return;
        if (!QDir().mkpath(folder))
            return error(QStringLiteral("保存先を作成できません：") + folder);
        logExp(QStringLiteral("保存先を作成しました。\r\n") + folder);
    }
    const QString name = PartsCsv::exportFileName(estFileName->text());
    estFileName->setText(name);
    const QString path = withDelimiter(folder) + name;
    if (QFileInfo::exists(path)
        && ask(this, QStringLiteral("同名のファイルがあります。上書きして良いですか？"), cmtConfirmation, cmbYes, cmbNo)
            != cmrYes)
        return;

    FEdited = true;
    TQuarnWaitingGuard busy(this);
    const TPartsCsvResult result = [&] {
        WaitCursor wait;
        return ExportPartsCsv(path, parts, [this](const QString &line) { logExp(line); });
    }();
    if (result.ok)
        showInfo(this, result.message);
    else
        ShowErrMsg(result.message);
}

void TfrmImpExp::sbtnImpClick()
{
    const QString csv = edtCSVFile->text().trimmed();
    if (csv.isEmpty())
        return ShowWarnMsg(QStringLiteral("対象ファイルを選択してください"));
    const QString folder = edtImpSavet->text().trimmed();
    if (folder.isEmpty())
        return ShowWarnMsg(QStringLiteral("保存先のフォルダーを選択してください"));

    FEdited = true;
    if (!QFileInfo(csv).isFile()) {
        const QString message = QStringLiteral("ファイルが見つかりません：") + csv;
        logImp(message);
        return ShowErrMsg(message);
    }
    if (!QFileInfo(folder).isDir()) {
        if (ask(this,
                QStringLiteral("保存先のフォルダーが見つかりません：") + folder
                    + QStringLiteral("\r\nフォルダーを作成しますか？"),
                cmtError, cmbYes, cmbCancel)
            != cmrYes)
            return;
        if (!QDir().mkpath(folder)) {
            const QString message = QStringLiteral("保存先を作成できません：") + folder;
            logImp(message);
            return ShowErrMsg(message);
        }
    }

    TQuarnWaitingGuard busy(this);
    lbOK->setText(QStringLiteral("0"));
    TPartsCsvImport job;
    job.csvPath = csv;
    job.targetFolder = withDelimiter(folder);
    job.sysver = WorkStatus ? quint16(qBound(0, WorkStatus->REG_SysVer(), 65535)) : 0;
    job.programFolder = CommDataM ? withDelimiter(CommDataM->ExePath()) : QString();
    job.log = [this](const QString &line) { logImp(line); };
    job.onFileMade = [this](int count) {
        lbOK->setText(QString::number(count));
        QApplication::processEvents();
    };
    const TPartsCsvResult result = job.run();
    if (result.ok)
        showInfo(this, result.message);
    else
        ShowErrMsg(result.message);
}
