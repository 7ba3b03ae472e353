#pragma once
// The additional-machining window "Ornix": the maker's service in the embedded browser, in a
// window of its own. The caller sets the code and the screen to refresh and calls OpenOrnix;
// once the page's title reports the saved part, the part is downloaded as a part file into
// the default part folder, the owner screen is refreshed and the window closes.

#include "OrnixWebLogic.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class QPushButton;
class QuarnWebView;

class TfrmOrnixWeb : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmOrnixWeb(QWidget *owner = nullptr);
    ~TfrmOrnixWeb() override;

    // 1 when the service page was opened.
    int OpenOrnix();

    int Status() const { return int(FFlow.status()); }
    QString Sinacd() const { return FSinacd; }
    void setSinacd(const QString &code) { FSinacd = code; }
    QString Sinacd_org() const { return FSinacd_Org; }
    void setSinacd_org(const QString &code) { FSinacd_Org = code; }
    // The screen refreshed after a download (may be none), and how it is refreshed.
    void setOwnerForm(QWidget *form, std::function<void()> refresh);
    QString OrnixURL() const { return FOrnixURL; }
    void setOrnixURL(const QString &url);
    QString NowURL() const;
    // The hosts of the service (default: from the settings).
    void setHosts(const TOrnixHosts &hosts) { FHosts = hosts; }
    const TOrnixHosts &hosts() const { return FHosts; }
    // The path of the last part file written by a download.
    QString savedPath() const { return FSavedPath; }

    // Navigates to the text of the address box.
    void GoURL();
    QuarnWebView *browser() const { return edgeOrnix; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NavigationStarting(const QUrl &url, bool *cancel);
    void NewWindowRequested(const QUrl &url, bool *handled);
    void DocumentTitleChanged(const QString &title);
    void SavedPartReported();
    bool DownloadParts(QString &path);
    void Timer1Timer();
    void AddLog(const QString &text);
    void RefuseAddress(const QString &text);
    void UpdateHistoryButtons();

    TOrnixFlow FFlow;
    QString FSinacd, FSinacd_Org, FOrnixURL, FSavedPath;
    QPointer<QWidget> FOwnerForm;
    std::function<void()> FOwnerRefresh;
    TOrnixHosts FHosts;
    bool FDownloading = false;

    QuarnWebView *edgeOrnix;
    QLineEdit *edtURL;
    QToolButton *goBack, *goForward, *tbtnCancel, *tbtnReload, *tbZoomUP, *tbZoomDN, *tbZoom1;
    QPushButton *btnClose;
    QWidget *plButton;
    QPlainTextEdit *memLog;
    QTimer *Timer1;
};

// The one additional-machining window while it exists.
extern TfrmOrnixWeb *frmOrnixWeb;

// What the redesign screen and the part-design window do to start the service: make the
// window when missing (owned by owner); while it is designing only bring it to the front;
// otherwise restore it, set the codes and the screen to refresh, show it and open the page.
TfrmOrnixWeb *ShowOrnixWeb(QWidget *owner, const QString &sinacd, const QString &sinacdOrg,
    QWidget *ownerForm = nullptr, std::function<void()> refresh = {});
