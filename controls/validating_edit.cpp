/*
 * Checks the text after each character message while an error provider is set, and otherwise
 * leaves reporting to the class library. Provider and validator are changed together, so the
 * validator that reports a bad value is the one made for the current provider.
 */
#include "controls/validating_edit.h"

#include <cwchar>

// clang-format off
DEFINE_RESPONSE_TABLE1(IntEdit, OWL::TEdit)
EV_WM_CHAR,
EV_MESSAGE(OWL::WM_CHILDINVALID, EvChildInvalid),
END_RESPONSE_TABLE;
// clang-format on

ValidatingEdit::ValidatingEdit(OWL::TWindow* parent) : OWL::TEdit(parent, ControlId, TextLimit) {}

VSKControls::ErrorProvider* ValidatingEdit::SetErrorProvider(VSKControls::ErrorProvider* provider)
{
    m_errorProvider = provider;
    return provider;
}

IntEdit::IntEdit(OWL::TWindow* parent) : ValidatingEdit(parent)
{
    SetValidator(new VSKControls::VSKRangeValidator(1, 10));
    // ES_NUMBER holds back typed characters only; pasted text can still contain others, which
    // IsWellFormed then refuses.
    Attr.Style |= ES_NUMBER;
}

bool IntEdit::IsWellFormed()
{
    wchar_t text[30] = {};
    GetWindowTextW(GetHandle(), text, 30);
    wchar_t* end = nullptr;
    std::wcstol(text, &end, 10);
    // "12" leaves `end` on the terminator, "12a" on the a, and an empty text at the start.
    return end != text && *end == L'\0';
}

VSKControls::ErrorProvider* IntEdit::SetErrorProvider(VSKControls::ErrorProvider* provider)
{
    ValidatingEdit::SetErrorProvider(provider);
    // The range is read before SetValidator replaces the validator that holds it.
    const auto* present = dynamic_cast<const OWL::TRangeValidator*>(GetValidator());
    const LONG minimum = present != nullptr ? present->GetMin() : 1;
    const LONG maximum = present != nullptr ? present->GetMax() : 10;
    if (provider != nullptr)
        SetValidator(new VSKControls::LongRangeValidatorErrProv(minimum, maximum, provider));
    else
        SetValidator(new VSKControls::VSKRangeValidator(minimum, maximum));
    return provider;
}

void IntEdit::EvChar(UINT key, UINT repeat, UINT flags)
{
    // The base handles the key first, so the check sees the changed text.
    OWL::TEdit::EvChar(key, repeat, flags);
    if (m_errorProvider != nullptr) CheckValue();
}

// Needs a provider: the good-value path uses it untested.
void IntEdit::CheckValue()
{
    if (IsWellFormed() && IsValid(false)) {
        m_errorProvider->SetError(false, VSK::String(), VSK::String());
        return;
    }
    if (OWL::TValidator* validator = GetValidator()) validator->Error(nullptr);
}

LRESULT IntEdit::EvChildInvalid(WPARAM wParam, LPARAM lParam)
{
    if (m_errorProvider != nullptr) return 0;
    return OWL::TEdit::EvChildInvalid(wParam, lParam);
}
