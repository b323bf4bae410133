#pragma once

// The bytes of a recording, block by block, as often from the start as the reader asks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kymora {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `capacity` bytes into `out`; 0 at the end. Throws std::system_error when reading
    // fails.
    virtual std::size_t read(char* out, std::size_t capacity) = 0;
    // Back to the first byte; throws std::system_error when it cannot.
    virtual void rewind() = 0;
    virtual std::uint64_t size() const noexcept = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) noexcept : bytes_(bytes) {}

    std::size_t read(char* out, std::size_t capacity) override;
    void rewind() override { position_ = 0; }
    std::uint64_t size() const noexcept override { return bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// A regular file, read with no copy of its text kept.
class FileSource final : public ByteSource {
public:
    // Throws RecordingError naming the path when it cannot be opened.
    explicit FileSource(const std::filesystem::path& path);
    // Its bytes from `begin` up to `end` only.
    FileSource(const std::filesystem::path& path, std::uint64_t begin, std::uint64_t end);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(char* out, std::size_t capacity) override;
    void rewind() override;
    std::uint64_t size() const noexcept override { return end_ - begin_; }

private:
    std::string path_;
    int descriptor_ = -1;
    std::uint64_t begin_ = 0;
    std::uint64_t end_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace kymora
