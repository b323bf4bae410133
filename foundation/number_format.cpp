#include "foundation/number_format.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "foundation/marker_nan.h"
#include "foundation/string_streams.h"

namespace VSK {
namespace {

// "12.500" -> "12.5", "12.000" -> "12".
void TrimFraction(std::wstring& text, wchar_t point)
{
    const std::size_t d = text.find(point);
    if (d == std::wstring::npos)
        return;
    const std::size_t z = text.find_last_not_of(L'0');
    const std::size_t cut = z == d ? d : std::max(d, z) + 1;
    if (cut < text.size())
        text.erase(cut);
}

// "1.500e+005" -> "1.5e5", "1.000e-010" -> "1e-10"; an exponent of zeros only stays.
void TrimScientific(std::wstring& text, std::size_t e, wchar_t point)
{
    const std::size_t minus = text.find(L'-', e);
    const std::size_t s = minus != std::wstring::npos ? minus : e;
    const std::size_t digit = text.find_first_not_of(L"0eE-+", s);
    if (digit != std::wstring::npos && s + 1 < text.size())
        text.erase(s + 1, digit - (s + 1));

    const std::size_t d = text.find(point);
    if (d == std::wstring::npos)
        return;
    const std::size_t e2 = text.find_last_of(L"eE");
    const std::size_t z = text.find_last_not_of(L"eE0", e2);
    const std::size_t from = z == d ? d : std::max(d, z) + 1;
    if (from < e2)
        text.erase(from, e2 - from);
}

} // namespace

bool FormatDouble(std::wstring& out, int precision, double value, int mode)
{
    OStringStream stream;
    if (mode & FormatClassicLocale)
        stream.imbue(std::locale::classic());
    if ((mode & 1) == 0)
        stream.setf(std::ios_base::fixed, std::ios_base::floatfield);
    else if ((mode & 3) == 3)
        stream.setf(std::ios_base::scientific, std::ios_base::floatfield);
    stream.precision(precision);
    stream << value;
    if (!stream)
        return false;

    std::wstring text = stream.CStr();
    const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(stream.getloc()).decimal_point();
    const std::size_t e = text.find_last_of(L"eE");
    if (e == std::wstring::npos)
        TrimFraction(text, point);
    else
        TrimScientific(text, e, point);
    out = text;
    return true;
}

std::wstring IntToString(int value)
{
    OStringStream stream;
    stream << value;
    return stream.CStr();
}

bool IsNearlyEqual(double a, double b)
{
    if (IsNaN(a) || IsNaN(b))
        return false;
    if (a == b)
        return true;
    const double magnitudeA = std::fabs(a);
    const double magnitudeB = std::fabs(b);
    if (magnitudeA < 1e-32 && magnitudeB < 1e-32)
        return true;
    return std::fabs(a - b) / std::min(magnitudeA, magnitudeB) < 1e-13;
}

} // namespace VSK
