// The drawing viewer: printing the document's pages, its window, and documents that are not drawings.
#include "AppTestSupport.h"
#include "SheetPreview.h"
#include "UnitDispDraw.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A drawing of two pages with a line of text each.
void writeDrawing(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&writer);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(20);
    painter.setFont(font);
    painter.drawText(QPointF(400, 800), QStringLiteral("PLH-SS400-T10 図面 1"));
    writer.newPage();
    painter.drawText(QPointF(400, 800), QStringLiteral("PLH-SS400-T10 図面 2"));
}

QString textOf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

using DispDrawTest = AppTest;

TEST_F(DispDrawTest, PrintGivesTheDocumentsPages)
{
    const QString drawing = tempPath(QStringLiteral("drawing.pdf"));
    writeDrawing(drawing);
    ASSERT_TRUE(textOf(drawing).contains(QStringLiteral("図面 2")));
    const QString printed = tempPath(QStringLiteral("printed.pdf"));
    int asked = 0;
    TfrmDispDraw::setPrinterSetup([&](QPrinter &printer, QWidget *) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    TfrmDispDraw *viewer = TfrmDispDraw::ShowDrawing(QStringLiteral("PLH-SS400-T10"), drawing);
    viewer->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty()) << TQuarnMessageDlg::shownTexts().join(u'|').toStdString();
    const QString text = textOf(printed);
    EXPECT_TRUE(text.contains(QStringLiteral("図面 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("図面 2"))) << text.toStdString();
    EXPECT_EQ(text.count(u'\f'), 2) << "one printed page per page of the drawing";

    // Cancelled: nothing is printed; a file that is gone is told.
    QFile::remove(printed);
    TfrmDispDraw::setPrinterSetup([](QPrinter &, QWidget *) { return false; });
    viewer->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
    EXPECT_FALSE(QFile::exists(printed));
    TfrmDispDraw::setPrinterSetup([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    QFile::remove(drawing);
    viewer->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().value(0).startsWith(QStringLiteral("図面を印刷できませんでした。")));
    TfrmDispDraw::setPrinterSetup({});
    viewer->close();
    serveEvents(0);
}

} // namespace

namespace {

// A modal dialog blocks every other window: a drawing shown from one must be its window to be
// usable, and stands alone again when shown from elsewhere.
TEST_F(DispDrawTest, ADrawingShownFromAModalDialogIsThatDialogsWindow)
{
    const QString pdf = tempPath(QStringLiteral("drawing.pdf"));
    writeDrawing(pdf);
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    TfrmDispDraw *viewer = TfrmDispDraw::ShowDrawing(QStringLiteral("PLH-SS400-T10"), pdf);
    EXPECT_EQ(viewer->parentWidget(), &dialog);
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_TRUE(viewer->isVisible());
    dialog.hide();
    viewer = TfrmDispDraw::ShowDrawing(QStringLiteral("PLH-SS400-T10"), pdf);
    EXPECT_EQ(viewer->parentWidget(), nullptr);
    EXPECT_TRUE(viewer->isWindow());

    // A dialog that opens a document and is closed and deleted at once (a drop-down panel)
    // leaves the viewer on the screen.
    auto *panel = new QDialog;
    panel->setModal(true);
    panel->show();
    ASSERT_EQ(QApplication::activeModalWidget(), panel);
    TfrmDispDraw::ShowDocument(pdf);
    ASSERT_EQ(frmDispDraw->parentWidget(), panel);
    panel->hide();
    delete panel;
    ASSERT_NE(frmDispDraw, nullptr);
    EXPECT_EQ(frmDispDraw->parentWidget(), nullptr);
    EXPECT_TRUE(frmDispDraw->isVisible());
    delete frmDispDraw;
}

} // namespace

namespace {

// A place stored on a larger screen set-up cannot leave the viewer partly off-screen.
TEST_F(DispDrawTest, AStoredPlaceOffTheScreenIsBroughtBackOntoIt)
{
    TQuarnAppContext::instance()->quarnwIni().writeInteger(QStringLiteral("frmDispDraw"), QStringLiteral("Left"), 5000);
    TQuarnAppContext::instance()->quarnwIni().writeInteger(QStringLiteral("frmDispDraw"), QStringLiteral("TOP"), -300);
    TQuarnAppContext::instance()->quarnwIni().writeInteger(
        QStringLiteral("frmDispDraw"), QStringLiteral("Width"), 3000);
    const QString pdf = tempPath(QStringLiteral("drawing.pdf"));
    writeDrawing(pdf);
    TfrmDispDraw *viewer = TfrmDispDraw::ShowDrawing(QStringLiteral("PLH-SS400-T10"), pdf);
    const QRect area = viewer->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(viewer->frameGeometry()))
        << viewer->frameGeometry().x() << "," << viewer->frameGeometry().y();
    delete viewer;
}

} // namespace

namespace {

// A catalogue page or a manual shown in the viewer is not called a drawing and has no switch of
// the drawing viewer; the same window showing a drawing again is the drawing viewer.
TEST_F(DispDrawTest, ADocumentIsNotShownAsADrawing)
{
    const QString pdf = tempPath(QStringLiteral("P0101.pdf"));
    writeDrawing(pdf);
    TfrmDispDraw *viewer = TfrmDispDraw::ShowDocument(pdf);
    auto *change = viewer->findChild<QLabel *>(QStringLiteral("lbChageDisp"));
    auto *code = viewer->findChild<QLabel *>(QStringLiteral("lbSinacd"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("PDF表示"));
    EXPECT_TRUE(change->isHidden());
    EXPECT_TRUE(code->text().isEmpty()) << code->text().toStdString();
    EXPECT_FALSE(viewer->findChild<QPushButton *>(QStringLiteral("btnPrint"))->isHidden());
    // Printed, it is named after its own file, not after the window.
    QString printName;
    TfrmDispDraw::setPrinterSetup([&printName](QPrinter &printer, QWidget *) {
        printName = printer.docName();
        return false;
    });
    viewer->btnPrintClick();
    TfrmDispDraw::setPrinterSetup({});
    EXPECT_EQ(printName, QStringLiteral("P0101"));

    EXPECT_EQ(TfrmDispDraw::ShowDrawing(QStringLiteral("PLH-SS400-T10"), pdf), viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("確認用設計図面"));
    EXPECT_FALSE(change->isHidden());
    EXPECT_EQ(code->toolTip(), QStringLiteral("PLH-SS400-T10"));

    // A sheet's preview is a document shown under the sheet's caption.
    SheetPreview::PreviewSheet(QStringLiteral("FAX発注書"), pdf);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("PDF表示"));
    EXPECT_TRUE(change->isHidden());
    EXPECT_EQ(code->toolTip(), QStringLiteral("FAX発注書"));
    delete viewer;
}

} // namespace
