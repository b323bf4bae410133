#pragma once

// A command enabler as the host hands one to a command's enabler entry: it keeps the text, the
// enabled state and the check it is given.

#include <string>

#include "foundation/wide_string.h"
#include "host/command_interfaces.h"

namespace host_tests {

class RecordingEnabler final : public IMOXCommandEnabler {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetText(IVSKString* value) override
    {
        text = value != nullptr ? std::wstring(VSK::String::FromValue(value).CStr()) : L"";
        return S_OK;
    }
    HRESULT Enable(WORD value) override
    {
        enabled = value != 0;
        return S_OK;
    }
    HRESULT SetFlags(ULONG bits, ULONG mask) override
    {
        checked = ((bits & mask) & 3) != 0;
        return S_OK;
    }
    HRESULT GetCommandId(ULONG*) override { return E_NOTIMPL; }

    bool enabled = false;
    bool checked = false;
    std::wstring text;
};

}  // namespace host_tests
