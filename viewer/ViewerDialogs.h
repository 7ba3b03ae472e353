#pragma once
// Every modal question, message, file dialog and form the viewer shows goes through here,
// so that tests can answer in advance (no window is then shown) and read back what was said.

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ViewerDialogs {

enum class Kind
{
    Information,
    Warning,
    Error,
    Confirmation
};

QMessageBox::StandardButton ask(QWidget *parent, Kind kind, const QString &text, QMessageBox::StandardButtons buttons);
void showError(QWidget *parent, const QString &text);
QString openFileName(QWidget *parent, const QString &folder, const QStringList &filters);
QString saveFileName(QWidget *parent, const QString &folder, const QStringList &filters);
// A one-line input; nullopt when cancelled.
std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt, const QString &value);
// Runs a form modally and gives its result.
int exec(QDialog *dialog);

// Test seams: with test mode on, answers come from the queues below (an empty queue
// answers Cancel, an empty name or a cancelled input) and messages are recorded.
struct Message
{
    Kind kind;
    QString text;
};
void setTestMode(bool on);
void pushAnswer(QMessageBox::StandardButton answer);
void pushFileName(const QString &name);
void pushInput(const std::optional<QString> &value);
// Receives each form instead of running it modally; returns the form's result.
void setFormHandler(std::function<int(QDialog *)> handler);
QList<Message> takeMessages();

} // namespace ViewerDialogs
