#include "host/mox_command_enabler.h"

namespace MOX {

HRESULT CommandEnabler::SetText(IVSKString* text)
{
    m_text = VSK::String::FromValue(text);
    return S_OK;
}

HRESULT CommandEnabler::Enable(WORD enable)
{
    m_enabled = enable != 0;
    return S_OK;
}

HRESULT CommandEnabler::SetFlags(ULONG bits, ULONG mask)
{
    m_flags = (m_flags & ~mask) | bits;
    return S_OK;
}

HRESULT CommandEnabler::GetCommandId(ULONG* id)
{
    if (id == nullptr) return E_POINTER;
    *id = m_commandId;
    return S_OK;
}

}  // namespace MOX
