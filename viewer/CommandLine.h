#pragma once
// Gravelle's command line: a file to show (optionally turned with "/YOKO"), "/DISP" and
// "/LIST" lists shown one at a time, "/ALL" files printed in turn, "/P" a batch print INI.

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Mode
    {
        Empty,
        File,
        Display,
        ListFile,
        PrintAll,
        BatchPrint
    };

    Mode mode = Mode::Empty;
    QString file; // Mode::File
    bool turn = false; // "/YOKO" after the file
    QStringList files; // Mode::Display and Mode::PrintAll
    QString listFile; // Mode::ListFile
    QString batchIni; // Mode::BatchPrint (at most 255 characters)

    // args without the program name. The first argument is compared upper-cased; a file
    // whose extension is no registered graphic format gives Mode::Empty.
    static CommandLine parse(const QStringList &args);
};
