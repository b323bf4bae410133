#pragma once

#include <cstdint>
#include <string>

#include "foundation/wide_string.h"

namespace VSK {

// The user's regional settings, read once, and the global locale built from them: the user's
// decimal point without digit grouping for wide streams, and the user's date and time reading.
// Texts of the warnings it shows are the host application's.
class LocaleInfo {
public:
    // Reads the settings, installs the global locale and sets the C runtime's numbers from
    // the user's settings (only while the C runtime's numbers are still those of "C"), then
    // tells the user what it found wrong with them.
    LocaleInfo();
    // Puts the classic locale back when this object installed its own.
    ~LocaleInfo();
    LocaleInfo(const LocaleInfo&) = delete;
    LocaleInfo& operator=(const LocaleInfo&) = delete;

    // The override when one is installed, else the process-wide object, built on first use.
    static const LocaleInfo& Get();
    // Null removes the override; the caller keeps the object alive while it is installed.
    static void InstallOverride(const LocaleInfo* info);

    // The field separator of exported text.
    static std::wstring GetListSeparator();
    static bool Is24HourTime();

    const char* NarrowDecimalSeparator() const { return m_narrowDecimal; }
    const wchar_t* DecimalSeparator() const { return m_decimal; }
    const wchar_t* ThousandsSeparator() const { return m_thousands; }
    const wchar_t* TimeSeparator() const { return m_timeSeparator; }
    const wchar_t* DateSeparator() const { return m_dateSeparator; }
    const wchar_t* ListSeparator() const { return m_listSeparator; }
    const wchar_t* AMDesignator() const { return m_am; }
    const wchar_t* PMDesignator() const { return m_pm; }
    const String& TimeFormat() const { return m_timeFormat; }
    const String& LongDateFormat() const { return m_longDateFormat; }
    const String& ShortDateFormat() const { return m_shortDateFormat; }
    std::uint16_t DefaultCodePage() const { return m_defaultCodePage; }
    bool TwentyFourHour() const { return m_twentyFourHour; }
    bool TimeMarkerFirst() const { return m_timeMarkerFirst; }
    bool GlobalLocaleChanged() const { return m_globalLocaleChanged; }

private:
    bool ReadFields();
    void InstallGlobalLocale();
    String CheckDecimalSeparator() const;
    String SetRuntimeNumbers() const;

    // Fields after a failed read stay empty.
    char m_narrowDecimal[8] = {};
    wchar_t m_decimal[8] = {};
    wchar_t m_thousands[8] = {};
    wchar_t m_timeSeparator[8] = {};
    wchar_t m_dateSeparator[8] = {};
    wchar_t m_listSeparator[8] = {};
    wchar_t m_am[16] = {};
    wchar_t m_pm[16] = {};
    String m_timeFormat;
    String m_longDateFormat;
    String m_shortDateFormat;
    std::uint16_t m_defaultCodePage = 0;
    bool m_twentyFourHour = false;
    bool m_timeMarkerFirst = false;
    bool m_globalLocaleChanged = false;
};

} // namespace VSK

using VSK::LocaleInfo;
