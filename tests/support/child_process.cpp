/*
 * Starts a program with posix_spawn, lets it write its output into files in a scratch directory,
 * waits for it, then reads the files back into the result. Because files take the output, the
 * parent needs no reading loop and a talkative child cannot block on a full pipe. ChildEnvironment
 * builds the variables, and Pointers gives the strings the C form the spawn call takes.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "test_support.h"

extern char** environ;

namespace {
// The test's environment with the options' changes.
std::vector<std::string> ChildEnvironment(const TChildOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& u : options.Unset) replaced = replaced || u == name;
        for (const auto& [n, v] : options.Env) replaced = replaced || n == name;
        if (!replaced) env.push_back(entry);
    }
    // Appended after the filtering, so a name in both Unset and Env ends up set.
    for (const auto& [n, v] : options.Env) env.push_back(n + "=" + v);
    return env;
}

// The pointers borrow the strings' storage, so the vector must outlive them unchanged; the closing
// null ends the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}
}  // namespace

TChildRun RunChild(const std::vector<std::string>& argv, const TChildOptions& options) {
    if (argv.empty()) throw std::invalid_argument("RunChild needs a program");
    TTempDir scratch;
    const std::string outPath = scratch / "out", errPath = scratch / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.Cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.Cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added: standard output must already be the file when it is
    // duplicated. Sharing one open file, and so one offset, keeps both streams in the order
    // written.
    if (options.MergeErr) posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = argv, env = ChildEnvironment(options);
    std::vector<char*> argp = Pointers(args), envp = Pointers(env);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    TChildRun run;
    // posix_spawn returns the error number itself, which is why strerror gets spawned and not
    // errno.
    if (spawned != 0) {
        run.Status = 127;
        run.Err = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return run;
    }
    int raw = 0;
    rusage usage{};
    while (wait4(pid, &raw, 0, &usage) < 0)
        if (errno != EINTR) throw std::runtime_error("wait4 failed");
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.PeakKb = usage.ru_maxrss;
    run.Out = ReadFileText(outPath);
    if (!options.MergeErr) run.Err = ReadFileText(errPath);
    return run;
}
