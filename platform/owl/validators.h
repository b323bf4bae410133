#pragma once

// Validators of an edit's text: whether a text is a whole value (IsValid), whether a text
// being typed can still become one (IsValidInput), and the report of an invalid value (Error).

#include <string>

#include "platform/win32/windows_types.h"

namespace OWL {

class TWindow;

class TValidator {
public:
    TValidator() = default;
    TValidator(const TValidator&) = delete;
    TValidator& operator=(const TValidator&) = delete;
    virtual ~TValidator() = default;

    virtual bool IsValid(const wchar_t* text);
    virtual bool IsValidInput(const wchar_t* text, bool suppressFill);
    // Tells the user what is wrong; nothing here.
    virtual void Error(TWindow* owner);
    // IsValid, and Error when it does not hold.
    bool Valid(const wchar_t* text, TWindow* owner = nullptr);
};

// Texts of the characters of a set only.
class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(std::wstring characters) : m_characters(std::move(characters)) {}

    bool IsValid(const wchar_t* text) override;
    bool IsValidInput(const wchar_t* text, bool suppressFill) override;
    void Error(TWindow* owner) override;

private:
    std::wstring m_characters;
};

// A whole number from Min to Max.
class TRangeValidator : public TFilterValidator {
public:
    TRangeValidator(LONG minimum, LONG maximum);

    bool IsValid(const wchar_t* text) override;
    // A message box: "Enter a whole number from Min to Max."
    void Error(TWindow* owner) override;
    LONG GetMin() const { return Min; }
    LONG GetMax() const { return Max; }
    void SetMin(LONG minimum) { Min = minimum; }
    void SetMax(LONG maximum) { Max = maximum; }

protected:
    LONG Min;
    LONG Max;
};

}  // namespace OWL
