#pragma once
// The redesign and additional-machining screen "設計変更・追加工Ornix": the part-file screen of
// kind 1. Under the list it shows the selected part's details and its title block (editable
// unless the part is a special order), starts a redesign in a new part-design window and hands
// the part over to the additional-machining window.

#include "FileMenteCom.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

// Cleans a product code for the additional-machining service: trims it, removes every "-(...)"
// group, the first "-[...]" and the first "-{...}" group, the first "DULM-" and every "@" and "$".
QString CleanOrnixCode(const QString &code);

class TfrmReDesignOrnix : public TfrmFileMenteComm
{
    Q_OBJECT
    Q_PROPERTY(QString OpenQmfFile READ OpenQmfFile WRITE setOpenQmfFile)
public:
    explicit TfrmReDesignOrnix(QWidget *parent = nullptr);
    ~TfrmReDesignOrnix() override;

    QString OpenQmfFile() const { return FOpenQmfFile; }
    // Selects the row of the file (name compared without letter case) when the file exists.
    void setOpenQmfFile(const QString &path);

    void sbtnReDesignClick();
    void sbtnOrnixClick();
    void sbtnZuKousinClick();
    void sbtnGetNameClick();
    void sbtnPreviewClick();
    void sbtnErrVaskClick() override;
    // Double click on a row: redesign, else additional machining, whichever is enabled.
    void RowDoubleClicked();

    // Hands the codes to the additional-machining window; test seam, and the place where the
    // window's owner wires it in.
    using OrnixOpener = std::function<void(TfrmReDesignOrnix *owner, const QString &sinacd, const QString &sinacdOrg)>;
    static void setOrnixOpener(OrnixOpener opener);
    // Runs the main window's member registration; test seam.
    static void setMemberRegistration(std::function<void()> run);

    bool FEdited = false;

protected:
    void showEvent(QShowEvent *event) override;
    void RowSelected() override;

private:
    void buildPanel();
    void ClearPanel();
    void FillPanel();
    void EnableByCode();
    void TitleEdited();
    QList<QWidget *> titleBlock() const;
    // Current folder with a trailing delimiter and the current row's file name.
    QString CurrentFilePath() const;

    QString FOpenQmfFile;
    bool m_firstShow = true;
    bool m_filling = false;

    QWidget *shtRedesign;
    QLineEdit *edtSinacd, *edtMirvtancd, *edtMirvcd, *edtSinaname, *edtMate, *edtFace, *edtNetu;
    QLabel *lbSinaKeta, *lbMirvKeta, *lbSaveday, *lbKousinday, *lbOrnix, *lbFileName, *lbFace, *lbNetu, *lbDrawInfo,
        *lbChageDisp;
    QLineEdit *edtUserSinaname, *edtUserSinacd, *edtBuban, *edtSuryo, *edtKenzu, *edtSekkei, *edtSeizu, *edtShamei,
        *edtWeight;
    QPlainTextEdit *memZuBikou;
    QPushButton *sbtnGetName, *sbtnPreview, *sbtnReDesign, *sbtnOrnix, *sbtnZuKousin;
    QAction *N25 = nullptr, *N26 = nullptr, *N27 = nullptr;
};

// Registers the screen's class with the work window.
void RegisterReDesignTaskForm();
