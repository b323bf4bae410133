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

Outcome kymora_in_child(const std::vector<std::string>& words, const std::function<void()>& prepare)
{
    std::string out_path = ::testing::TempDir() + "kymora_child_out_XXXXXX";
    std::string err_path = ::testing::TempDir() + "kymora_child_err_XXXXXX";
    const int out = mkstemp(out_path.data());
    const int err = mkstemp(err_path.data());
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        prepare();
        const int status = run_command_line(words);
        std::fflush(stderr);
        _exit(status);
    }
    close(out);
    close(err);
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, take_file(out_path), take_file(err_path)};
}

}  // namespace app::testing
