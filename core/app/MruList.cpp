/*
 * Connects a stored list of recent entries with a button's drop-down, and filters typed characters
 * of an edit. The list object holds just its registry key: items() and add() go to the registry
 * each time, so lists made with the same section share their entries. The drop-down is filled anew
 * whenever it opens and therefore shows what add() stored in the meantime.
 */
#include "MruList.h"

#include "RegistryStore.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

TMruList::TMruList(const QString &section, QObject *parent)
    : QObject(parent)
    , m_key(keyOf(section))
{
}

QString TMruList::keyOf(const QString &section)
{
    return QStringLiteral("Software\\KORVEL CORP\\QuarnW\\MRUList\\") + section;
}

QStringList TMruList::items() const { return RegistryStore::currentUser().readMruList(m_key); }

void TMruList::add(const QString &entry)
{
    RegistryStore store = RegistryStore::currentUser();
    store.addMruEntry(m_key, entry, RegistryStore::DefaultMruEntries);
}

void TMruList::attach(QToolButton *button, QLineEdit *edit, std::function<void()> chosen)
{
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu belongs to the button, but the handler also uses this list, so the list must live
    // as long as the button's menu can open.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu, edit, chosen] {
        menu->clear();
        // The edit is the context of the action: if it is destroyed, the choice no longer runs.
        // Clearing the menu first keeps old entries from piling up.
        for (const QString &entry : items())
            menu->addAction(entry, edit, [edit, entry, chosen] {
                edit->setText(entry);
                if (chosen)
                    chosen();
            });
    });
}

namespace {

class KeyFilter : public QObject
{
public:
    KeyFilter(QObject *parent, QChar (*filter)(QChar))
        : QObject(parent)
        , m_filter(filter)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Just a key press that yields one printable character is put to the filter; returning
            // true swallows it. Backspace and similar keys yield control characters or no text and
            // go through to the edit.
            if (text.size() == 1 && text.at(0).isPrint() && m_filter(text.at(0)).isNull())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QChar (*m_filter)(QChar);
};

} // namespace

void InstallKeyFilter(QLineEdit *edit, QChar (*filter)(QChar))
{
    // The edit owns its filter, which is destroyed with it.
    edit->installEventFilter(new KeyFilter(edit, filter));
}
