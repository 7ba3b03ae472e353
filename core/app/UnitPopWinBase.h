#pragma once
// The drop-down menu panels of the main window's menu buttons. A panel only collects the
// user's choice: it sets a job number and closes with OK, or closes with cancel; the main
// window then runs the job. Two panels open price lists by themselves.

#include <QDialog>
#include <QPoint>

class QLabel;
class QLineEdit;
class QToolButton;
class QComboBox;
class QVBoxLayout;
class TMruList;

class TfrmPopWinBase : public QDialog
{
    Q_OBJECT
public:
    // mode 'R': the right edge at pos.x; 'C': centred on pos.x; anything else: the left edge.
    TfrmPopWinBase(QWidget *owner, QPoint pos, char mode);

    bool FCanClose = true;
    bool FWorking = false;
    int FJobNo = 0;

    // Where the panel goes for a point and mode (its size decided).
    static QPoint PanelPos(QPoint pos, char mode, int width);
    void placeAt(QPoint pos, char mode);

    // Closes with cancel ("× 閉じる").
    void lbCloseClick();

protected:
    // Sets the job and closes with OK.
    void finishJob(int job);
    QToolButton *addButton(const QString &name, const QString &caption, int job = 0);
    QLineEdit *addEdit(const QString &name, const QString &hint, int maxLength = 0);
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body;
    QPoint m_pos;
    char m_mode;

protected:
    void showEvent(QShowEvent *event) override;
};

class TfrmPopKensaku : public TfrmPopWinBase
{
    Q_OBJECT
public:
    TfrmPopKensaku(QWidget *owner, QPoint pos, char mode);
    void sbtnFindMirvClick();
    void sbtnFindNameClick();
    void sbtnFindPageClick();

    QLineEdit *edtMirvCode, *edtPartsName, *edtPage;

private:
    TMruList *m_mirv, *m_name, *m_page;
};

class TfrmPopDesign : public TfrmPopWinBase
{
    Q_OBJECT
public:
    TfrmPopDesign(QWidget *owner, QPoint pos, char mode);
    void sbtnGoVaskClick();
    QLineEdit *edtInputCode;

private:
    TMruList *m_codes;
};

class TfrmPopKanri : public TfrmPopWinBase
{
    Q_OBJECT
public:
    TfrmPopKanri(QWidget *owner, QPoint pos, char mode);
};

class TfrmPopOrder : public TfrmPopWinBase
{
    Q_OBJECT
public:
    TfrmPopOrder(QWidget *owner, QPoint pos, char mode);
    void sbtnGoKakakuPageClick();
    void cmbTuikaPriceClick(const QString &code);

    // The price-list file of a guide-book page ("P" + at least three digits + "-P.pdf").
    static QString PricePageFile(int page);
    // The additional price lists: product codes with a list of their own.
    static QStringList TuikaPriceCodes();
    // Opens the additional price list of a code; false when the code has none.
    static bool OpenTuikaPrice(const QString &code);

    QLineEdit *edtKakakuPage;
    QComboBox *cmbTuikaPrice;

private:
    TMruList *m_pages;
};

class TfrmPopMente : public TfrmPopWinBase
{
    Q_OBJECT
public:
    TfrmPopMente(QWidget *owner, QPoint pos, char mode);
};
