/*
 * Builds the report of a failed check and throws it, which ends the running case there and lets
 * RunTest store the text.
 */
#include "selftest/unit_test_exception.h"

#include <string>

VSK::String FormatTestFailure(const char* condition, const char* sourceFile, int line,
                              const VSK::String& message)
{
    const std::wstring path = VSK::String(sourceFile).CStr();
    // Without a backslash the search gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    VSK::String report(path.substr(path.find_last_of(L'\\') + 1));
    report.Append(VSK::String(L", Line "));
    report.Append(VSK::String(std::to_wstring(line)));
    if (condition != nullptr && *condition != 0) {
        report.Append(VSK::String(L" ["));
        report.Append(VSK::String(condition));
        report.Append(VSK::String(L"]"));
    }
    if (!message.IsEmpty()) {
        report.Append(VSK::String(L", ["));
        report.Append(message);
        report.Append(VSK::String(L"]"));
    }
    return report;
}

void FailTest(const char* condition, const char* sourceFile, int line, const VSK::String& message)
{
    throw UnitTestException(FormatTestFailure(condition, sourceFile, line, message));
}
