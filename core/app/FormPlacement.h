#pragma once
// A window's place in its section of an INI file: "TOP", "Left", "Width", "Height" and
// "MaxMized".

#include <QString>

class MemIniFile;
class QWidget;

struct TFormPlacement
{
    int top = 0;
    int left = 0;
    int width = 800;
    int height = 600;
    bool maximized = false;
};

// Reads the section with the given defaults; clampNegative makes negative positions 0.
TFormPlacement ReadFormPlacement(
    const MemIniFile &ini, const QString &section, const TFormPlacement &defaults, bool clampNegative);
// Places the window (maximised when the placement says so).
void ApplyFormPlacement(QWidget *window, const TFormPlacement &placement);
// Moves the window, shrunk where it must be, into the available area of the screen nearest to
// it, so that a stored place from another screen set-up cannot leave it partly off-screen.
void KeepOnScreen(QWidget *window);
// A maximised window writes only "MaxMized" = true (its last normal size is not stored);
// otherwise position, size and "MaxMized" = false.
void WriteFormPlacement(MemIniFile &ini, const QString &section, const QWidget *window);
