#pragma once

// One command's enabling pass: a window's table entry for the command (EV_COMMAND_ENABLE) says
// whether the command can run now, and may give its text and check state to whatever shows it
// (a gadget, a menu item).

#include "platform/win32/windows_types.h"

namespace OWL {

class TCommandEnabler {
public:
    enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    explicit TCommandEnabler(UINT id, HWND receiver = nullptr) : Id(id), HWndReceiver(receiver) {}
    TCommandEnabler(const TCommandEnabler&) = delete;
    TCommandEnabler& operator=(const TCommandEnabler&) = delete;
    virtual ~TCommandEnabler() = default;

    UINT GetId() const { return Id; }
    HWND GetReceiver() const { return HWndReceiver; }
    virtual void Enable(bool enable = true) { Enabled = enable; }
    virtual void SetText(const wchar_t* text) = 0;
    virtual void SetCheck(int state) = 0;
    bool GetEnabled() const { return Enabled; }
    // Whether a table entry answered the pass.
    bool GetHandled() const { return Handled; }
    void SetHandled() { Handled = true; }

protected:
    const UINT Id;
    const HWND HWndReceiver;
    bool Enabled = true;
    bool Handled = false;
};

}  // namespace OWL
