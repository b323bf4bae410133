/*
 * Implements the Automation variant calls: initialising, clearing, copying and converting between
 * the six types that is_supported accepts. A conversion builds a fresh value in a local variant
 * through convert, which picks a helper by target type; number_of supplies the numeric reading
 * that the integer, double and boolean targets share. Only after that succeeds is the destination
 * cleared and overwritten. A VT_BSTR variant owns its string, so strings are duplicated instead of
 * sharing the pointer.
 */
#include "platform/com/variant.h"

#include "platform/com/variant_text.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The whole number must match, so a type combined with VT_BYREF or VT_ARRAY, such as 0x4003, is
// refused too.
bool is_supported(VARTYPE type)
{
    switch (type) {
    case VT_EMPTY:
    case VT_I4:
    case VT_UI4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
        return true;
    default:
        return false;
    }
}

bool is_known_locale(LCID locale)
{
    // Only the low 16 bits, the language identifier, are compared; the sort order bits above them
    // are ignored.
    switch (locale & 0xFFFF) {
    case 0x0000:  // neutral: the user default
    case 0x007F:  // invariant
    case 0x0400:  // user default
    case 0x0800:  // system default
    case 0x0409:  // English (United States)
        return true;
    default:
        return false;
    }
}

std::wstring_view text_of(BSTR text)
{
    return text == nullptr ? std::wstring_view{} : std::wstring_view(text, SysStringLen(text));
}

// A copy keeping the exact byte length (embedded terminators included).
HRESULT copy_bstr(BSTR text, BSTR& copy)
{
    copy = nullptr;
    if (text == nullptr) return S_OK;
    // Copying by bytes keeps an odd trailing byte that a count of characters would drop.
    copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
    return copy == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT make_bstr(std::wstring_view text, BSTR& result)
{
    result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return result == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Half-way cases go to the even neighbour, as Automation rounds.
double round_half_even(double value)
{
    // std::round sends halves away from zero, so an odd result is stepped back: 2.5 gives 3, then
    // 2, while 3.5 gives 4 and stays.
    const double rounded = std::round(value);
    if (std::fabs(rounded - value) == 0.5 && std::fmod(rounded, 2.0) != 0.0)
        return rounded - std::copysign(1.0, value);
    return rounded;
}

// The source as a double; sources that are no number give DISP_E_TYPEMISMATCH.
HRESULT number_of(const VARIANT& src, double& value)
{
    switch (src.vt) {
    case VT_EMPTY:
        value = 0.0;
        return S_OK;
    case VT_I4:
        value = src.lVal;
        return S_OK;
    case VT_UI4:
        value = src.ulVal;
        return S_OK;
    case VT_R8:
        value = src.dblVal;
        return S_OK;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so True reads as -1, not 1.
        value = src.boolVal;
        return S_OK;
    case VT_BSTR:
        return variant_text::parse_number(text_of(src.bstrVal), value);
    default:
        return DISP_E_BADVARTYPE;
    }
}

template <class Integer>
HRESULT to_integer(const VARIANT& src, Integer& result)
{
    double value = 0.0;
    const HRESULT hr = number_of(src, value);
    if (FAILED(hr)) return hr;
    const double rounded = round_half_even(value);
    // The test follows the rounding, so -0.5 still fits an unsigned target as 0, while
    // 2147483647.5 becomes 2147483648 and overflows LONG. It is written negated so that NaN, which
    // fails both comparisons, is refused before the cast, whose result would be undefined.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Integer>::max())))
        return DISP_E_OVERFLOW;
    result = static_cast<Integer>(rounded);
    return S_OK;
}

HRESULT to_bool(const VARIANT& src, VARIANT_BOOL& result)
{
    bool truth = false;
    // Truth words are tried first; other text may still be a number, so "2" gives True and "yes"
    // ends as DISP_E_TYPEMISMATCH.
    if (src.vt == VT_BSTR && variant_text::parse_truth(text_of(src.bstrVal), truth)) {
        result = truth ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    double value = 0.0;
    const HRESULT hr = number_of(src, value);
    if (FAILED(hr)) return hr;
    result = value != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT to_bstr(const VARIANT& src, USHORT flags, BSTR& result)
{
    switch (src.vt) {
    case VT_EMPTY:
        return make_bstr(L"", result);
    case VT_I4:
        return make_bstr(std::to_wstring(src.lVal), result);
    case VT_UI4:
        return make_bstr(std::to_wstring(src.ulVal), result);
    case VT_R8:
        return make_bstr(variant_text::format_double(src.dblVal), result);
    case VT_BOOL:
        if ((flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) != 0)
            return make_bstr(src.boolVal != VARIANT_FALSE ? L"True" : L"False", result);
        return make_bstr(src.boolVal != VARIANT_FALSE ? L"-1" : L"0", result);
    case VT_BSTR:
        return copy_bstr(src.bstrVal, result);
    default:
        return DISP_E_BADVARTYPE;
    }
}

HRESULT convert(const VARIANT& src, USHORT flags, VARTYPE type, VARIANT& result)
{
    VariantInit(&result);
    HRESULT hr = S_OK;
    switch (type) {
    case VT_EMPTY:
        break;
    case VT_I4:
        hr = to_integer(src, result.lVal);
        break;
    case VT_UI4:
        hr = to_integer(src, result.ulVal);
        break;
    case VT_R8:
        hr = number_of(src, result.dblVal);
        break;
    case VT_BOOL:
        hr = to_bool(src, result.boolVal);
        break;
    case VT_BSTR:
        hr = to_bstr(src, flags, result.bstrVal);
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    // The type is set last, so a failed conversion leaves result VT_EMPTY and the caller has
    // nothing to free.
    if (SUCCEEDED(hr)) result.vt = type;
    return hr;
}

}  // namespace

void VariantInit(VARIANTARG* variant) { variant->vt = VT_EMPTY; }

HRESULT VariantClear(VARIANTARG* variant)
{
    if (variant == nullptr) return E_INVALIDARG;
    if (!is_supported(variant->vt)) return DISP_E_BADVARTYPE;
    if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
    variant->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src)
{
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if (dest == src) return S_OK;
    if (!is_supported(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT copy = *src;
    if (src->vt == VT_BSTR) {
        // The string is duplicated before dest is cleared, so running out of memory leaves dest
        // intact.
        const HRESULT hr = copy_bstr(src->bstrVal, copy.bstrVal);
        if (FAILED(hr)) return hr;
    }
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        // dest holds an unsupported type and stays as it is; the duplicate has no owner yet and
        // must be freed here.
        VariantClear(&copy);
        return hr;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE type)
{
    return VariantChangeTypeEx(dest, src, 0x0400, flags, type);
}

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID locale, USHORT flags,
                            VARTYPE type)
{
    if (dest == nullptr || src == nullptr || !is_known_locale(locale)) return E_INVALIDARG;
    // The type of dest is checked up front, so the VariantClear below cannot fail once the
    // conversion is done.
    if (!is_supported(src->vt) || !is_supported(dest->vt)) return DISP_E_BADVARTYPE;
    VARIANT result;
    const HRESULT hr = convert(*src, flags, type, result);
    if (FAILED(hr)) return hr;
    // dest may be src: its old value is released only once the new one is made.
    VariantClear(dest);
    *dest = result;
    return S_OK;
}
