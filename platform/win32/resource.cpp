#include "platform/win32/resource.h"

#include <algorithm>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/module_base.h"
#include "platform/win32/string_tables.h"

namespace {

HMODULE module_or_main(HMODULE module)
{
    return module != nullptr ? module : win32_detail::main_program_module();
}

const win32_detail::StringBlock* owned_block(HMODULE module, HRSRC resource)
{
    const auto* block = reinterpret_cast<const win32_detail::StringBlock*>(resource);
    if (resource == nullptr || !win32_detail::module_has_block(module_or_main(module), block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return block;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    return FindResourceExW(module, type, name, 0);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD)
{
    // String tables are the only resources so far; names are numbers.
    if (type != RT_STRING) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const auto block_name = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    const win32_detail::StringBlock* block = nullptr;
    switch (win32_detail::find_string_block(module_or_main(module), block_name, block)) {
    case win32_detail::BlockLookup::found:
        return reinterpret_cast<HRSRC>(const_cast<win32_detail::StringBlock*>(block));
    case win32_detail::BlockLookup::no_table:
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    case win32_detail::BlockLookup::no_block:
        break;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const win32_detail::StringBlock* block = owned_block(module, resource);
    return block == nullptr ? nullptr : const_cast<BYTE*>(block->data.data());
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const win32_detail::StringBlock* block = owned_block(module, resource);
    return block == nullptr ? 0 : static_cast<DWORD>(block->data.size());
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
