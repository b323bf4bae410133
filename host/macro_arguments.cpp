#include "host/macro_arguments.h"

#include "foundation/xvsk.h"

namespace VSK {

namespace {

// Automation's locale for macro arguments: English (United States).
constexpr LCID ArgumentLocale = 1033;

// The argument as `type`, in a variant the caller clears.
VARIANT Converted(const VARIANT& argument, VARTYPE type)
{
    if (argument.vt == type) return argument;
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT result = VariantChangeTypeEx(&converted, &argument, ArgumentLocale, 0, type);
    if (FAILED(result)) throw XVSK(result);
    return converted;
}

}  // namespace

double ConvertArgument(const VARIANT& argument, double*)
{
    return Converted(argument, VT_R8).dblVal;
}

LONG ConvertArgument(const VARIANT& argument, LONG*) { return Converted(argument, VT_I4).lVal; }

ULONG ConvertArgument(const VARIANT& argument, ULONG*) { return Converted(argument, VT_UI4).ulVal; }

bool ConvertArgument(const VARIANT& argument, bool*)
{
    return Converted(argument, VT_BOOL).boolVal != 0;
}

String ConvertArgument(const VARIANT& argument, String*)
{
    if (argument.vt == VT_BSTR) return String(argument.bstrVal != nullptr ? argument.bstrVal : L"");
    VARIANT converted = Converted(argument, VT_BSTR);
    String text(converted.bstrVal != nullptr ? converted.bstrVal : L"");
    VariantClear(&converted);
    return text;
}

}  // namespace VSK
