#pragma once
// The folder picker of the part-file screens.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;

class TfrmDirDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDirDlg(QWidget *owner = nullptr);

    QString SelectPath() const { return FSelectPath; }
    QString CaptionTitle() const { return FCaptionTitle; }
    void setCaptionTitle(const QString &title);
    // The tree opens at the caller's start folder when it exists, else at the desktop folder
    // (the home folder when there is no desktop folder).
    QString InitialDir() const { return FInitialDir; }
    void setInitialDir(const QString &dir);

    // The system's own folders, below which nothing may be chosen.
    static QStringList systemFolders();
    // The folder path of the tree's current item.
    QString currentPath() const;
    void setCurrentPath(const QString &path);

private:
    void okClicked();
    void makeFolder();
    void showCurrent();
    // Opens the tree down to a folder and brings it into view.
    void showFolder(const QModelIndex &folder);

    QString FInitialDir;
    QString FCaptionTitle;
    QString FSelectPath;
    QFileSystemModel *m_model;
    QLabel *lbFolderPath;
    QToolButton *sbtnMakeFolder;
    QComboBox *ShellComboBox;
    QTreeView *PTShellTree;
    QPushButton *btnCancel;
    QPushButton *btnOK;
};
