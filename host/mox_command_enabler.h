#pragma once

// The module's own command enabler: what a host command says of itself (enabled, text, check
// flags) when the module asks it. Made with no reference; the last Release deletes it.

#include "foundation/wide_string.h"
#include "host/command_interfaces.h"
#include "host/simple_unknown.h"

template <>
struct InterfaceId<IMOXCommandEnabler> {
    static constexpr const IID& iid = IID_IMOXCommandEnabler;
};

namespace MOX {

class CommandEnabler : public SimpleUnknownImp1<IMOXCommandEnabler, 0> {
public:
    explicit CommandEnabler(ULONG commandId = 0) : m_commandId(commandId) {}

    // The maker's own strings are shared, others copied.
    HRESULT SetText(IVSKString* text) override;
    HRESULT Enable(WORD enable) override;
    HRESULT SetFlags(ULONG bits, ULONG mask) override;
    HRESULT GetCommandId(ULONG* id) override;

    const VSK::String& Text() const { return m_text; }
    ULONG Flags() const { return m_flags; }
    bool Enabled() const { return m_enabled; }

private:
    VSK::String m_text;
    ULONG m_flags = 0;
    bool m_enabled = false;
    ULONG m_commandId;
};

}  // namespace MOX
