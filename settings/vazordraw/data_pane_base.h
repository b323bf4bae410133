#pragma once

// The geometry and horizontal state of a vazor data pane, without logic of its own.

#include <vector>

#include "platform/com/critical_section.h"
#include "platform/win32/gdi.h"
#include "settings/vazordraw/pane_parts.h"
#include "settings/vazordraw/rational.h"

namespace VazorDraw {

// Flags words of the pane.
inline constexpr ULONG PaneForPrint = 0x00800000;     // no controls; a printer's drawing
inline constexpr ULONG PaneNoControls = 0x00080000;   // no controls and no time scale
inline constexpr ULONG PaneIgnoresOnline = 0x00040000;
inline constexpr ULONG PaneNoObjectRefresh = 0x20000000;
// Options word: clear, show latest starts on and comes on again at every sampling start.
inline constexpr ULONG OptionKeepShowLatest = 0x08000000;
// The display mode without wheel zoom and without re-anchoring at a sampling start.
inline constexpr ULONG DisplayModeFixed = 1;

// Holds a pane's lock for a scope; the lock may be entered again by its thread.
class PaneLock {
public:
    explicit PaneLock(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
    ~PaneLock() { LeaveCriticalSection(&m_lock); }
    PaneLock(const PaneLock&) = delete;
    PaneLock& operator=(const PaneLock&) = delete;

private:
    CRITICAL_SECTION& m_lock;
};

class DataPaneBase {
public:
    DataPaneBase() = default;
    DataPaneBase(const DataPaneBase&) = delete;
    DataPaneBase& operator=(const DataPaneBase&) = delete;
    virtual ~DataPaneBase() = default;

    virtual void SetSamplingListener(SamplingListener* listener) { Listener = listener; }

protected:
    ULONG ExtraRecordFlags = 0;  // or-ed into the flags of every record drawn
    HWND Window = nullptr;       // maps screen points to client points
    LONG AttachValue = 0;
    ULONG DisplayMode = 0;
    ULONG ConstructionValue = 0;
    LONG LeftAxisWidth = 0;
    LONG RightAxisWidth = 0;
    RECT PaneRect{};
    LONG ClientWidth = 0;
    LONG ClientHeight = 0;
    VSK::Rational Compression{10, 1};  // data points per pixel column
    LONG ScrollRemainder = 0;
    LONGLONG ScrollGranularity = 1;  // columns per scroll-bar unit
    ULONG Options = 0x80000000;
    ULONG PendingChanges = 0;  // its top byte: what the next pending-change pass invalidates
    LONG MinLeftAxisWidth = 0;
    LONG MinRightAxisWidth = 0;
    bool LayersDirty = false;
    bool Online = false;
    bool EraseFlag = false;
    LONG KeptRecord = 0;  // of the last block start
    bool KeptBlockFlag = false;
    DWORD LastRefreshTick = 0;
    ULONG Flags = 0x80000000;
    ULONG SecondaryFlags = 0;  // each new lane's fixed-transform word
    std::vector<int> SavedLaneTops;
    std::vector<int> SavedLaneHeights;
    COLORREF Background = RGB(255, 255, 255);
    bool BlockOpen = false;
    bool ScrollInProgress = false;
    bool ShowLatest = true;
    bool KeepPositionOnStart = false;
    bool PaintingEnabled = true;
    bool FirstDataPending = true;
    bool ClientSizeKnown = false;
    SamplingListener* Listener = nullptr;
    LONGLONG RightEdge = 0;  // the column at the data area's right end
};

}  // namespace VazorDraw
