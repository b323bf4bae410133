#pragma once

// Writing a macro command's call text and help through the host's writer and help sink, from
// parameter text (host/macro_parameter_text.h).

#include "host/macro_command_interfaces.h"

#include <string_view>

namespace VSK {

// The call of `command` with the parameters of the parameter text, on the writer's target, as
// one line. A parameter of an array or rectangle type hands the whole text to
// WriteCallTextWithArrays. Nothing is written without a command name, a target name or a call
// builder (the answer is then that of the call that gave none), nor for parameter text whose
// piece count is not a multiple of three (the answer is then Begin's).
HRESULT WriteCallText(std::wstring_view command, std::wstring_view parameterText,
                      IMsgTextWriter* writer, ULONG flags);

// The same with each parameter set by a line of its own before the call (an array builder's
// line for an array or rectangle, an assignment for any other), the lines framed by
// "' Begin <command>" and "' End <command>" comment lines unless `flags` has
// MacroTextNoBeginEnd. The answer is the last line's.
HRESULT WriteCallTextWithArrays(std::wstring_view command, std::wstring_view parameterText,
                                IMsgTextWriter* writer, ULONG flags);

// "Name:", "Description:" (when there is one) and "Parameters:" lines, one line per parameter
// of the help parameter text (triples type, help text, default value), every help line but the
// last ending with ",". Nothing without a name; E_FAIL without a sink.
HRESULT WriteHelpText(std::wstring_view command, std::wstring_view description,
                      std::wstring_view parameterHelpText, IMsgHelpSink* sink, ULONG flags);

}  // namespace VSK
