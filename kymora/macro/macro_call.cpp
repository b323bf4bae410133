/*
 * Reads one macro call by recursive descent and turns its arguments into owned VARIANTs.
 * read_macro_call runs a Reader whose cursor moves forward only, and each helper leaves it on the
 * first character not yet consumed, so a failure can name its column. Arguments go into
 * MacroArguments as they are read, which keeps them last first and clears them on destruction. A
 * syntax error halfway through therefore releases what was already read while the exception
 * unwinds.
 */
#include "kymora/macro/macro_call.h"

#include "kymora/calc/name_compare.h"
#include "kymora/macro/macro_text_writer.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace kymora::macro {

namespace {

// ASCII letters and the underscore only, whatever the locale: an accented letter cannot begin or
// continue a name.
bool is_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

class Reader {
public:
    explicit Reader(std::wstring_view text) : text_(text) {}

    MacroCall call()
    {
        MacroCall call;
        skip_blanks();
        // Kept so that a wrong target is reported where it begins: "View.SelectATavrin(1)" fails
        // at column 1, not at the dot.
        const std::size_t start = at_;
        call.name = identifier("a command name");
        skip_blanks();
        // Until a dot follows, the first word is taken for the command. With one it was the
        // target, and the word after the dot replaces it in call.name.
        if (take(L'.')) {
            if (!calc::names_equal(call.name, MacroTarget))
                fail(std::string("calls are made on ") + narrow(MacroTarget), start);
            skip_blanks();
            call.name = identifier("a command name");
            skip_blanks();
        }
        if (take(L'(')) {
            skip_blanks();
            // Empty parentheses are settled before the loop, so that inside it an argument is
            // required after each comma: "T(5,)" fails at the parenthesis.
            if (!take(L')')) {
                for (;;) {
                    call.arguments.add(argument());
                    skip_blanks();
                    if (take(L')')) break;
                    if (!take(L',')) fail("',' or ')' expected", at_);
                    skip_blanks();
                }
            }
            skip_blanks();
        }
        if (at_ != text_.size()) fail("the call should end here", at_);
        return call;
    }

private:
    [[noreturn]] static void fail(const std::string& message, std::size_t at)
    {
        // Positions count from 0 and columns from 1. At the end of the text the column is one past
        // the last character: 16 for the 15 characters of "SelectATavrin(5".
        throw MacroSyntaxError(message, at + 1);
    }
    // Cuts each character to a char, which keeps ASCII only; it is used on the target's name and
    // on numbers already matched.
    static std::string narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

    bool more() const { return at_ < text_.size(); }
    void skip_blanks()
    {
        while (more() && (text_[at_] == L' ' || text_[at_] == L'\t')) ++at_;
    }
    bool take(wchar_t c)
    {
        if (!more() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    std::wstring identifier(const char* what)
    {
        if (!more() || !is_letter(text_[at_])) fail(std::string(what) + " expected", at_);
        const std::size_t start = at_;
        while (more() && (is_letter(text_[at_]) || is_digit(text_[at_]))) ++at_;
        return std::wstring(text_.substr(start, at_ - start));
    }

    VARIANT argument()
    {
        VARIANT value;
        VariantInit(&value);
        if (take(L'"')) {
            value.vt = VT_BSTR;
            // Read before anything is allocated, as a missing closing quote throws from here.
            const std::wstring text = quoted_text();
            value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        } else if (more() && (is_digit(text_[at_]) || text_[at_] == L'-' || text_[at_] == L'+' ||
                              text_[at_] == L'.')) {
            number(value);
        } else if (more() && is_letter(text_[at_])) {
            const std::size_t start = at_;
            const std::wstring word = identifier("an argument");
            if (!calc::names_equal(word, L"True") && !calc::names_equal(word, L"False"))
                fail("an argument expected: a number, a text in double quotes, True or False",
                     start);
            value.vt = VT_BOOL;
            value.boolVal = calc::names_equal(word, L"True") ? VARIANT_TRUE : VARIANT_FALSE;
        } else {
            fail("an argument expected: a number, a text in double quotes, True or False", at_);
        }
        return value;
    }

    // After the opening quote, up to and past the closing one.
    std::wstring quoted_text()
    {
        std::wstring text;
        for (;;) {
            if (!more()) fail("a closing '\"' expected", at_);
            const wchar_t c = text_[at_++];
            // A quote ends the text unless another follows at once; the pair then gives one quote,
            // so "a ""b""" between its outer quotes reads as a "b".
            if (c != L'"') {
                text += c;
            } else if (take(L'"')) {
                text += L'"';
            } else {
                return text;
            }
        }
    }

    void digits()
    {
        while (more() && is_digit(text_[at_])) ++at_;
    }

    void number(VARIANT& value)
    {
        const std::size_t start = at_;
        if (!take(L'-')) take(L'+');
        const std::size_t mantissa = at_;
        digits();
        bool whole = true;
        if (take(L'.')) {
            whole = false;
            digits();
        }
        // The dot lies within the counted span and is taken off again: ".5" spans 2 characters and
        // has 1 digit, while "-" and "." have none and are refused.
        const std::size_t mantissaDigits = at_ - mantissa - (whole ? 0 : 1);
        if (mantissaDigits == 0) fail("a number expected", start);
        if (more() && (text_[at_] == L'e' || text_[at_] == L'E')) {
            whole = false;
            ++at_;
            if (!take(L'-')) take(L'+');
            const std::size_t exponent = at_;
            digits();
            if (at_ == exponent) fail("the exponent's digits expected", at_);
        }
        std::string text = narrow(text_.substr(start, at_ - start));
        // std::from_chars accepts a minus sign but no plus sign.
        if (text[0] == '+') text.erase(0, 1);
        const char* const first = text.data();
        const char* const last = text.data() + text.size();
        if (whole) {
            long long integer = 0;
            // A whole number beyond even long long fails here and is read as a double below, like
            // one outside the 32-bit ranges: 2147483648 becomes VT_UI4, 4294967296 and -2147483649
            // become VT_R8.
            if (std::from_chars(first, last, integer).ec == std::errc()) {
                if (integer >= std::numeric_limits<std::int32_t>::min() &&
                    integer <= std::numeric_limits<std::int32_t>::max()) {
                    value.vt = VT_I4;
                    value.lVal = static_cast<LONG>(integer);
                    return;
                }
                if (integer > 0 && integer <= std::numeric_limits<std::uint32_t>::max()) {
                    value.vt = VT_UI4;
                    value.ulVal = static_cast<ULONG>(integer);
                    return;
                }
            }
        }
        double real = 0;
        if (std::from_chars(first, last, real).ec != std::errc())
            fail("the number is out of range", start);
        value.vt = VT_R8;
        value.dblVal = real;
    }

    std::wstring_view text_;
    std::size_t at_ = 0;
};

}  // namespace

MacroSyntaxError::MacroSyntaxError(const std::string& message, std::size_t column)
    : std::runtime_error(message), column_(column)
{
}

MacroArguments::MacroArguments(MacroArguments&& other) noexcept
    : values_(std::move(other.values_))
{
    // Both destructors clear what they hold, so a variant left in the source would have its string
    // freed twice. block_ is not carried over, as block() fills it anew.
    other.values_.clear();
}

MacroArguments::~MacroArguments()
{
    for (VARIANT& value : values_) VariantClear(&value);
}

// Put in front to keep the reversed order: after 1 and then 2 the vector holds 2, 1.
void MacroArguments::add(VARIANT value) { values_.insert(values_.begin(), value); }

DISPPARAMS* MacroArguments::block()
{
    block_ = {values_.empty() ? nullptr : values_.data(), nullptr,
              static_cast<UINT>(values_.size()), 0};
    return &block_;
}

MacroCall read_macro_call(std::wstring_view text) { return Reader(text).call(); }

}  // namespace kymora::macro
