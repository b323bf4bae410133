/*
 * Makes and removes the benchmarks' scratch folders, and runs programs as child processes while
 * measuring them. A run goes through measure_child, which spawns the program, waits for it and
 * reads its resource usage; run_child adds the check that turns a failed status into an exception.
 */
#include "bench/command_runs.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    // mkdtemp overwrites the six X's in place, so path_ is taken from the string after the call.
    std::string name = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(path_, error);
}

ChildRun measure_child(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    // The pointers borrow the strings of `words`; the list must end in a null pointer.
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Started before the spawn, so the wall time includes starting the process.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot run " + words[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto in_seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    // Linux gives ru_maxrss in kilobytes: 2,048 becomes 2,097,152 bytes.
    return {seconds, static_cast<double>(usage.ru_maxrss) * 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            in_seconds(usage.ru_utime) + in_seconds(usage.ru_stime)};
}

ChildRun run_child(const std::vector<std::string>& words)
{
    const ChildRun run = measure_child(words);
    if (run.status != 0) throw std::runtime_error(words[0] + " " + words[1] + " failed");
    return run;
}

}  // namespace bench
