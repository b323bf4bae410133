#pragma once

// The clipboard, open for the object's lifetime.

#include "platform/win32/clipboard.h"

namespace OWL {

class TClipboard {
public:
    explicit TClipboard(HWND owner);
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;
    ~TClipboard();

    bool IsOpen() const { return m_open; }
    operator bool() const { return m_open; }
    bool EmptyClipboard() const { return m_open && ::EmptyClipboard() != FALSE; }
    // The clipboard takes the data.
    HANDLE SetClipboardData(UINT format, HANDLE data) const;
    HANDLE GetClipboardData(UINT format) const;
    static bool IsClipboardFormatAvailable(UINT format);

private:
    bool m_open;
};

}  // namespace OWL
