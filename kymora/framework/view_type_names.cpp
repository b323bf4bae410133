/*
 * Keeps a table from view type id to name and searches it both ways, under one mutex held for the
 * whole of each call.
 */
#include "kymora/framework/view_type_names.h"

#include "kymora/calc/name_compare.h"

namespace kymora::framework {

void ViewTypeNames::add(ULONG viewTypeId, std::wstring name)
{
    std::lock_guard lock(mutex_);
    // An id added again takes the new name.
    names_[viewTypeId] = std::move(name);
}

void ViewTypeNames::remove(ULONG viewTypeId)
{
    std::lock_guard lock(mutex_);
    names_.erase(viewTypeId);
}

std::optional<std::wstring> ViewTypeNames::name(ULONG viewTypeId) const
{
    std::lock_guard lock(mutex_);
    const auto found = names_.find(viewTypeId);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

std::optional<ULONG> ViewTypeNames::id(std::wstring_view name) const
{
    std::lock_guard lock(mutex_);
    // Ids are tried in rising order, so of two equal names the lower id wins.
    for (const auto& [viewTypeId, known] : names_)
        if (calc::names_equal(known, name)) return viewTypeId;
    return std::nullopt;
}

}  // namespace kymora::framework
