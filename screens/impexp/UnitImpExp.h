#pragma once
// The import/export tab: CSV lines into part files (page shtImp) and part files of a folder
// into a CSV file (page shtExp). Controls carry their system names as object names.

#include <memory>

#include "QuarnCustomForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TfrmImpExp : public TQuarnCustomForm
{
    Q_OBJECT
public:
    explicit TfrmImpExp(QWidget *parent = nullptr);
    ~TfrmImpExp() override;

    // The folder box, the list and the file name (run when the form is shown).
    void FormShow();
    // Lists the part files of a folder for export.
    void ListFolder(const QString &folder);

    void sbtnImpClick();
    void sbtnExpClick();
    void sbtnSelAllClick();
    void sbtnSelFolderClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void logImp(const QString &text);
    void logExp(const QString &text);
    void cmbSavePathChange();

    bool m_shown = false;
    struct Rows;
    std::unique_ptr<Rows> m_rows; // the part of each list row
    QTabWidget *pgcMain;
    QWidget *shtImp;
    QWidget *shtExp;
    QLineEdit *edtCSVFile;
    QPushButton *sbtnCSVFile;
    QLineEdit *edtImpSavet;
    QPushButton *sbtnImpSavet;
    QPushButton *sbtnImp;
    QLabel *lbOK;
    QPlainTextEdit *memImpExp;
    QComboBox *cmbSavePath;
    QPushButton *sbtnSelFolder;
    QPushButton *sbtnSelAll;
    QTreeWidget *PartsListView;
    QLabel *lbPartsCnt;
    QLabel *lbSelCount;
    QLineEdit *edtSaveDir;
    QLineEdit *estFileName;
    QPushButton *sbtnExp;
    QPlainTextEdit *memStatus;
    QPushButton *sbtnClose;
    QPushButton *sbtnErrVask;
};

// Registers the form with the work window ("TfrmImpExp").
void RegisterImpExpTaskForm();

extern TfrmImpExp *frmImpExp;
