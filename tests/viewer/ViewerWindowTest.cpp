/*
 * Works the viewer window through its named actions, buttons and edit fields and checks what it
 * shows, writes and says. File names, answers and typed input are queued before the action that
 * asks for them, and the messages are taken after it, so that none is counted in a later check.
 * Images are compared with reference files or with an earlier image by firstDifference, which
 * gives an empty text when they are equal. Setting the text of the page or zoom field acts at
 * once, without Enter.
 */
#include "DisplayScaler.h"
#include "GravelleSettings.h"
#include "ImagePages.h"
#include "Main.h"
#include "MemIniFile.h"
#include "TestHome.h"
#include "TiffFile.h"
#include "ViewerDialogs.h"
#include "ViewerFixtures.h"
#include "ViewerWindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The helpers look into m_window, so start() must have run first. Another start() replaces that
// window, and pointers from child() to the old one's controls are then dangling.
class ViewerWindowTest : public ViewerWindowFixture
{
protected:
    template <class T> T *child(const char *name) const
    {
        T *w = m_window->findChild<T *>(QString::fromLatin1(name));
        // Records the missing name and goes on to return null, because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void trigger(const char *name) const
    {
        // A disabled action ignores trigger(), so a test sees such a case as a missing effect and
        // not as an error.
        if (QAction *a = child<QAction>(name))
            a->trigger();
    }
    // Gives a test its own file to overwrite. QFile::copy leaves an existing target as it is, so a
    // second call for the same name within a test returns the file as the test last left it.
    QString copyOf(const char *name)
    {
        const QString to = tempPath(QString::fromLatin1(name));
        QFile::copy(fixture(QString::fromLatin1(name)), to);
        return to;
    }
    // Taking the messages empties the store, so a call returns what was said since the previous
    // one.
    QStringList messages()
    {
        QStringList out;
        for (const auto &m : ViewerDialogs::takeMessages())
            out << m.text;
        return out;
    }
};

TEST_F(ViewerWindowTest, OpeningAFileShowsItsFirstPageAndAnUnreadableOneSaysSo)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravelle"));
    const QString multi = fixture(QStringLiteral("multi3_g4.tif"));
    ViewerDialogs::pushFileName(multi);
    trigger("OpenMenu");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravelle -  ") + multi);
    EXPECT_EQ(child<QLabel>("lbALLPage")->text(), QStringLiteral("/3"));
    EXPECT_EQ(child<QLineEdit>("PageEdit")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>("XLbl")->text(), QStringLiteral("640"));
    // A file of several pages is held under the multi-page path, and the single-page path stays
    // empty.
    EXPECT_EQ(w.multiPagePath(), multi);
    EXPECT_TRUE(w.singlePagePath().isEmpty());
    EXPECT_EQ(w.view()->zoomMode(), ImageScrollBox::ZoomMode::FitWidth);
    EXPECT_TRUE(messages().isEmpty());

    for (const char *bad : { "damaged.tif", "not_an_image.tif" }) {
        ViewerDialogs::pushFileName(fixture(QString::fromLatin1(bad)));
        trigger("OpenMenu");
        const QStringList said = messages();
        // Exactly one message per bad file; the ASSERT also protects said[0] on the next line.
        ASSERT_EQ(said.size(), 1) << bad;
        EXPECT_TRUE(said[0].contains(fixture(QString::fromLatin1(bad))));
    }
    // The viewer keeps running with what it showed, its pages still read from that file.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravelle -  ") + multi);
    // Asking for a page not yet loaded shows that the failed opens did not replace the page
    // source. The reference files count from 0, so page 3 is compared with number 2.
    child<QLineEdit>("PageEdit")->setText(QStringLiteral("3"));
    EXPECT_EQ(firstDifference(w.shownImage(), QImage(fixture(QStringLiteral("ref_multi3_g4_2.ppm")))), "");
    EXPECT_TRUE(messages().isEmpty());
}

// At the default width of 700 the edits and the size labels go below the buttons rather than
// behind the tool bar's overflow button; a wide window keeps them on one row.
TEST_F(ViewerWindowTest, TheToolBarShowsEveryControlAtTheDefaultWidth)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("multi3_g4.tif")) });
    // The rest of the test holds for this width alone, so a changed default stops it here.
    ASSERT_EQ(w.width(), 700);
    // Lets the pending layout events run; before that the bars may not have their final places.
    QTest::qWait(0);
    for (const char *name : { "ZoomEdit", "PageEdit", "lbALLPage", "sbtnNext", "XLbl", "YLbl" }) {
        QWidget *c = child<QWidget>(name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isVisible()) << name;
        // A widget may count as visible while it is cut off, so its whole rectangle is mapped into
        // the window and must lie inside.
        EXPECT_TRUE(w.rect().contains(QRect(c->mapTo(&w, QPoint()), c->size()))) << name;
    }
    // A larger y means the size bar sits on a lower row; after widening to 1400 both bars have the
    // same y.
    EXPECT_GT(child<QWidget>("SizeBar")->y(), child<QWidget>("ToolBar")->y());
    w.resize(1400, 480);
    QTest::qWait(0);
    EXPECT_EQ(child<QWidget>("SizeBar")->y(), child<QWidget>("ToolBar")->y());
    EXPECT_TRUE(child<QWidget>("YLbl")->isVisible());
}

// The turn made by /yoko is an undo step but not a change by the user: the 640 x 480 page shows as
// 480 x 640, still at 1 bit, and the window has nothing to save.
TEST_F(ViewerWindowTest, YokoShowsTheDrawingTurnedUnmodifiedAndUndoTurnsItBack)
{
    REQUIRE_FIXTURES();
    const QString drawing = fixture(QStringLiteral("bw_g4.tif"));
    TfrmMain &w = start({ drawing, QStringLiteral("/yoko") });
    // Read straight from the file, past the window, to have the page as it was before the turn.
    const QImage original = TiffFile(drawing).readPage(0);
    EXPECT_EQ(w.shownImage().size(), QSize(480, 640));
    EXPECT_EQ(w.shownImage().format(), QImage::Format_Mono);
    EXPECT_FALSE(w.isModified());
    EXPECT_EQ(w.view()->zoomMode(), ImageScrollBox::ZoomMode::FitWidth);
    trigger("UndoMenu");
    EXPECT_EQ(firstDifference(w.shownImage(), original), "");
    // One undo goes all the way back, so the turn was the sole step.
    EXPECT_FALSE(w.canUndo());
}

TEST_F(ViewerWindowTest, AFirstArgumentThatIsNoImageFormatOpensNothing)
{
    REQUIRE_FIXTURES();
    // The extension decides here: an unknown one is dropped without a message, unlike a damaged
    // file with a known extension.
    TfrmMain &w
        = start({ fixture(QStringLiteral("ref_bw_g4_0.ppm")).replace(QStringLiteral(".ppm"), QStringLiteral(".xyz")) });
    EXPECT_FALSE(w.view()->hasImage());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravelle"));
    EXPECT_TRUE(messages().isEmpty());
}

// Opening a FIFO waits for a writer that never comes; the viewer must not.
TEST_F(ViewerWindowTest, AFifoNamedLikeADrawingOrAListIsRefusedAtOnce)
{
    // The .tif name gets past the choice by extension, so the refusal must come from the kind of
    // file.
    const QString fifo = tempPath(QStringLiteral("drawing.tif"));
    const TestFifo made(fifo);
    ASSERT_TRUE(made.made());
    QElapsedTimer clock;
    // Started before the first window, so that the limit at the end covers both the drawing and
    // the list.
    clock.start();
    TfrmMain &w = start({ fifo });
    EXPECT_EQ(messages(),
        QStringList { QStringLiteral("画像ファイルを開けません。\r\n%1\r\n通常のファイルではありません。").arg(fifo) });
    EXPECT_FALSE(w.view()->hasImage());
    // As a list the FIFO counts as having no entries, which leaves the arrow off.
    start({ QStringLiteral("/LIST"), fifo });
    EXPECT_FALSE(child<QToolButton>("sbtnNext")->isEnabled());
    // An open that blocked would hang before this line; the limit catches a refusal that comes
    // late.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(ViewerWindowTest, DisplayListArrowsWrapAroundAndNameTheEntry)
{
    REQUIRE_FIXTURES();
    const QStringList files { fixture(QStringLiteral("bw_g4.tif")), fixture(QStringLiteral("gray8.tif")),
        fixture(QStringLiteral("rgb_lzw.tif")) };
    TfrmMain &w = start(QStringList { QStringLiteral("/disp") } + files);
    EXPECT_EQ(child<QLabel>("lbPage")->text(), QStringLiteral("P1"));
    // A display list opens with the whole page in view, whereas a plainly opened file is fitted to
    // the width.
    EXPECT_EQ(w.view()->zoomMode(), ImageScrollBox::ZoomMode::WholePage);
    // Going back from the first of three entries lands on P3, and going on from there returns to
    // P1.
    child<QToolButton>("sbtnPrior")->click();
    EXPECT_EQ(child<QLabel>("lbPage")->text(), QStringLiteral("P3"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravelle -  ") + files[2]);
    child<QToolButton>("sbtnNext")->click();
    EXPECT_EQ(child<QLabel>("lbPage")->text(), QStringLiteral("P1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravelle -  ") + files[0]);
}

TEST_F(ViewerWindowTest, ListFileModeReadsTheListAndAMissingListLeavesTheArrowsOff)
{
    REQUIRE_FIXTURES();
    {
        // A list that cannot be read gives a window with no image and both arrows off, not a
        // failure to start.
        start({ QStringLiteral("/LIST"), tempPath(QStringLiteral("missing.ini")) });
        EXPECT_FALSE(child<QToolButton>("sbtnPrior")->isEnabled());
        EXPECT_FALSE(child<QToolButton>("sbtnNext")->isEnabled());
        EXPECT_FALSE(m_window->view()->hasImage());
    }
    // This list has its own layout: section DATA, the count under CNT, and plain numbers from 1 as
    // keys. It must be written out before the window starts, since the window reads it from disk.
    MemIniFile list(tempPath(QStringLiteral("list.ini")));
    list.writeInteger(QStringLiteral("DATA"), QStringLiteral("CNT"), 2);
    list.writeString(QStringLiteral("DATA"), QStringLiteral("1"), fixture(QStringLiteral("gray8.tif")));
    list.writeString(QStringLiteral("DATA"), QStringLiteral("2"), fixture(QStringLiteral("bw_g3.tif")));
    ASSERT_TRUE(list.updateFile());
    TfrmMain &w = start({ QStringLiteral("/list"), list.fileName() });
    EXPECT_TRUE(child<QToolButton>("sbtnNext")->isEnabled());
    // The two entries differ in size, 256 x 100 and 640 x 480, so the size tells which one is
    // shown.
    EXPECT_EQ(w.shownImage().size(), QSize(256, 100));
    child<QToolButton>("sbtnNext")->click();
    EXPECT_EQ(w.shownImage().size(), QSize(640, 480));
    EXPECT_EQ(child<QLabel>("lbPage")->text(), QStringLiteral("P2"));
}

TEST_F(ViewerWindowTest, PageTextLoadsThatPageIgnoringCommasAndOutOfRangeNumbers)
{
    REQUIRE_FIXTURES();
    const QString multi = fixture(QStringLiteral("multi3_g4.tif"));
    TfrmMain &w = start({ multi });
    QLineEdit *page = child<QLineEdit>("PageEdit");
    // The rows share one window, so an ignored text must leave the page of the row before: after "
    // 3" the reference page is 2, and "1,2" and "0" keep it there. A leading space is accepted.
    // Text that is no number also keeps the page but brings a message.
    const struct
    {
        const char *text;
        int shownPage; // 0-based reference page expected on screen afterwards
        bool message;
    } rows[] = {
        { "2", 1, false },
        { " 3", 2, false },
        { "1,2", 2, false }, // page 12 of 3: ignored
        { "0", 2, false },
        { "1", 0, false },
        { "x", 0, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        page->setText(QString::fromLatin1(row.text));
        EXPECT_EQ(
            firstDifference(w.shownImage(), QImage(fixture(QStringLiteral("ref_multi3_g4_%1.ppm").arg(row.shownPage)))),
            "");
        // Taken in every row, so that a message cannot be counted for the next one.
        const QStringList said = messages();
        EXPECT_EQ(said.size(), row.message ? 1 : 0);
        if (row.message) {
            EXPECT_EQ(said.value(0), QStringLiteral("'x' は有効な整数ではありません。"));
        }
    }
}

// Saving a black-and-white multi-page TIFF over itself once kept only the page shown.
TEST_F(ViewerWindowTest, SavingABlackAndWhiteMultiPageFileKeepsEveryPageEvenOverItself)
{
    REQUIRE_FIXTURES();
    // The first pass writes over the file that the window is reading its pages from, the second
    // writes beside it.
    for (const char *target : { "same", "new.tif" }) {
        SCOPED_TRACE(target);
        // The second pass gets the file saved by the first, with page 2 already flipped. Page 2 is
        // therefore compared with the image on screen and not with a reference file.
        const QString source = copyOf("multi3_g3.tif");
        const QString dest = QByteArray(target) == "same" ? source : tempPath(QString::fromLatin1(target));
        TfrmMain &w = start({ source });
        child<QLineEdit>("PageEdit")->setText(QStringLiteral("2"));
        trigger("FlipHorzMenu"); // an edit on page 2 is saved in its place
        // Kept before saving, because the save goes back to page 1.
        const QImage edited = w.shownImage();
        ViewerDialogs::pushFileName(dest);
        ViewerDialogs::pushAnswer(QMessageBox::Yes); // overwrite, when it exists
        trigger("SaveAsMenu");
        // After a save the title is the bare path, without the program name that opening puts in
        // front.
        EXPECT_EQ(w.windowTitle(), dest);
        EXPECT_FALSE(w.isModified());
        // All three pages keep the compression of the source, the edited one included.
        EXPECT_EQ(tiffinfoCompressions(dest), QStringList(3, QStringLiteral("CCITT Group 3")));
        ImagePages back;
        back.open(dest);
        ASSERT_EQ(back.pageCount(), 3);
        // The Group 3 and Group 4 files hold the same pages, so the Group 4 references serve for
        // both.
        EXPECT_EQ(firstDifference(back.page(0), QImage(fixture(QStringLiteral("ref_multi3_g4_0.ppm")))), "");
        EXPECT_EQ(firstDifference(back.page(1), edited), "");
        EXPECT_EQ(firstDifference(back.page(2), QImage(fixture(QStringLiteral("ref_multi3_g4_2.ppm")))), "");
        // Page 1 is shown again, read from the saved file.
        EXPECT_EQ(child<QLineEdit>("PageEdit")->text(), QStringLiteral("1"));
        EXPECT_EQ(firstDifference(w.shownImage(), back.page(0)), "");
        const QStringList said = messages();
        // The one message expected is the overwrite question, which comes when source and target
        // are the same file; a new name brings none.
        EXPECT_EQ(said.size(), QFileInfo(dest).fileName() == QFileInfo(source).fileName() ? 1 : 0)
            << said.join(u'|').toStdString();
        // Ends the window here so that the next pass prepares its source with no viewer left on
        // the file.
        m_window.reset();
    }
}

TEST_F(ViewerWindowTest, AColourMultiPageFileSavedUnderANewNameKeepsTheShownPageOnly)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("multi2_rgb.tif")) });
    const QString dest = tempPath(QStringLiteral("colour.tif"));
    ViewerDialogs::pushFileName(dest);
    trigger("SaveAsMenu");
    // One entry means one page: the two-page colour source becomes a single JPEG page, in contrast
    // to the black-and-white case.
    EXPECT_EQ(tiffinfoCompressions(dest), QStringList { QStringLiteral("JPEG") });
    EXPECT_EQ(w.windowTitle(), dest);
}

TEST_F(ViewerWindowTest, SaveAsRefusesANameWithoutExtensionAndAsksBeforeOverwriting)
{
    REQUIRE_FIXTURES();
    const QString existing = copyOf("bw_g4.tif");
    // The lambda closes the file before the window touches it and keeps its bytes to compare after
    // the refused overwrite.
    const QByteArray before = [&] {
        QFile f(existing);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TfrmMain &w = start({ fixture(QStringLiteral("gray8.tif")) });
    ViewerDialogs::pushFileName(tempPath(QStringLiteral("noextension")));
    trigger("SaveAsMenu");
    EXPECT_EQ(
        messages(), QStringList { QStringLiteral("An extension must be specifed to indicate\r the file format.") });
    // The refusal comes before anything is written, so no empty file is left behind.
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("noextension"))));

    ViewerDialogs::pushFileName(existing);
    ViewerDialogs::pushAnswer(QMessageBox::No);
    trigger("SaveAsMenu");
    EXPECT_EQ(
        messages(), QStringList { QStringLiteral("File ") + existing + QStringLiteral(" exists.\r Overwrite ?") });
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // A declined save leaves the window under its old name.
    EXPECT_NE(w.windowTitle(), existing);
}

TEST_F(ViewerWindowTest, EditsSetTheModifiedFlagAndAskToSaveBeforeOpeningAnother)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("gray8.tif")) });
    const QImage original = w.shownImage();
    // A quarter turn swaps 256 x 100 to 100 x 256, while the half turn, the flips and the negative
    // keep the size.
    const struct
    {
        const char *action;
        QSize size;
    } edits[]
        = { { "Rotate90Menu", { 100, 256 } }, { "Rotate180Menu", { 256, 100 } }, { "Rotate270Menu", { 100, 256 } },
              { "FlipHorzMenu", { 256, 100 } }, { "FlipVertMenu", { 256, 100 } }, { "NegativeMenu", { 256, 100 } } };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.action);
        trigger(e.action);
        EXPECT_EQ(w.shownImage().size(), e.size);
        EXPECT_TRUE(w.isModified());
        EXPECT_TRUE(child<QAction>("UndoMenu")->isEnabled());
        // One undo must restore the original and leave nothing more to undo, so the next edit
        // starts from the same image and its expected size does not depend on the order of the
        // rows.
        trigger("UndoMenu");
        EXPECT_EQ(firstDifference(w.shownImage(), original), "");
        EXPECT_FALSE(child<QAction>("UndoMenu")->isEnabled());
    }
    ViewerDialogs::pushInput(QStringLiteral("abc"));
    trigger("RotateAngleMenu");
    EXPECT_EQ(messages(), QStringList { QStringLiteral("指定角度が無効です。") });
    ViewerDialogs::pushInput(QStringLiteral("30"));
    trigger("RotateAngleMenu");
    // A turn by 30 degrees needs a wider frame: 256 x cos 30 + 100 x sin 30 is about 222 + 50 =
    // 272 pixels.
    EXPECT_GT(w.shownImage().width(), 256);

    // Cancel keeps the changed image; No opens the other file.
    ViewerDialogs::pushAnswer(QMessageBox::Cancel);
    trigger("OpenMenu");
    EXPECT_EQ(messages(), QStringList { QStringLiteral("画像が変更されています。保存しますか?") });
    EXPECT_TRUE(w.isModified());
    // The save question comes first and the file dialog after it, so both need an answer here.
    ViewerDialogs::pushAnswer(QMessageBox::No);
    ViewerDialogs::pushFileName(fixture(QStringLiteral("bw_g4.tif")));
    trigger("OpenMenu");
    EXPECT_FALSE(w.isModified());
    EXPECT_EQ(w.shownImage().size(), QSize(640, 480));
}

TEST_F(ViewerWindowTest, ZoomEditAndZoomButtonsFollowEachOther)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("bw_g4.tif")) });
    QLineEdit *zoom = child<QLineEdit>("ZoomEdit");
    zoom->setText(QStringLiteral("250"));
    EXPECT_EQ(w.view()->zoom(), 250.0);
    // A typed value leaves the fit modes, so the zoom no longer follows the window.
    EXPECT_EQ(w.view()->zoomMode(), ImageScrollBox::ZoomMode::Custom);
    zoom->setText(QStringLiteral("abc")); // no number: 100 %
    EXPECT_EQ(w.view()->zoom(), 100.0);
    EXPECT_EQ(zoom->text(), QStringLiteral("100")); // the view's new zoom is written back
    trigger("FullImageMenu");
    // The page is 480 rows high and the window, tool bar included, is 480 as well, so the whole
    // page fits only when reduced.
    EXPECT_LT(w.view()->zoom(), 100.0);
    // The view keeps the exact zoom while the field shows it rounded to a whole percent.
    EXPECT_EQ(zoom->text(), QString::number(qRound(w.view()->zoom())));
    trigger("ActualBtn");
    EXPECT_EQ(zoom->text(), QStringLiteral("100"));
}

TEST_F(ViewerWindowTest, PasteShowsTheClipboardImageAsAChangedUnnamedImage)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("gray8.tif")) });
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(child<QAction>("PasteMenu")->isEnabled());
    trigger("PasteMenu");
    EXPECT_EQ(w.shownImage().size(), QSize(30, 20));
    EXPECT_TRUE(w.isModified());
    // The pasted image has no path, so it is no longer tied to the file that was open.
    EXPECT_TRUE(w.singlePagePath().isEmpty());
    // Undo reaches back past the paste to the image of the file.
    trigger("UndoMenu");
    EXPECT_EQ(w.shownImage().size(), QSize(256, 100));
    trigger("CopyMenu");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(256, 100));
}

TEST_F(ViewerWindowTest, ARubberBandShowsItsRectangleInImagePixels)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("bw_g4.tif")) });
    trigger("RubberBandMenu");
    // At actual size a viewport pixel is an image pixel, so the mouse distances can be compared
    // with the label directly.
    trigger("ActualSizeMenu");
    w.view()->horizontalScrollBar()->setValue(0);
    w.view()->verticalScrollBar()->setValue(0);
    QWidget *viewport = w.view()->viewport();
    // A centred image starts after half of the spare width: in a viewport of 700 pixels, (700 -
    // 640) / 2 = 30. No offset is needed downwards, as the image is higher than the viewport.
    const QPoint origin
        = w.view()->centre() && viewport->width() > 640 ? QPoint((viewport->width() - 640) / 2, 0) : QPoint();
    QTest::mousePress(viewport, Qt::LeftButton, {}, origin + QPoint(10, 20));
    QTest::mouseMove(viewport, origin + QPoint(110, 70));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, origin + QPoint(110, 70));
    EXPECT_EQ(child<QLabel>("BandLabel")->text(), QStringLiteral("(10,20),(110,70)"));
    EXPECT_TRUE(messages().isEmpty()); // only the select mode offers to copy
}

// Builds its windows directly instead of through start(), because closing one window and opening
// the next on the same settings file is what is tested.
TEST_F(ViewerWindowTest, TheWindowPlaceRoundTripsAndAMaximisedCloseKeepsTheLastPlace)
{
    const QString ini = tempPath(QStringLiteral("Gravelle.ini"));
    {
        TfrmMain w({}, ini);
        EXPECT_EQ(w.size(), QSize(700, 480));
        w.show();
        // Set after show(), so that closing saves a place the window really had.
        w.setGeometry(40, 50, 640, 400);
        w.close();
    }
    GravelleSettings s = GravelleSettings::load(ini);
    EXPECT_EQ(QSize(s.width, s.height), QSize(640, 400));
    EXPECT_FALSE(s.maximized);
    // The saved place is compared with itself later and not with 40 and 50, so the test does not
    // depend on how the platform counts the window frame.
    const int left = s.left, top = s.top;
    {
        TfrmMain w({}, ini);
        EXPECT_EQ(w.size(), QSize(640, 400));
        w.show();
        w.showMaximized();
        w.close();
    }
    s = GravelleSettings::load(ini);
    EXPECT_TRUE(s.maximized);
    // The maximised close sets the flag and leaves the size alone; saving the maximised size would
    // lose the place to return to.
    EXPECT_EQ(QSize(s.width, s.height), QSize(640, 400));
    EXPECT_EQ(QPoint(s.left, s.top), QPoint(left, top));
    TfrmMain w({}, ini);
    // The state is there before the window is shown.
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST_F(ViewerWindowTest, SettingsLiveInTheCompanyFolderOfTheUsersDataFolder)
{
    const QString path = GravelleSettings::filePath();
    EXPECT_EQ(path, TestHome::instance()->path() + QStringLiteral("/.local/share/KORVEL CORP/Gravelle/Gravelle.ini"));
    // The folder must exist once the path has been asked for, since settings can be saved there
    // straight away.
    EXPECT_TRUE(QFileInfo(path).dir().exists());
}

TEST_F(ViewerWindowTest, AnA0DrawingOpensFittedToTheWindowAtOneBitPerPixel)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("a0_g4.tif")) });
    // At 1 bit the 13244 x 18725 page takes about 31 MB; at 24 bits it would take about 744 MB.
    EXPECT_EQ(w.shownImage().format(), QImage::Format_Mono);
    EXPECT_EQ(child<QLabel>("XLbl")->text(), QStringLiteral("13244"));
    // Fitted to a window 700 pixels wide, the zoom is about 700 / 13244, or 5 percent.
    EXPECT_LT(w.view()->zoom(), 10.0);
    // A reference into the view, so the zoom must stay as it is while it is in use.
    const QImage &shown = w.view()->reducedImage();
    // Width and height are rounded separately: at exactly 5 percent they would be 662 and 936.
    EXPECT_EQ(shown.size(), QSize(qRound(13244 * w.view()->zoom() / 100), qRound(18725 * w.view()->zoom() / 100)));
    EXPECT_LE(shown.width(), w.view()->viewport()->width());
    // The rows made while the page was decoded are those a reduction of the whole page makes.
    EXPECT_EQ(firstDifference(shown, DisplayScaler::scaled(w.shownImage(), shown.size(), true)), "");
}

// The window paints the page and the background around it, every pixel once.
TEST_F(ViewerWindowTest, AReducedPageIsPaintedWithTheBackgroundAroundIt)
{
    REQUIRE_FIXTURES();
    TfrmMain &w = start({ fixture(QStringLiteral("a0_g4.tif")) });
    // Puts the page at the top left corner, so that viewport and page coordinates agree in the
    // comparison below.
    w.view()->setCentre(false);
    w.view()->setZoomMode(ImageScrollBox::ZoomMode::WholePage);
    QWidget *viewport = w.view()->viewport();
    QImage screen(viewport->size(), QImage::Format_RGB32);
    screen.fill(qRgb(255, 0, 255)); // a pixel left unpainted stays magenta
    viewport->render(&screen);
    const QImage &page = w.view()->reducedImage();
    // The page must be narrower than the viewport, or there would be no background beside it to
    // check.
    ASSERT_LT(page.width(), screen.width());
    ASSERT_LE(page.height(), screen.height());
    const QRgb background = viewport->palette().color(viewport->backgroundRole()).rgb();
    // Takes one row in seven and one column in three, which still covers the page and the strip
    // beside it.
    for (int y = 0; y < screen.height(); y += 7) {
        for (int x = 0; x < screen.width(); x += 3) {
            const QRgb expected = x < page.width() && y < page.height() ? page.pixel(x, y) : background;
            // Stops at the first wrong pixel and names its place instead of reporting thousands.
            ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
        }
    }
}

} // namespace
