#pragma once

// The class library's colour: an RGB value, or a system colour (0x80000000 | index) resolved
// when its value is asked for.

#include "platform/win32/gdi.h"
#include "platform/win32/system_colors.h"

namespace OWL {

class TColor {
public:
    constexpr TColor() = default;
    constexpr TColor(COLORREF value) : m_value(value) {}
    constexpr TColor(int red, int green, int blue)
        : m_value(RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue)))
    {
    }

    // The system colour of index `index`.
    static constexpr TColor System(int index)
    {
        return TColor(0x80000000u | static_cast<COLORREF>(index));
    }

    constexpr bool IsSysColor() const { return (m_value & 0xFF000000u) == 0x80000000u; }
    constexpr int Index() const { return static_cast<int>(m_value & 0xFF); }
    // The RGB value, a system colour resolved.
    COLORREF GetValue() const { return IsSysColor() ? GetSysColor(Index()) : m_value; }
    operator COLORREF() const { return GetValue(); }
    BYTE Red() const { return GetRValue(GetValue()); }
    BYTE Green() const { return GetGValue(GetValue()); }
    BYTE Blue() const { return GetBValue(GetValue()); }
    constexpr bool operator==(const TColor& other) const { return m_value == other.m_value; }

    static const TColor Black;
    static const TColor White;
    static const TColor LtGray;
    static const TColor Gray;
    static const TColor Sys3dFace;
    static const TColor Sys3dShadow;
    static const TColor Sys3dHilight;
    static const TColor SysBtnText;
    static const TColor SysWindow;
    static const TColor SysWindowText;

private:
    COLORREF m_value = 0;
};

inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::White{255, 255, 255};
inline constexpr TColor TColor::LtGray{192, 192, 192};
inline constexpr TColor TColor::Gray{128, 128, 128};
inline constexpr TColor TColor::Sys3dFace = TColor::System(COLOR_3DFACE);
inline constexpr TColor TColor::Sys3dShadow = TColor::System(COLOR_3DSHADOW);
inline constexpr TColor TColor::Sys3dHilight = TColor::System(COLOR_3DHILIGHT);
inline constexpr TColor TColor::SysBtnText = TColor::System(COLOR_BTNTEXT);
inline constexpr TColor TColor::SysWindow = TColor::System(COLOR_WINDOW);
inline constexpr TColor TColor::SysWindowText = TColor::System(COLOR_WINDOWTEXT);

}  // namespace OWL
