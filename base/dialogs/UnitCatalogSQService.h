#pragma once
// The notice for parts outside the catalogue: where to ask for their estimate, with the
// current code ready to copy.

#include <QDialog>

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

    // The address of the estimate service's page (a setting).
    static QString serviceUrl();
    static void setServiceUrl(const QString &url);
    static constexpr const char *DefaultServiceUrl = "https://www.korvel.example/catalog-sq-service/";

private:
    QString FSinacd;
    QLabel *lbServiceLink;
    QLineEdit *edtSinacd;
    QToolButton *sbtnCopy;
    QPushButton *btnOK;
};
