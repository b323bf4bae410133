#include "foundation/show_pre_release_version.h"

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "foundation/host_seams.h"
#include "foundation/module_instance.h"
#include "foundation/pre_release_version.h"
#include "foundation/wide_string.h"
#include "host/framework_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/module.h"
#include "platform/win32/version_info.h"

namespace VSK {
namespace {

bool WantsVersionDisplay(IMOXApplication* application)
{
    LONG wanted = 0;
    LONG reserved = 0;
    return SUCCEEDED(application->GetVersionDisplay(&wanted, &reserved)) && wanted != 0 &&
           reserved == 0;
}

std::vector<BYTE> ModuleVersionBlock()
{
    std::wstring path(4096, L'\0');
    const DWORD length =
        GetModuleFileNameW(ModuleInstance(), path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return {};
    return block;
}

std::optional<std::wstring> VersionString(const std::vector<BYTE>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    DWORD translation = 0x04B00409;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) &&
        length >= sizeof(DWORD))
        translation = *static_cast<const DWORD*>(value);
    wchar_t path[64];
    std::swprintf(path, 64, L"\\StringFileInfo\\%04X%04X\\%ls", translation & 0xFFFF,
                  translation >> 16, name);
    if (!VerQueryValueW(block.data(), path, &value, &length) || length == 0)
        return std::nullopt;
    return std::wstring(static_cast<const wchar_t*>(value));
}

} // namespace

void ShowPreReleaseVersion()
{
    ComPtr<IMOXApplication> application;
    IUnknown* host = HostSeams::GetApplicationObject();
    if (host == nullptr ||
        FAILED(host->QueryInterface(IID_IMOXApplication,
                                    reinterpret_cast<void**>(application.ReleaseAndGetAddressOf()))) ||
        !application || !WantsVersionDisplay(application.Get()))
        return;
    const std::vector<BYTE> block = ModuleVersionBlock();
    void* value = nullptr;
    UINT length = 0;
    if (block.empty() || !VerQueryValueW(block.data(), L"\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return;
    const DWORD fileVersionLS = static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionLS;
    const std::wstring text =
        PreReleaseVersionText(fileVersionLS, VersionString(block, L"FileVersion"),
                              VersionString(block, L"FileDescription"));
    if (text.empty())
        return;
    ComPtr<IVSKString> shown;
    shown.Attach(String(text).GetInterface());
    application->ShowVersionText(shown.Get());
}

} // namespace VSK
