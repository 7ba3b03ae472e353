#pragma once
// The notice for parts outside the catalogue: where to ask for their estimate, with the
// current code ready to copy.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmCatalogSQService : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCatalogSQService(QWidget *owner = nullptr);

    QString Sinacd() const { return FSinacd; }
    void setSinacd(const QString &code);

    // Opens the service's page when its link is clicked: the program's opener, which tells the
    // user when nothing can open the address (without one, the desktop's).
    void setLinkOpener(std::function<void(const QString &url)> opener);

    // The address of the estimate service's page (a setting).
    static QString serviceUrl();
    static void setServiceUrl(const QString &url);
    static constexpr const char *DefaultServiceUrl = "https://www.korvel.example/catalog-sq-service/";

private:
    QString FSinacd;
    std::function<void(const QString &)> FLinkOpener;
    QLabel *lbServiceLink;
    QLineEdit *edtSinacd;
    QToolButton *sbtnCopy;
    QPushButton *btnOK;
};
