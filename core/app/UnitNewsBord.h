/*
 * Two dialogs that take their target through a setter before they are shown: an address for the
 * notice, a file for the demo viewer.
 */
#pragma once
// The notice that a PDF catalogue can be installed, and the viewer of the usage demos.

#include <QDialog>

class QCheckBox;
class QLabel;
class QuarnWebView;

class TfrmNewsBord : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewsBord(QWidget *owner = nullptr);
    QString URL() const { return FURL; }
    void SetURL(const QString &url);

    void sbtnDLClick();
    void sbtnCloseClick();

private:
    QString FURL;
    QLabel *lbURL;
    QCheckBox *cbxNoOpen;
};

class TfrmQuarnInstallDemoPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQuarnInstallDemoPreview(QWidget *owner = nullptr);
    QString FileName() const { return FFileName; }
    // Only stores the name; the page changes with the next sbRestartClick, which showing the
    // dialog also triggers.
    void setFileName(const QString &fileName) { FFileName = fileName; }
    void sbRestartClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QString FFileName;
    QuarnWebView *WebBrowser;
};
