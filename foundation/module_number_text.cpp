// The module's numbers as the user reads and types them (declared in number_format.h and
// window_text.h). Compiled on its own: the host links its own copy of the foundation, and a
// batch-mate it needs must not bring it this module code.

#include <cmath>
#include <locale>
#include <sstream>

#include <boost/algorithm/string/trim.hpp>

#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "platform/win32/window.h"

namespace Tavrin {

VSK::String FormatDouble(double value)
{
    const double m = std::fabs(value);
    int mode = VSK::FormatScientific;
    int precision = 3;
    if (value == 0 || m < 1e-32 || (m >= 10000 && m < 100000)) {
        mode = VSK::FormatFixed;
        precision = 0;
    } else if (m >= 10 && m < 10000) {
        mode = VSK::FormatDefault;
        precision = 5;
    } else if (m >= 0.01 && m < 10) {
        mode = VSK::FormatDefault;
        precision = 4;
    } else if (m >= 1e100) {
        precision = 1;
    } else if (m >= 1e10) {
        precision = 2;
    }
    std::wstring text;
    VSK::FormatDouble(text, precision, value, mode);
    return VSK::String(text);
}

double ParseDouble(const std::wstring& text)
{
    const std::wstring trimmed = boost::algorithm::trim_copy(text, std::locale());
    if (trimmed.empty())
        return NoValueNaN;
    std::wistringstream stream(trimmed);
    double value = 0;
    stream >> value;
    if (stream.fail())
        return InvalidNaN;
    return value;
}

void SetWindowTextDouble(HWND window, double value)
{
    if (IsNoValueNaN(value))
        SetWindowTextW(window, L"");
    else if (!VSK::IsNaN(value))
        SetWindowTextW(window, FormatDouble(value).CStr());
}

} // namespace Tavrin
