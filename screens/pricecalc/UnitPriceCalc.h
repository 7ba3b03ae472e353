#pragma once
// The price calculation window: asks the remote database's price function for the price of a
// code, and of the same code in each material of a list, and shows the answers. Modal; the
// calculation starts by itself 100 ms after the window shows.

#include "PriceCalc.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTimer;

class TfrmPriceCalc : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPriceCalc(QWidget *owner = nullptr);

    QString Sinacd() const { return FSinacd; }
    void setSinacd(const QString &code) { FSinacd = code; }
    QString Catalogcode() const { return FCatalogcode; }
    void setCatalogcode(const QString &code) { FCatalogcode = code; }
    const std::optional<QStringList> &MateList() const { return FMateList; }
    void setMateList(std::optional<QStringList> list) { FMateList = std::move(list); }
    bool CalcNum1() const { return FCalcNum1; }
    void setCalcNum1(bool on) { FCalcNum1 = on; }

    bool isCalculating() const { return FCalculating; }
    TPriceCalcCounts Counts() const { return FCounts; }

    // Handlers.
    void Timer1Timer();
    void Timer2Timer();
    void btnStopClick() { FStop = true; }
    void btnCopyClick();
    void btnPrintClick();

    // Test seams: the elapsed time of a run in seconds, and the printer set-up (default: the
    // default printer).
    static void setElapsed(std::function<double(const QElapsedTimer &)> elapsed);
    static void setPrinterSetup(std::function<void(QPrinter &)> setup);

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FSinacd, FCatalogcode;
    std::optional<QStringList> FMateList;
    bool FCalcNum1 = false;
    bool FStop = false;
    bool FCalculating = false;
    const QString FTitle = QStringLiteral("価格計算中：");
    QString FDot;
    TPriceCalcCounts FCounts;

    QPlainTextEdit *memResult;
    QPushButton *btnClose, *btnCopy, *btnPrint, *btnStop;
    QTimer *Timer1, *Timer2;
};

// Shows the window modally for a code (the part-design window's price menus).
void ShowPriceCalc(QWidget *owner, const QString &sinacd, const QString &catalogcode,
    const std::optional<QStringList> &materials, bool calcNum1);

// The part-design window's price menus: the code alone (no materials), or the code in every
// material of its type (the list, and single prices or full texts).
void ShowPriceCalcOfMenu(QWidget *owner, const QString &code, const QStringList &materials, bool singlePrice);
