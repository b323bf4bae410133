#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace app {

// Every file a command writes goes through here. Each is written beside its target and moved
// over it only when every file of the set is complete, so that a run that fails (a refused
// calculation, a full disk) leaves what was there before and no partial file. Only a regular
// file is ever replaced, keeping its permissions: a target that is a symbolic link, FIFO,
// device or folder is refused before anything is written.
class OutputFiles {
public:
    OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes the files of a set that was not committed.
    ~OutputFiles();

    // Refuses (UsageError) any target that is this file, the command's input.
    void protect(const std::filesystem::path& input);
    // Writes the target's content with `write`. UsageError for a target the set writes already;
    // std::runtime_error when the file cannot be made or written, with the reason the system
    // gave (rather than the writer's complaint that its stream failed).
    void write(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write);
    // The same for a writer that places its bytes itself (a compound file): it is given the
    // new file's descriptor, open for reading and writing, and throws std::runtime_error with
    // its reason when it fails.
    void write_in_place(const std::filesystem::path& target, const std::function<void(int descriptor)>& write);
    // Completes every file and moves each over its target; std::runtime_error when one could
    // not be written, leaving every target as it was.
    void commit();

private:
    struct Output;
    Output& open(const std::filesystem::path& target);

    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::filesystem::path> inputs_;
};

// One file written as OutputFiles writes it.
void write_output_file(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write);

// Makes a folder and its parents when missing; std::runtime_error when it cannot.
void make_folder(const std::filesystem::path& folder);

}  // namespace app
