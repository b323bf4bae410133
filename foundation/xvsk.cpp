#include "foundation/xvsk.h"

#include "foundation/boot_log.h"
#include "foundation/code_text.h"

namespace {

void LogException(const VSK::String& text)
{
    VSK::String line(L"XVSK: ");
    line.Append(text);
    VSK::WriteBootLog(line.CStr());
}

// Codes whose text a thrower's own text does not get appended.
bool KeepsTextAlone(HRESULT code)
{
    return code == 0 || code == hresult_from_bits(0xA0048210) ||
           code == hresult_from_bits(0xA0048211);
}

} // namespace

XVSK::XVSK(HRESULT code) : m_code(code), m_text(VSK::CodeText(code)) { LogException(m_text); }

XVSK::XVSK(const VSK::String& text, HRESULT code) : m_code(code), m_text(text)
{
    if (!KeepsTextAlone(code)) {
        m_text.AppendChars(L"\n");
        m_text.Append(VSK::CodeText(code));
    }
    LogException(m_text);
}

XVSK::XVSK(const XVSK& other) : std::exception(other), m_code(other.m_code), m_text(other.m_text)
{
}

XVSK::~XVSK() = default;

const char* XVSK::what() const noexcept
{
    m_text = GetText();
    m_text.Unshare();
    return m_text.MakeNarrowCopy();
}

VSK::String XVSK::GetText() const { return m_text; }
