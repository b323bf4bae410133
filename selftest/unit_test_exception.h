#pragma once

// How a failed check ends a self-test case: the exception that carries the failure report, the
// report's text, and the checks that throw it.

#include <exception>

#include "foundation/wide_string.h"

class UnitTestException : public std::exception {
public:
    explicit UnitTestException(const VSK::String& report) : text(report) {}

    // The complete failure report.
    VSK::String text;
};

// "<file>, Line <line>", then " [<condition>]" when there is a condition and ", [<message>]"
// when there is a message. Of a file path only what follows its last backslash is kept.
VSK::String FormatTestFailure(const char* condition, const char* sourceFile, int line,
                              const VSK::String& message);

// Throws UnitTestException with the report of a failed check.
[[noreturn]] void FailTest(const char* condition, const char* sourceFile, int line,
                           const VSK::String& message = VSK::String());

inline void CheckTest(bool holds, const char* condition, const char* sourceFile, int line)
{
    if (!holds) FailTest(condition, sourceFile, line);
}
