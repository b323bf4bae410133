#pragma once

// Automation arguments of macro commands, converted to their parameters' types: a value of the
// parameter's own type is taken as it is, any other converted with VariantChangeTypeEx in
// English (United States), whatever the user's locale. A conversion that fails throws XVSK
// with its HRESULT.

#include "foundation/wide_string.h"
#include "platform/com/variant.h"

namespace VSK {

double ConvertArgument(const VARIANT& argument, double*);
LONG ConvertArgument(const VARIANT& argument, LONG*);
ULONG ConvertArgument(const VARIANT& argument, ULONG*);
bool ConvertArgument(const VARIANT& argument, bool*);
String ConvertArgument(const VARIANT& argument, String*);

template <class T>
T ConvertArgument(const VARIANT& argument)
{
    return ConvertArgument(argument, static_cast<T*>(nullptr));
}

}  // namespace VSK
