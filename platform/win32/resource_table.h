#pragma once

// The resources other than string tables that modules register (bitmaps, menus, accelerator
// tables, PNG images), by type, name (numbers, or names compared without case) and language.
// Language 0 asks for the module's own: standin::resource_language when the resource is there in
// it, else the first language registered for it.

#include <vector>

#include "platform/win32/windows_types.h"

namespace win32_detail {

struct ResourceData {
    const BYTE* data;
    DWORD size;
};

enum class ResourceLookup { found, no_resources, no_type, no_name, no_language };

ResourceLookup find_resource(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                             const ResourceData*& found);
bool module_has_resource(HMODULE module, const ResourceData* resource);

}  // namespace win32_detail
