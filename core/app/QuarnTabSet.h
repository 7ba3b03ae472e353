#pragma once
// Binds each tab of the work window's tab bar to the task form shown for it in the window's
// form display. Tab i, entry i of TabList and, for forms shown in the display, display index i
// name the same form; moving a tab keeps them in step.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QStackedWidget;
class QTabBar;
class TQuarnCustomForm;

class TQuarnTabSet : public QObject
{
    Q_OBJECT
public:
    TQuarnTabSet(QTabBar *tabSet, QStackedWidget *frmDisplay, QObject *parent = nullptr);
    // Closes every remaining form from the last tab to the first.
    ~TQuarnTabSet() override;

    struct Entry
    {
        QString className;
        QPointer<TQuarnCustomForm> form;
    };

    // How a form is shown, by the class name of the task form.
    static int FormKind(const QString &className);
    // Whether a kind is added to the form display.
    static bool IsDisplayed(int kind);

    // Adds a tab captioned with the form's caption, makes it active and shows the form by its kind.
    bool AddTab(TQuarnCustomForm *childForm, const QString &sUrl = {});
    int GetTabIndex(const TQuarnCustomForm *childForm) const;
    // Replaces the form of tab idx with a new one (the old form is closed).
    void ChgTab(TQuarnCustomForm *childForm, const QString &sUrl, int idx);
    void SetActiveTab(int idx);
    // The close request for tab idx, as the tab's close button makes it. True when it closed.
    bool TabClose(int idx);

    int count() const { return int(TabList.size()); }
    TQuarnCustomForm *formAt(int idx) const;
    const QList<Entry> &entries() const { return TabList; }

    bool FCanClose = false;
    // The work window is closing: tab changes are not followed.
    bool FClosing = false;
    // The next close skips the unsaved-changes question (cleared after every close).
    bool ForceClose = false;

signals:
    // The last tab was closed.
    void lastTabClosed();
    // A tab was clicked (the work window takes its caption).
    void tabClicked(int idx);

private:
    void tabChanged(int idx);
    void tabMoved(int from, int to);
    void showByKind(TQuarnCustomForm *form);
    void removeForm(int idx);

    QStackedWidget *FFormDisplay;
    QTabBar *FTabSet;
    QList<Entry> TabList;
};
