#include "platform/win32/module_base.h"

#include <dlfcn.h>
#include <sys/auxv.h>

namespace win32_detail {

HMODULE module_of_address(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0) {
        return nullptr;
    }
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE main_program_module()
{
    // The program headers lie in the main program's first segment.
    static const HMODULE main_program =
        module_of_address(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
    return main_program;
}

}  // namespace win32_detail
