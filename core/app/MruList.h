#pragma once
// A most-recently-used list of the program (eight entries kept in the registry below
// "Software\KORVEL CORP\QuarnW\MRUList", one key per list) shown as the drop-down of a button:
// choosing an entry puts it into an edit and, when given, runs an action.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QToolButton;

class TMruList : public QObject
{
    Q_OBJECT
public:
    TMruList(const QString &section, QObject *parent = nullptr);

    QStringList items() const;
    void add(const QString &entry);
    // The button's drop-down shows the entries; a choice goes into edit, then chosen runs.
    void attach(QToolButton *button, QLineEdit *edit, std::function<void()> chosen = {});

    static QString keyOf(const QString &section);

private:
    QString m_key;
};

// Drops every typed character that filter refuses (it returns 0 for those).
void InstallKeyFilter(QLineEdit *edit, QChar (*filter)(QChar));
