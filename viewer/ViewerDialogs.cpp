/*
 * Shows the modal windows of the viewer, or, in test mode, answers for them from queues without
 * opening anything. Each function looks at the one shared state first and reaches the Qt dialog
 * only when test mode is off. A test switches the mode on, queues its answers in the order the
 * questions will come, runs the action and then takes the recorded messages.
 */
#include "ViewerDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

#include <deque>

namespace ViewerDialogs {

namespace {

struct TestState
{
    bool on = false;
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> fileNames;
    // The flag keeps a cancelled input apart from an empty text that was accepted.
    std::deque<std::pair<bool, QString>> inputs; // (given, text)
    std::function<int(QDialog *)> formHandler;
    QList<Message> messages;
};

// Created on first use and shared by all functions here without a lock.
TestState &state()
{
    static TestState s;
    return s;
}

// An empty name stands for a cancelled dialog, as it does with QFileDialog, so callers need no
// separate case for tests.
QString takeFileName()
{
    auto &s = state();
    if (s.fileNames.empty())
        return {};
    QString n = s.fileNames.front();
    s.fileNames.pop_front();
    return n;
}

} // namespace

QMessageBox::StandardButton ask(QWidget *parent, Kind kind, const QString &text, QMessageBox::StandardButtons buttons)
{
    auto &s = state();
    if (s.on) {
        s.messages.append({ kind, text });
        // With no answer queued, the first of Cancel and No that the question offers is taken, and
        // Ok when it offers neither. A queued answer is returned as it stands, without a check
        // against the offered buttons.
        if (s.answers.empty())
            return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                : buttons.testFlag(QMessageBox::No)      ? QMessageBox::No
                                                         : QMessageBox::Ok;
        const auto a = s.answers.front();
        s.answers.pop_front();
        return a;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    // The texts break lines with CR (alone or before LF); the label breaks at LF.
    QString shown = text;
    // The pairs must go first: replacing single CRs first would turn each CR LF into two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, QApplication::applicationName(), shown, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void showError(QWidget *parent, const QString &text) { ask(parent, Kind::Error, text, QMessageBox::Ok); }

QString openFileName(QWidget *parent, const QString &folder, const QStringList &filters)
{
    if (state().on)
        return takeFileName();
    return QFileDialog::getOpenFileName(parent, {}, folder, filters.join(QStringLiteral(";;")));
}

QString saveFileName(QWidget *parent, const QString &folder, const QStringList &filters)
{
    if (state().on)
        return takeFileName();
    // The viewer asks about an existing file itself, with its own words.
    return QFileDialog::getSaveFileName(
        parent, {}, folder, filters.join(QStringLiteral(";;")), nullptr, QFileDialog::DontConfirmOverwrite);
}

std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt, const QString &value)
{
    auto &s = state();
    if (s.on) {
        if (s.inputs.empty())
            return std::nullopt;
        // The pair is copied, not referenced, because pop_front() destroys the element.
        const auto [given, text] = s.inputs.front();
        s.inputs.pop_front();
        if (!given)
            return std::nullopt;
        return text;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, value, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

int exec(QDialog *dialog)
{
    auto &s = state();
    // Without a handler a form counts as rejected, so the caller sees the same result as after a
    // cancel.
    if (s.on)
        return s.formHandler ? s.formHandler(dialog) : int(QDialog::Rejected);
    return dialog->exec();
}

void setTestMode(bool on)
{
    // Switching the mode either way discards queued answers, recorded messages and the form
    // handler, so a test must call this before it queues anything.
    state() = TestState {};
    state().on = on;
}

void pushAnswer(QMessageBox::StandardButton answer) { state().answers.push_back(answer); }

void pushFileName(const QString &name) { state().fileNames.push_back(name); }

void pushInput(const std::optional<QString> &value)
{
    state().inputs.emplace_back(value.has_value(), value.value_or(QString()));
}

void setFormHandler(std::function<int(QDialog *)> handler) { state().formHandler = std::move(handler); }

QList<Message> takeMessages()
{
    // Messages are handed over once: the next call returns only those recorded since.
    QList<Message> m = state().messages;
    state().messages.clear();
    return m;
}

} // namespace ViewerDialogs
