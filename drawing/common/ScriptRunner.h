#pragma once
// Runs one script command with its standard output and standard error on one pipe,
// drained while the script runs, with a time-out. The child gets a process group of its
// own so that a time-out ends it together with anything it started.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ScriptRun
{
    bool started = false;
    QString startError;   // why the program could not be started
    bool timedOut = false;
    int exitCode = -1;    // the script's exit status when it ended by itself
    QByteArray output;    // everything the script wrote, in order
    // The whole output (code page 932) when it holds an "ERR_" token, else empty.
    QString message() const;
};

class ScriptRunner
{
public:
    // A time-out of 0 (or less) means 60 s.
    static ScriptRun run(const QString &program, const QStringList &arguments, int timeoutSec);

    // Ends the script that is running now with its process group; safe inside a signal
    // handler (used when the console program itself is told to stop).
    static void killRunningGroup();
};
