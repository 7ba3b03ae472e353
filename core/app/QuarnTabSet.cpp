/*
 * Keeps three lists in step: the tabs of the bar, the entries of TabList and the pages of the form
 * display. AddTab and ChgTab put a form in, TabClose and the destructor take forms out through
 * removeForm, and the bar's own signals drive tabChanged and tabMoved. When a tab is added or
 * removed, TabList changes before the bar, because the bar's change signal leads to code that
 * compares the page count with count(). TabClose may refuse or ask the user; removeForm does
 * neither.
 */
#include "QuarnTabSet.h"

#include "NestedWait.h"
#include "QuarnCustomForm.h"
#include "QuarnMessageDlg.h"

#include <QMetaObject>
#include <QStackedWidget>
#include <QTabBar>

#include <exception>

namespace {

struct KindOf
{
    const char *className;
    int kind;
};
const KindOf kKinds[] = {
    { "TfrmQuarnGuide", 2 },
    { "TfrmVask", 4 },
    { "TfrmRakuRaku", 6 },
    { "TfrmImpExp", 14 },
    { "TfrmOrnix", 15 },
    { "TfrmReDesignOrnix", 17 },
    { "TfrmMirvCalcExp", 18 },
    { "TfrmEsteOrder", 19 },
    { "TfrmJ8W9Check", 20 },
    { "TfrmOrderedGet", 21 },
    { "TfrmKikakugaiList", 22 },
    { "TfrmSTDChg", 23 },
};
constexpr int kDesignKind = 4;

} // namespace

TQuarnTabSet::TQuarnTabSet(QTabBar *tabSet, QStackedWidget *frmDisplay, QObject *parent)
    : QObject(parent)
    , FFormDisplay(frmDisplay)
    , FTabSet(tabSet)
{
    connect(FTabSet, &QTabBar::tabCloseRequested, this, [this](int idx) { TabClose(idx); });
    connect(FTabSet, &QTabBar::currentChanged, this, &TQuarnTabSet::tabChanged);
    connect(FTabSet, &QTabBar::tabMoved, this, &TQuarnTabSet::tabMoved);
    connect(FTabSet, &QTabBar::tabBarClicked, this, &TQuarnTabSet::tabClicked);
}

TQuarnTabSet::~TQuarnTabSet()
{
    FClosing = true;
    // Going from the last tab down keeps the remaining indexes valid while entries disappear.
    // FClosing, set first, stops tabChanged from turning pages meanwhile.
    for (int i = count() - 1; i >= 0; --i)
        removeForm(i);
}

// A class that is not in the table gets 16, the one kind that IsDisplayed rejects: such a form has
// a tab and an entry but no page in the display.
int TQuarnTabSet::FormKind(const QString &className)
{
    for (const KindOf &k : kKinds)
        if (className == QLatin1String(k.className))
            return k.kind;
    return 16;
}

bool TQuarnTabSet::IsDisplayed(int kind) { return kind != 16; }

TQuarnCustomForm *TQuarnTabSet::formAt(int idx) const
{
    // Null for an index out of range and also for an entry whose form has been destroyed, since
    // the QPointer clears itself.
    return idx >= 0 && idx < count() ? TabList.at(idx).form.data() : nullptr;
}

void TQuarnTabSet::showByKind(TQuarnCustomForm *form)
{
    const int kind = FormKind(QString::fromLatin1(form->metaObject()->className()));
    if (!IsDisplayed(kind))
        return;
    FFormDisplay->addWidget(form);
    FFormDisplay->setCurrentWidget(form);
    if (kind == kDesignKind) // the part-design window starts its design page once shown
        QMetaObject::invokeMethod(form, "doShow");
}

bool TQuarnTabSet::AddTab(TQuarnCustomForm *childForm, const QString &)
{
    TabList.append({ QString::fromLatin1(childForm->metaObject()->className()), childForm });
    // The entry exists before the tab so that the change event finds the form.
    const int idx = FTabSet->addTab(childForm->windowTitle());
    showByKind(childForm);
    FTabSet->setCurrentIndex(idx);
    return true;
}

int TQuarnTabSet::GetTabIndex(const TQuarnCustomForm *childForm) const
{
    for (int i = 0; i < count(); ++i)
        if (TabList.at(i).form == childForm)
            return i;
    return -1;
}

void TQuarnTabSet::SetActiveTab(int idx) { FTabSet->setCurrentIndex(idx); }

void TQuarnTabSet::ChgTab(TQuarnCustomForm *childForm, const QString &, int idx)
{
    if (idx < 0 || idx >= count())
        return;
    QWidget *window = FTabSet->window();
    // The window takes no input while the old form is closed and the new one put in its place.
    window->setEnabled(false);
    if (TQuarnCustomForm *old = TabList.at(idx).form) {
        old->close();
        FFormDisplay->removeWidget(old);
        NestedWait::deleteAfterWaits(old);
    }
    TabList[idx] = { QString::fromLatin1(childForm->metaObject()->className()), childForm };
    FTabSet->setTabText(idx, childForm->windowTitle());
    showByKind(childForm);
    FTabSet->setCurrentIndex(idx);
    window->setEnabled(true);
}

void TQuarnTabSet::tabChanged(int idx)
{
    if (FClosing)
        return;
    try {
        // The first AddTab makes the bar report index 0 while count() is 1 and the display still
        // has 0 pages, so nothing is turned here; showByKind selects the page itself afterwards.
        // An emptied bar reports -1, which is skipped too.
        if (idx >= 0 && FFormDisplay->count() >= count())
            FFormDisplay->setCurrentIndex(idx);
    } catch (...) {
    }
}

void TQuarnTabSet::tabMoved(int from, int to)
{
    if (from < 0 || to < 0 || from >= count() || to >= count())
        return;
    TQuarnCustomForm *form = TabList.at(from).form;
    // With pages A, B, C and a move from 0 to 2, taking A out leaves B, C, and inserting at
    // qMin(2, 2) gives B, C, A, the same order that TabList.move makes below.
    if (form && FFormDisplay->indexOf(form) >= 0) {
        FFormDisplay->removeWidget(form);
        FFormDisplay->insertWidget(qMin(to, FFormDisplay->count()), form);
    }
    TabList.move(from, to);
    // Taking a page out can make the display select another one, so the active tab's page is
    // selected again.
    if (FFormDisplay->count() >= count() && FTabSet->currentIndex() >= 0)
        FFormDisplay->setCurrentIndex(FTabSet->currentIndex());
}

void TQuarnTabSet::removeForm(int idx)
{
    TQuarnCustomForm *form = TabList.at(idx).form;
    TabList.removeAt(idx);
    FTabSet->removeTab(idx);
    if (form) {
        form->close();
        FFormDisplay->removeWidget(form);
        // A form whose code may be waiting further up the stack goes once every wait is over.
        if (NestedWait::depth() > 0) {
            form->hide();
            NestedWait::deleteAfterWaits(form);
        } else {
            delete form;
        }
    }
}

bool TQuarnTabSet::TabClose(int idx)
{
    if (idx < 0 || idx > 100 || idx >= count())
        return false;
    FCanClose = false;
    try {
        TQuarnCustomForm *form = TabList.at(idx).form;
        if (form && form->FWaiting) {
            ShowWarnMsg(QStringLiteral("処理中のため閉じることはできません。"));
            return false;
        }
        if (!ForceClose && form && form->FEdited) {
            TQuarnMessageDlg *dlg = CreateMessageDlg(FTabSet->window(),
                QStringLiteral("現在の操作内容を破棄してよろしいですか？"), cmtConfirmation, cmbNo, { cmbYes, cmbNo });
            dlg->exec();
            const bool yes = dlg->QuarnModalResult() == cmrYes;
            delete dlg;
            if (!yes)
                return false;
            // The question waited for the user: the form may have become busy or gone meanwhile.
            idx = GetTabIndex(form);
            // A form destroyed meanwhile is no longer found, as its entry holds null, so idx has
            // to be tested before form is dereferenced.
            if (idx < 0 || form->FWaiting)
                return false;
        }
        ForceClose = false;
        FCanClose = true;
        removeForm(idx);
        if (count() == 0)
            emit lastTabClosed();
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
    }
    return FCanClose;
}
