/*
 * Takes the least of three bounds: physical memory, counted whole and not just its free part, and
 * the room left under the address-space and data limits.
 */
#include "app/available_memory.h"

#include <algorithm>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace app {

namespace {

// The address space and the data this process uses now, from /proc/self/statm (in pages).
struct InUse {
    std::uint64_t address_space = 0;
    std::uint64_t data = 0;
};

InUse in_use(std::uint64_t page)
{
    // If the file cannot be read the counts stay 0, and the limits then count in full.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    statm >> size >> resident >> shared >> text >> library >> data;
    return {size * page, data * page};
}

// No limit, or one that cannot be read, gives the largest value, so it drops out of the minimum.
// Use beyond the limit gives 0 instead of wrapping round.
std::uint64_t room_under(int resource, std::uint64_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

std::uint64_t available_memory()
{
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE));
    const auto pages = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES));
    const InUse used = in_use(page);
    return std::min({pages * page, room_under(RLIMIT_AS, used.address_space), room_under(RLIMIT_DATA, used.data)});
}

}  // namespace app
