#pragma once
// Controls made with their control name (objectName), by which the settings and the tests
// find them.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

inline QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

inline QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(caption);
    return b;
}

inline QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QLabel(caption, parent), name);
}

// An edit taking at most maxLength characters (no limit when 0).
inline QLineEdit *MakeEdit(QWidget *parent, const QString &name, int maxLength = 0)
{
    auto *e = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}
