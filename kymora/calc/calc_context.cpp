/*
 * Keeps the seed of each open context in one table for the process, with every access under its
 * mutex. A context is opened, may be reseeded, and is erased on closing, after which its seed
 * reads as 0.
 */
#include "kymora/calc/calc_context.h"

#include "kymora/calc/context_table.h"

#include <map>
#include <mutex>

namespace kymora::calc {

namespace {

struct ContextTable {
    std::mutex mutex;
    std::map<ULONG, std::uint64_t> seeds;
    ULONG next = 1;
};

ContextTable& table()
{
    static ContextTable contexts;
    return contexts;
}

}  // namespace

ULONG open_context(std::uint64_t seed)
{
    ContextTable& contexts = table();
    std::lock_guard lock(contexts.mutex);
    // Closing does not give a number back, so a stale context does not pick up a later document's
    // seed.
    const ULONG context = contexts.next++;
    contexts.seeds[context] = seed;
    return context;
}

void set_context_seed(ULONG context, std::uint64_t seed)
{
    ContextTable& contexts = table();
    std::lock_guard lock(contexts.mutex);
    contexts.seeds[context] = seed;
}

void close_context(ULONG context)
{
    ContextTable& contexts = table();
    std::lock_guard lock(contexts.mutex);
    contexts.seeds.erase(context);
}

std::uint64_t document_seed(ULONG context)
{
    ContextTable& contexts = table();
    std::lock_guard lock(contexts.mutex);
    const auto found = contexts.seeds.find(context);
    return found == contexts.seeds.end() ? 0 : found->second;
}

}  // namespace kymora::calc
