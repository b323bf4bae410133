/*
 * Answers the table framework's requests for texts, flags and counts from the document's loop
 * data, and writes numbers to a set count of significant figures. A text request passes from
 * GetCellText to CellText, which finds the column's parameter and its precision record and hands
 * the value to FormatValue. Records are made on first use, so merely reading a cell can add one.
 * Without a document the cells are empty and there are no columns, yet the row counts still
 * include the title row.
 */
#include "views/hemodynamics_table_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/loopdata/tavrin_data.h"
#include "foundation/locale_info.h"
#include "host/tavrin_document.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr LONG StatisticsSection = 0x10;
constexpr ULONG DataCell = 0x1000;
constexpr ULONG TitleRow = 0x10;
constexpr ULONG FirstColumn = 0x20;
// The digits a double can carry; a precision of 0 writes one, as printf does.
constexpr int MostFigures = 17;
// Digits past those kept that show whether a value may lie exactly halfway.
constexpr int TieProbeDigits = 24;
// Enough digits for the exact decimal expansion of any double.
constexpr int ExactDigits = 770;

// The order is tied to CellText: row 1 is the average, 2 the minimum, 3 the maximum and 4 the
// count.
const wchar_t* const StatisticsLabels[] = {L"Avg", L"Min", L"Max", L"Count"};

// The mantissa digits and the exponent of "%.*e" text.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

// Yields digitsAfterPoint + 1 digits without the point: 12.5 with 3 gives "1.250e+01", so digits
// "1250" and exponent 1. The value must be finite, since "inf" and "nan" have no exponent to find;
// FormatValue turns those away beforehand.
Scientific ScientificDigits(double magnitude, int digitsAfterPoint)
{
    std::string text(static_cast<std::size_t>(digitsAfterPoint) + 16, '\0');
    const int length = std::snprintf(text.data(), text.size(), "%.*e", digitsAfterPoint, magnitude);
    text.resize(static_cast<std::size_t>(length));
    const std::size_t e = text.find('e');
    Scientific result;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') result.digits += text[i];
    result.exponent = std::atoi(text.c_str() + e + 1);
    return result;
}

// Whether the exact decimal of `magnitude` ends in a 5 just past its first `figures` digits.
bool IsTie(double magnitude, int figures)
{
    // Index `figures` is the first digit to be dropped. For 0.125 at 2 figures the digits are
    // "125000...", a tie; 2.675 at 3 figures is really 2.67499..., so it is not.
    const auto fiveThenZeros = [figures](const std::string& digits) {
        return digits[static_cast<std::size_t>(figures)] == '5' &&
               digits.find_first_not_of('0', static_cast<std::size_t>(figures) + 1) == std::string::npos;
    };
    // The short probe rules out nearly every value; the exact expansion decides the rest.
    return fiveThenZeros(ScientificDigits(magnitude, figures + TieProbeDigits).digits) &&
           fiveThenZeros(ScientificDigits(magnitude, ExactDigits).digits);
}

// %#.*g of the value, a value exactly halfway rounded away from zero (printf rounds it to even).
std::string SignificantText(double value, int figures)
{
    std::string text(64, '\0');
    const double magnitude = std::fabs(value);
    double shown = value;
    if (magnitude != 0.0 && IsTie(magnitude, figures)) {
        // Rounds the kept digits up by hand, turning trailing nines to zeros and raising the digit
        // before them. 0.125 at 2 figures keeps "12", which becomes "13" with exponent -1, that is
        // 0.13.
        Scientific kept = ScientificDigits(magnitude, figures + TieProbeDigits);
        kept.digits.resize(static_cast<std::size_t>(figures));
        int at = figures - 1;
        for (; at >= 0 && kept.digits[static_cast<std::size_t>(at)] == '9'; --at) kept.digits[static_cast<std::size_t>(at)] = '0';
        if (at >= 0) {
            ++kept.digits[static_cast<std::size_t>(at)];
        } else {
            // The digits were all nines, so the number gains a place. 99.5 at 2 figures goes from
            // "99" to "00", then "100", cut to "10" with the exponent raised from 1 to 2: 100.
            kept.digits.insert(kept.digits.begin(), '1');
            kept.digits.pop_back();
            ++kept.exponent;
        }
        const std::string decimal = kept.digits.substr(0, 1) + "." + kept.digits.substr(1) + "e" +
                                    std::to_string(kept.exponent);
        // The work was done on the magnitude, so the sign is put back here.
        shown = std::copysign(std::strtod(decimal.c_str(), nullptr), value);
    }
    // The # flag keeps trailing zeros, and also a bare point as in "1235.", which FormatValue
    // strips.
    const int length = std::snprintf(text.data(), text.size(), "%#.*g", figures, shown);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

TavrinHemodynamicsTableViewData::TavrinHemodynamicsTableViewData(TavrinDocument* document) : m_document(document) {}

TavrinData* TavrinHemodynamicsTableViewData::LoopData() const
{
    return m_document != nullptr ? &m_document->LoopData() : nullptr;
}

VSK::String TavrinHemodynamicsTableViewData::FormatValue(const SigFigRecord& record, double value)
{
    if (!std::isfinite(value)) return VSK::String(L" ");
    if (record.parameterId == 0) {
        // Adding half towards the value's own sign and cutting the fraction turns -2.5 into -3.
        // The clamp must come before the cast, because converting a double outside the 32-bit
        // range is undefined.
        const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
        const double held = std::clamp(std::trunc(rounded), -2147483648.0, 2147483647.0);
        return VSK::String(std::to_wstring(static_cast<std::int32_t>(held)));
    }
    // The upper limit is applied while the number is still unsigned; a huge precision cast to int
    // first could turn negative and end up as 1 instead of 17.
    const int figures = std::clamp(static_cast<int>(std::min<std::uint32_t>(record.precision, MostFigures)), 1,
                                   MostFigures);
    std::string text = SignificantText(value, figures);
    // Only a point at the very end goes; one before an exponent, as in "1.e+05", stays.
    if (!text.empty() && text.back() == '.') text.pop_back();
    const std::wstring separator = LocaleInfo::Get().DecimalSeparator();
    std::wstring shown;
    for (const char c : text) {
        if (c == '.')
            shown += separator.empty() ? L"." : separator;
        else
            shown += static_cast<wchar_t>(c);
    }
    return VSK::String(shown);
}

// The reference stays good while further records are added, since an unordered_map does not move
// its elements.
SigFigRecord& TavrinHemodynamicsTableViewData::GetSigFigRecord(std::uint32_t parameterId)
{
    return m_sigFigs.try_emplace(parameterId, SigFigRecord{DefaultPrecision, parameterId}).first->second;
}

// Records made afterwards still start at DefaultPrecision, so a caller who means all columns must
// first make a record for each.
void TavrinHemodynamicsTableViewData::SetAllSigFigs(std::uint32_t precision)
{
    for (auto& [id, record] : m_sigFigs) record.precision = precision;
}

std::int32_t TavrinHemodynamicsTableViewData::GetColumnParameter(LONG column) const
{
    const TavrinData* data = LoopData();
    return data != nullptr ? data->GetTableColumnId(column) : 0;
}

VSK::String TavrinHemodynamicsTableViewData::CellText(LONG section, LONG row, LONG column)
{
    TavrinData* data = LoopData();
    if (data == nullptr) return {};
    if ((section & StatisticsSection) == 0) {
        if (row == 0) return data->GetTableColumnTitle(column);
        // Row 0 is the title, so loop 0 stands in row 1.
        const double value = data->GetTableCellValue(column, row - 1);
        return FormatValue(GetSigFigRecord(static_cast<std::uint32_t>(GetColumnParameter(column))), value);
    }
    // The label column is settled before the title row, which leaves the corner cell blank.
    if (column == 0) return row >= 1 && row <= 4 ? VSK::String(StatisticsLabels[row - 1]) : VSK::String();
    if (row == 0) return data->GetTableColumnTitle(column);
    if (row > 4) return {};
    const std::int32_t id = GetColumnParameter(column);
    double minimum = NAN, maximum = NAN, average = NAN;
    std::int32_t count = 0;
    // A parameter without values shows empty cells, its count included, rather than 0.
    if (!data->GetParameterSummaryOf(id, &minimum, &maximum, &average, &count) || count == 0) return {};
    if (row == 4) return VSK::String(std::to_wstring(count));
    const SigFigRecord& record = GetSigFigRecord(static_cast<std::uint32_t>(id));
    return FormatValue(record, row == 1 ? average : row == 2 ? minimum : maximum);
}

HRESULT TavrinHemodynamicsTableViewData::GetCellText(LONG section, LONG row, LONG column, IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    *text = CellText(section, row, column).GetInterface();
    return S_OK;
}

HRESULT TavrinHemodynamicsTableViewData::GetCellFlags(LONG, LONG row, LONG column, ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = DataCell | (row == 0 ? TitleRow : 0) | (column == 0 ? FirstColumn : 0);
    return S_OK;
}

// GetColumnParameter answers from the columns found by the latest count, so the count has to be
// taken first.
HRESULT TavrinHemodynamicsTableViewData::GetColumnCount(LONG, LONG* count)
{
    if (count == nullptr) return E_POINTER;
    TavrinData* data = LoopData();
    *count = data != nullptr ? data->GetTableParameterIds() : 0;
    return S_OK;
}

HRESULT TavrinHemodynamicsTableViewData::GetTitle(LONG, IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    *text = ModuleText(HemodynamicsTitleTextId).GetInterface();
    return S_OK;
}

// Both answers include a title row: 12 counted loops give 13 rows, and the statistics have a fixed
// 5.
HRESULT TavrinHemodynamicsTableViewData::GetRowCount(LONG section, LONG* count)
{
    if (count == nullptr) return E_POINTER;
    if ((section & StatisticsSection) != 0) {
        *count = StatisticsRows;
        return S_OK;
    }
    TavrinData* data = LoopData();
    *count = (data != nullptr ? data->CountedLoops() : 0) + 1;
    return S_OK;
}

}  // namespace Tavrin
