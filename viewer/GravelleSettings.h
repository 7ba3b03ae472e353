#pragma once
// The viewer's settings file Gravelle.ini, section STATUS: the window's place and size,
// whether it was maximised, and the folder of the last opened file.

#include <QString>

struct GravelleSettings
{
    int top = 0;
    int left = 0;
    int width = 700;
    int height = 480;
    bool maximized = false;
    QString iniDir; // FIniDir

    // "KORVEL CORP/Gravelle/Gravelle.ini" in the local application data folder; the folder
    // is made when missing.
    static QString filePath();
    static GravelleSettings load(const QString &path);
    // A maximised window stores only Maximized (the last normal place stays); FIniDir
    // is stored always. Throws EImageError when the file cannot be written.
    void store(const QString &path) const;
};
