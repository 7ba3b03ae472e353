#pragma once
// The design-code check tab: up to five codes issued by the program's own code services
// ("J8-" short codes of designed parts, "W9-" codes of parts with additional machining) are
// looked up on the remote database; the catalogue code found is checked through the drawing
// programs, and a checked code offers its price sheet, drawing, DXF and a part file.

#include "PartRecords.h"
#include "QuarnCustomForm.h"

#include <QList>

#include <array>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmJ8W9Check : public TQuarnCustomForm
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 5;

    explicit TfrmJ8W9Check(QWidget *parent = nullptr);
    ~TfrmJ8W9Check() override;

    // Button handlers; slot is 1 to 5.
    void btnCheckClick(int slot);
    void btnKakakuClick(int slot);
    void btnZumenClick(int slot, bool dxf);
    void btnSaveClick(int slot);
    void sbtnIkkatuClick();
    void sbtnPasteClick();
    void btnClearClick();
    void sbtnErrVaskClick();
    void sbtnCloseClick();

    // The catalogue code of a design code ("KELD-", "ORNIX-", "J8-", "W9-"), filling the slot's
    // part record; other codes come back trimmed and unchanged, a code without a design row
    // comes back empty.
    QString LookupDesign(int slot, const QString &code);
    // The slot's part record (filled by a lookup).
    const TVaskParts &SlotParts(int slot) const { return VaskFILERec[slot - 1].PartsRec[0]; }

    // Seams for tests: the rule check of a catalogue code (result 0 = passed, else
    // message set), the drawing/DXF maker and the part-file save.
    using CheckRoutine = std::function<int(const QString &catalogCode, QString &message)>;
    static void SetCheckRoutine(CheckRoutine routine);
    using DrawingRoutine = std::function<void(const QString &code, const QString &catalogCode, bool dxf)>;
    static void SetDrawingRoutine(DrawingRoutine routine);
    using SaveRoutine = std::function<void(const TVaskFILE &file, const QString &proposedName)>;
    static void SetSaveRoutine(SaveRoutine routine);
    using PriceRoutine = std::function<int(TVaskFILERec &records, QString &message, QString &bikou, QString &mes)>;
    static void SetPriceRoutine(PriceRoutine routine);

    bool FRunning = false;
    bool FClose = false;
    QString FNo;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot
    {
        QLineEdit *edtSinacd, *edtSinaName, *edtResult, *edtCatalogCode;
        QLabel *lbCatalogCode;
        QPushButton *btnCheck, *btnKakaku, *btnZumen, *btnDXF, *btnSave;
    };

    void edtSinacdChange(int slot);
    void CheckSlot(int slot, const QString &code);
    void ClearSlot(int slot, bool withCode);
    void SetResult(int slot, const QString &text, const QColor &color);
    void EnableActions(int slot, bool on);
    void UpdateBatchButton();
    void ShowWebPrice(const QString &code, const QString &catalogCode);
    void RequestWebPrice(const QString &code, const QString &catalogCode);
    void ZeroRecord(int slot);
    // The support desk's telephone, fax and e-mail link below the offline note.
    QHBoxLayout *SupportDeskRow();

    std::array<Slot, SlotCount> FSlots {};
    TVaskFILERec VaskFILERec;
    QPushButton *sbtnIkkatu, *sbtnPaste, *btnClear, *sbtnClose, *sbtnErrVask;
    QLabel *lbChageDisp;
    QTimer *Timer1;
};

// The check tab while it exists.
extern TfrmJ8W9Check *frmJ8W9Check;

// Makes "TfrmJ8W9Check" known to TfrmQuarnWork (OpenJ8W9Check). Called once at program start.
void RegisterJ8W9CheckTaskForm();
