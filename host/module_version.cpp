#include "host/module_version.h"

#include "platform/win32/version_info.h"

namespace Tavrin {

void RegisterModuleVersion(HINSTANCE instance)
{
    // 1.0.0.1100: a revision of 1024 or more marks a release.
    standin::VersionInfo info;
    info.file_version_ms = info.product_version_ms = 0x00010000;
    info.file_version_ls = info.product_version_ls = 0x0000044C;
    info.strings = {{L"FileVersion", L"1.0.0.1100"},
                    {L"FileDescription", L"Tavrin pressure-volume loop analysis"},
                    {L"ProductName", L"Tavrin"}};
    standin::register_version_info(instance, info);
}

void UnregisterModuleVersion(HINSTANCE instance) { standin::unregister_version_info(instance); }

}  // namespace Tavrin
