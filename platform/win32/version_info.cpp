/*
 * Keeps one serialized version block per loaded module and answers version queries from copies of
 * it. register_version_info builds the block and stores it under the module's handle; the two
 * GetFileVersionInfo functions find it by file name and give the caller its size and bytes.
 * VerQueryValueW then works on the caller's copy alone, without the registry or its lock. The
 * expected order is therefore size, copy, query, and the writer in make_block and the reader in
 * find_string must agree on the layout.
 */
#include "platform/win32/version_info.h"

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/win32/last_error.h"
#include "platform/win32/module.h"
#include "platform/win32/module_base.h"

namespace {

// Block layout: a BlockHeader, then per string two DWORD lengths (name, text, in characters)
// and both texts, each terminated. Every field is DWORD-aligned, wchar_t being 4 bytes.
struct BlockHeader {
    DWORD translation;
    VS_FIXEDFILEINFO fixed;
    // The only end mark of the string list: find_string walks this many entries and has no total
    // size to check against.
    DWORD string_count;
};

// With a 2-byte wchar_t, a text of odd length would leave the next entry's lengths misaligned.
static_assert(sizeof(wchar_t) == sizeof(DWORD));

// The mutex guards the map. A null module is replaced by the main program's handle before it is
// used as a key.
struct Registry {
    std::mutex mutex;
    std::map<HMODULE, std::vector<BYTE>> blocks;
};

Registry& registry()
{
    // Never destroyed: a module still loaded at exit unregisters from its destructor, which
    // runs after the process's static objects are gone.
    static Registry* const instance = new Registry;
    return *instance;
}

// Copies the object's raw bytes, so T must be trivially copyable, and its size a multiple of 4 to
// keep what follows aligned.
template <class T>
void append(std::vector<BYTE>& block, const T& value)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    block.insert(block.end(), bytes, bytes + sizeof(T));
}

void append_text(std::vector<BYTE>& block, const std::wstring& text)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The extra character is the terminator, which lets VerQueryValueW hand out pointers into the
    // block as C strings: a 4-character name takes 20 bytes.
    block.insert(block.end(), bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

std::vector<BYTE> make_block(const standin::VersionInfo& info)
{
    // Zero-initialised, so the flag, type and date fields that are not set below read as 0.
    BlockHeader header{};
    // The default language 0x0409 and code page 1200 (0x04B0) give 0x04B00409.
    header.translation = static_cast<DWORD>(info.language) | (DWORD{info.code_page} << 16);
    header.fixed.dwSignature = VS_FFI_SIGNATURE;
    header.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    header.fixed.dwFileVersionMS = info.file_version_ms;
    header.fixed.dwFileVersionLS = info.file_version_ls;
    header.fixed.dwProductVersionMS = info.product_version_ms;
    header.fixed.dwProductVersionLS = info.product_version_ls;
    header.string_count = static_cast<DWORD>(info.strings.size());
    std::vector<BYTE> block;
    append(block, header);
    for (const auto& [name, text] : info.strings) {
        // Both lengths exclude the terminator. A 4-character name with a 3-character text takes 8
        // + 20 + 16 = 44 bytes.
        append(block, static_cast<DWORD>(name.size()));
        append(block, static_cast<DWORD>(text.size()));
        append_text(block, name);
        append_text(block, text);
    }
    return block;
}

std::filesystem::path module_path(HMODULE module)
{
    std::wstring buffer(4096, L'\0');
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length equal to the buffer size means the path was cut off. It is treated like a failure,
    // giving an empty path that matches no file name.
    buffer.resize(length < buffer.size() ? length : 0);
    return std::filesystem::path(buffer);
}

bool names_module(const std::filesystem::path& wanted, HMODULE module)
{
    const std::filesystem::path path = module_path(module);
    if (path.empty()) {
        return false;
    }
    // A bare name is compared with the module's file name only, anything with a directory with the
    // full path. The comparison is lexical: case counts, and links or ".." are not resolved.
    return wanted.has_parent_path() ? wanted == path : wanted == path.filename();
}

std::optional<std::vector<BYTE>> find_block(LPCWSTR file_name)
{
    if (file_name != nullptr && *file_name != L'\0') {
        const std::filesystem::path wanted(file_name);
        Registry& all = registry();
        const std::lock_guard lock(all.mutex);
        for (const auto& [module, block] : all.blocks) {
            if (names_module(wanted, module)) {
                // Returns a copy, so the caller's bytes stay valid after the lock is released,
                // even if the module unregisters meanwhile. When two modules share a bare name,
                // the first in handle order wins.
                return block;
            }
        }
    }
    // Null, empty and unmatched names all end here with the same error.
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
}

// The text of `name` in the block, or null.
const wchar_t* find_string(const BYTE* block, std::wstring_view name, UINT& length)
{
    BlockHeader header;
    std::memcpy(&header, block, sizeof header);
    const BYTE* entry = block + sizeof header;
    for (DWORD i = 0; i < header.string_count; ++i) {
        DWORD name_length = 0;
        DWORD text_length = 0;
        std::memcpy(&name_length, entry, sizeof(DWORD));
        std::memcpy(&text_length, entry + sizeof(DWORD), sizeof(DWORD));
        const auto* entry_name = reinterpret_cast<const wchar_t*>(entry + 2 * sizeof(DWORD));
        // The text starts one character after the name, past the name's terminator.
        const wchar_t* text = entry_name + name_length + 1;
        // Names must match exactly, including case; of duplicate names the first is found.
        if (std::wstring_view(entry_name, name_length) == name) {
            length = text_length + 1;
            return text;
        }
        entry = reinterpret_cast<const BYTE*>(text + text_length + 1);
    }
    return nullptr;
}

std::wstring translation_name(DWORD translation)
{
    // Eight hexadecimal digits and the terminator. The low word is printed first, so 0x04B00409
    // becomes "040904B0".
    wchar_t name[9];
    std::swprintf(name, 9, L"%04X%04X", translation & 0xFFFF, translation >> 16);
    return name;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, DWORD* handle)
{
    if (handle != nullptr) {
        *handle = 0;
    }
    const auto block = find_block(file_name);
    return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD, DWORD size, LPVOID data)
{
    const auto block = find_block(file_name);
    if (!block) {
        return FALSE;
    }
    // The block is looked up anew here, so a block replaced by a larger one since the size was
    // asked for is refused and not cut off. A null `data` gets the same error.
    if (data == nullptr || size < block->size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block->data(), block->size());
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length)
{
    if (block == nullptr || sub_block == nullptr || buffer == nullptr || length == nullptr) {
        return FALSE;
    }
    const auto* bytes = static_cast<const BYTE*>(block);
    // The block is read in place, so the pointers handed out live only as long as the caller's
    // buffer. The const is cast away because the out parameter is not const.
    auto* header = const_cast<BlockHeader*>(reinterpret_cast<const BlockHeader*>(bytes));
    const std::wstring_view path(sub_block);
    if (path == L"\\") {
        *buffer = &header->fixed;
        *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (path == L"\\VarFileInfo\\Translation") {
        *buffer = &header->translation;
        *length = sizeof(DWORD);
        return TRUE;
    }
    // The prefix is built from the block's own translation, so strings asked for under another
    // language or code page are not found.
    const std::wstring prefix = L"\\StringFileInfo\\" + translation_name(header->translation) + L"\\";
    // A path that ends right after the prefix names no string and is refused too.
    if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) {
        return FALSE;
    }
    UINT found_length = 0;
    const wchar_t* text = find_string(bytes, path.substr(prefix.size()), found_length);
    if (text == nullptr) {
        return FALSE;
    }
    *buffer = const_cast<wchar_t*>(text);
    *length = found_length;
    return TRUE;
}

namespace standin {

void register_version_info(HMODULE module, const VersionInfo& info)
{
    // Built before the lock is taken, so the lock is held only for the map update.
    std::vector<BYTE> block = make_block(info);
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    all.blocks[module != nullptr ? module : win32_detail::main_program_module()] = std::move(block);
}

void unregister_version_info(HMODULE module)
{
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    // Erasing a module that has no block does nothing.
    all.blocks.erase(module != nullptr ? module : win32_detail::main_program_module());
}

}  // namespace standin
