#include "app/output_files.h"

#include "app/file_buffer.h"
#include "app/file_kind.h"
#include "app/usage_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

std::string system_error_text(int error)
{
    return std::strerror(error);
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// A new file beside the target, claimed so that nothing else is overwritten on the way.
int claim_partial(const std::filesystem::path& target, std::filesystem::path& partial)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        partial = target;
        partial += attempt == 0 ? ".partial" : ".partial" + std::to_string(attempt);
        const int fd = ::open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            throw std::runtime_error("cannot write " + target.string() + ": " + system_error_text(errno));
    }
    throw std::runtime_error("cannot write " + target.string() + ": its partial files are in the way");
}

}  // namespace

struct OutputFiles::Output {
    Output(std::filesystem::path target_path, std::filesystem::path partial_path, int fd)
        : target(std::move(target_path)), partial(std::move(partial_path)), buffer(fd), stream(&buffer)
    {
    }

    std::filesystem::path target;
    std::filesystem::path partial;
    FileBuffer buffer;
    std::ostream stream;
    // The permissions of the regular file the output replaces, when there is one.
    std::optional<mode_t> replaced_mode;
    bool moved = false;
};

OutputFiles::OutputFiles() = default;

OutputFiles::~OutputFiles()
{
    for (const auto& output : outputs_) {
        if (output->moved)
            continue;
        output->buffer.close();
        ::unlink(output->partial.c_str());
    }
}

void OutputFiles::protect(const std::filesystem::path& input)
{
    inputs_.push_back(input);
}

OutputFiles::Output& OutputFiles::open(const std::filesystem::path& target)
{
    for (const std::filesystem::path& input : inputs_)
        if (same_file(input, target))
            throw UsageError("the output " + target.string() + " is the input " + input.string());
    // A second output onto a file of the set would replace the first without a word.
    const std::filesystem::path place = std::filesystem::absolute(target).lexically_normal();
    for (const auto& output : outputs_)
        if (std::filesystem::absolute(output->target).lexically_normal() == place || same_file(output->target, target))
            throw UsageError("the output " + target.string() + " is also the output " + output->target.string() +
                             ": give each its own file");
    std::optional<mode_t> replaced_mode;
    struct stat status {};
    if (::lstat(target.c_str(), &status) == 0) {
        if (const std::string why = not_regular_file(status); !why.empty())
            throw std::runtime_error("cannot write " + target.string() + ": " + why);
        replaced_mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw std::runtime_error("cannot write " + target.string() + ": " + system_error_text(errno));
    }
    std::filesystem::path partial;
    const int fd = claim_partial(target, partial);
    outputs_.push_back(std::make_unique<Output>(target, std::move(partial), fd));
    outputs_.back()->replaced_mode = replaced_mode;
    return *outputs_.back();
}

void OutputFiles::write(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write)
{
    Output& output = open(target);
    const auto failure = [&] {
        return std::runtime_error("cannot write " + target.string() + ": " + system_error_text(output.buffer.error()));
    };
    try {
        write(output.stream);
    } catch (...) {
        if (output.buffer.error() != 0)
            throw failure();
        throw;
    }
    if (output.buffer.error() != 0)
        throw failure();
}

void OutputFiles::write_in_place(const std::filesystem::path& target, const std::function<void(int descriptor)>& write)
{
    write(open(target).buffer.descriptor());
}

void OutputFiles::commit()
{
    for (const auto& output : outputs_) {
        if (!output->buffer.close() || !output->stream)
            throw std::runtime_error("cannot write " + output->target.string()
                + (output->buffer.error() ? ": " + system_error_text(output->buffer.error()) : std::string()));
        if (output->replaced_mode && ::chmod(output->partial.c_str(), *output->replaced_mode) != 0)
            throw std::runtime_error("cannot keep the permissions of " + output->target.string() + ": "
                + system_error_text(errno));
    }
    for (const auto& output : outputs_) {
        if (::rename(output->partial.c_str(), output->target.c_str()) != 0)
            throw std::runtime_error("cannot replace " + output->target.string() + ": " + system_error_text(errno));
        output->moved = true;
    }
}

void write_output_file(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write)
{
    OutputFiles files;
    files.write(target, write);
    files.commit();
}

void make_folder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " + error.message());
}

}  // namespace app
