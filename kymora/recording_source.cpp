/*
 * Serves a recording's bytes from memory or from a regular file through the same read and rewind
 * calls. Each source keeps its own position, which read advances and rewind sets back, so the
 * bytes can be passed over repeatedly. A file source can be narrowed to a byte range.
 */
#include "kymora/recording_source.h"

#include "kymora/recording_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kymora {

std::size_t MemorySource::read(char* out, std::size_t capacity)
{
    const std::size_t n = std::min(capacity, bytes_.size() - position_);
    std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

FileSource::FileSource(const std::filesystem::path& path) : path_(path.string())
{
    // Not blocking: a FIFO that slipped past the caller's checks must not hang the open.
    const auto refused = [this](const std::string& why) { return RecordingError("cannot open " + path_ + ": " + why); };
    descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor_ < 0)
        throw refused(std::system_category().message(errno));
    struct stat status {};
    const bool known = ::fstat(descriptor_, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        // The reason is taken before close, which may overwrite errno.
        const std::string why = known ? "it is not a regular file" : std::system_category().message(errno);
        ::close(descriptor_);
        throw refused(why);
    }
    end_ = static_cast<std::uint64_t>(status.st_size);
    ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FileSource::FileSource(const std::filesystem::path& path, std::uint64_t begin, std::uint64_t end) : FileSource(path)
{
    // Both ends are clamped to the file, so size() cannot wrap below zero: with 100 bytes, 150 to
    // 200 becomes the empty range at 100.
    end_ = std::min(end, end_);
    begin_ = position_ = std::min(begin, end_);
}

FileSource::~FileSource()
{
    ::close(descriptor_);
}

std::size_t FileSource::read(char* out, std::size_t capacity)
{
    // Bytes added to the file after opening lie past end_ and are not read.
    capacity = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, end_ - position_));
    while (true) {
        // The offset is passed explicitly, so rewind only has to reset position_.
        const ssize_t n = ::pread(descriptor_, out, capacity, static_cast<off_t>(position_));
        if (n >= 0) {
            position_ += static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category());
    }
}

void FileSource::rewind()
{
    position_ = begin_;
}

}  // namespace kymora
