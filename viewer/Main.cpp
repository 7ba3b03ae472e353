/*
 * Runs the viewer's main window: opening files and lists, paging, zooming, saving, pasting,
 * undoing and carrying out the command line. The constructor opens a single file, while lists and
 * print runs wait for formActivate. openFile decodes the first page and hands it to the view
 * through showPage; other pages are decoded when the page field asks for them. m_singlePath,
 * m_multiPath and m_modified decide together whether askSave asks and where saveImage writes. Menu
 * handlers that open or save run inside guarded, which shows an error and then brings the actions
 * up to date.
 */
#include "Main.h"

#include "GraphicFormats.h"
#include "GravelleSettings.h"
#include "ImageError.h"
#include "MemIniFile.h"
#include "PrintTarget.h"
#include "UpDown.h"
#include "ViewerDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {
const QString kTitle = QStringLiteral("Gravelle");
} // namespace

TfrmMain::TfrmMain(const QStringList &args, const QString &settingsPath, QWidget *parent)
    : QMainWindow(parent)
    , m_cmd(CommandLine::parse(args))
    , m_settingsPath(settingsPath.isEmpty() ? GravelleSettings::filePath() : settingsPath)
    , m_view(new ImageScrollBox(this))
    , m_systemPrinter(std::make_unique<SystemPrintTarget>())
    , m_printTarget(m_systemPrinter.get())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kTitle);
    setCentralWidget(m_view);
    m_view->setZoomMode(ImageScrollBox::ZoomMode::FitWidth);
    buildActions();
    loadSettings();

    switch (m_cmd.mode) {
    case CommandLine::Mode::File:
        guarded([&] { openFile(m_cmd.file); });
        break;
    case CommandLine::Mode::Display:
        // Only remembered here; formActivate opens the first entry once the window is active.
        m_list = m_cmd.files;
        break;
    case CommandLine::Mode::ListFile:
        // A FIFO or device would block the read: only a regular file is a list.
        if (!m_cmd.listFile.isEmpty() && QFileInfo(m_cmd.listFile).isFile()) {
            m_listIni = std::make_unique<MemIniFile>(m_cmd.listFile);
            // A missing count gives 0, and then neither formActivate nor listStep opens anything.
            m_listCount = m_listIni->readInteger(QStringLiteral("DATA"), QStringLiteral("CNT"), 0);
        }
        break;
    default:
        break;
    }

    connect(m_view, &ImageScrollBox::zoomChanged, this, &TfrmMain::zoomChanged);
    connect(m_view, &ImageScrollBox::selectionChanged, this, &TfrmMain::selectionChanged);
    connect(m_view, &ImageScrollBox::selectionFinished, this, &TfrmMain::selectionFinished);
    // Another program can fill or empty the clipboard at any time, and the paste actions follow
    // it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmMain::updateActions);
    updateActions();
}

TfrmMain::~TfrmMain() = default;

// Null goes back to the system printer. A given target stays the caller's and must live as long as
// it is used here.
void TfrmMain::setPrintTarget(PrintTarget *target) { m_printTarget = target ? target : m_systemPrinter.get(); }

// Keeps exceptions from f out of Qt's event handling, which they must not pass through. The
// actions are refreshed after success and after a reported error alike, since f may have changed
// part of the state before it failed.
void TfrmMain::guarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EImageError &e) {
        ViewerDialogs::showError(this, e.message());
    } catch (const std::exception &e) {
        ViewerDialogs::showError(this, QString::fromLocal8Bit(e.what()));
    }
    updateActions();
}

// ---- settings --------------------------------------------------------------------------

void TfrmMain::loadSettings()
{
    const GravelleSettings s = GravelleSettings::load(m_settingsPath);
    move(s.left, s.top);
    resize(s.width, s.height);
    m_iniDir = s.iniDir;
    // Set after the normal place and size, so that leaving the maximised state can return to them.
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::storeSettings()
{
    GravelleSettings s;
    s.maximized = isMaximized();
    s.top = y();
    s.left = x();
    s.width = width();
    s.height = height();
    s.iniDir = m_iniDir;
    s.store(m_settingsPath);
}

// ---- window events ---------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window is shown again after being hidden or minimised; the turn and the zoom reset belong
    // to the first time only.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // Turned as the menu turns it, so that undo brings back the drawing as downloaded.
    if (m_cmd.turn && m_view->hasImage())
        rotate90Click();
    m_view->setZoomMode(ImageScrollBox::ZoomMode::FitWidth);
    // The turn asked for on the command line is no edit by the user, so closing must not ask to
    // save it.
    m_modified = false;
    updateActions();
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event also comes when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        formActivate();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    wrapToolBars();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!askSave()) {
        event->ignore();
        return;
    }
    // A failure to store the settings is shown, but the window still closes.
    guarded([this] { storeSettings(); });
    event->accept();
}

void TfrmMain::formActivate()
{
    // A modal form of this window (the batch) activates it again when it closes.
    if (m_inActivation)
        return;
    m_inActivation = true;
    const bool first = m_firstActivation;
    m_firstActivation = false;
    // Lists and "/ALL" start on the first activation only, whereas a batch print is considered at
    // each one until m_batchDone is set.
    if (first && (m_cmd.mode == CommandLine::Mode::Display || m_cmd.mode == CommandLine::Mode::ListFile)) {
        const int count = m_cmd.mode == CommandLine::Mode::Display ? int(m_list.size()) : m_listCount;
        if (count > 0) {
            m_sbtnPrior->setEnabled(true);
            m_sbtnNext->setEnabled(true);
            m_listIndex = 0;
            openListEntry();
        }
    } else if (first && m_cmd.mode == CommandLine::Mode::PrintAll) {
        printAll();
    } else if (m_cmd.mode == CommandLine::Mode::BatchPrint && !m_batchDone) {
        runBatchPrint();
    }
    m_inActivation = false;
}

// ---- opening and paging ----------------------------------------------------------------

void TfrmMain::openFile(const QString &path)
{
    // Under "/DISP" a newly opened file keeps the zoom mode in use; otherwise it starts fitted to
    // the width.
    openFile(path, m_cmd.mode == CommandLine::Mode::Display ? m_view->zoomMode() : ImageScrollBox::ZoomMode::FitWidth);
}

void TfrmMain::openFile(const QString &path, ImageScrollBox::ZoomMode zoom)
{
    // The shown file stays as it is until the new one has given its first page. The
    // window's part of the page is reduced while the page is decoded.
    ImagePages next;
    next.open(path);
    auto preview = m_view->preview(zoom);
    const QImage first = next.page(0, preview.get());
    m_pages = std::move(next);
    setWindowTitle(kTitle + QStringLiteral(" -  ") + path);
    m_pageCount = m_pages.pageCount();
    m_pageUpDown->setRange(1, m_pageCount);
    {
        // Without the blocker the new text could set off a page change while m_multiPath still
        // names the previous file.
        const QSignalBlocker block(m_pageEdit);
        m_pageEdit->setText(QStringLiteral("1"));
    }
    m_shownPage = 0;
    // The undo image belongs to the previous file and must not be brought back into this one.
    m_undo = QImage();
    showPage(first, std::move(preview));
    m_lbAllPage->setText(QStringLiteral("/") + QString::number(m_pageCount));
    // After opening, just one of the two paths is set. A multi-page file leaves m_singlePath
    // empty, so a plain save asks for a name first instead of writing over it.
    if (m_pageCount == 1) {
        m_singlePath = path;
        m_multiPath.clear();
    } else {
        m_singlePath.clear();
        m_multiPath = path;
    }
    m_modified = false;
    // Cut to the same 255 characters that the settings file stores.
    m_iniDir = QFileInfo(path).absolutePath().left(255);
    // Lets waiting events, such as the repaint of the new page, run before the actions are
    // refreshed.
    QCoreApplication::processEvents();
    updateActions();
}

void TfrmMain::showPage(const QImage &image, std::unique_ptr<ImageScrollBox::Preview> preview)
{
    m_view->setImage(image, std::move(preview));
    m_xLbl->setText(QString::number(image.width()));
    m_yLbl->setText(QString::number(image.height()));
    wrapToolBars();
}

void TfrmMain::setPageText(int page) { m_pageEdit->setText(QString::number(page)); }

// Single-page files ignore the field. Commas and spaces are dropped, so "1,234" means page 1234;
// other text that is no number is reported, and a number outside 1 to m_pageCount changes nothing.
void TfrmMain::pageEditChanged(const QString &text)
{
    if (m_multiPath.isEmpty())
        return;
    guarded([&] {
        QString digits = text;
        digits.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
        bool ok = false;
        const int page = digits.toInt(&ok);
        if (!ok)
            throw EImageError(QStringLiteral("'%1' は有効な整数ではありません。").arg(text));
        if (page < 1 || page > m_pageCount)
            return;
        // Pages are decoded when they are shown, never ahead.
        showPage(m_pages.page(page - 1));
        // Set only after the page was decoded and shown, so a failure leaves the number of the
        // page still on view. It counts from 0, the field from 1.
        m_shownPage = page - 1;
    });
}

void TfrmMain::openListEntry()
{
    guarded([&] {
        QString path;
        if (m_cmd.mode == CommandLine::Mode::Display)
            path = m_list.value(m_listIndex);
        else
            path = m_listIni->readString(QStringLiteral("DATA"), QString::number(m_listIndex + 1));
        // Written before opening, so an entry that fails to open still shows its place and the
        // user can step on. Index 0 is "P1", and in a list file it is key "1".
        m_lbPage->setText(QStringLiteral("P") + QString::number(m_listIndex + 1));
        openFile(path, ImageScrollBox::ZoomMode::WholePage);
    });
}

void TfrmMain::listStep(int delta)
{
    const int count = m_cmd.mode == CommandLine::Mode::Display ? int(m_list.size()) : m_listCount;
    if (count <= 0)
        return;
    // Adding count keeps the left side of % from going negative: of 5 entries, one step back from
    // index 0 gives (0 - 1 + 5) % 5 = 4, the last one. This holds for steps back of at most count.
    m_listIndex = (m_listIndex + delta + count) % count;
    openListEntry();
}

// ---- zoom ------------------------------------------------------------------------------

void TfrmMain::zoomEditChanged(const QString &text)
{
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    // Text that is no whole number counts as 100 %; setZoom itself limits what is out of range, so
    // 0 becomes 1 %.
    if (!ok)
        v = 100;
    m_view->setZoom(v);
}

void TfrmMain::zoomChanged(double percent)
{
    // The field holds a rounded percentage. Sent back through zoomEditChanged, a fitted 78.4 %
    // would turn into a fixed 78 % and leave the fitting mode.
    const QSignalBlocker block(m_zoomEdit);
    m_zoomEdit->setText(QString::number(qRound(percent)));
}

// ---- asking to save and saving ---------------------------------------------------------

bool TfrmMain::askSave()
{
    // True means the caller may go on and replace or close the image. Changes to a page of an open
    // multi-page file are not asked about.
    if (!m_modified || !m_multiPath.isEmpty())
        return true;
    const auto answer = ViewerDialogs::ask(this, ViewerDialogs::Kind::Confirmation,
        QStringLiteral("画像が変更されています。保存しますか?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes) {
        try {
            saveImage();
        } catch (const EImageError &e) {
            ViewerDialogs::showError(this, e.message());
            // A failed save stops the caller too, so the changed image stays on view.
            return false;
        }
    }
    return true;
}

void TfrmMain::saveImage()
{
    if (!m_view->hasImage())
        return;
    // saveImageAs sets m_singlePath and calls back here, so the second pass goes on to write.
    if (m_singlePath.isEmpty()) {
        saveImageAs();
        return;
    }
    const QImage shown = m_view->image();
    QList<QImage> pages { shown };
    // The full page set is written only for a black-and-white page of a multi-page file going to a
    // TIFF; in other cases the file gets just the shown page. With page 3 of 5 on view, index 2
    // comes from the view and the other four are decoded.
    const bool allPages = GraphicFormats::colorFormat(shown) == ColorFormat::BlackWhite && m_pageCount > 1
        && !m_multiPath.isEmpty() && GraphicFormats::isTiff(m_singlePath);
    if (allPages) {
        // Every page in its place, the shown (perhaps edited) one among them. The file is
        // written whole and renamed over the target, so the target may be the very file
        // the other pages are read from.
        pages.clear();
        for (int i = 0; i < m_pageCount; ++i)
            pages << (i == m_shownPage ? shown : m_pages.page(i));
    }
    // If this throws, nothing below runs: the paths stay as they are and m_modified still marks
    // the change.
    GraphicFormats::save(m_singlePath, pages);
    if (allPages) {
        // From here on the pages are read from the file just written, which also holds the edited
        // one.
        m_pages.open(m_singlePath);
        m_multiPath = m_singlePath;
    } else if (!m_multiPath.isEmpty() && QFileInfo(m_multiPath) == QFileInfo(m_singlePath)) {
        // The multi-page file itself now holds this one page.
        m_pages.open(m_singlePath);
        m_pageCount = m_pages.pageCount();
        // With this path empty, pageEditChanged ignores the page field from now on.
        m_multiPath.clear();
        m_pageUpDown->setRange(1, m_pageCount);
        m_lbAllPage->setText(QStringLiteral("/") + QString::number(m_pageCount));
    }
    setPageText(1);
    m_modified = false;
    updateActions();
}

void TfrmMain::saveImageAs()
{
    if (!m_view->hasImage())
        return;
    const QString name = ViewerDialogs::saveFileName(this, m_iniDir, GraphicFormats::saveFilters());
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty()) {
        ViewerDialogs::ask(this, ViewerDialogs::Kind::Warning,
            QStringLiteral("An extension must be specifed to indicate\r the file format."), QMessageBox::Ok);
        return;
    }
    if (QFileInfo::exists(name)
        && ViewerDialogs::ask(this, ViewerDialogs::Kind::Confirmation,
               QStringLiteral("File ") + name + QStringLiteral(" exists.\r Overwrite ?"),
               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    // Must be set before saveImage, which would otherwise come straight back here for a name.
    m_singlePath = name;
    saveImage();
    // Reached only when saving did not throw, so the title never names a file whose save failed.
    setWindowTitle(name);
}

// ---- menu and button handlers ----------------------------------------------------------

void TfrmMain::openClick()
{
    if (!askSave())
        return;
    const QString name = ViewerDialogs::openFileName(this, m_iniDir, GraphicFormats::openFilters());
    if (!name.isEmpty())
        guarded([&] { openFile(name); });
}

void TfrmMain::saveClick()
{
    guarded([this] { saveImage(); });
}

void TfrmMain::saveAsClick()
{
    guarded([this] { saveImageAs(); });
}

void TfrmMain::undoClick()
{
    if (m_undo.isNull())
        return;
    // There is one step of undo. The view holds its own reference to the shared pixels, so m_undo
    // can be emptied right after.
    showPage(m_undo);
    m_undo = QImage();
    updateActions();
}

void TfrmMain::copyClick()
{
    if (m_view->hasImage())
        QGuiApplication::clipboard()->setImage(m_view->image());
}

void TfrmMain::pasteClick()
{
    if (!askSave())
        return;
    const QImage clip = QGuiApplication::clipboard()->image();
    if (clip.isNull())
        return;
    // Taken before showPage replaces the image; QImage shares its pixels, so this copies none.
    // With no image shown it is null, and undo stays disabled.
    m_undo = m_view->image();
    showPage(clip);
    m_modified = true;
    // The pasted picture has no file of its own, so the next save asks for a name instead of
    // overwriting the one opened before.
    m_singlePath.clear();
    updateActions();
}

void TfrmMain::selectionChanged(const QRect &r)
{
    // Right and bottom are the last pixels inside: a selection at (10,20), 100 wide and 50 high,
    // reads (10,20),(109,69). A null selection, or the single pixel at (0,0), shows no text.
    if (r.isNull() || (r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0))
        m_bandLabel->clear();
    else
        m_bandLabel->setText(
            QStringLiteral("(%1,%2),(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()));
    wrapToolBars();
    updateActions();
}

void TfrmMain::selectionFinished(const QRect &r)
{
    if (ViewerDialogs::ask(this, ViewerDialogs::Kind::Confirmation,
            QStringLiteral("選択範囲をクリップボードにコピーしますか?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        QGuiApplication::clipboard()->setImage(m_view->image().copy(r));
}

void TfrmMain::updateActions()
{
    const bool shown = m_view->hasImage();
    for (QAction *a : m_imageActions)
        a->setEnabled(shown);
    m_undoAction->setEnabled(!m_undo.isNull());
    // mimeData() may be null, so it is tested before use.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const bool clip = mime && mime->hasImage();
    m_pasteAction->setEnabled(clip);
    // The paste button is an action separate from the menu's, found by its object name; renaming
    // that object would leave the button out of step.
    if (auto *b = findChild<QAction *>(QStringLiteral("PasteBtn")))
        b->setEnabled(clip);
}
