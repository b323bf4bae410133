#pragma once

// An edit of the "Edit" class, with an optional validator that it owns: an invalid text stops
// the parent from closing (CanClose reports it) and, when the edit loses the focus, comes back
// as WM_CHILDINVALID, whose handling reports the error and gives the edit the focus again.
// Typing that the validator refuses (IsValidInput) is not taken. The text moves to and from
// the transfer buffer (TextLimit characters).

#include <memory>
#include <string>

#include "platform/owl/control.h"
#include "platform/owl/validators.h"

namespace OWL {

class TEdit : public TControl {
public:
    TEdit(TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h,
          UINT textLimit = 0, bool multiline = false, TModule* module = nullptr);
    TEdit(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return L"Edit"; }
    std::wstring GetText() const { return GetWindowText(); }
    void SetText(const wchar_t* text) { SetCaption(text); }
    void Clear() { SetText(L""); }
    void SetSelection(int start, int end) const { SendMessage(EM_SETSEL, start, end); }
    bool IsModified() const { return SendMessage(EM_GETMODIFY) != 0; }
    void SetReadOnly(bool readOnly) const { SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE); }
    UINT GetTextLimit() const { return TextLimit; }

    // Takes the validator (deleting the one before).
    void SetValidator(TValidator* validator);
    TValidator* GetValidator() const { return m_validator.get(); }
    // True without a validator; `reportError` shows the validator's error for an invalid text.
    bool IsValid(bool reportError = false);
    void ValidatorError();

    bool CanClose() override;
    UINT Transfer(void* buffer, TTransferDirection direction) override;

protected:
    void SetupWindow() override;
    void EvChar(UINT key, UINT repeat, UINT flags);
    void EvKillFocus(HWND next);
    LRESULT EvChildInvalid(WPARAM, LPARAM);

    UINT TextLimit;

private:
    std::unique_ptr<TValidator> m_validator;

    DECLARE_RESPONSE_TABLE(TEdit);
};

}  // namespace OWL
