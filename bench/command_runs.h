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
};

// Runs the program (words[0]) with its arguments, its output discarded, and measures it: its
// wall time and its peak resident memory. std::runtime_error when it cannot start or does not
// exit with status 0.
ChildRun run_child(const std::vector<std::string>& words);

}  // namespace bench
