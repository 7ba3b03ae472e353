// TfrmMain: the tool bar and menus, the image edits and printing.

#include "Main.h"

#include "DibGraphicPrinter.h"
#include "ImageError.h"
#include "ImageTransforms.h"
#include "POptForm.h"
#include "PrintTarget.h"
#include "Printbat.h"
#include "ResizeForm.h"
#include "UpDown.h"
#include "ViewerDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Makes a command owned by the window, so it lives as long as the window does. The object name is
// plain Latin-1 text and the caption is what the user reads. A null slot leaves the action
// unconnected, for callers that attach a lambda or a function of another class themselves.
QAction *TfrmMain::action(const char *name, const QString &text, void (TfrmMain::*slot)(), const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    // The tool bar buttons pass no key, so a shortcut such as Ctrl+S belongs to the menu action
    // alone. Qt runs neither action when two in the same window claim one key.
    if (!key.isEmpty())
        a->setShortcut(key);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

// Needs m_view to exist already, because buildMenus reads its settings for the check marks. The
// tool bar comes first so that its actions are already in m_imageActions when buildMenus adds that
// whole list to the window.
void TfrmMain::buildActions()
{
    buildToolBar();
    buildMenus();
}

// Builds two bars side by side: the command buttons, then the zoom, page and list fields with the
// status labels. The handlers reach m_view only when clicked, and each field is connected after it
// has been set up.
void TfrmMain::buildToolBar()
{
    using ZoomMode = ImageScrollBox::ZoomMode;
    auto *bar = addToolBar(QStringLiteral("ToolBar"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    // Creates one button. The handler is a template parameter, so each call can pass its own
    // lambda, which is why action() gets a null slot here. needsImage puts the button into
    // m_imageActions, the list of commands that make sense only with an image shown; opening and
    // pasting stay out because they can bring in the first image.
    auto button = [&](const char *name, const QString &caption, const QString &hint, auto handler, bool needsImage) {
        QAction *a = action(name, caption, nullptr);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, handler);
        bar->addAction(a);
        if (needsImage)
            m_imageActions << a;
        return a;
    };
    button(
        "OpenBtn", QStringLiteral("開く"), QStringLiteral("開く"), [this] { openClick(); }, false);
    button(
        "SaveBtn", QStringLiteral("保存"), QStringLiteral("保存"), [this] { saveClick(); }, true);
    button(
        "PrintBtn", QStringLiteral("印刷"), QStringLiteral("印刷"), [this] { printClick(); }, true);
    button(
        "CopyBtn", QStringLiteral("コピー"), QStringLiteral("コピー"), [this] { copyClick(); }, true);
    button(
        "PasteBtn", QStringLiteral("貼り付け"), QStringLiteral("貼り付け"), [this] { pasteClick(); }, false);
    bar->addSeparator();
    button(
        "ActualBtn", QStringLiteral("実"), QStringLiteral("実寸表示"),
        [this] { m_view->setZoomMode(ZoomMode::ActualSize); }, true);
    button(
        "WholeBtn", QStringLiteral("全"), QStringLiteral("全体表示"),
        [this] { m_view->setZoomMode(ZoomMode::WholePage); }, true);
    button(
        "WidthBtn", QStringLiteral("横"), QStringLiteral("横幅全体表示"),
        [this] { m_view->setZoomMode(ZoomMode::FitWidth); }, true);
    button(
        "HeightBtn", QStringLiteral("縦"), QStringLiteral("縦幅全体表示"),
        [this] { m_view->setZoomMode(ZoomMode::FitHeight); }, true);
    // Turning left is done as a 270 degree turn, so both buttons share their handlers with the
    // rotation menu.
    button(
        "RotLeftBtn", QStringLiteral("-90"), QStringLiteral("270度回転"), [this] { rotate270Click(); }, true);
    button(
        "RotRightBtn", QStringLiteral("+90"), QStringLiteral("90度回転"), [this] { rotate90Click(); }, true);

    // The edits and labels go on a second bar, which moves below the buttons when the window is
    // too narrow for both (wrapToolBars).
    m_toolBar = bar;
    bar = addToolBar(QStringLiteral("SizeBar"));
    bar->setObjectName(QStringLiteral("SizeBar"));
    bar->setMovable(false);
    m_sizeBar = bar;

    m_zoomEdit = new QLineEdit(QStringLiteral("100"), bar);
    m_zoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    // Three characters are enough for the upper limit of 999 set on the up-down control below.
    m_zoomEdit->setMaxLength(3);
    m_zoomEdit->setFixedWidth(40);
    m_zoomUpDown = new UpDown(m_zoomEdit, bar);
    m_zoomUpDown->setObjectName(QStringLiteral("ZoomUpDown"));
    m_zoomUpDown->setRange(5, 999);
    bar->addWidget(m_zoomEdit);
    bar->addWidget(m_zoomUpDown);
    // Connected only after the start text and the range are set, so building the bar cannot call
    // zoomEditChanged. The page field below follows the same order.
    connect(m_zoomEdit, &QLineEdit::textChanged, this, &TfrmMain::zoomEditChanged);

    m_pageEdit = new QLineEdit(QStringLiteral("1"), bar);
    m_pageEdit->setObjectName(QStringLiteral("PageEdit"));
    m_pageEdit->setFixedWidth(40);
    m_pageUpDown = new UpDown(m_pageEdit, bar);
    m_pageUpDown->setObjectName(QStringLiteral("PageUpDown"));
    // One page is the whole range at the start, which agrees with the text "1" in the field.
    m_pageUpDown->setRange(1, 1);
    m_pageUpDown->setWrap(true);
    m_lbAllPage = new QLabel(QStringLiteral("/"), bar);
    m_lbAllPage->setObjectName(QStringLiteral("lbALLPage"));
    bar->addWidget(m_pageEdit);
    bar->addWidget(m_pageUpDown);
    bar->addWidget(m_lbAllPage);
    connect(m_pageEdit, &QLineEdit::textChanged, this, &TfrmMain::pageEditChanged);

    m_sbtnPrior = new QToolButton(bar);
    m_sbtnPrior->setObjectName(QStringLiteral("sbtnPrior"));
    m_sbtnPrior->setText(QStringLiteral("←"));
    m_sbtnNext = new QToolButton(bar);
    m_sbtnNext->setObjectName(QStringLiteral("sbtnNext"));
    m_sbtnNext->setText(QStringLiteral("→"));
    // Both list buttons start disabled, since no list entry has been opened while the bar is being
    // built.
    m_sbtnPrior->setEnabled(false);
    m_sbtnNext->setEnabled(false);
    m_lbPage = new QLabel(bar);
    m_lbPage->setObjectName(QStringLiteral("lbPage"));
    bar->addWidget(m_sbtnPrior);
    bar->addWidget(m_lbPage);
    bar->addWidget(m_sbtnNext);
    // Both buttons go through listStep and differ only in the sign of the step.
    connect(m_sbtnPrior, &QToolButton::clicked, this, [this] { listStep(-1); });
    connect(m_sbtnNext, &QToolButton::clicked, this, [this] { listStep(1); });

    m_xLbl = new QLabel(bar);
    m_xLbl->setObjectName(QStringLiteral("XLbl"));
    m_yLbl = new QLabel(bar);
    m_yLbl->setObjectName(QStringLiteral("YLbl"));
    // Width and height side by side stay two numbers.
    m_xLbl->setContentsMargins(4, 0, 4, 0);
    m_yLbl->setContentsMargins(4, 0, 4, 0);
    m_bandLabel = new QLabel(bar);
    m_bandLabel->setObjectName(QStringLiteral("BandLabel"));
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    // The range matches the percentages that transform's callback passes to setValue.
    m_progress->setRange(0, 100);
    m_progress->setFixedWidth(100);
    m_progress->setVisible(false);
    bar->addSeparator();
    bar->addWidget(m_xLbl);
    bar->addWidget(m_yLbl);
    bar->addWidget(m_bandLabel);
    bar->addWidget(m_progress);
}

// Decides from the preferred widths of the bars, not their present ones, so the answer is the same
// whether or not they are wrapped now. With hints of 500 and 400 and a spacing of 6, the bars need
// 912 pixels: a window 900 wide gets a break, one 912 wide does not.
void TfrmMain::wrapToolBars()
{
    // A layout may report a negative spacing when it has no single value, so the sum below counts
    // that as 0.
    const int spacing = layout() ? layout()->spacing() : 0;
    const bool fits
        = m_toolBar->sizeHint().width() + m_sizeBar->sizeHint().width() + 2 * std::max(spacing, 0) <= width();
    // The break is touched only when the wanted state differs from the present one, so repeated
    // calls at the same width leave the layout alone.
    const bool wrapped = toolBarBreak(m_sizeBar);
    if (fits && wrapped)
        removeToolBarBreak(m_sizeBar);
    else if (!fits && !wrapped)
        insertToolBarBreak(m_sizeBar);
}

// Builds the menus from the same handlers as the tool bar. Commands that need an image are added
// to m_imageActions as they are made, while the check marks take their start state from m_view.
void TfrmMain::buildMenus()
{
    using ZoomMode = ImageScrollBox::ZoomMode;
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(
        action("OpenMenu", QStringLiteral("開く(&O)"), &TfrmMain::openClick, QKeySequence(QStringLiteral("Ctrl+O"))));
    QAction *save
        = action("SaveMenu", QStringLiteral("保存(&S)"), &TfrmMain::saveClick, QKeySequence(QStringLiteral("Ctrl+S")));
    QAction *saveAs = action("SaveAsMenu", QStringLiteral("名前を付けて保存(&A)"), &TfrmMain::saveAsClick);
    QAction *print = action("PrintMenu", QStringLiteral("印刷(&P)"), &TfrmMain::printClick);
    file->addActions({ save, saveAs, print });
    file->addAction(action("PrintSetupMenu", QStringLiteral("印刷設定(&R)"), &TfrmMain::printSetupClick));
    file->addSeparator();
    QAction *exitAction = action("ExitMenu", QStringLiteral("終了(&E)"), nullptr);
    // Connected by hand because close() belongs to QWidget and returns a bool, so it does not fit
    // the slot type of action(). Leaving this way passes through closeEvent like the window's own
    // close button.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    file->addAction(exitAction);
    // Opening, printer setup and exit are left out, because they work without an image.
    m_imageActions << save << saveAs << print;

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    m_undoAction = action(
        "UndoMenu", QStringLiteral("元に戻す(&Z)"), &TfrmMain::undoClick, QKeySequence(QStringLiteral("Ctrl+Z")));
    QAction *copy = action(
        "CopyMenu", QStringLiteral("コピー(&C)"), &TfrmMain::copyClick, QKeySequence(QStringLiteral("Ctrl+C")));
    m_pasteAction = action(
        "PasteMenu", QStringLiteral("ペースト(&P)"), &TfrmMain::pasteClick, QKeySequence(QStringLiteral("Ctrl+V")));
    edit->addActions({ m_undoAction, copy, m_pasteAction });
    m_imageActions << copy;

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    m_antiAliasAction = action("AntiAliasMenu", QStringLiteral("アンチエイリアス(&i)"), nullptr);
    m_antiAliasAction->setCheckable(true);
    // The view's own setting is copied before the signal is connected, so the start value is not
    // sent back to the view. The centring action works the same way.
    m_antiAliasAction->setChecked(m_view->antiAlias());
    connect(m_antiAliasAction, &QAction::toggled, m_view, &ImageScrollBox::setAntiAlias);
    m_centreAction = action("CenterMenu", QStringLiteral("中央寄せ(&C)"), nullptr);
    m_centreAction->setCheckable(true);
    m_centreAction->setChecked(m_view->centre());
    connect(m_centreAction, &QAction::toggled, m_view, &ImageScrollBox::setCentre);
    view->addActions({ m_antiAliasAction, m_centreAction });
    view->addSeparator();
    // An action group is exclusive by default, so choosing one mouse mode clears the mark of the
    // others.
    auto *mouseModes = new QActionGroup(this);
    m_dragAction = action("DragMenu", QStringLiteral("ドラッグ(&D)"), nullptr);
    m_rubberBandAction = action("RubberBandMenu", QStringLiteral("範囲選択(&S)"), nullptr);
    QAction *selectAction = action("SelectMenu", QStringLiteral("選択"), nullptr);
    // The entry is hidden but still belongs to the group. When the view is in Select mode, this
    // one holds the mark and neither visible entry is shown as chosen.
    selectAction->setVisible(false);
    const std::pair<QAction *, ImageScrollBox::MouseMode> modes[] = { { m_dragAction, ImageScrollBox::MouseMode::Drag },
        { m_rubberBandAction, ImageScrollBox::MouseMode::RubberBand },
        { selectAction, ImageScrollBox::MouseMode::Select } };
    for (const auto &[a, mode] : modes) {
        a->setCheckable(true);
        a->setChecked(m_view->mouseMode() == mode);
        mouseModes->addAction(a);
        // Uses triggered, not toggled, so that only a choice by the user sets the mode; setChecked
        // from code does not come here. The capture mode = mode makes a copy, since a plain
        // capture of a structured binding is not allowed before C++20.
        connect(a, &QAction::triggered, this, [this, mode = mode] { m_view->setMouseMode(mode); });
        view->addAction(a);
    }
    view->addSeparator();
    // The first four modes also have tool bar buttons; fitting to the page is offered only here.
    const std::tuple<const char *, const char *, ZoomMode> zooms[]
        = { { "ActualSizeMenu", "実寸表示(&A)", ZoomMode::ActualSize },
              { "FullImageMenu", "全体表示(&F)", ZoomMode::WholePage },
              { "FitWidthMenu", "横幅全体表示(&W)", ZoomMode::FitWidth },
              { "FitHeightMenu", "縦幅全体表示(&H)", ZoomMode::FitHeight },
              { "FitPageMenu", "ページ全体表示(&P)", ZoomMode::FitToPage } };
    for (const auto &[name, caption, mode] : zooms) {
        // The captions come from a table at run time, where QStringLiteral cannot be used, so they
        // are converted from UTF-8.
        QAction *a = action(name, QString::fromUtf8(caption), nullptr);
        connect(a, &QAction::triggered, this, [this, mode = mode] { m_view->setZoomMode(mode); });
        view->addAction(a);
        m_imageActions << a;
    }

    QMenu *image = menuBar()->addMenu(QStringLiteral("画像(&I)"));
    QMenu *rotate = image->addMenu(QStringLiteral("回転(&R)"));
    // Here the table holds member function pointers, so action() can make the connection itself.
    const std::tuple<const char *, const char *, void (TfrmMain::*)()> rotations[]
        = { { "Rotate90Menu", "&90度回転", &TfrmMain::rotate90Click },
              { "Rotate180Menu", "&180度回転", &TfrmMain::rotate180Click },
              { "Rotate270Menu", "&270度回転", &TfrmMain::rotate270Click },
              { "RotateAngleMenu", "角度指定(&A)", &TfrmMain::rotateAngleClick } };
    for (const auto &[name, caption, slot] : rotations) {
        QAction *a = action(name, QString::fromUtf8(caption), slot);
        rotate->addAction(a);
        m_imageActions << a;
    }
    QMenu *flip = image->addMenu(QStringLiteral("反転(&F)"));
    QAction *flipH = action("FlipHorzMenu", QStringLiteral("水平(&H)"), &TfrmMain::flipHorizontalClick);
    QAction *flipV = action("FlipVertMenu", QStringLiteral("垂直(&V)"), &TfrmMain::flipVerticalClick);
    flip->addActions({ flipH, flipV });
    QAction *negative = action("NegativeMenu", QStringLiteral("色の反転(&N)"), &TfrmMain::negativeClick);
    QAction *resize = action("ResizeMenu", QStringLiteral("リサイズ(&Z)"), &TfrmMain::resizeClick);
    image->addActions({ negative, resize });
    m_imageActions << flipH << flipV << negative << resize;
    for (QAction *a : m_imageActions)
        addAction(a); // shortcuts work with the menu bar hidden too
}

// ---- edits -----------------------------------------------------------------------------

void TfrmMain::transform(const std::function<QImage(const QImage &, const std::function<void(int)> &)> &f)
{
    if (!m_view->hasImage())
        return;
    // Everything that can fail runs inside guarded, so an exception from the conversion ends in
    // the error box and skips the steps after it.
    guarded([&] {
        // QImage shares its pixels until one copy is written to, so keeping the old image for undo
        // costs little at this point.
        const QImage before = m_view->image();
        auto progress = [this](int percent) {
            m_progress->setValue(percent);
            m_progress->setVisible(percent < 100);
        };
        const QImage after = f(before, progress);
        m_progress->setVisible(false);
        // A null result is treated as lack of memory. Throwing before m_undo is assigned keeps the
        // earlier undo step, the shown image and the modified flag as they were.
        if (after.isNull())
            throw EImageError(QStringLiteral("画像を変換するメモリが足りません。"));
        // There is a single undo step: a second edit replaces the image kept by the first.
        m_undo = before;
        showPage(after);
        // Set last, so an exception from showPage does not leave the image marked as changed.
        m_modified = true;
    });
}

void TfrmMain::rotate90Click()
{
    transform([](const QImage &i, const auto &p) { return ImageTransforms::rotate(i, 90, p); });
}

void TfrmMain::rotate180Click()
{
    transform([](const QImage &i, const auto &p) { return ImageTransforms::rotate(i, 180, p); });
}

void TfrmMain::rotate270Click()
{
    // Also serves the "-90" button, as 270 degrees one way equals 90 the other way.
    transform([](const QImage &i, const auto &p) { return ImageTransforms::rotate(i, 270, p); });
}

void TfrmMain::rotateAngleClick()
{
    // Checked before asking, so the user is not asked for an angle that transform would then
    // ignore.
    if (!m_view->hasImage())
        return;
    const auto text = ViewerDialogs::input(
        this, QStringLiteral("回転"), QStringLiteral("回転角度を指定してください。"), QStringLiteral("45"));
    if (!text)
        return;
    bool ok = false;
    const double angle = text->trimmed().toDouble(&ok);
    if (!ok) {
        ViewerDialogs::ask(this, ViewerDialogs::Kind::Warning, QStringLiteral("指定角度が無効です。"), QMessageBox::Ok);
        return;
    }
    transform([angle](const QImage &i, const auto &p) { return ImageTransforms::rotateByAngle(i, angle, p); });
}

void TfrmMain::flipHorizontalClick()
{
    // Flips and the negative take no progress callback, so they leave that argument unnamed.
    transform([](const QImage &i, const auto &) { return ImageTransforms::flipHorizontal(i); });
}

void TfrmMain::flipVerticalClick()
{
    transform([](const QImage &i, const auto &) { return ImageTransforms::flipVertical(i); });
}

void TfrmMain::negativeClick()
{
    transform([](const QImage &i, const auto &) { return ImageTransforms::negative(i); });
}

void TfrmMain::resizeClick()
{
    if (!m_view->hasImage())
        return;
    // The form starts from the present size of the image, and its result is read only after it was
    // accepted.
    TResizeForm form(m_view->image().size(), this);
    if (ViewerDialogs::exec(&form) != QDialog::Accepted)
        return;
    const QSize size = form.newSize();
    transform(
        [size](const QImage &i, const auto &p) { return ImageTransforms::resize(i, size.width(), size.height(), p); });
}

// ---- printing --------------------------------------------------------------------------

void TfrmMain::printClick()
{
    // printImage can throw, and guarded turns that into the error box. The unattended callers use
    // printImage directly and deal with errors at their own level.
    guarded([this] { printImage(true); });
}

void TfrmMain::printSetupClick()
{
    // The dialog works on the system printer object itself, so accepted settings stay for later
    // jobs sent there and no result needs to be read.
    QPrintDialog dialog(m_systemPrinter->printer(), this);
    ViewerDialogs::exec(&dialog);
}

void TfrmMain::printShown(const DibGraphicPrinter &printer)
{
    // Prints what the view holds, including edits not yet saved. To print another page, printImage
    // must therefore bring it into the view first.
    printer.print(m_view->image(), *m_printTarget, PrintJobTitle);
}

void TfrmMain::printImage(bool interactive)
{
    if (!m_view->hasImage())
        return;
    // Without the form these values decide placement and pages; with it they are replaced as a
    // whole. Cancelling the form prints nothing.
    PrintOptions options = PrintOptions::unattended();
    if (interactive) {
        TPrintOptionForm form(this);
        if (ViewerDialogs::exec(&form) != QDialog::Accepted)
            return;
        options = form.options();
    }
    // Built once, so all pages of one call share the same placement and sizes.
    const DibGraphicPrinter printer(options.mode, options.widthMm, options.heightMm);
    switch (options.pageChoice) {
    case PrintOptions::CurrentPage:
        printShown(printer);
        break;
    case PrintOptions::GivenPage:
        setPageText(options.pageNumber); // loads that page when it is one of the file's
        printShown(printer);
        break;
    default:
        // A file with fewer than two pages needs no page change. Otherwise, with 3 pages, the loop
        // shows and prints 1, 2 and 3 in turn and leaves the window at the last one.
        if (m_multiPath.isEmpty() || m_pageCount < 2) {
            printShown(printer);
        } else {
            for (int page = 1; page <= m_pageCount; ++page) {
                setPageText(page);
                printShown(printer);
            }
        }
        break;
    }
}

void TfrmMain::printAll()
{
    // guarded surrounds the whole loop, so one failing file ends the run with the error box, and
    // endRequested is not sent. An empty file list sends it at once.
    guarded([this] {
        for (const QString &file : m_cmd.files) {
            openFile(file, ImageScrollBox::ZoomMode::WholePage);
            printImage(false);
            // A local event loop waits without blocking, so the window goes on painting and
            // handling events. The pause also follows the last file, before the end is announced.
            QEventLoop wait;
            QTimer::singleShot(m_printAllPause, &wait, &QEventLoop::quit);
            wait.exec();
        }
        emit endRequested();
    });
}

void TfrmMain::runBatchPrint()
{
    if (ViewerDialogs::ask(this, ViewerDialogs::Kind::Information, QStringLiteral("一括印刷を実行します"),
            QMessageBox::Yes | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return; // asked again at the next activation
    // The form is given a function that opens one file and prints it without questions. That
    // function has no guarded around it, so an error passes on to the form that called it.
    TfrmPrint form(
        m_cmd.batchIni,
        [this](const QString &path) {
            openFile(path, ImageScrollBox::ZoomMode::WholePage);
            printImage(false);
        },
        this);
    ViewerDialogs::exec(&form);
    // Set however the form was closed, so the batch is not offered again by a later activation.
    m_batchDone = true;
}
