#include "platform/win32/resource.h"

#include <algorithm>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/module_base.h"
#include "platform/win32/resource_table.h"
#include "platform/win32/string_tables.h"

namespace {

HMODULE module_or_main(HMODULE module)
{
    return module != nullptr ? module : win32_detail::main_program_module();
}

// A resource handle is the address of its string block or of its entry in the resource table.
bool owned_data(HMODULE module, HRSRC resource, const BYTE*& data, DWORD& size)
{
    module = module_or_main(module);
    const auto* block = reinterpret_cast<const win32_detail::StringBlock*>(resource);
    const auto* entry = reinterpret_cast<const win32_detail::ResourceData*>(resource);
    if (resource != nullptr && win32_detail::module_has_block(module, block)) {
        data = block->data.data();
        size = static_cast<DWORD>(block->data.size());
        return true;
    }
    if (resource != nullptr && win32_detail::module_has_resource(module, entry)) {
        data = entry->data;
        size = entry->size;
        return true;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

HRSRC find_other(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language)
{
    const win32_detail::ResourceData* found = nullptr;
    switch (win32_detail::find_resource(module_or_main(module), type, name, language, found)) {
    case win32_detail::ResourceLookup::found:
        return reinterpret_cast<HRSRC>(const_cast<win32_detail::ResourceData*>(found));
    case win32_detail::ResourceLookup::no_resources: {
        // A module with a string table has resources, only not of this type.
        const win32_detail::StringBlock* block = nullptr;
        const bool strings = win32_detail::find_string_block(module_or_main(module), 1, 0, block) !=
                             win32_detail::BlockLookup::no_table;
        SetLastError(strings ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
        break;
    }
    case win32_detail::ResourceLookup::no_type: SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND); break;
    case win32_detail::ResourceLookup::no_name: SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND); break;
    case win32_detail::ResourceLookup::no_language:
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        break;
    }
    return nullptr;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    return FindResourceExW(module, type, name, 0);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language)
{
    if (type != RT_STRING) return find_other(module, type, name, language);
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const auto block_name = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    const win32_detail::StringBlock* block = nullptr;
    switch (win32_detail::find_string_block(module_or_main(module), block_name, language, block)) {
    case win32_detail::BlockLookup::found:
        return reinterpret_cast<HRSRC>(const_cast<win32_detail::StringBlock*>(block));
    case win32_detail::BlockLookup::no_table:
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    case win32_detail::BlockLookup::no_language:
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    case win32_detail::BlockLookup::no_block:
        break;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const BYTE* data = nullptr;
    DWORD size = 0;
    return owned_data(module, resource, data, size) ? const_cast<BYTE*>(data) : nullptr;
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const BYTE* data = nullptr;
    DWORD size = 0;
    return owned_data(module, resource, data, size) ? size : 0;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int buffer_size)
{
    if (buffer == nullptr || buffer_size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // As on Windows, only the low word of the id counts.
    const std::wstring* text =
        win32_detail::find_string(module_or_main(instance), static_cast<WORD>(id & 0xFFFF));
    if (text == nullptr || text->empty()) {
        if (buffer_size > 0) {
            buffer[0] = L'\0';
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    if (buffer_size == 0) {
        *reinterpret_cast<const wchar_t**>(buffer) = text->c_str();
        return static_cast<int>(text->size());
    }
    const std::size_t count = std::min(text->size(), static_cast<std::size_t>(buffer_size - 1));
    std::copy_n(text->begin(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<int>(count);
}
