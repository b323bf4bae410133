#pragma once

#include "platform/com/hresult.h"

#include <string>
#include <string_view>

// Numbers and truth values as text in the English (United States) conventions, independent
// of the process's C and C++ locales.
namespace variant_text {

// What a user would type: blanks around, a leading sign, digits with "," grouping, a
// decimal point, an exponent. S_OK, DISP_E_TYPEMISMATCH (no number) or DISP_E_OVERFLOW
// (beyond double); a value too small for a double reads as 0.
HRESULT parse_number(std::wstring_view text, double& value);

// "True" or "False" (any case, blanks around); false when the text is neither.
bool parse_truth(std::wstring_view text, bool& value);

// Up to 15 significant digits, an exponent beyond them or below 1E-04: "0.1", "1E+20".
std::wstring format_double(double value);

}  // namespace variant_text
