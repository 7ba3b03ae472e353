#pragma once
// Runs one script command with its standard output and standard error on one pipe,
// drained while the script runs, with a time-out. The child gets a process group of its
// own, so a time-out ends it together with anything it started.

#include <string>
#include <vector>

struct PipeRun
{
    bool started = false;
    std::string startError; // why the program could not be started
    bool timedOut = false;
    int exitCode = -1; // the script's exit status when it ended by itself
    std::string output; // everything the script wrote, in order (code page 932)
    // The whole output when it holds an "ERR_" token, else empty: searching the whole
    // output finds a token wherever the pipe's reads split it.
    std::string message() const { return output.find("ERR_") == std::string::npos ? std::string() : output; }
};

// program is looked up on PATH when it holds no "/". A time-out of 0 (or less) means 60 s.
PipeRun runWithPipe(const std::string &program, const std::vector<std::string> &arguments, int timeoutSec);

// Ends the script that is running now with its process group; safe inside a signal
// handler (used when the console program itself is told to stop).
void killRunningScriptGroup();
