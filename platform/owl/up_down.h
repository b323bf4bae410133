/*
 * Declares a control object whose range, position and current buddy live in the window itself, so
 * their accessors are messages and need the window to exist.
 */
#pragma once

// An up-down control ("msctls_updown32") with its buddy window.

#include "platform/owl/control.h"
#include "platform/win32/common_controls.h"

namespace OWL {

class TUpDown : public TControl {
public:
    TUpDown(TWindow* parent, int id, int x, int y, int w, int h, TWindow* buddy = nullptr,
            TModule* module = nullptr);
    TUpDown(TWindow* parent, int resourceId, TWindow* buddy = nullptr, TModule* module = nullptr);

    const wchar_t* GetClassName() override { return UPDOWN_CLASSW; }
    void SetRange(int lower, int upper) const { SendMessage(UDM_SETRANGE32, lower, upper); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position) const;
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
    HWND SetBuddy(HWND buddy) const;
    HWND GetBuddy() const { return reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)); }

protected:
    void SetupWindow() override;

private:
    // Not owned; SetupWindow reads it, so it must still be alive when the window is made. A later
    // SetBuddy does not change it.
    TWindow* m_buddy;
};

}  // namespace OWL
