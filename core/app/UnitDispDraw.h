#pragma once
// The one window in which every screen shows a drawing PDF (or any address) in a browser. It is
// made on demand into frmDispDraw, shown without blocking and freed when closed.

#include <QPageLayout>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTimer;
class QuarnWebView;

class TfrmDispDraw : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDispDraw(QWidget *owner = nullptr, bool stayOnTop = false);
    ~TfrmDispDraw() override;

    // Makes the window when missing (normal style) and shows it; returns it.
    static TfrmDispDraw *ShowDrawing(const QString &sinacd, const QString &address, bool printButton = true);
    // The same window for a PDF that is not a drawing (a catalogue page, a price sheet, a manual,
    // a sheet's preview), with the caption in the code's place.
    static TfrmDispDraw *ShowDocument(const QString &path, const QString &caption = {});

    // Remembers the address and lets the browser go there.
    void FindAddress(const QString &address);
    QString Url() const { return FUrl; }
    QString Sinacd() const { return FSinacd; }
    void setSinacd(const QString &code);
    bool PrintBtnVisible() const { return FPrintBtnVisible; }
    void setPrintBtnVisible(bool visible);
    // A drawing (the default) has the drawing caption and the switch of the PDF viewer for
    // drawings; any other document a neutral caption and no such switch.
    void setDrawing(bool drawing);

    void cbxStayTopClick();
    void btnPrintClick();
    void lbChageDispClick();

    // The orientation the program gives the default printer for pages that are not PDFs.
    static QPageLayout::Orientation defaultPrinterOrientation();
    // The print dialog (tests answer it): false when the user cancels.
    static void setPrinterSetup(std::function<bool(QPrinter &, QWidget *)> setup);

    QuarnWebView *WebBrowser;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStayOnTop(bool on);
    static TfrmDispDraw *showAddress(const QString &sinacd, const QString &address, bool printButton, bool drawing);
    // Makes the viewer the window of the given dialog, or a window of its own for none.
    void standBeside(QWidget *modal);
    // "図面" for a drawing, "ファイル" for another document: the subject of the messages.
    QString subject() const;

    QString FUrl;
    QString FSinacd;
    bool FReadDone = false;
    bool FPrintBtnVisible = true;
    bool FDrawing = true;
    QLabel *lbSinacd;
    QLabel *lbChageDisp;
    QCheckBox *cbxStayTop;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QTimer *Timer1;
};

extern TfrmDispDraw *frmDispDraw;
