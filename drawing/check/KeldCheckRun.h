#pragma once
// The check modes ("/c" rule check, "/n" reorder check) of the console
// programs, in plain C++: KeldCheck runs on this alone (no Qt to load before the script
// starts), and KeldPrint's check modes run through the same code.

#include <functional>
#include <string>
#include <vector>

enum class CheckMode
{
    Check,
    Reorder
};

struct CheckEnvironment
{
    std::string programDir; // the folder of the program, with a trailing "/"
    // One standard-output line, in code page 932.
    std::function<void(const std::string &)> writeLine;
};

// What a drawing or check script reported.
struct ScriptOutcome
{
    int errorNumber = -1; // the code of its error token, -1 for none
    int interference = -1; // 5 when it reported an interference
};

// Runs a drawing or check script the way both programs do: the "TIMEOUT=" line, the run
// through the PHP interpreter beside the program (else the system's "php") with the
// script's output on a pipe, the command line and the "errmsg=@@...@@" line. A script
// that is missing (20), cannot be started (997), is stopped at the time-out (998), names
// a job it cannot read (10) or ends in failure without naming an error (20) throws
// KeldFailure. scriptArgs follow the script's path.
ScriptOutcome runDrawingScript(const std::string &programDir, const std::string &script,
    const std::vector<std::string> &scriptArgs, int timeoutSec,
    const std::function<void(const std::string &)> &writeLine);

// Reads the job, runs pdf_check.php or pdf_check_nsrabikae.php and decides. Returns the
// code (0 when the code is within the catalogue); throws KeldFailure for a failure.
int runCheckJob(CheckMode mode, const std::string &jobPath, const CheckEnvironment &env);

// KeldCheck's whole run on its arguments (after the program name): the separator line,
// the mode, the job, the end line. Returns the code.
int runKeldCheck(const std::vector<std::string> &args, const CheckEnvironment &env);

// SIGTERM and SIGHUP (the caller's time-out) end the running script's group and then the
// program with the time-out code.
void installStopHandlers();

// KeldCheck's main: the program folder, the output in code page 932, the exit status.
int keldCheckMain(int argc, char **argv);

// The first line of a UTF-8 text file without its line end ("" when there is none).
std::string firstLineOf(const std::string &path);
