// A harness made to be slow, for scripts/check-fuzz: every input runs for 30 s, far past the
// one-input limit the check gives scripts/fuzz, whose run must stop it there and fail.
#include <chrono>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
    }
    return 0;
}
