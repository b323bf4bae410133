/*
 * Runs a command line and hands back its exit status with what it wrote to each output stream. One
 * route calls it inside the test process under gtest's capture; the other two fork, and the child
 * either makes the same call or replaces itself with the built program. Both forking routes share
 * one helper, which points the child's streams at temporary files, waits for it to end and only
 * then reads and deletes them.
 */
#include "app/tests/run_kymora.h"

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace app::testing {

namespace {

std::string take_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

}  // namespace

Outcome kymora(const std::vector<std::string>& words)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = run_command_line(words);
    std::fflush(stdout);
    std::fflush(stderr);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, out, ::testing::internal::GetCapturedStderr()};
}

namespace {

// `run` in a child process after `prepare`, its output taken.
Outcome in_child(const std::function<int()>& run, const std::function<void()>& prepare)
{
    std::string out_path = ::testing::TempDir() + "kymora_child_out_XXXXXX";
    std::string err_path = ::testing::TempDir() + "kymora_child_err_XXXXXX";
    const int out = mkstemp(out_path.data());
    const int err = mkstemp(err_path.data());
    // Text still pending in the stdio buffers would be copied into the child by the fork and could
    // come out again in its files.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        // A pending alarm survives execv, so the limit also holds for the built program; SIGALRM
        // is 14, so a run cut off here reports 142.
        alarm(60);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        prepare();
        const int status = run();
        std::fflush(stderr);
        // Leaves without the exit handlers and static destructors that the child inherited from
        // the test process.
        _exit(status);
    }
    close(out);
    close(err);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit with 2 stays 2, while death by SIGKILL (9) gives 137.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, take_file(out_path), take_file(err_path)};
}

}  // namespace

Outcome kymora_in_child(const std::vector<std::string>& words, const std::function<void()>& prepare)
{
    return in_child([&] { return run_command_line(words); }, prepare);
}

Outcome kymora_program(const std::vector<std::string>& words, const std::function<void()>& prepare)
{
    std::vector<std::string> line = {KYMORA_PROGRAM};
    line.insert(line.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `line`, which must stay alive and unchanged until
    // execv has run.
    for (std::string& word : line) argv.push_back(word.data());
    argv.push_back(nullptr);
    return in_child(
        [&] {
            // Returns only on failure; the reason then lands in the child's captured stderr, and
            // the status is 127, as a shell gives for a command it can't find.
            execv(argv[0], argv.data());
            std::perror(KYMORA_PROGRAM);
            return 127;
        },
        prepare);
}

}  // namespace app::testing
