/*
 * Lets the user pick a folder from a tree over the file system, with a box of shortcuts and a
 * button that creates folders. The tree's current item is the one source of truth: the label
 * follows it through showCurrent, and okClicked reads the choice from it. Shortcuts and the
 * caller's start folder both go through setCurrentPath. Because the model loads folders in the
 * background, the tree is opened to the current item again as its parents arrive.
 */
#include "UnitDirDlg.h"

#include "CommFunction.h"
#include "QuarnMessageDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Prefers the desktop folder, but falls back to the home folder when the lookup throws EQuarnError
// or its path is not an existing directory.
QString startFolder()
{
    try {
        const QString desktop = GetSpecialFolder(SpecialFolder::Desktop);
        if (QFileInfo(desktop).isDir())
            return desktop;
    } catch (const EQuarnError &) {
    }
    return QDir::homePath();
}

} // namespace

TfrmDirDlg::TfrmDirDlg(QWidget *owner)
    : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmDirDlg"));
    setWindowTitle(QStringLiteral("フォルダーの選択"));
    resize(516, 318);

    auto *top = new QWidget(this);
    auto *topRow = new QHBoxLayout(top);
    topRow->addWidget(new QLabel(QStringLiteral("フォルダー名："), top));
    lbFolderPath = new QLabel(top);
    lbFolderPath->setObjectName(QStringLiteral("lbFolderPath"));
    lbFolderPath->setMinimumWidth(200);
    topRow->addWidget(lbFolderPath, 1);
    sbtnMakeFolder = new QToolButton(top);
    sbtnMakeFolder->setObjectName(QStringLiteral("sbtnMakeFolder"));
    sbtnMakeFolder->setText(QStringLiteral("新しいフォルダー"));
    topRow->addWidget(sbtnMakeFolder);
    ShellComboBox = new QComboBox(top);
    ShellComboBox->setObjectName(QStringLiteral("ShellComboBox"));
    topRow->addWidget(ShellComboBox);

    m_model = new QFileSystemModel(this);
    // Only folders and drives are listed, without the "." and ".." entries.
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(false); // renaming and dropping are allowed, as in the shell
    m_model->setRootPath(QStringLiteral("/"));
    PTShellTree = new QTreeView(this);
    PTShellTree->setObjectName(QStringLiteral("PTShellTree"));
    PTShellTree->setModel(m_model);
    // Column 0 holds the name; the model's further columns, such as size and date, are of no use
    // for picking a folder.
    for (int c = 1; c < m_model->columnCount(); ++c)
        PTShellTree->hideColumn(c);
    PTShellTree->setHeaderHidden(true);
    PTShellTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    PTShellTree->setDragDropMode(QAbstractItemView::DragDrop);

    auto *bottom = new QWidget(this);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->addStretch();
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), bottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK = new QPushButton(QStringLiteral("OK"), bottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    bottomRow->addWidget(btnCancel);
    bottomRow->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(PTShellTree, 1);
    layout->addWidget(bottom);

    // The start folder may be the home folder itself, so a path already in the box is not added
    // twice.
    for (const QString &root : { QDir::homePath(), startFolder(), QStringLiteral("/") })
        if (ShellComboBox->findText(root) < 0)
            ShellComboBox->addItem(root);
    // textActivated fires only for a choice by the user, so setCurrentPath can change the box's
    // entry without being called again through this connection.
    connect(ShellComboBox, &QComboBox::textActivated, this, &TfrmDirDlg::setCurrentPath);
    connect(PTShellTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmDirDlg::showCurrent);
    connect(sbtnMakeFolder, &QToolButton::clicked, this, &TfrmDirDlg::makeFolder);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDirDlg::okClicked);

    // The folder model reads folders in the background: when a folder above the current one has
    // been read, the tree is opened down to the current folder again.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        const QString current = currentPath();
        // The slash keeps a sibling from matching: "/home/a/" is no prefix of "/home/ab". The root
        // already ends in one, and adding another would match nothing.
        const QString above = loaded.endsWith(u'/') ? loaded : loaded + u'/';
        if (current.startsWith(above))
            showFolder(PTShellTree->currentIndex());
    });
    // Runs after the connections, so showCurrent has already filled the label; it is blanked again
    // below while the tree stays at the start folder.
    setCurrentPath(startFolder());
    FSelectPath.clear();
    lbFolderPath->clear();
}

// The text is remembered even when it names no folder, but the tree moves only for an existing
// one. The path is made absolute and cleaned before the model looks it up.
void TfrmDirDlg::setInitialDir(const QString &dir)
{
    FInitialDir = dir;
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        setCurrentPath(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()));
}

void TfrmDirDlg::setCaptionTitle(const QString &title)
{
    FCaptionTitle = title;
    setWindowTitle(title);
}

QStringList TfrmDirDlg::systemFolders()
{
    return { QStringLiteral("/bin"), QStringLiteral("/boot"), QStringLiteral("/dev"), QStringLiteral("/etc"),
        QStringLiteral("/lib"), QStringLiteral("/lib32"), QStringLiteral("/lib64"), QStringLiteral("/libx32"),
        QStringLiteral("/proc"), QStringLiteral("/run"), QStringLiteral("/sbin"), QStringLiteral("/sys"),
        QStringLiteral("/usr") };
}

// Empty when the tree has no current item; makeFolder relies on that to stop.
QString TfrmDirDlg::currentPath() const
{
    const QModelIndex i = PTShellTree->currentIndex();
    return i.isValid() ? m_model->filePath(i) : QString();
}

void TfrmDirDlg::setCurrentPath(const QString &path)
{
    const QModelIndex i = m_model->index(path);
    // A path the model cannot find leaves the tree and the box as they were.
    if (!i.isValid())
        return;
    PTShellTree->setCurrentIndex(i);
    showFolder(i);
    // The box follows only when the folder is one of its entries; otherwise its selection stays
    // unchanged.
    const int entry = ShellComboBox->findText(QDir::cleanPath(path));
    if (entry >= 0)
        ShellComboBox->setCurrentIndex(entry);
}

// Expands the ancestors only, from the parent up to the top; the folder itself stays as it was.
void TfrmDirDlg::showFolder(const QModelIndex &folder)
{
    for (QModelIndex p = folder.parent(); p.isValid(); p = p.parent())
        PTShellTree->expand(p);
    PTShellTree->scrollTo(folder);
}

void TfrmDirDlg::showCurrent()
{
    const QString path = currentPath();
    lbFolderPath->setToolTip(path);
    // A path too long for the label loses its middle, so its beginning and the last folder stay
    // readable; the tooltip holds it in full.
    lbFolderPath->setText(lbFolderPath->fontMetrics().elidedText(path, Qt::ElideMiddle, lbFolderPath->width()));
}

void TfrmDirDlg::makeFolder()
{
    const QString parent = currentPath();
    if (parent.isEmpty())
        return;
    QString name = QStringLiteral("新しいフォルダー");
    // Tries the plain name first, then the same name with (2), (3) and so on until one is free in
    // the parent.
    for (int n = 2; QFileInfo::exists(parent + u'/' + name); ++n)
        name = QStringLiteral("新しいフォルダー (%1)").arg(n);
    const QModelIndex made = m_model->mkdir(m_model->index(parent), name);
    // The new folder becomes current and its name opens for editing at once, which needs the model
    // to be writable. If mkdir fails, the index is invalid and the selection stays.
    if (made.isValid()) {
        PTShellTree->setCurrentIndex(made);
        PTShellTree->edit(made);
    }
}

void TfrmDirDlg::okClicked()
{
    const QModelIndex i = PTShellTree->currentIndex();
    if (!i.isValid())
        return;
    const QString path = m_model->filePath(i);
    FSelectPath = QFileInfo(path).isDir() ? path : m_model->fileName(i);
    // A link into a system folder counts as that folder.
    const QFileInfo info(FSelectPath);
    // canonicalFilePath resolves links but gives an empty string for a path that does not exist,
    // so such a path is only made absolute and cleaned.
    const QString chosen = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    for (const QString &system : systemFolders()) {
        // Matches the folder itself or anything below it: "/usr/share" is refused, while
        // "/usrdata" is not, thanks to the added slash. The dialog then stays open for another
        // choice.
        if (chosen == system || chosen.startsWith(system + u'/')) {
            ShowErrMsg(QStringLiteral("安全のため、Windows以下のフォルダーは選択できません"));
            return;
        }
    }
    accept();
}
