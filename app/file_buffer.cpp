/*
 * Collects output in a buffer of 65536 bytes and writes it to the descriptor when the buffer is
 * full, synced or closed. The first error sticks: later output is dropped and reported as failed.
 */
#include "app/file_buffer.h"

#include <cerrno>
#include <unistd.h>

namespace app {

FileBuffer::FileBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

FileBuffer::~FileBuffer() { close(); }

bool FileBuffer::close()
{
    // Already closed: a second call, such as the destructor's, repeats the first result.
    if (fd_ < 0)
        return error_ == 0;
    sync();
    if (::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    return error_ == 0;
}

int FileBuffer::overflow(int c)
{
    if (sync() != 0)
        return traits_type::eof();
    // The sync has emptied the buffer, so there is room for the character.
    if (c != traits_type::eof()) {
        *pptr() = static_cast<char>(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FileBuffer::sync()
{
    const char* p = pbase();
    while (error_ == 0 && p < pptr()) {
        const ssize_t written = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes becomes EIO, as retrying it could loop forever.
        if (written <= 0)
            error_ = written < 0 ? errno : EIO;
        else
            p += written;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
}

}  // namespace app
