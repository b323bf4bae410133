/*
 * Buffers long output in front of the system's write call and turns the first refusal into an
 * exception that ends the command. One stream serves the whole process: begin_standard_output
 * resets it, the command prints, and end_standard_output flushes what remains and settles the exit
 * status. The buffer's failed flag tells that last step whether the refusal was already thrown to
 * the command.
 */
#include "app/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace app {

namespace {

std::string refusal(int error)
{
    return std::string("cannot write the standard output") + (error != 0 ? ": " : "") +
           (error != 0 ? std::strerror(error) : "");
}

class StandardOutputBuffer final : public std::streambuf {
public:
    StandardOutputBuffer() { reset(); }

    void reset()
    {
        setp(buffer_, buffer_ + sizeof buffer_);
        failed_ = false;
    }

    bool failed() const noexcept { return failed_; }

protected:
    // Called when the buffer is full: emptying it first makes room for c. An eof argument only
    // empties it, and not_eof turns that into a success value.
    int_type overflow(int_type c) override
    {
        write_held();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        write_held();
        return 0;
    }

private:
    // What stdio holds goes first, so that the text stays in the order it was printed.
    void write_held()
    {
        // After one refusal each further attempt throws too, now without a reason.
        if (failed_)
            throw std::runtime_error(refusal(0));
        errno = 0;
        if (std::fflush(stdout) != 0)
            fail(errno);
        const char* from = pbase();
        while (from < pptr()) {
            // The system may take only part of the text, so the loop goes on from the first
            // unwritten byte.
            const ssize_t written = ::write(STDOUT_FILENO, from, static_cast<std::size_t>(pptr() - from));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                fail(written < 0 ? errno : 0);
            from += written;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
    }

    [[noreturn]] void fail(int error)
    {
        failed_ = true;
        // Drops the held text, so that a later flush cannot send it again.
        setp(buffer_, buffer_ + sizeof buffer_);
        throw std::runtime_error(refusal(error));
    }

    char buffer_[1 << 16];
    bool failed_ = false;
};

// The stream throws what its buffer throws.
class StandardOutputStream final : public std::ostream {
public:
    // With badbit in the mask, the stream rethrows the buffer's own exception instead of
    // swallowing it.
    StandardOutputStream() : std::ostream(&buffer_) { exceptions(std::ios::badbit); }

    StandardOutputBuffer& buffer() noexcept { return buffer_; }

private:
    StandardOutputBuffer buffer_;
};

StandardOutputStream& stream()
{
    static StandardOutputStream held;
    return held;
}

}  // namespace

std::ostream& standard_output()
{
    return stream();
}

void begin_standard_output()
{
    stream().buffer().reset();
    stream().clear();
    std::clearerr(stdout);
}

int end_standard_output(const std::string& command, int status)
{
    // A status of 0 becomes 1, while a 2 stays 2.
    const int failed = status == 0 ? 1 : status;
    // A refused write has ended the command and was reported with it.
    if (stream().buffer().failed())
        return failed;
    std::string why;
    try {
        stream().flush();
        errno = 0;
        // The error flag also catches a printf that failed earlier, which this flush alone may not
        // show.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            why = refusal(errno);
    } catch (const std::runtime_error& e) {
        why = e.what();
    }
    if (why.empty())
        return status;
    std::fprintf(stderr, "kymora%s%s: %s\n", command.empty() ? "" : " ", command.c_str(), why.c_str());
    return failed;
}

}  // namespace app
