#pragma once

// What the benchmarks of whole commands share: a folder of their own for the files they make,
// and kymora run in a child process, measured.

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A folder of its own under /tmp, named from `prefix`, removed with what it holds when it goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct ChildRun {
    double seconds;
    double peak_bytes;
    int status;          // the exit status; -1 when a signal ended it
    double cpu_seconds;  // user and system time: what a loaded machine does not stretch
};

// Runs the program (words[0]) with its arguments, its output discarded, and measures it: its
// wall time, its peak resident memory, its exit status and its processor time.
// std::runtime_error when it cannot start.
ChildRun measure_child(const std::vector<std::string>& words);

// The same; std::runtime_error also when it does not exit with status 0.
ChildRun run_child(const std::vector<std::string>& words);

}  // namespace bench
