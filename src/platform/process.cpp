/*
 * Gives the program its clock, sleep, date texts, exit path and child processes. Hooks kept in
 * globals are asked first, and an empty one lets the system's own service answer, so a scripted
 * run or a test can replace a service without its callers noticing. RunProgram either waits for
 * the program or starts it through a short-lived child. RunGuarded ends in EndProgram after an
 * unhandled error, so exit handlers run then too.
 */
#include "platform/process.h"

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
std::function<uint32_t()> g_clock;
std::function<void(uint32_t)> g_sleep;
}  // namespace

void SetClockHooks(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep) {
    g_clock = std::move(now);
    g_sleep = std::move(sleep);
}

uint32_t Millisecs() {
    if (g_clock) return g_clock();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; compare two times
    // by their difference.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms) {
    if (g_sleep) return g_sleep(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
std::function<std::string()> g_date, g_time;

std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

std::string CurrentDateText() {
    if (g_date) return g_date();
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm = Now();
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900: day 5, month 2 and year 114 give "05 Mar 2014".
    std::snprintf(buf, sizeof buf, "%02d %s %04d", tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900);
    return buf;
}

std::string CurrentTimeText() {
    if (g_time) return g_time();
    std::tm tm = Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void SetDateTimeSourceForTests(std::function<std::string()> date, std::function<std::string()> time) {
    g_date = std::move(date);
    g_time = std::move(time);
}

void AddExitHandler(void (*handler)()) { std::atexit(handler); }

[[noreturn]] void EndProgram(int status) {
    // Flushed here because std::exit runs the exit handlers before it flushes the streams.
    std::fflush(stdout);
    std::exit(status);
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown error\n");
    }
    EndProgram(-1);
}

namespace {
std::function<TOutcome<int>(const std::vector<std::string>&, bool)> g_runner;

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // The regular-file test is needed because X_OK also succeeds for a directory that may be
    // searched.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

void SetProgramRunnerHook(std::function<TOutcome<int>(const std::vector<std::string>&, bool)> run) {
    g_runner = std::move(run);
}

std::string FindProgram(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry count: "/bin:" has size 5, and the pass with start = 5 looks
    // in the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        if (IsExecutableFile(dir + "/" + name)) return dir + "/" + name;
        start = end + 1;
    }
    return "";
}

TOutcome<int> RunProgram(const std::vector<std::string>& argv, bool detach) {
    using TR = TOutcome<int>;
    if (g_runner) return g_runner(argv, detach);
    if (argv.empty()) return TR::Fail("no program to start");
    std::vector<char*> args;
    // The pointers refer to the strings in argv, so argv must stay unchanged until the program is
    // started.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (!detach) {
        pid_t pid = 0;
        // posix_spawn returns the error number itself, so errno is not consulted.
        if (int e = ::posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ); e != 0)
            return TR::Fail("cannot start " + argv[0] + ": " + std::strerror(e));
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return TR::Fail("lost " + argv[0] + ": " + std::strerror(errno));
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        // Death by a signal is reported as a shell does: signal 9 gives 137.
        return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    // Detached: a child of a child of its own session, so that nobody waits
    // for it and it outlives the caller; the first child reports through a
    // pipe whether the program could be started.
    int report[2];
    // O_CLOEXEC keeps the started program from inheriting the ends of the pipe.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return TR::Fail(std::string("cannot start a program: ") + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return TR::Fail(std::string("cannot start a program: ") + std::strerror(errno));
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        pid_t pid = 0;
        int e = ::posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
        // The spawn result is sent as the raw bytes of an int, 0 meaning started. The child then
        // leaves with _exit, which skips the exit handlers and stream buffers copied from the
        // parent.
        if (::write(report[1], &e, sizeof e) < 0) e = -1;
        ::_exit(0);
    }
    ::close(report[1]);
    int e = 0;
    const ssize_t got = ::read(report[0], &e, sizeof e);
    ::close(report[0]);
    int status = 0;
    // Collects the first child, which ends right after its report, so that it does not stay behind
    // as a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that ended without reporting shows as end of pipe, which the parent can see because
    // it closed its own write end before reading.
    if (got != static_cast<ssize_t>(sizeof e)) return TR::Fail("cannot start " + argv[0]);
    if (e != 0) return TR::Fail("cannot start " + argv[0] + ": " + std::strerror(e));
    return 0;
}
