#pragma once

#include "app/usage_error.h"

#include <stdexcept>
#include <utility>

namespace app {

// Runs work that calls into the module. An exception that the module's code threw is thrown on
// as the program's own, with its text, while the module is still loaded: unwound past the
// module's unloading it would be read from code that is no longer there.
template <class Work>
decltype(auto) calling_module(Work&& work)
{
    try {
        return std::forward<Work>(work)();
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

}  // namespace app
