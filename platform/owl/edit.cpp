#include "platform/owl/edit.h"

#include <algorithm>
#include <vector>

namespace OWL {

// clang-format off
DEFINE_RESPONSE_TABLE1(TEdit, TControl)
EV_WM_CHAR,
EV_WM_KILLFOCUS,
EV_MESSAGE(WM_CHILDINVALID, EvChildInvalid),
END_RESPONSE_TABLE;
// clang-format on

TEdit::TEdit(TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h,
             UINT textLimit, bool multiline, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module), TextLimit(textLimit)
{
    Attr.Style |= ES_LEFT | ES_AUTOHSCROLL | WS_BORDER;
    if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    EnableTransfer();
}

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit)
{
    EnableTransfer();
}

void TEdit::SetValidator(TValidator* validator) { m_validator.reset(validator); }

bool TEdit::IsValid(bool reportError)
{
    if (m_validator == nullptr) return true;
    const std::wstring text = GetText();
    if (m_validator->IsValid(text.c_str())) return true;
    if (reportError) ValidatorError();
    return false;
}

void TEdit::ValidatorError()
{
    if (m_validator != nullptr) m_validator->Error(this);
    SetFocus();
    SetSelection(0, -1);
}

bool TEdit::CanClose() { return TControl::CanClose() && IsValid(true); }

UINT TEdit::Transfer(void* buffer, TTransferDirection direction)
{
    if (TextLimit == 0) return 0;
    auto* text = static_cast<wchar_t*>(buffer);
    if (direction == tdGetData) {
        GetWindowTextW(GetHandle(), text, static_cast<int>(TextLimit));
    } else if (direction == tdSetData) {
        const std::wstring value(text, std::find(text, text + TextLimit, L'\0'));
        SetText(value.c_str());
    }
    return TextLimit * static_cast<UINT>(sizeof(wchar_t));
}

void TEdit::SetupWindow()
{
    TControl::SetupWindow();
    if (TextLimit > 0) SendMessage(EM_LIMITTEXT, TextLimit - 1);
}

void TEdit::EvChar(UINT key, UINT, UINT)
{
    if (m_validator != nullptr && key >= L' ') {
        // The text as the key would leave it.
        std::wstring text = GetText();
        DWORD start = 0, end = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        text.replace(
            std::min<std::size_t>(start, text.size()),
            std::min<std::size_t>(end, text.size()) - std::min<std::size_t>(start, text.size()), 1,
            static_cast<wchar_t>(key));
        if (!m_validator->IsValidInput(text.c_str(), false)) return;
    }
    DefaultProcessing();
}

void TEdit::EvKillFocus(HWND next)
{
    DefaultProcessing();
    // Leaving for another control of the same parent: an invalid text comes back to it.
    if (m_validator != nullptr && next != nullptr && next != GetHandle() && !IsValid(false))
        PostMessage(WM_CHILDINVALID, reinterpret_cast<WPARAM>(GetHandle()));
}

LRESULT TEdit::EvChildInvalid(WPARAM, LPARAM)
{
    if (!IsValid(false)) ValidatorError();
    return 0;
}

}  // namespace OWL
