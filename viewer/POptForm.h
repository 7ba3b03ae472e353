#pragma once
// The print-options form "印刷設定": how the image is placed on the paper and which pages
// are printed.

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class UpDown;

struct PrintOptions
{
    enum PageChoice
    {
        AllPages = 0,
        CurrentPage = 1,
        GivenPage = 2
    };
    int mode = 1; // DibGraphicPrinter::Mode
    double widthMm = 5;
    double heightMm = 3;
    int pageChoice = AllPages;
    int pageNumber = 0;

    // What unattended printing uses.
    static PrintOptions unattended() { return {}; }
};

class TPrintOptionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintOptionForm(QWidget *parent = nullptr);
    // The mode of the selected button (1 when none is), the two sizes, the page choice.
    PrintOptions options() const;

private:
    void updateEnabling();
    void pageGroupClicked(int index);

    QRadioButton *m_modes[6];
    QLineEdit *m_widthFld;
    QLineEdit *m_heightFld;
    QLabel *m_widthLabel;
    QLabel *m_heightLabel;
    UpDown *m_widthUpDown;
    UpDown *m_heightUpDown;
    QButtonGroup *m_pageGroup;
    QLineEdit *m_edPage;
    int m_pageChoice = 0;
    int m_pageNumber = 0;
};
