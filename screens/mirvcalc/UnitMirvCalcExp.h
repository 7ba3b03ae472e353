#pragma once
// "Mirv短コード発行・データ出力・価格確認": the part-file management screen of kind 2. Below the
// part list it shows the price information of the selected part and offers drawing and DXF
// output, issuing and withdrawing short order codes, the price sheet, the batch web price
// calculation and the export of a parts list as CSV.

#include "FileMenteCom.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QGroupBox;

class TfrmMirvCalcExp : public TfrmFileMenteComm
{
    Q_OBJECT
public:
    explicit TfrmMirvCalcExp(QWidget *parent = nullptr);
    ~TfrmMirvCalcExp() override;

    // index: the shown row for one part, -1 for the checked rows.
    void GetMirvTan(int index);
    void sbtnResetMirvTanClick();
    void sbtnKakakuPrevClick();
    void sbtnCalcPriceClick();
    void sbtnListExpClick();

    // Test seams; an empty function brings the real one back.
    // The save dialog: answers the chosen path, empty when cancelled.
    using SaveAsker = std::function<QString(QWidget *owner, const QString &proposed, const QString &filter)>;
    static void setSaveAsker(SaveAsker asker);
    // The login check of the work status before a short-code issue.
    static void setLoginCheck(std::function<bool()> check);

protected:
    void showEvent(QShowEvent *event) override;
    void RowSelected() override;

private:
    void buildPanel();
    void ClearPanel();
    void UpdateBatchButtons();
    bool CheckConnection(bool withLogin);
    int ShownRow() const;
    QAction *menuItem(const QString &caption) const;

    bool FEdited = false;
    int FPreviewTag = 0; // 100: the part holds a stored drawing
    QWidget *shtMirvCalc;
    QPushButton *sbtnPreview, *sbtnDxf, *sbntGetMirvtan, *sbtnKakakuPrev, *sbtnResetMirvTan;
    QPushButton *sbtnMirvTan, *sbtnCalcPrice, *sbtnListExp, *tbtnQuiz;
    QGroupBox *gbxPriceInfo;
    QLineEdit *edtSinacd, *edtCatalogCode;
    QPlainTextEdit *memSlideKakaku, *memStok;
    QComboBox *cmbStok;
    QLabel *lbNebiki, *lbIndex;
    QList<QAction *> FMenuItems;
};

// Registers the screen with the work window as "TfrmMirvCalcExp".
void RegisterMirvCalcExpTaskForm();
