#pragma once

// A settings record the document does not take: the code its load answers and what the error
// object tells the host, naming the field or setting and why.

#include <exception>
#include <string>
#include <utility>

#include "platform/com/hresult.h"

namespace Tavrin {

class SettingsRefusal : public std::exception {
public:
    SettingsRefusal(HRESULT code, std::wstring why) : m_code(code), m_why(std::move(why)) {}

    HRESULT Code() const { return m_code; }
    const std::wstring& Why() const { return m_why; }
    const char* what() const noexcept override { return "a settings record refused"; }

private:
    HRESULT m_code;
    std::wstring m_why;
};

}  // namespace Tavrin
