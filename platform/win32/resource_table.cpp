#include "platform/win32/resource_table.h"

#include <cwctype>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/module.h"
#include "platform/win32/resource.h"

namespace win32_detail {
namespace {

// A type or name: a number below 65536, or an upper-case text.
struct Key {
    WORD id = 0;
    std::wstring text;

    explicit Key(LPCWSTR value)
    {
        if (IS_INTRESOURCE(value)) {
            id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value));
        } else {
            for (const wchar_t* c = value; *c != L'\0'; ++c)
                text += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*c)));
        }
    }
    bool operator==(const Key& other) const { return id == other.id && text == other.text; }
};

struct Entry {
    Key type;
    Key name;
    WORD language;
    ResourceData data;
};

struct Table {
    std::mutex mutex;
    std::map<HMODULE, std::list<Entry>> modules;
};

Table& table()
{
    static Table* const instance = new Table;
    return *instance;
}

}  // namespace

ResourceLookup find_resource(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                             const ResourceData*& found)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto resources = all.modules.find(module);
    if (resources == all.modules.end() || type == nullptr || name == nullptr)
        return ResourceLookup::no_resources;
    const Key type_key(type);
    const Key name_key(name);
    bool type_seen = false;
    const WORD wanted = language != 0 ? language : standin::resource_language;
    const Entry* named = nullptr;  // the first of that name, in any language
    for (const Entry& entry : resources->second) {
        if (!(entry.type == type_key)) continue;
        type_seen = true;
        if (!(entry.name == name_key)) continue;
        if (entry.language == wanted) {
            found = &entry.data;
            return ResourceLookup::found;
        }
        if (named == nullptr) named = &entry;
    }
    if (named != nullptr && language == 0) {
        found = &named->data;
        return ResourceLookup::found;
    }
    if (named != nullptr) return ResourceLookup::no_language;
    return type_seen ? ResourceLookup::no_name : ResourceLookup::no_type;
}

bool module_has_resource(HMODULE module, const ResourceData* resource)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto resources = all.modules.find(module);
    if (resources == all.modules.end()) return false;
    for (const Entry& entry : resources->second)
        if (&entry.data == resource) return true;
    return false;
}

}  // namespace win32_detail

namespace standin {

void register_resources(HMODULE module, const ResourceEntry* entries, std::size_t count,
                        WORD language)
{
    using namespace win32_detail;
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    auto& resources = all.modules[module];
    for (std::size_t i = 0; i < count; ++i)
        resources.push_back({Key(entries[i].type),
                             Key(entries[i].name),
                             language,
                             {entries[i].data, static_cast<DWORD>(entries[i].size)}});
}

void unregister_resources(HMODULE module)
{
    using namespace win32_detail;
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    all.modules.erase(module);
}

}  // namespace standin
