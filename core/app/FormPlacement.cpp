/*
 * Moves a window's geometry between an INI section and a widget. ReadFormPlacement and
 * ApplyFormPlacement restore it, WriteFormPlacement stores it, and KeepOnScreen corrects a window
 * that is already placed, so it belongs after ApplyFormPlacement. Position means the outer frame's
 * corner and size the inner area without the frame, both when storing and when restoring.
 */
#include "FormPlacement.h"

#include "MemIniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TFormPlacement ReadFormPlacement(
    const MemIniFile &ini, const QString &section, const TFormPlacement &defaults, bool clampNegative)
{
    TFormPlacement p;
    p.top = ini.readInteger(section, QStringLiteral("TOP"), defaults.top);
    p.left = ini.readInteger(section, QStringLiteral("Left"), defaults.left);
    p.width = ini.readInteger(section, QStringLiteral("Width"), defaults.width);
    p.height = ini.readInteger(section, QStringLiteral("Height"), defaults.height);
    p.maximized = ini.readBool(section, QStringLiteral("MaxMized"), defaults.maximized);
    // The size is left as stored; a position such as -8 becomes 0.
    if (clampNegative) {
        p.top = qMax(0, p.top);
        p.left = qMax(0, p.left);
    }
    return p;
}

void ApplyFormPlacement(QWidget *window, const TFormPlacement &p)
{
    window->move(p.left, p.top);
    window->resize(p.width, p.height);
    // Position and size are set first, so the window has a normal geometry to return to when it is
    // no longer maximised. The flag is added to the other window states, not put in their place.
    if (p.maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void KeepOnScreen(QWidget *window)
{
    if (window->isMaximized())
        return;
    const QRect frame = window->frameGeometry();
    // The screen under the frame's centre counts. When the centre lies on no screen, the window's
    // own screen is taken, then the primary one.
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (area.contains(frame))
        return;
    // The frame's extra size (title bar, borders) stays with the window.
    const QSize extra = frame.size() - window->size();
    // The frame must fit as well, so its extra size is taken off the available area before the
    // window is limited to it.
    const QSize size = window->size().boundedTo(area.size() - extra);
    window->resize(size);
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919 a frame 940
    // wide may start at 980 at most. The size was limited above, so the upper bound does not fall
    // below the lower one.
    const int left = qBound(area.left(), frame.left(), area.right() + 1 - (size.width() + extra.width()));
    const int top = qBound(area.top(), frame.top(), area.bottom() + 1 - (size.height() + extra.height()));
    window->move(left, top);
}

void WriteFormPlacement(MemIniFile &ini, const QString &section, const QWidget *window)
{
    if (window->isMaximized()) {
        ini.writeBool(section, QStringLiteral("MaxMized"), true);
        return;
    }
    // pos() is the frame's corner, as move() expects it; geometry() would shift the window by the
    // title bar with every store and restore.
    const QPoint pos = window->pos();
    ini.writeInteger(section, QStringLiteral("TOP"), pos.y());
    ini.writeInteger(section, QStringLiteral("Left"), pos.x());
    ini.writeInteger(section, QStringLiteral("Width"), window->width());
    ini.writeInteger(section, QStringLiteral("Height"), window->height());
    ini.writeBool(section, QStringLiteral("MaxMized"), false);
}
