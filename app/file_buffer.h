#pragma once

#include <streambuf>

namespace app {

// Buffered writes to a file descriptor that keep the error of the write that failed. It owns
// the descriptor and closes it.
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(int fd);
    ~FileBuffer() override;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Writes what is buffered and closes; false with error() set when anything failed.
    bool close();
    int error() const noexcept { return error_; }
    int descriptor() const noexcept { return fd_; }

protected:
    int overflow(int c) override;
    int sync() override;

private:
    int fd_;
    int error_ = 0;
    char buffer_[1 << 16];
};

}  // namespace app
