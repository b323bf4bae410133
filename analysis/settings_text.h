#pragma once

// The settings text of the module's calculations: numbers in the classic locale, a TAB between
// consecutive values and a NUL after the last. Every number is written as the shortest text
// that reads back to the same value, integral values in plain decimal, so that a saved text
// reloads exactly; texts written with six significant digits still read.

#include "foundation/ivsk_string.h"
#include "platform/win32/windows_types.h"

#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>

namespace EEH3 {

std::wstring FormatSettingsNumber(double value);
std::wstring FormatSettingsNumber(float value);
std::wstring FormatSettingsNumber(std::int32_t value);

// Collects the values of one settings text.
class SettingsTextWriter {
public:
    SettingsTextWriter& operator<<(double value) { return Add(FormatSettingsNumber(value)); }
    SettingsTextWriter& operator<<(float value) { return Add(FormatSettingsNumber(value)); }
    SettingsTextWriter& operator<<(std::int32_t value) { return Add(FormatSettingsNumber(value)); }

    // The values, TAB-separated, with the closing NUL.
    std::wstring Text() const { return text_ + L'\0'; }

private:
    SettingsTextWriter& Add(const std::wstring& number);

    std::wstring text_;
};

// A classic-locale stream over a settings text, up to its first NUL; a null string reads as
// empty. A value missing at the end fails its extraction and leaves the target unchanged.
std::wistringstream OpenSettingsText(IVSKString* text);
std::wistringstream OpenSettingsText(std::wstring_view text);

// Reads one value when the text still holds one; false (the value kept) when it does not.
bool ReadSettingsValue(std::wistream& in, double& value);
bool ReadSettingsValue(std::wistream& in, float& value);
bool ReadSettingsValue(std::wistream& in, std::int32_t& value);

// A limit read as a 64-bit float becomes a tick or record: rounded half away from zero and
// clamped to the 32-bit signed range. 2147480000, which "no limit" became in six significant
// digits, reads as 2147483647 again.
LONG LimitFromSettings(double value);

}  // namespace EEH3
