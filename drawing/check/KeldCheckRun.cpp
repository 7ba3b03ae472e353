/*
 * Runs a PHP check script over one job file and turns what it printed into a code. keldCheckMain
 * sets up the stop handlers, the program folder and the line writer; runKeldCheck picks the mode
 * and job path; runCheckJob reads the job; runDrawingScript runs the interpreter and searches its
 * output for error tokens. Failures found on the way travel up as KeldFailure, and keldCheckMain
 * turns them into a printed line and an exit status.
 */
#include "KeldCheckRun.h"

#include "JobValues.h"
#include "KeldCodes.h"
#include "PipeRunner.h"
#include "TextCodec.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace KeldErrors;

namespace {

const std::string kSeparator(58, '=');

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string withSlash(const std::string &dir) { return !dir.empty() && dir.back() == '/' ? dir : dir + '/'; }

extern "C" void keldStopOnSignal(int)
{
    // Told to stop (the caller's time-out): take the running script down with us.
    killRunningScriptGroup();
    // _exit may be called from a signal handler, unlike exit, which would run destructors and
    // flush streams in the middle of whatever was interrupted.
    _exit(exitStatusFor(TimeOut));
}

} // namespace

std::string firstLineOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    // getline has already taken the "\n"; this removes the "\r" that a CR LF file leaves behind.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

ScriptOutcome runDrawingScript(const std::string &programDir, const std::string &script,
    const std::vector<std::string> &scriptArgs, int timeoutSec,
    const std::function<void(const std::string &)> &writeLine)
{
    const auto out = [&writeLine](const std::string &utf8) { writeLine(utf8ToCp932(utf8)); };
    const std::string scriptPath = programDir + script;
    std::vector<std::string> args { "-d", "max_execution_time=120", "-q", scriptPath };
    args.insert(args.end(), scriptArgs.begin(), scriptArgs.end());
    // Written before the script is looked for, so the line appears even when the run then fails
    // with a missing script.
    out("TIMEOUT=" + std::to_string(timeoutSec));
    std::error_code ec;
    if (!fs::is_regular_file(scriptPath, ec))
        throw KeldFailure(ScriptReadFailed);
    const std::string beside = programDir + "php";
    // Without an executable beside the program, the bare name "php" is passed on instead of a
    // path.
    const std::string php = ::access(beside.c_str(), X_OK) == 0 ? beside : "php";
    const PipeRun r = runWithPipe(php, args, timeoutSec);
    if (!r.started)
        throw KeldFailure(Exception,
            std::string(consoleTextUtf8(Exception)) + "：PHPを起動できません（" + php + "：" + r.startError + "）");
    if (r.timedOut)
        out("timeout");
    std::string commandLine = php;
    for (const std::string &a : args)
        commandLine += ' ' + a;
    out(commandLine);
    const std::string message = r.message();
    writeLine("errmsg=@@" + message + "@@"); // the script's own bytes
    // Thrown only after the command line and the partial output are written, so a timed-out run
    // still shows them.
    if (r.timedOut)
        throw KeldFailure(TimeOut);
    ScriptOutcome outcome;
    // Both numbers stay -1 when no known token is found. A job the script cannot read leaves this
    // call as a KeldFailure.
    mapScriptTokens(message, outcome.errorNumber, outcome.interference);
    // A script that died without naming an error did not do its work.
    if (outcome.errorNumber == -1 && outcome.interference == -1 && r.exitCode != 0)
        throw KeldFailure(ScriptReadFailed);
    return outcome;
}

int runCheckJob(CheckMode mode, const std::string &jobPath, const CheckEnvironment &env)
{
    const JobValues job = readJobValues(jobPath);
    // The first parent_path only drops the trailing slash, the second goes up a folder:
    // "/opt/app/bin/" gives "/opt/app/", so the default result folder is "/opt/app/tmp/".
    const std::string root = fs::path(env.programDir).parent_path().parent_path().string() + '/';
    std::error_code ec;
    const std::string tempPath = job.text("TEMP_PATH");
    const std::string resultDir
        = !tempPath.empty() && fs::is_directory(tempPath, ec) ? withSlash(tempPath) : root + "tmp/";
    fs::create_directories(resultDir, ec);
    // Clears the file left by an earlier run before the script starts. Errors here and in creating
    // the folder go into ec and do not stop the job.
    fs::remove(resultDir + "pdf_name.ini", ec);

    const std::string script = mode == CheckMode::Check ? "pdf_check.php" : "pdf_check_nsrabikae.php";
    const ScriptOutcome r
        = runDrawingScript(env.programDir, script, { "FLAG=" + jobPath, "BARCODE=-" }, job.timeoutSec, env.writeLine);
    // With KIKAKUFLG set to OFF, code 22 is still thrown but its text is empty.
    if (r.errorNumber != -1)
        throw KeldFailure(r.errorNumber, consoleTextUtf8(r.errorNumber, job.text("KIKAKUFLG") == "OFF"));
    if (r.interference == Interference)
        throw KeldFailure(Interference);
    env.writeLine("check finish");
    return Ok;
}

int runKeldCheck(const std::vector<std::string> &args, const CheckEnvironment &env)
{
    env.writeLine(kSeparator);
    bool check = false, reorder = false;
    std::string jobPath;
    for (const std::string &a : args) {
        const std::string l = lower(a);
        if (l == "/c")
            check = true;
        else if (l == "/n")
            reorder = true;
        else
            jobPath += (jobPath.empty() ? "" : " ") + a;
    }
    if (!check && !reorder)
        return Ok; // nothing to do without a check switch
    // "/c" wins when both switches are given. An empty path goes through as well and fails in
    // readJobValues with code 8.
    return runCheckJob(check ? CheckMode::Check : CheckMode::Reorder, jobPath, env);
}

void installStopHandlers()
{
    std::signal(SIGTERM, keldStopOnSignal);
    std::signal(SIGHUP, keldStopOnSignal);
}

int keldCheckMain(int argc, char **argv)
{
    // Must come before the script is started, or a stop signal would end this program and leave
    // the script running.
    installStopHandlers();
    CheckEnvironment env;
    std::error_code ec;
    // The link names the running executable itself, so the folder does not depend on the working
    // directory or on argv[0].
    env.programDir = fs::read_symlink("/proc/self/exe", ec).parent_path().string() + '/';
    env.writeLine = [](const std::string &line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line because the stop handler leaves through _exit, which would lose
        // buffered output.
        std::fflush(stdout);
    };
    // argv may be empty when argc is 0, so the program name is skipped only if there is one.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int code = Ok;
    try {
        code = runKeldCheck(args, env);
    } catch (const KeldFailure &e) {
        code = e.code();
        env.writeLine(utf8ToCp932(std::to_string(code) + ":" + e.what()));
    } catch (...) {
        code = Undefined;
        env.writeLine(utf8ToCp932(std::string("999:") + consoleTextUtf8(Undefined)));
    }
    return exitStatusFor(code);
}
