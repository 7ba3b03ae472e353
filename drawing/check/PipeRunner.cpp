/*
 * Starts a child on a pipe, then loops between reaping it, checking the deadline and emptying the
 * pipe, so a child that writes more than the pipe can hold is not blocked. The child's process
 * group is kept in g_runningGroup during the wait, where killRunningScriptGroup finds it from a
 * signal handler. There is one such slot, so one run at a time is tracked.
 */
#include "PipeRunner.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::atomic<pid_t> g_runningGroup { 0 };

void drain(int fd, std::string &out)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return; // EOF, or nothing more for now (non-blocking)
    }
}

} // namespace

void killRunningScriptGroup()
{
    const pid_t group = g_runningGroup.load();
    // kill with 0 would signal the caller's own group, so the idle value 0 must not get through.
    if (group > 0)
        ::kill(-group, SIGKILL);
}

PipeRun runWithPipe(const std::string &program, const std::vector<std::string> &arguments, int timeoutSec)
{
    PipeRun result;
    if (timeoutSec <= 0)
        timeoutSec = 60;
    int fds[2];
    // Close-on-exec keeps the original descriptors out of the child; the copies made on 1 and 2
    // survive the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.startError = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    // The parent's write end is closed here as well: while it stayed open, the pipe could not
    // report its end.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        result.startError = std::strerror(rc);
        return result;
    }
    result.started = true;
    g_runningGroup = pid;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

    // The child's exit wakes the wait at once through a process descriptor where the
    // system has them; elsewhere the wait looks again in short slices.
    const int exitFd = int(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSec);
    int status = 0;
    bool pipeOpen = true;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        // The pipe goes in first while it is open, so p[0] is the pipe whenever pipeOpen is true.
        pollfd p[2];
        nfds_t n = 0;
        if (pipeOpen)
            p[n++] = pollfd { fds[0], POLLIN, 0 };
        if (exitFd >= 0)
            p[n++] = pollfd { exitFd, POLLIN, 0 };
        const int slice = exitFd >= 0 ? 1000 : (pipeOpen ? 50 : 5);
        if (n == 0) {
            ::usleep(useconds_t(slice) * 1000);
            continue;
        }
        if (::poll(p, n, int(left < slice ? left : slice)) > 0 && pipeOpen && p[0].revents) {
            // A hang-up with no new bytes means all data is read; polling on would return at once
            // each time and spin.
            const size_t before = result.output.size();
            drain(fds[0], result.output);
            // Every writer closed the pipe: the script is ending (or runs on silently).
            if (result.output.size() == before && (p[0].revents & POLLHUP))
                pipeOpen = false;
        }
    }
    if (exitFd >= 0)
        ::close(exitFd);
    g_runningGroup = 0;
    // Picks up bytes written between the last read and the exit. Being non-blocking, it does not
    // hang on a descendant that still holds the pipe.
    drain(fds[0], result.output);
    ::close(fds[0]);
    // After a time-out or a death by signal, exitCode stays -1.
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
