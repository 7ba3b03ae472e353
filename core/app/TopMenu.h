#pragma once
// The top-menu page inside the main window: the parts list (a local page whose category links
// open the product guide), the news page with its tools, and a strip of shortcut tools.

#include <QUrl>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QuarnWebView;
class TMruList;

class TfrmQuarnTop : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmQuarnTop(QWidget *owner = nullptr);
    ~TfrmQuarnTop() override;

    // The category index of a parts-list address: the three characters after "#QUARN:" of the
    // decoded address as a number; -1 when there is none or it is not a number.
    static int CategoryIndexOf(const QUrl &url);
    // The price-list file of a product code from the code table; empty when the code has none.
    static QString PriceListFile(const QString &code);

    // The first show loads both pages; every show shows or hides the administrator controls.
    void FormShow();
    // Opens the price list of the code in edtKakakuPage.
    void sbtnGoKakakuPageClick();
    void btnZengamenClick();
    void lbPartsALLClick();
    void ToolButton5Click();

    QuarnWebView *PartsListBrowser;
    QuarnWebView *NewsBrowser;
    bool isFullScreen() const;
    int blinkCount() const { return FBlinkCount; }
    int categoryIndex() const { return FCategoryIndex; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyStoredWidth();
    void loadPages();
    void loadPartsList();
    void loadNews(bool withDefault);
    // The installation's page for a news address that cannot be reached (online only).
    void showUnreachableNews();
    void openGuide(int index);
    void blinkTick();
    void stopBlink();
    void updateNewsTools();

    bool FShowFirst = true;
    bool FPagesPending = false; // the first show's pages wait for the first paint
    bool FResizeFirst = false;
    int FBlinkCount = 0;
    int FCategoryIndex = -1;
    QUrl FNewsUrl; // the online news address last asked for
    bool FForgetFailedNews = false; // the next page loaded replaces a failed news address

    QWidget *plLeft;
    QWidget *plRight;
    QWidget *plCenterTop;
    QWidget *plButton;
    QLabel *lbPartsALL;
    QPushButton *btnZengamen;
    QToolButton *goBack, *goForward, *tbtnCancel, *tbtnReflesh, *ToolButton5;
    QLineEdit *edtKakakuPage;
    QToolButton *sbtnGoKakakuPage;
    QLabel *lbErno;
    QLineEdit *edtErno;
    QPushButton *sbtnErDisp;
    QComboBox *cmbTuikaPrice;
    QTimer *Timer1, *BlinkTimer, *Timer3;
    TMruList *MRUList_Kakaku;
};
