#include "foundation/locale_info.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <locale>
#include <vector>

#include "foundation/format_stream.h"
#include "foundation/numpunct_facets.h"
#include "foundation/string_streams.h"
#include "foundation/time_get_facet.h"
#include "platform/win32/format_message.h"
#include "platform/win32/last_error.h"
#include "platform/win32/locale_info.h"
#include "platform/win32/message_box.h"

namespace VSK {
namespace {

// The host application's texts.
constexpr UINT CaptionText = 20007;
constexpr UINT UnreadableText = 20008;
constexpr UINT SameAsDateText = 20009;
constexpr UINT SameAsListText = 20010;
constexpr UINT NotPointOrCommaText = 20011;
constexpr UINT FirstRuntimeErrorText = 20012;
constexpr UINT OtherRuntimeErrorText = 20018;

constexpr DWORD FirstRuntimeError = 0x20000101;
constexpr DWORD LastRuntimeError = 0x20000106;

const LocaleInfo* installedOverride = nullptr;

String HostText(UINT id) { return String::ConstructFromResource(nullptr, id, true); }

// A failed read leaves its field empty, whatever the system wrote into it.
template <std::size_t N>
bool Read(LCTYPE type, wchar_t (&field)[N])
{
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, field, N) > 0)
        return true;
    field[0] = 0;
    return false;
}

bool Read(LCTYPE type, String& field)
{
    const int size = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, nullptr, 0);
    if (size <= 0)
        return false;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(size));
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), size) <= 0)
        return false;
    field = String(buffer.data());
    return true;
}

bool ReadNumber(LCTYPE type, unsigned long& value)
{
    wchar_t text[16];
    if (!Read(type, text))
        return false;
    value = std::wcstoul(text, nullptr, 10);
    return true;
}

} // namespace

LocaleInfo::LocaleInfo()
{
    if (!ReadFields()) {
        MessageBoxW(nullptr, HostText(UnreadableText).CStr(), HostText(CaptionText).CStr(),
                    MB_TASKMODAL);
        return;
    }
    if (std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") != 0)
        return;
    InstallGlobalLocale();
    String warning = CheckDecimalSeparator();
    const String runtimeWarning = SetRuntimeNumbers();
    if (!runtimeWarning.IsEmpty())
        warning = runtimeWarning;
    if (!warning.IsEmpty())
        MessageBoxW(nullptr, warning.CStr(), HostText(CaptionText).CStr(), MB_TASKMODAL);
}

LocaleInfo::~LocaleInfo()
{
    if (m_globalLocaleChanged)
        std::locale::global(std::locale::classic());
}

const LocaleInfo& LocaleInfo::Get()
{
    if (installedOverride)
        return *installedOverride;
    static const LocaleInfo instance;
    return instance;
}

void LocaleInfo::InstallOverride(const LocaleInfo* info) { installedOverride = info; }

std::wstring LocaleInfo::GetListSeparator() { return Get().m_listSeparator; }

bool LocaleInfo::Is24HourTime() { return Get().m_twentyFourHour; }

bool LocaleInfo::ReadFields()
{
    unsigned long codePage = 0;
    unsigned long timeMode = 0;
    unsigned long markerPosition = 0;
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_narrowDecimal,
                       sizeof m_narrowDecimal) <= 0) {
        m_narrowDecimal[0] = 0;
        return false;
    }
    if (!Read(LOCALE_SDECIMAL, m_decimal) || !Read(LOCALE_STHOUSAND, m_thousands) ||
        !Read(LOCALE_STIME, m_timeSeparator) || !Read(LOCALE_SDATE, m_dateSeparator) ||
        !Read(LOCALE_SLIST, m_listSeparator) || !Read(LOCALE_S1159, m_am) ||
        !Read(LOCALE_S2359, m_pm) || !Read(LOCALE_STIMEFORMAT, m_timeFormat) ||
        !Read(LOCALE_SLONGDATE, m_longDateFormat) ||
        !Read(LOCALE_SSHORTDATE, m_shortDateFormat) ||
        !ReadNumber(LOCALE_IDEFAULTCODEPAGE, codePage) || !ReadNumber(LOCALE_ITIME, timeMode) ||
        !ReadNumber(LOCALE_ITIMEMARKPOSN, markerPosition))
        return false;
    m_defaultCodePage = static_cast<std::uint16_t>(codePage);
    m_twentyFourHour = timeMode == 1;
    m_timeMarkerFirst = markerPosition != 0;
    return true;
}

void LocaleInfo::InstallGlobalLocale()
{
    // Built from the user's characters, never from a named C library locale, which the
    // system may not have.
    const wchar_t point = m_decimal[0] != 0 ? m_decimal[0] : L'.';
    std::locale user(std::locale(),
                     new CRTBug_UserRadix_NoThousandsSep<wchar_t>("C", point, m_thousands[0]));
    user = std::locale(user, new time_getEx());
    std::locale::global(user);
    m_globalLocaleChanged = true;
}

String LocaleInfo::CheckDecimalSeparator() const
{
    String warning;
    if (std::wcscmp(m_decimal, m_dateSeparator) == 0)
        warning = HostText(SameAsDateText);
    if (std::wcscmp(m_decimal, m_listSeparator) == 0)
        warning = HostText(SameAsListText);
    if (std::wcscmp(m_decimal, L".") != 0 && std::wcscmp(m_decimal, L",") != 0) {
        Automation::ClassicOStringStream codes;
        codes << std::hex << std::uppercase;
        for (const wchar_t* unit = m_decimal; *unit; ++unit)
            codes << L' ' << static_cast<unsigned long>(*unit);
        OFormatStringStream text(HostText(NotPointOrCommaText).CStr());
        text << String(m_decimal) << codes.Str();
        warning = text.Str();
    }
    return warning;
}

String LocaleInfo::SetRuntimeNumbers() const
{
    if (std::setlocale(LC_NUMERIC, "") != nullptr)
        return String();
    const DWORD error = GetLastError();
    if (error >= FirstRuntimeError && error <= LastRuntimeError)
        return HostText(FirstRuntimeErrorText + (error - FirstRuntimeError));
    wchar_t message[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, LANG_USER_DEFAULT, message, 511,
                   nullptr);
    OFormatStringStream text(HostText(OtherRuntimeErrorText).CStr());
    text << String(message);
    return text.Str();
}

} // namespace VSK
