#include "host/macro_text_writing.h"

#include "foundation/wide_string.h"
#include "host/macro_parameter_text.h"
#include "platform/com/com_ptr.h"

#include <string>

namespace VSK {

namespace {

// A text handed to a host object for the length of a call.
class HostText {
public:
    explicit HostText(std::wstring_view text)
    {
        m_value.Attach(String(std::wstring(text)).GetInterface());
    }
    operator IVSKString*() const { return m_value.Get(); }

private:
    ComPtr<IVSKString> m_value;
};

// The writer's target name and a call builder; false, with the answer of the call that gave
// none in `result`, without a command name, a target name or a builder.
bool NewCall(std::wstring_view command, IMsgTextWriter* writer, String& target,
             ComPtr<IMsgTextBuilder>& call, HRESULT& result)
{
    result = writer->GetTargetName(0, StringOutParam(target));
    if (command.empty() || target.IsEmpty()) return false;
    result = writer->NewCallBuilder(0, call.ReleaseAndGetAddressOf());
    return static_cast<bool>(call);
}

template <class Builder>
HRESULT WriteBuilt(IMsgTextWriter* writer, Builder* builder, ULONG flags)
{
    String text;
    builder->GetText(StringOutParam(text));
    return writer->WriteLine(HostText(text.CStr()), flags);
}

bool HasArrays(const std::vector<ParameterTriple>& triples)
{
    for (const ParameterTriple& triple : triples)
        if (triple.typeCode == MacroValueSafeArray || triple.typeCode == MacroValueRect)
            return true;
    return false;
}

std::wstring Trimmed(std::wstring_view text)
{
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) return {};
    return std::wstring(text.substr(first, text.find_last_not_of(L' ') - first + 1));
}

// An array value's elements; groups were joined with ", " when the text was split.
std::vector<std::wstring> ArrayElements(std::wstring_view value)
{
    std::vector<std::wstring> elements;
    for (const std::wstring& piece : SplitParameterText(value, L"", L"")) {
        std::wstring element = Trimmed(piece);
        if (element == L"{{}}") {
            element = L"0";
        } else {
            for (const std::wstring_view mark : {ParameterGroupOpen, ParameterGroupClose})
                for (std::size_t at; (at = element.find(mark)) != std::wstring::npos;)
                    element.erase(at, mark.size());
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

// The line that sets the parameter's variable before the call.
HRESULT WriteParameterLine(IMsgTextWriter* writer, const ParameterTriple& triple, ULONG flags,
                           HRESULT last)
{
    if (triple.typeCode == MacroValueSafeArray || triple.typeCode == MacroValueRect) {
        ComPtr<IMsgArrayBuilder> array;
        writer->NewArrayBuilder(0, array.ReleaseAndGetAddressOf());
        if (!array) return last;
        array->SetName(HostText(triple.name));
        for (const std::wstring& element : ArrayElements(triple.value))
            array->AddElement(HostText(element));
        return WriteBuilt(writer, array.Get(), flags);
    }
    ComPtr<IMsgTextBuilder> assignment;
    writer->NewAssignmentBuilder(0, assignment.ReleaseAndGetAddressOf());
    if (!assignment) return last;
    assignment->SetName(HostText(triple.name));
    assignment->AddParameter(HostText(triple.name), HostText(triple.value), triple.typeCode);
    return WriteBuilt(writer, assignment.Get(), flags);
}

}  // namespace

HRESULT WriteCallText(std::wstring_view command, std::wstring_view parameterText,
                      IMsgTextWriter* writer, ULONG flags)
{
    HRESULT result = S_OK;
    String target;
    ComPtr<IMsgTextBuilder> call;
    if (!NewCall(command, writer, target, call, result)) return result;
    result = call->Begin(HostText(target.CStr()), HostText(command));
    const std::vector<std::wstring> pieces =
        SplitParameterText(parameterText, ParameterGroupOpen, ParameterGroupClose);
    if (pieces.size() % 3 != 0) return result;
    const std::vector<ParameterTriple> triples = ReadParameterTriples(pieces);
    if (HasArrays(triples)) return WriteCallTextWithArrays(command, parameterText, writer, flags);
    for (const ParameterTriple& triple : triples)
        call->AddParameter(HostText(triple.name), HostText(triple.value), triple.typeCode);
    return WriteBuilt(writer, call.Get(), flags);
}

HRESULT WriteCallTextWithArrays(std::wstring_view command, std::wstring_view parameterText,
                                IMsgTextWriter* writer, ULONG flags)
{
    HRESULT result = S_OK;
    String target;
    ComPtr<IMsgTextBuilder> call;
    if (!NewCall(command, writer, target, call, result)) return result;
    const bool framed = (flags & MacroTextNoBeginEnd) == 0;
    if (framed)
        result = writer->WriteLine(HostText(L"' Begin " + std::wstring(command) + L"\n"),
                                   flags | MacroTextBeginLine);
    result = call->Begin(HostText(target.CStr()), HostText(command));
    const std::vector<std::wstring> pieces =
        SplitParameterText(parameterText, ParameterGroupOpen, ParameterGroupClose);
    if (pieces.size() % 3 != 0) return result;
    for (const ParameterTriple& triple : ReadParameterTriples(pieces)) {
        result = WriteParameterLine(writer, triple, flags, result);
        call->AddParameter(HostText(triple.name), HostText(triple.name), MacroValueVariable);
    }
    result = WriteBuilt(writer, call.Get(), flags);
    if (framed)
        result = writer->WriteLine(HostText(L"' End " + std::wstring(command) + L"\n\n"), flags);
    return result;
}

HRESULT WriteHelpText(std::wstring_view command, std::wstring_view description,
                      std::wstring_view parameterHelpText, IMsgHelpSink* sink, ULONG flags)
{
    if (sink == nullptr) return E_FAIL;
    if (command.empty()) return S_OK;
    HRESULT result = sink->AddLine(HostText(L"Name:        " + std::wstring(command)), flags);
    if (!description.empty())
        result = sink->AddLine(HostText(L"Description: " + std::wstring(description)), flags);
    const std::vector<ParameterTriple> triples = ReadParameterTriples(
        SplitParameterText(parameterHelpText, ParameterGroupOpen, ParameterGroupClose));
    for (std::size_t i = 0; i < triples.size(); ++i) {
        std::wstring line = i == 0 ? L"Parameters:  " : std::wstring(13, L' ');
        line += triples[i].name;
        if (i + 1 < triples.size()) line += L',';
        result = sink->AddLine(HostText(line), flags);
    }
    return result;
}

}  // namespace VSK
