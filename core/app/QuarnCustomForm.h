#pragma once
// The base of every task form shown as a tab of the work window, and the guard that marks such
// a form busy while one of its actions runs.

#include <QWidget>

class TQuarnCustomForm : public QWidget
{
    Q_OBJECT
public:
    explicit TQuarnCustomForm(QWidget *parent = nullptr);

    // Kept by the task forms themselves; the work window does not read it.
    bool FCanClose = false;
    // The form holds unsaved changes: closing its tab or the work window asks first.
    bool FEdited = false;
    // The form is busy: its tab and the work window refuse to close.
    bool FWaiting = false;
};

// Marks a form busy for the life of the guard and then restores the value it found, so a wait
// nested in another wait of the same form leaves the form busy until the outer action ends.
class TQuarnWaitingGuard
{
public:
    explicit TQuarnWaitingGuard(TQuarnCustomForm *form)
        : m_form(form)
        , m_previous(form->FWaiting)
    {
        m_form->FWaiting = true;
    }
    ~TQuarnWaitingGuard() { m_form->FWaiting = m_previous; }
    TQuarnWaitingGuard(const TQuarnWaitingGuard &) = delete;
    TQuarnWaitingGuard &operator=(const TQuarnWaitingGuard &) = delete;

private:
    TQuarnCustomForm *m_form;
    bool m_previous;
};
