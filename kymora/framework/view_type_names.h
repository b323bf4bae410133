#pragma once

#include "platform/win32/windows_types.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kymora::framework {

// The names of the view types registered with the class registry (each view class's type
// name, such as "Loop View"), by which macros address a view type.
class ViewTypeNames {
public:
    void add(ULONG viewTypeId, std::wstring name);
    void remove(ULONG viewTypeId);
    std::optional<std::wstring> name(ULONG viewTypeId) const;
    // Without regard to the case of ASCII letters.
    std::optional<ULONG> id(std::wstring_view name) const;

private:
    mutable std::mutex mutex_;
    std::map<ULONG, std::wstring> names_;
};

}  // namespace kymora::framework
