#pragma once
// The browser page of the navigation guide: the local HTML catalogue installed with the
// program, or the maker's online product search. Links that stand for a category or a page
// move the guide instead of the browser.

#include <QWidget>

class QLabel;
class QTimer;
class QuarnWebView;
class TfrmQuarnGuide;

enum TBrowserMode
{
    bmLocal,
    bmOnline
};

class TfrmOnlineKensaku : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmOnlineKensaku(TfrmQuarnGuide *guide, QWidget *parent = nullptr);

    TBrowserMode BrowserMode() const { return FBrowserMode; }
    void setBrowserMode(TBrowserMode mode);
    QString HtmlFile() const { return FHtmlFile; }
    void setHtmlFile(const QString &file) { FHtmlFile = file; }
    bool doLoginCheck = false;
    bool isShow = false;
    QString startUrl() const { return m_startUrl; }
    QuarnWebView *browser() const { return WebBrowser; }
    // Navigates now (the similar-product search's local page).
    void navigate(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void computeStartUrl();
    void navigationStarting(const QUrl &url, bool *cancel);

    TfrmQuarnGuide *m_guide;
    TBrowserMode FBrowserMode = bmLocal;
    QString FHtmlFile;
    QString m_startUrl;
    QWidget *bplTop;
    QLabel *lbStatus;
    QLabel *lbOnLine;
    QTimer *BlinkTimer;
    QuarnWebView *WebBrowser;
};

extern TfrmOnlineKensaku *frmOnlineKensaku;
