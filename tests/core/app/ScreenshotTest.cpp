// The main window with the top-menu page on the sample installation, and the drawing viewer
// showing a PDF, with the real web engine offscreen. The pictures are kept in the build
// folder (test-artefacts/) for a person to look at; they are not compared.

#include "AppTestSupport.h"
#include "QuarnMain.h"
#include "QuarnWebView.h"
#include "TopMenu.h"
#include "UnitDispDraw.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QWebEngineView>

namespace {

QString artefact(const QString &name)
{
    const QString dir = QStringLiteral(QUARN_BINARY_DIR "/test-artefacts");
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

// More than a handful of colours: something was drawn.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        serveEvents(20);
    return condition();
}

class ScreenTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ctx.programFolder = QStringLiteral(QUARN_SAMPLE_DIR "/");
        ctx.browserIni().rename(QStringLiteral(QUARN_SAMPLE_DIR "/Browser.ini"), true);
        ctx.OFFLine = true;
        ctx.isVerCheck = false;
        ctx.MemberType = tECUser;
        ctx.REG_SysVer = 5031;
        ctx.PDFCatalogVer = QStringLiteral("0");
        TfrmQuarnwMain::setPanelAnswer([](QDialog *) { return int(QDialog::Rejected); });
        QApplication::setApplicationDisplayName(QStringLiteral("アプリ版Quarn"));
    }
    void TearDown() override
    {
        delete frmDispDraw;
        TfrmQuarnwMain::setPanelAnswer({});
        AppTest::TearDown();
    }
};

} // namespace

// Online with a news address that cannot be reached: the installation's page for that case (not
// its offline page, nor the browser's error page), and no failed page to go back to.
TEST_F(ScreenTest, UnreachableNewsShowsTheLocalNewsPage)
{
    ctx.OFFLine = false;
    ctx.browserIni().writeString(
        QStringLiteral("URLS"), QStringLiteral("URL_QUARN_NEWS"), QStringLiteral("http://127.0.0.1:9/news.html"));
    auto mainWindow
        = std::make_unique<TfrmQuarnwMain>(QStringList { QStringLiteral("QuarnW"), QStringLiteral("/NO_CONNECT") });
    TQuarnMessageDlg::setDefaultAnswer(cmrNo); // keep working online
    mainWindow->show();
    TfrmQuarnTop *top = mainWindow->topMenu();
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] {
            return top->NewsBrowser->url().toString().endsWith(QLatin1String("Doc/news/unreachable.html"))
                && !top->NewsBrowser->isLoading();
        },
        30000))
        << top->NewsBrowser->url().toString().toStdString();
    serveEvents(200);
    EXPECT_FALSE(top->findChild<QToolButton *>(QStringLiteral("goBack"))->isEnabled());
    EXPECT_FALSE(top->NewsBrowser->canGoBack());
}

TEST_F(ScreenTest, MainWindowWithTheTopMenuPageAndACategoryLink)
{
    ctx.quarnwIni().writeInteger(QStringLiteral("frmTopMenu"), QStringLiteral("WIDTH"), 300);
    auto mainWindow = std::make_unique<TfrmQuarnwMain>(QStringList { QStringLiteral("QuarnW") });
    TfrmQuarnwMain &main = *mainWindow;
    main.show();
    TfrmQuarnTop *top = main.topMenu();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("アプリ版Quarn V5.031 (ネット非接続モード）"));
    ASSERT_TRUE(
        waitUntil([&] { return top->PartsListBrowser->hasView() && !top->PartsListBrowser->isLoading(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return top->NewsBrowser->hasView() && !top->NewsBrowser->isLoading(); }, 30000));
    EXPECT_TRUE(top->PartsListBrowser->url().toString().endsWith(QLatin1String("Doc/partslist/index.html")));
    EXPECT_TRUE(top->NewsBrowser->url().toString().endsWith(QLatin1String("Doc/news/index.html")));
    serveEvents(500); // let the pages paint
    const QImage shot = main.grab().toImage();
    ASSERT_TRUE(shot.save(artefact(QStringLiteral("mainwindow-topmenu.png"))));
    EXPECT_GT(colourCount(shot), 8);

    // A category link opens the product guide on that category instead of leaving the list.
    top->PartsListBrowser->runScript(QStringLiteral("document.getElementById('c3').click();"));
    ASSERT_TRUE(waitUntil([] { return TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide")) != nullptr; }, 10000));
    EXPECT_EQ(
        TfrmQuarnWork::Instance(QStringLiteral("TfrmQuarnGuide"))->property("BunruiIndex").toInt(), 5); // the brackets
    EXPECT_EQ(top->categoryIndex(), 5);
    EXPECT_TRUE(top->PartsListBrowser->url().toString().endsWith(QLatin1String("index.html")));
    delete frmQuarnWork;

    // The left column keeps its width across starts.
    EXPECT_EQ(top->findChild<QWidget *>(QStringLiteral("plLeft"))->width(), 300);
    top->findChild<QSplitter *>(QStringLiteral("Splitter1"))->setSizes({ 350, 550 });
    mainWindow.reset();
    EXPECT_EQ(ctx.quarnwIni().readInteger(QStringLiteral("frmTopMenu"), QStringLiteral("WIDTH"), 0), 350);
}

TEST_F(ScreenTest, DrawingViewerShowsAPdfAndIsReused)
{
    const QString pdf = tempPath(QStringLiteral("drawing.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&writer);
        p.setPen(QPen(Qt::black, 20));
        p.drawRect(500, 500, writer.width() - 1000, writer.height() - 1000);
        p.setFont(QFont(QStringLiteral("IPAGothic"), 24));
        p.drawText(800, 1500, QStringLiteral("確認用設計図面 PLA-SS400"));
    }
    // A stored place that fits the (800 x 600) screen is taken as it stands.
    ctx.quarnwIni().writeInteger(QStringLiteral("frmDispDraw"), QStringLiteral("TOP"), 40);
    ctx.quarnwIni().writeInteger(QStringLiteral("frmDispDraw"), QStringLiteral("Left"), 60);
    ctx.quarnwIni().writeInteger(QStringLiteral("frmDispDraw"), QStringLiteral("Width"), 700);
    ctx.quarnwIni().writeInteger(QStringLiteral("frmDispDraw"), QStringLiteral("Height"), 500);
    TfrmDispDraw *viewer = TfrmDispDraw::ShowDrawing(QStringLiteral("PLA-SS400-100"), pdf);
    EXPECT_EQ(viewer->pos(), QPoint(60, 40));
    EXPECT_EQ(viewer->size(), QSize(700, 500));
    ASSERT_TRUE(waitUntil([&] { return viewer->WebBrowser->hasView() && !viewer->WebBrowser->isLoading(); }, 30000));
    serveEvents(1500); // the PDF viewer draws after the load
    const QImage shot = viewer->grab().toImage();
    ASSERT_TRUE(shot.save(artefact(QStringLiteral("drawing-viewer.png"))));
    EXPECT_GT(colourCount(shot), 8);
    EXPECT_EQ(viewer->Url(), pdf);
    EXPECT_EQ(viewer->Sinacd(), QStringLiteral("PLA-SS400-100"));

    // The whole code is shown when it fits.
    EXPECT_EQ(viewer->findChild<QLabel *>(QStringLiteral("lbSinacd"))->text(), QStringLiteral("PLA-SS400-100"));

    // A second drawing reuses the window where the user put it.
    viewer->move(90, 70);
    TfrmDispDraw *again
        = TfrmDispDraw::ShowDrawing(QStringLiteral("B"), QStringLiteral("https://example.invalid/x.html"), false);
    EXPECT_EQ(again, viewer);
    EXPECT_EQ(again->pos(), QPoint(90, 70));
    EXPECT_TRUE(again->findChild<QPushButton *>(QStringLiteral("btnPrint"))->isHidden());
    // Printing a page that is no PDF only turns the default printer to landscape.
    again->btnPrintClick();
    EXPECT_EQ(TfrmDispDraw::defaultPrinterOrientation(), QPageLayout::Landscape);

    TQuarnMessageDlg::clearShownTexts();
    again->close();
    serveEvents(50);
    EXPECT_EQ(frmDispDraw, nullptr);
    EXPECT_EQ(ctx.quarnwIni().readInteger(QStringLiteral("frmDispDraw"), QStringLiteral("Left"), 0), 90);
    EXPECT_TRUE(ctx.quarnwIni().readBool(QStringLiteral("frmDispDraw"), QStringLiteral("StayOnTop"), false));
    EXPECT_FALSE(ctx.quarnwIni().readBool(QStringLiteral("frmDispDraw"), QStringLiteral("MaxMized"), true));
}
