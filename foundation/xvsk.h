#pragma once

#include <exception>

#include "foundation/wide_string.h"
#include "platform/com/hresult.h"

// The maker's exception: a code and a readable text. Every construction except a copy writes
// one line to the boot log.
class XVSK : public std::exception {
public:
    explicit XVSK(HRESULT code);
    // Unless the code is 0 or one of the maker's silent codes, "\n" and the code's text are
    // appended to the given text.
    XVSK(const VSK::String& text, HRESULT code);
    XVSK(const XVSK& other);
    XVSK& operator=(const XVSK& other) = default;
    ~XVSK() override;

    // The text in the thread's ANSI code page; lives as long as the exception.
    const char* what() const noexcept override;
    virtual VSK::String GetText() const;

    HRESULT Code() const { return m_code; }

private:
    HRESULT m_code;
    mutable VSK::String m_text;
};

// A failing HRESULT of a COM call, carried as it came.
class XHResult : public XVSK {
public:
    explicit XHResult(HRESULT code) : XVSK(code) {}
};

namespace VSK {

// The file behind a compound file could not be created or opened.
class XLockBytesCreate : public XVSK {
public:
    explicit XLockBytesCreate(HRESULT code) : XVSK(code) {}
};

} // namespace VSK
