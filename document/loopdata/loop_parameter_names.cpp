/*
 * Turns a parameter id into a display name held in the module's string table. The first lookup of
 * a valid id loads both forms of all the names into one static object, and later lookups copy from
 * there. Id 0 and ids out of range are answered before the table is touched.
 */
#include "document/loopdata/loop_parameter_names.h"

#include <array>

#include "foundation/module_instance.h"

namespace Tavrin {
namespace {

struct NameIds {
    unsigned shortName;
    unsigned longName;
};

// By parameter id, from 1.
constexpr std::array<NameIds, 31> Ids = {{
    {230, 112}, {231, 125}, {232, 113}, {233, 114}, {234, 115}, {235, 121}, {236, 122},
    {237, 116}, {238, 117}, {239, 118}, {240, 119}, {241, 120}, {242, 123}, {243, 124},
    {248, 130}, {249, 131}, {250, 132}, {126, 126}, {127, 127}, {128, 128}, {129, 129},
    {164, 164}, {165, 165}, {166, 166}, {167, 167}, {244, 150}, {245, 245}, {246, 153},
    {247, 247}, {252, 252}, {253, 253},
}};

struct Names {
    std::array<VSK::String, 31> shortNames;
    std::array<VSK::String, 31> longNames;
};

const Names& LoadedNames()
{
    // Initialised once, on first use, even when threads call together; the names then stay as
    // loaded.
    static const Names names = [] {
        Names loaded;
        for (std::size_t i = 0; i < Ids.size(); ++i) {
            loaded.shortNames[i] = VSK::String::ConstructFromResource(VSK::ModuleInstance(), Ids[i].shortName, false);
            loaded.longNames[i] = VSK::String::ConstructFromResource(VSK::ModuleInstance(), Ids[i].longName, false);
        }
        return loaded;
    }();
    return names;
}

}  // namespace

VSK::String GetLoopParameterName(std::int32_t id, bool shortForm)
{
    if (id == 0) return VSK::String();
    // The cast turns a negative id into a huge one, so -1 fails this test as 32 does.
    if (static_cast<std::uint32_t>(id) > Ids.size()) return VSK::String(L"Bogus");
    const Names& names = LoadedNames();
    return shortForm ? names.shortNames[static_cast<std::size_t>(id - 1)]
                     : names.longNames[static_cast<std::size_t>(id - 1)];
}

}  // namespace Tavrin
