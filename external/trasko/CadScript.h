#pragma once
// Our CAD converter's reading of a CAD script: TAB-separated commands, one per line
// (CR LF); a line may hold several commands separated by a lone CR. The text is code
// page 932. Coordinates are millimetres from the bottom-left corner of the sheet.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct CadCommand
{
    QString name;
    QStringList fields;
    int line = 0; // 1-based line of the script, for messages
};

// Splits the script into commands; empty lines are skipped.
std::vector<CadCommand> parseCadScript(const QByteArray &bytes);

// Renders the commands: the sheet, texts, lines, circles and bitmaps, and saves the PDF
// named by SAVE_PDF_FILE (through a temporary file, so the PDF appears complete or not
// at all). Returns false with the reason in error.
bool renderCadScript(const std::vector<CadCommand> &commands, QString *error);
