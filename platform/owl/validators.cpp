/*
 * Checks an edit's text and reports bad values in a message box. Valid is the entry: it asks the
 * overridden IsValid and calls Error on failure. The range validator first runs its base's
 * character filter, then parses the number and compares it with its limits.
 */
#include "platform/owl/validators.h"

#include <cerrno>
#include <cwchar>

#include "platform/owl/window.h"
#include "platform/win32/message_box.h"

namespace OWL {
namespace {

void report(TWindow* owner, const std::wstring& text)
{
    MessageBoxW(owner != nullptr ? owner->GetHandle() : nullptr, text.c_str(), L"Invalid value",
                MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool TValidator::IsValid(const wchar_t*) { return true; }

bool TValidator::IsValidInput(const wchar_t*, bool) { return true; }

void TValidator::Error(TWindow*) {}

bool TValidator::Valid(const wchar_t* text, TWindow* owner)
{
    if (IsValid(text)) return true;
    Error(owner);
    return false;
}

bool TFilterValidator::IsValid(const wchar_t* text) { return IsValidInput(text, false); }

bool TFilterValidator::IsValidInput(const wchar_t* text, bool)
{
    // Null and empty text pass, since there is no character to reject.
    for (; text != nullptr && *text != L'\0'; ++text)
        if (m_characters.find(*text) == std::wstring::npos) return false;
    return true;
}

void TFilterValidator::Error(TWindow* owner)
{
    report(owner, L"The text holds a character that does not belong in it.");
}

TRangeValidator::TRangeValidator(LONG minimum, LONG maximum)
    : TFilterValidator(minimum < 0 ? L"0123456789+-" : L"0123456789+"), Min(minimum), Max(maximum)
{
}

bool TRangeValidator::IsValid(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0' || !TFilterValidator::IsValid(text)) return false;
    wchar_t* end = nullptr;
    errno = 0;
    // The filter still lets "5+" or a lone "+" through; the end pointer catches these. Parsing as
    // long long keeps 3000000000 from wrapping into the range of a LONG, and errno catches what
    // overflows even that.
    const long long value = std::wcstoll(text, &end, 10);
    return errno == 0 && end != text && *end == L'\0' && value >= Min && value <= Max;
}

void TRangeValidator::Error(TWindow* owner)
{
    report(owner, L"Enter a whole number from " + std::to_wstring(Min) + L" to " +
                      std::to_wstring(Max) + L".");
}

}  // namespace OWL
