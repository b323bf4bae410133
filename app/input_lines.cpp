#include "app/input_lines.h"

#include "app/file_kind.h"
#include "app/usage_error.h"
#include "kymora/message_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

constexpr std::size_t QuotedCharacters = 40;
constexpr std::size_t ReadBytes = std::size_t{1} << 16;

}  // namespace

void read_input_lines(const std::filesystem::path& path, std::size_t longest,
                      const std::function<void(int number, const std::string& line)>& line)
{
    const auto refused = [&path](const std::string& why) {
        return std::runtime_error("cannot read " + path.string() + ": " + why);
    };
    // Not blocking: opening a FIFO would wait for a writer before its type could be seen.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) throw refused(std::strerror(errno));
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) throw refused(std::strerror(errno));
    if (const std::string why = not_regular_file(status); !why.empty()) throw refused(why);

    std::string buffer(ReadBytes, '\0');
    std::string current;
    int number = 1;
    const auto too_long = [&] {
        return UsageError(path.string() + ":" + std::to_string(number) + ": the line is longer than " +
                          std::to_string(longest) + " bytes");
    };
    const auto hand_over = [&] {
        if (!current.empty() && current.back() == '\r') current.pop_back();
        if (current.size() > longest) throw too_long();
        line(number++, current);
        current.clear();
    };
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw refused(std::strerror(errno));
        if (got == 0) break;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const char* const begin = buffer.data() + at;
            const auto* const end = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(got) - at));
            const std::size_t length = (end != nullptr ? end : buffer.data() + got) - begin;
            // The CR of a CR LF end counts in the line until the LF is seen: one byte of room.
            if (current.size() + length > longest + 1) throw too_long();
            current.append(begin, length);
            at += length;
            if (end != nullptr) {
                ++at;
                hand_over();
            }
        }
    }
    if (!current.empty()) hand_over();
}

std::string input_excerpt(std::string_view text)
{
    return kymora::escaped_prefix(text, QuotedCharacters);
}

}  // namespace app
