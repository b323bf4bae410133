#include "platform/win32/string_tables.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/win32/module.h"
#include "platform/win32/module_base.h"
#include "platform/win32/utf16_codec.h"

namespace win32_detail {
namespace {

constexpr UINT strings_per_block = 16;
constexpr UINT largest_id = 0xFFFF;

struct ModuleStrings {
    std::map<WORD, std::wstring> texts;
    std::map<WORD, StringBlock> blocks;  // by resource name, id / 16 + 1
};

using LanguageStrings = std::map<WORD, ModuleStrings>;  // by language

struct Registry {
    std::mutex mutex;
    std::map<HMODULE, LanguageStrings> modules;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

void append_word(std::vector<BYTE>& data, unsigned word)
{
    data.push_back(static_cast<BYTE>(word & 0xFF));
    data.push_back(static_cast<BYTE>(word >> 8));
}

void build_block(ModuleStrings& strings, WORD name)
{
    StringBlock& block = strings.blocks[name];
    block.data.clear();
    const UINT first_id = (name - 1u) * strings_per_block;
    for (UINT id = first_id; id < first_id + strings_per_block; ++id) {
        const auto text = strings.texts.find(static_cast<WORD>(id));
        const std::u16string units =
            text == strings.texts.end() ? std::u16string() : to_utf16(text->second);
        append_word(block.data, static_cast<unsigned>(units.size()));
        for (const char16_t unit : units) {
            append_word(block.data, unit);
        }
    }
}

// The tables in `language` when they hold what `holds` looks for; for language 0, the module's
// own language's first, then any language's.
const ModuleStrings* tables_in(const LanguageStrings& languages, WORD language,
                               const std::function<bool(const ModuleStrings&)>& holds)
{
    if (language != 0) {
        const auto tables = languages.find(language);
        return tables != languages.end() && holds(tables->second) ? &tables->second : nullptr;
    }
    if (const auto own = languages.find(standin::resource_language);
        own != languages.end() && holds(own->second))
        return &own->second;
    for (const auto& [other, tables] : languages)
        if (holds(tables)) return &tables;
    return nullptr;
}

}  // namespace

BlockLookup find_string_block(HMODULE module, WORD name, WORD language, const StringBlock*& block)
{
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    const auto strings = all.modules.find(module);
    if (strings == all.modules.end()) {
        return BlockLookup::no_table;
    }
    const auto holds = [name](const ModuleStrings& tables) {
        return tables.blocks.count(name) != 0;
    };
    if (const ModuleStrings* tables = tables_in(strings->second, language, holds)) {
        block = &tables->blocks.at(name);
        return BlockLookup::found;
    }
    return tables_in(strings->second, 0, holds) != nullptr ? BlockLookup::no_language
                                                           : BlockLookup::no_block;
}

bool module_has_block(HMODULE module, const StringBlock* block)
{
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    const auto strings = all.modules.find(module);
    if (strings == all.modules.end()) {
        return false;
    }
    for (const auto& [language, tables] : strings->second)
        for (const auto& [name, candidate] : tables.blocks)
            if (&candidate == block) return true;
    return false;
}

const std::wstring* find_string(HMODULE module, WORD id)
{
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    const auto strings = all.modules.find(module);
    if (strings == all.modules.end()) {
        return nullptr;
    }
    const ModuleStrings* tables = tables_in(
        strings->second, 0, [id](const ModuleStrings& t) { return t.texts.count(id) != 0; });
    return tables != nullptr ? &tables->texts.at(id) : nullptr;
}

}  // namespace win32_detail

namespace standin {

void register_string_table(HMODULE module, const StringTableEntry* entries, std::size_t count,
                           WORD language)
{
    using namespace win32_detail;
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].id > largest_id || entries[i].text == nullptr) {
            throw std::invalid_argument("string table entry " + std::to_string(entries[i].id) +
                                        ": an id above 65535 or no text");
        }
        if (to_utf16(entries[i].text).size() > 0xFFFF) {
            throw std::invalid_argument("string table entry " + std::to_string(entries[i].id) +
                                        ": longer than 65535 UTF-16 units");
        }
    }
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    ModuleStrings& strings =
        all.modules[module != nullptr ? module : main_program_module()][language];
    for (std::size_t i = 0; i < count; ++i) {
        strings.texts[static_cast<WORD>(entries[i].id)] = entries[i].text;
    }
    std::set<WORD> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.insert(static_cast<WORD>(entries[i].id / strings_per_block + 1));
    }
    for (const WORD name : names) {
        build_block(strings, name);
    }
}

void unregister_string_tables(HMODULE module)
{
    using namespace win32_detail;
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    all.modules.erase(module != nullptr ? module : main_program_module());
}

}  // namespace standin
