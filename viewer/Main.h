#pragma once
// Gravelle's main window: shows the pages of an image file, zooms, turns and edits the
// shown page with one step of undo, saves, prints and runs the list, display and batch
// print modes of its command line.

#include "CommandLine.h"
#include "ImagePages.h"
#include "ImageScrollBox.h"
#include "POptForm.h"

#include <QImage>
#include <QMainWindow>

#include <functional>
#include <memory>

class DibGraphicPrinter;
class MemIniFile;
class PrintTarget;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolBar;
class QToolButton;
class SystemPrintTarget;
class UpDown;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // args: the command line without the program name. settingsPath: Gravelle.ini (empty:
    // the user's own).
    explicit TfrmMain(const QStringList &args, const QString &settingsPath = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Opens a file and shows its first page, fitted to the width (in display mode at the
    // zoom mode shown), or in the zoom mode given; throws EImageError.
    void openFile(const QString &path);
    void openFile(const QString &path, ImageScrollBox::ZoomMode zoom);
    // Asks to save a changed image; false when the user cancelled (or saving failed).
    bool askSave();
    // "保存" and "名前を付けて保存"; throw EImageError.
    void saveImage();
    void saveImageAs();
    // Prints the shown image: with the options form when interactive, else unattended.
    // Throws EImageError.
    void printImage(bool interactive);
    // What happens when the window becomes active: the start of the list modes and the
    // two print modes. Runs each of them once.
    void formActivate();

    // Where print jobs go (default: the system's printer). Not owned.
    void setPrintTarget(PrintTarget *target);
    // The pause after each file of "/ALL" (1000 ms).
    void setPrintAllPause(int ms) { m_printAllPause = ms; }

    ImageScrollBox *view() const { return m_view; }
    QImage shownImage() const { return m_view->image(); }
    bool isModified() const { return m_modified; }
    bool canUndo() const { return !m_undo.isNull(); }
    QString singlePagePath() const { return m_singlePath; }
    QString multiPagePath() const { return m_multiPath; }
    int pageCount() const { return m_pageCount; }
    int listIndex() const { return m_listIndex; }
    QString settingsPath() const { return m_settingsPath; }

signals:
    // "/ALL" has printed its last file: the program ends.
    void endRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildActions();
    void buildToolBar();
    // Puts the second tool bar below the first when the window is too narrow for both.
    void wrapToolBars();
    void buildMenus();
    QAction *action(const char *name, const QString &text, void (TfrmMain::*slot)(), const QKeySequence &key = {});
    void updateActions();
    void loadSettings();
    void storeSettings();

    // Runs a user action, showing any failure in the error box.
    void guarded(const std::function<void()> &f);
    void transform(const std::function<QImage(const QImage &, const std::function<void(int)> &)> &f);
    void showPage(const QImage &image, std::unique_ptr<ImageScrollBox::Preview> preview = nullptr);
    void pageEditChanged(const QString &text);
    void zoomEditChanged(const QString &text);
    void zoomChanged(double percent);
    void setPageText(int page);
    void openListEntry();
    void listStep(int delta);
    void printShown(const DibGraphicPrinter &printer);
    void printAll();
    void runBatchPrint();

    // menu and button handlers
    void openClick();
    void saveClick();
    void saveAsClick();
    void printClick();
    void printSetupClick();
    void undoClick();
    void copyClick();
    void pasteClick();
    void rotate90Click();
    void rotate180Click();
    void rotate270Click();
    void rotateAngleClick();
    void flipHorizontalClick();
    void flipVerticalClick();
    void negativeClick();
    void resizeClick();
    void selectionChanged(const QRect &r);
    void selectionFinished(const QRect &r);

    CommandLine m_cmd;
    QString m_settingsPath;
    ImageScrollBox *m_view;
    ImagePages m_pages;
    QImage m_undo;
    QString m_singlePath;
    QString m_multiPath;
    int m_pageCount = 0;
    int m_shownPage = 0; // 0-based index of the shown page in its file
    bool m_modified = false;
    QString m_iniDir;

    QStringList m_list; // "/DISP"
    std::unique_ptr<MemIniFile> m_listIni; // "/LIST"
    int m_listCount = 0;
    int m_listIndex = 0;
    bool m_batchDone = false;
    bool m_inActivation = false;
    bool m_firstActivation = true;
    bool m_firstShow = true;
    int m_printAllPause = 1000;

    std::unique_ptr<SystemPrintTarget> m_systemPrinter;
    PrintTarget *m_printTarget;

    QToolBar *m_toolBar;
    QToolBar *m_sizeBar;
    QLineEdit *m_zoomEdit;
    UpDown *m_zoomUpDown;
    QLineEdit *m_pageEdit;
    UpDown *m_pageUpDown;
    QLabel *m_lbAllPage;
    QToolButton *m_sbtnPrior;
    QToolButton *m_sbtnNext;
    QLabel *m_lbPage;
    QLabel *m_xLbl;
    QLabel *m_yLbl;
    QLabel *m_bandLabel;
    QProgressBar *m_progress;
    QList<QAction *> m_imageActions; // enabled when an image is shown
    QAction *m_undoAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_antiAliasAction = nullptr;
    QAction *m_centreAction = nullptr;
    QAction *m_dragAction = nullptr;
    QAction *m_rubberBandAction = nullptr;
};
