#include "foundation/pre_release_version.h"

namespace VSK {
namespace {

bool Contains(const std::wstring& text, const wchar_t* part)
{
    return text.find(part) != std::wstring::npos;
}

} // namespace

std::wstring PreReleaseVersionText(DWORD fileVersionLS, const std::optional<std::wstring>& version,
                                   const std::optional<std::wstring>& description)
{
    if ((fileVersionLS & 0xFFFF) >= 0x400)
        return {};
    const std::wstring versionText = version.value_or(L"N/A");
    if (Contains(versionText, L"N/A"))
        return {};
    if (!Contains(versionText, L"lpha") && !Contains(versionText, L"eta") &&
        (Contains(versionText, L"ev") || !Contains(versionText, L"inal")))
        return {};
    return description.value_or(L"N/A") + L" " + versionText;
}

} // namespace VSK
