#pragma once

#include "host/command_interfaces.h"

#include <string>

namespace app {

// What a command handler's enabler says of a command's item, as the host asks it before it
// shows the item. Lives on the caller's stack: it counts no references.
class CommandEnabler final : public IMOXCommandEnabler {
public:
    explicit CommandEnabler(ULONG id) : id_(id) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetText(IVSKString* text) override;
    HRESULT Enable(WORD enable) override;
    HRESULT SetFlags(ULONG bits, ULONG mask) override;
    HRESULT GetCommandId(ULONG* id) override;

    bool enabled() const { return enabled_; }
    bool checked() const { return (flags_ & 3) != 0; }
    const std::wstring& text() const { return text_; }

private:
    const ULONG id_;
    bool enabled_ = false;
    ULONG flags_ = 0;
    std::wstring text_;
};

}  // namespace app
