#pragma once
// One run of KeldPrint or KeldCheck: read the job, run the drawing or check script,
// turn its error token into a code, print the progress lines, and give the exit code.

#include <QString>
#include <QStringList>

#include <functional>

enum class KeldProgram
{
    Print,
    Check
};

struct KeldEnvironment
{
    QString programDir; // the folder of the program, with a trailing "/"
    std::function<void(const QString &)> writeLine; // one standard-output line
    QString printCommand = QStringLiteral("lp"); // prints a PDF file given as argument
};

// args: the command-line arguments after the program name. Returns the error code
// (0 on success); the process exits with KeldErrors::exitStatusFor() of it.
int runKeld(KeldProgram program, const QStringList &args, const KeldEnvironment &env);

// A console program's whole main: runs the job and writes the lines in code page 932.
int keldMain(KeldProgram program, int argc, char **argv);
