#pragma once

// Edits that report a bad value through an error provider's balloon instead of the class
// library's message box: the validating edit, and its integer form that checks a range (1 to 10
// until told otherwise) after every character typed or pasted.

#include "controls/error_provider.h"
#include "platform/owl/edit.h"

class ValidatingEdit : public OWL::TEdit {
public:
    static constexpr int ControlId = 1001;
    static constexpr UINT TextLimit = 255;

    // Over the parent dialog's control 1001.
    explicit ValidatingEdit(OWL::TWindow* parent);

    // Whether the text is a complete value of the edit's kind.
    virtual bool IsWellFormed() = 0;
    // The provider (not owned; null for none) is kept and answered.
    virtual VSKControls::ErrorProvider* SetErrorProvider(VSKControls::ErrorProvider* provider);
    VSKControls::ErrorProvider* GetErrorProvider() const { return m_errorProvider; }

protected:
    VSKControls::ErrorProvider* m_errorProvider = nullptr;
};

class IntEdit : public ValidatingEdit {
public:
    explicit IntEdit(OWL::TWindow* parent);

    // A base-10 whole number of at most 29 characters, and nothing after it.
    bool IsWellFormed() override;
    // The validator is replaced by one of the same range that reports to the provider (or,
    // without one, the plain range validator).
    VSKControls::ErrorProvider* SetErrorProvider(VSKControls::ErrorProvider* provider) override;

protected:
    void EvChar(UINT key, UINT repeat, UINT flags);
    LRESULT EvChildInvalid(WPARAM wParam, LPARAM lParam);

private:
    void CheckValue();

    DECLARE_RESPONSE_TABLE(IntEdit);
};
