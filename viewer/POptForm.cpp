/*
 * Builds the print options dialog and turns its state into the PrintOptions that
 * TfrmMain::printImage reads after the dialog was accepted. The placement buttons are checked
 * directly when the result is collected, whereas the page choice and page number are kept in
 * members that signal handlers update. The constructor calls those handlers once itself, because
 * setting the first buttons from code does not reach them. The position of a placement button on
 * the form is not its mode number; kModeButtons links the two.
 */
#include "POptForm.h"

#include "UpDown.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One row for each placement button; the row's index is also the button's index in m_modes.
struct ModeButton
{
    const char *name;
    const char *caption;
    int mode;
};

// Button order here is the order on the form; the mode is the printer's placement value.
const ModeButton kModeButtons[6] = {
    { "FullPageRB", "画像全体（縦横比を固定）", 1 },
    { "OriginalSizeRB", "元のサイズ (画像のDPIに従う)", 0 },
    { "StetchToPageRB", "ページ全体を使用 (縦横比を無視)", 5 },
    { "SpecificWidthRB", "用紙の横のサイズに合わせる(縦横比固定)", 2 },
    { "SpecificHeightRB", "用紙の高さに合わせる (縦横比を固定)", 3 },
    { "SpecificWidthAndHeightRB", "縦横サイズを指定する(縦横比を無視)", 4 },
};

} // namespace

TPrintOptionForm::TPrintOptionForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintOptionForm"));
    setWindowTitle(QStringLiteral("印刷設定"));
    auto *layout = new QVBoxLayout(this);
    auto *modeBox = new QGroupBox(this);
    auto *modeLayout = new QVBoxLayout(modeBox);
    for (int i = 0; i < 6; ++i) {
        m_modes[i] = new QRadioButton(QString::fromUtf8(kModeButtons[i].caption), modeBox);
        m_modes[i]->setObjectName(QString::fromLatin1(kModeButtons[i].name));
        modeLayout->addWidget(m_modes[i]);
    }
    m_modes[0]->setChecked(true);
    // The button for both sizes is hidden, though the code below still handles it like the others.
    m_modes[5]->setVisible(false);
    layout->addWidget(modeBox);

    auto *sizes = new QGridLayout;
    m_widthLabel = new QLabel(QStringLiteral("幅"), this);
    m_heightLabel = new QLabel(QStringLiteral("高さ"), this);
    m_widthFld = new QLineEdit(QStringLiteral("5"), this);
    m_widthFld->setObjectName(QStringLiteral("WidthFld"));
    m_heightFld = new QLineEdit(QStringLiteral("3"), this);
    m_heightFld->setObjectName(QStringLiteral("HeightFld"));
    m_widthUpDown = new UpDown(m_widthFld, this);
    m_heightUpDown = new UpDown(m_heightFld, this);
    // The up-down controls stay hidden and out of the grid, so the sizes are typed in.
    m_widthUpDown->setVisible(false);
    m_heightUpDown->setVisible(false);
    sizes->addWidget(m_widthLabel, 0, 0);
    sizes->addWidget(m_widthFld, 0, 1);
    sizes->addWidget(m_heightLabel, 1, 0);
    sizes->addWidget(m_heightFld, 1, 1);
    layout->addLayout(sizes);

    auto *pageBox = new QGroupBox(QStringLiteral("印刷するページ"), this);
    pageBox->setObjectName(QStringLiteral("rgpSetPage"));
    auto *pageLayout = new QVBoxLayout(pageBox);
    m_pageGroup = new QButtonGroup(this);
    const char *pageCaptions[] = { "全ページ", "現在のページ", "指定ページ" };
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(pageCaptions[i]), pageBox);
        b->setObjectName(QStringLiteral("rgpSetPage%1").arg(i));
        // The loop index becomes the button's id, which arrives in pageGroupClicked and is
        // compared with PrintOptions::GivenPage. The order of the captions must therefore agree
        // with those constants.
        m_pageGroup->addButton(b, i);
        pageLayout->addWidget(b);
    }
    m_pageGroup->button(0)->setChecked(true);
    m_edPage = new QLineEdit(this);
    m_edPage->setObjectName(QStringLiteral("edPage"));
    pageLayout->addWidget(m_edPage);
    layout->addWidget(pageBox);
    connect(m_pageGroup, &QButtonGroup::idClicked, this, &TPrintOptionForm::pageGroupClicked);
    // Keeps the number up to date while typing: " 3 " gives 3, and an empty or non-numeric text
    // gives 0.
    connect(m_edPage, &QLineEdit::textChanged, this, [this](const QString &t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        m_pageNumber = ok ? v : 0;
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    for (QRadioButton *b : m_modes)
        connect(b, &QRadioButton::toggled, this, [this] { updateEnabling(); });
    // idClicked is sent for clicks only, not for setChecked above, so the first state of the page
    // field is set here by hand.
    pageGroupClicked(0);
    m_pageChoice = 0;
    // The field starts empty and has sent no textChanged yet, so the number needs its own start
    // value.
    m_pageNumber = 0;
    updateEnabling();
}

// Tests positions on the form, not modes: index 3 is the fixed width (mode 2), 4 the fixed height
// (mode 3) and 5 both (mode 4).
void TPrintOptionForm::updateEnabling()
{
    const bool both = m_modes[5]->isChecked();
    const bool width = m_modes[3]->isChecked() || both;
    const bool height = m_modes[4]->isChecked() || both;
    for (QWidget *w : std::initializer_list<QWidget *> { m_widthFld, m_widthLabel, m_widthUpDown })
        w->setEnabled(width);
    for (QWidget *w : std::initializer_list<QWidget *> { m_heightFld, m_heightLabel, m_heightUpDown })
        w->setEnabled(height);
}

void TPrintOptionForm::pageGroupClicked(int index)
{
    m_pageChoice = index;
    const bool given = index == PrintOptions::GivenPage;
    // The field is read-only rather than disabled, so the grey look has to come from the palette.
    // The colours are taken from the form's palette, which this method leaves unchanged, so the
    // normal one can be restored.
    m_edPage->setReadOnly(!given);
    QPalette pal = m_edPage->palette();
    pal.setColor(QPalette::Base, palette().color(given ? QPalette::Base : QPalette::Button));
    m_edPage->setPalette(pal);
    if (given)
        m_edPage->setFocus();
}

PrintOptions TPrintOptionForm::options() const
{
    PrintOptions o;
    // Stands for the whole image with fixed proportions, should no button be checked.
    o.mode = 1;
    for (int i = 0; i < 6; ++i)
        if (m_modes[i]->isChecked())
            o.mode = kModeButtons[i].mode;
    // The sizes are decimal texts; one that is no number keeps the default.
    bool ok = false;
    // Read whether or not the field is enabled. Each conversion sets ok anew, so a bad width does
    // not affect the height.
    const double w = m_widthFld->text().trimmed().toDouble(&ok);
    if (ok)
        o.widthMm = w;
    const double h = m_heightFld->text().trimmed().toDouble(&ok);
    if (ok)
        o.heightMm = h;
    o.pageChoice = m_pageChoice;
    // Handed over for every choice; printImage looks at it only for a given page.
    o.pageNumber = m_pageNumber;
    return o;
}
