#include "app/tests/run_kymora.h"

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace app::testing {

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

}  // namespace app::testing
