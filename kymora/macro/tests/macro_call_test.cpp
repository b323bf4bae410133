/*
 * Checks read_macro_call through tables of call texts. Accepted calls are compared by name and by
 * arguments, which values() takes from the Automation block and turns into printable pairs of type
 * and text. Rejected calls are compared by column and by the start of the message. Doubles have a
 * test of their own, because their text form in the table is rounded.
 */
#include "kymora/macro/macro_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kymora::macro {
namespace {

// An argument as the test tables write it: its type and its value as text.
struct Value {
    // Part of the comparison, so a number read with the right value but the wrong type, such as
    // VT_R8 for VT_I4, fails.
    VARTYPE vt;
    std::wstring text;
    bool operator==(const Value&) const = default;
};

// The call is not const because block() fills a member of the arguments.
std::vector<Value> values(MacroCall& call)
{
    // The block holds them in reverse order.
    const DISPPARAMS* block = call.arguments.block();
    std::vector<Value> result;
    // Counts down from cArgs, testing before the decrement, so the unsigned index ends at 0
    // without wrapping and an empty block skips the loop.
    for (UINT i = block->cArgs; i-- > 0;) {
        const VARIANT& v = block->rgvarg[i];
        switch (v.vt) {
        case VT_I4: result.push_back({v.vt, std::to_wstring(v.lVal)}); break;
        case VT_UI4: result.push_back({v.vt, std::to_wstring(v.ulVal)}); break;
        // std::to_wstring writes six decimals, hence "2.500000" for 2.5 and "0.012500" for 1.25E-2
        // in the tables.
        case VT_R8: result.push_back({v.vt, std::to_wstring(v.dblVal)}); break;
        case VT_BOOL: result.push_back({v.vt, v.boolVal == VARIANT_TRUE ? L"True" : L"False"}); break;
        // The length comes from the BSTR itself, not from a search for a terminating NUL.
        case VT_BSTR: result.push_back({v.vt, std::wstring(v.bstrVal, SysStringLen(v.bstrVal))}); break;
        // A type not handled above matches no row of the table, yet the failure still shows its
        // number.
        default: result.push_back({v.vt, L"?"});
        }
    }
    return result;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Value.
void PrintTo(const Value& value, std::ostream* out)
{
    *out << value.vt << ":" << std::string(value.text.begin(), value.text.end());
}

TEST(MacroCall, ReadsTheNameAndTheArgumentsInOrder)
{
    // The integer row stands on both sides of each limit: 2147483647 is still VT_I4, 2147483648 is
    // VT_UI4 up to 4294967295, and the next number is VT_R8. Below zero the step goes from VT_I4
    // straight to VT_R8.
    const struct {
        const wchar_t* text;
        const wchar_t* name;
        std::vector<Value> arguments;
    } cases[] = {
        {L"AnalyzeTavrinNow", L"AnalyzeTavrinNow", {}},
        {L"  AnalyzeTavrinNow ( )  ", L"AnalyzeTavrinNow", {}},
        {L"Document.SelectATavrin(5)", L"SelectATavrin", {{VT_I4, L"5"}}},
        {L"document . SelectATavrin(-1)", L"SelectATavrin", {{VT_I4, L"-1"}}},
        {L"T(2147483647, -2147483648, 2147483648, 4294967295, 4294967296, -2147483649)",
         L"T",
         {{VT_I4, L"2147483647"}, {VT_I4, L"-2147483648"}, {VT_UI4, L"2147483648"},
          {VT_UI4, L"4294967295"}, {VT_R8, L"4294967296.000000"},
          {VT_R8, L"-2147483649.000000"}}},
        {L"T(2.5, -1, +3, .5, 1e3, 1.25E-2)", L"T",
         {{VT_R8, L"2.500000"}, {VT_I4, L"-1"}, {VT_I4, L"3"}, {VT_R8, L"0.500000"},
          {VT_R8, L"1000.000000"}, {VT_R8, L"0.012500"}}},
        {L"T(\"Loop View\", \"a, \"\"b\"\"\", \"\", true, FALSE)", L"T",
         {{VT_BSTR, L"Loop View"}, {VT_BSTR, L"a, \"b\""}, {VT_BSTR, L""}, {VT_BOOL, L"True"},
          {VT_BOOL, L"False"}}},
    };
    for (const auto& c : cases) {
        MacroCall call = read_macro_call(c.text);
        EXPECT_EQ(call.name, c.name);
        EXPECT_EQ(values(call), c.arguments) << std::string(c.text, c.text + wcslen(c.text));
    }
}

TEST(MacroCall, TheExactDoubleIsRead)
{
    MacroCall call = read_macro_call(L"T(1.23456789, 0.30000000000000004)");
    const DISPPARAMS* block = call.arguments.block();
    // The block is reversed, so of two arguments the first is at index 1.
    EXPECT_EQ(block->rgvarg[1].dblVal, 1.23456789);
    // In doubles 0.1 + 0.2 is not 0.3 but 0.30000000000000004; a reader that lost the last digits
    // would fail here.
    EXPECT_EQ(block->rgvarg[0].dblVal, 0.1 + 0.2);
}

TEST(MacroCall, ACallThatDoesNotReadSaysWhereAndWhat)
{
    // Columns count from 1 and point at what could not be read. For "five" and 1e999 that is the
    // start of the argument, column 15; for an unclosed text it is one past the end, column 21.
    const struct {
        const wchar_t* text;
        std::size_t column;
        const char* message;
    } cases[] = {
        {L"", 1, "a command name expected"},
        {L"5(1)", 1, "a command name expected"},
        {L"View.SelectATavrin(1)", 1, "calls are made on Document"},
        {L"Document.", 10, "a command name expected"},
        {L"SelectATavrin(5", 16, "',' or ')' expected"},
        {L"SelectATavrin(5,)", 17, "an argument expected"},
        {L"SelectATavrin(five)", 15, "an argument expected"},
        {L"SelectATavrin(\"five)", 21, "a closing '\"' expected"},
        {L"SelectATavrin(-)", 15, "a number expected"},
        {L"SelectATavrin(1e)", 17, "the exponent's digits expected"},
        {L"SelectATavrin(1e999)", 15, "the number is out of range"},
        {L"SelectATavrin(1) x", 18, "the call should end here"},
        {L"SelectATavrin 1", 15, "the call should end here"},
    };
    for (const auto& c : cases) {
        try {
            read_macro_call(c.text);
            // Reached only when nothing was thrown, which must fail the test as well.
            ADD_FAILURE() << "read: " << std::string(c.text, c.text + wcslen(c.text));
        } catch (const MacroSyntaxError& error) {
            EXPECT_EQ(error.column(), c.column) << error.what();
            // rfind from position 0 can match only at the start, so a row may give just the
            // beginning of a longer message.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace kymora::macro
