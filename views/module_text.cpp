/*
 * Caches module strings by id on first use and fills a value into them as format strings.
 */
#include "views/module_text.h"

#include <map>

#include "foundation/format_stream.h"
#include "foundation/module_instance.h"

namespace Tavrin {

const VSK::String& ModuleText(UINT id)
{
    // Map nodes never move, so references returned earlier stay valid when later ids are added.
    static std::map<UINT, VSK::String> texts;
    auto found = texts.find(id);
    if (found == texts.end())
        found = texts.emplace(id, VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true)).first;
    return found->second;
}

VSK::String ModuleTextWith(UINT id, const VSK::String& value)
{
    VSK::OFormatStringStream text(ModuleText(id).CStr());
    text << value;
    return text.Str();
}

}  // namespace Tavrin
