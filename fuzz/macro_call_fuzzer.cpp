// Any text as a macro call: refused with a column inside the text, or read into a name and
// arguments that convert to every parameter type or are refused with an error. What the host
// writes of the call reads back to the same name and the same values.
#include "foundation/boot_log.h"
#include "foundation/xvsk.h"
#include "fuzz/property.h"
#include "host/macro_arguments.h"
#include "host/macro_parameter_text.h"
#include "host/macro_text_writing.h"
#include "kymora/macro/macro_call.h"
#include "kymora/macro/macro_text_writer.h"
#include "kymora/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A conversion a command may ask of an argument either gives a value or throws.
template <class T>
void Convert(const VARIANT& argument)
{
    try {
        VSK::ConvertArgument<T>(argument);
    } catch (const XVSK&) {
    }
}

void ConvertToEveryType(const VARIANT& argument)
{
    Convert<double>(argument);
    Convert<LONG>(argument);
    Convert<ULONG>(argument);
    Convert<bool>(argument);
    Convert<VSK::String>(argument);
}

// The argument as a command hands it to the writer: a triple of its own type.
void AppendArgument(std::wstring& text, const VARIANT& argument)
{
    switch (argument.vt) {
    case VT_I4:
        VSK::AppendParameterTriple(text, VSK::ParameterTypeName<LONG>, L"p", VSK::ParameterValueText(argument.lVal));
        break;
    case VT_UI4:
        VSK::AppendParameterTriple(text, VSK::ParameterTypeName<ULONG>, L"p", VSK::ParameterValueText(argument.ulVal));
        break;
    case VT_R8:
        VSK::AppendParameterTriple(text, VSK::ParameterTypeName<double>, L"p", VSK::ParameterValueText(argument.dblVal));
        break;
    case VT_BOOL:
        VSK::AppendParameterTriple(text, VSK::ParameterTypeName<bool>, L"p",
                                   VSK::ParameterValueText(argument.boolVal != VARIANT_FALSE));
        break;
    case VT_BSTR:
        VSK::AppendParameterTriple(text, VSK::ParameterTypeName<VSK::String>, L"p",
                                   VSK::ParameterValueText(VSK::String(argument.bstrVal)));
        break;
    default:
        fuzz::require(false, "an argument is a number, a text or a truth value");
    }
}

// The same value as a command whose parameter has the original argument's type reads it: a
// whole double may read back as an integer, which converts back to the same double.
template <class T>
bool SameAs(const VARIANT& original, const VARIANT& again)
{
    try {
        return VSK::ConvertArgument<T>(again) == VSK::ConvertArgument<T>(original);
    } catch (const XVSK&) {
        return false;
    }
}

bool SameValue(const VARIANT& original, const VARIANT& again)
{
    switch (original.vt) {
    case VT_BSTR:
        return again.vt == VT_BSTR && std::wstring_view(VSK::ConvertArgument<VSK::String>(again).CStr()) ==
                                          VSK::ConvertArgument<VSK::String>(original).CStr();
    case VT_BOOL:
        return SameAs<bool>(original, again);
    case VT_I4:
        return SameAs<LONG>(original, again);
    case VT_UI4:
        return SameAs<ULONG>(original, again);
    default:
        return SameAs<double>(original, again);
    }
}

}  // namespace

// A refused conversion logs its error; millions of them would only slow the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VSK::SetBootLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = kymora::decode_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text) return 0;
    std::optional<kymora::macro::MacroCall> call;
    try {
        call.emplace(kymora::macro::read_macro_call(*text));
    } catch (const kymora::macro::MacroSyntaxError& error) {
        fuzz::require(error.column() >= 1 && error.column() <= text->size() + 1,
                      "a refusal's column lies within the text or just past it");
        return 0;
    }
    DISPPARAMS* const arguments = call->arguments.block();
    std::wstring parameterText;
    // Automation's order puts the first argument last.
    for (UINT i = arguments->cArgs; i-- > 0;) {
        ConvertToEveryType(arguments->rgvarg[i]);
        AppendArgument(parameterText, arguments->rgvarg[i]);
    }

    kymora::macro::MacroTextWriter writer;
    fuzz::require(VSK::WriteCallText(call->name, parameterText, &writer, 0) == S_OK, "the host writes the call");
    std::wstring line = writer.text();
    fuzz::require(!line.empty() && line.back() == L'\n', "the call is written as a line");
    line.pop_back();
    std::optional<kymora::macro::MacroCall> again;
    try {
        again.emplace(kymora::macro::read_macro_call(line));
    } catch (const kymora::macro::MacroSyntaxError& error) {
        std::fprintf(stderr, "the written call is refused at column %zu: %s\n", error.column(), error.what());
        fuzz::require(false, "what the host writes of a call reads back");
    }
    fuzz::require(again->name == call->name, "the written call reads back to the same command");
    DISPPARAMS* const read = again->arguments.block();
    fuzz::require(read->cArgs == arguments->cArgs, "the written call reads back to as many arguments");
    for (UINT i = 0; i < arguments->cArgs; ++i)
        fuzz::require(SameValue(arguments->rgvarg[i], read->rgvarg[i]), "the written call reads back to the same values");
    return 0;
}
