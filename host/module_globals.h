#pragma once

// What the module builds when it loads, before the host calls its entry, and keeps until it
// unloads: texts of the module and of the host, settings paths and names, the colour palettes
// and single colours of the views, fonts, size constants and the COM module. Which window uses
// which palette, colour or size belongs to the window's own code.

#include <array>
#include <cstdint>

#include "foundation/value_array.h"
#include "foundation/wide_string.h"
#include "platform/atl/com_module.h"
#include "platform/owl/color.h"
#include "platform/owl/font.h"

// A radio button of a radio-button group; the group's class comes with the controls that use it.
class RadioButtonGroupBase {
public:
    struct RadioButtonEntry {};
};

namespace Tavrin::Globals {

// The name and description the channel calculation reports: the module's texts 104 and 185.
extern const VSK::String ChannelCalculationName;
extern const VSK::String ChannelCalculationDescription;

// The host's texts 18212 to 18229, loaded from the main program.
constexpr UINT FirstHostString = 18212;
extern const std::array<VSK::String, 18> HostStrings;

extern const std::array<const wchar_t*, 5> SettingsSections;
extern const wchar_t* const HotKeyManagerPath;
extern const wchar_t* const HotKeysPath;
extern const wchar_t* const ApplicationVisiblePath;
extern const wchar_t* const ApplicationNotifyIconPath;
extern const wchar_t* const ApplicationNoMonitorModePath;
extern const wchar_t* const ToolbarThemeClass;
extern const wchar_t* const ButtonThemeClass;
extern const wchar_t* const UnitTestsSupportFolder;
extern const wchar_t* const UpTwoFolders;

// A word of a text and what stands for it when the text is shown.
struct SymbolToken {
    const wchar_t* token;
    const wchar_t* replacement;
};
extern const std::array<SymbolToken, 3> SymbolTokens;

// The graph library's two unit labels, and two blanks.
extern const std::array<VSK::String, 2> UnitLabels;
extern const VSK::String OneBlank;
extern const VSK::String TwoBlanks;

// The number of the registered window message "MOXGetWindowContext".
extern const UINT GetWindowContextMessage;

// The module's COM module (ATL::_pModule holds its address too).
extern ATL::CComModule ComModule;

// Colour palettes, COLORREF values in palette order.
extern const std::array<COLORREF, 21> Palette1;
extern const std::array<COLORREF, 37> Palette2;
extern const std::array<COLORREF, 37> Palette3;
extern const std::array<COLORREF, 37> Palette4;

// Single colours.
extern const OWL::TColor InfoCream;             // (255, 255, 225)
extern const std::array<OWL::TColor, 2> Linen;  // (245, 242, 230), twice
extern const std::array<OWL::TColor, 2> Beige;  // (235, 235, 220), twice
extern const OWL::TColor Peach;                 // (255, 239, 210)
extern const OWL::TColor NearBlack;             // (16, 16, 16)
extern const OWL::TColor MidGrey;               // (137, 137, 137)
extern const std::array<OWL::TColor, 2> Blush;  // (254, 194, 194), twice
extern const OWL::TColor Mint;                  // (177, 254, 197)
extern const OWL::TColor FaceColour;            // a copy of the class library's 3-D face
extern const OWL::TColor QuadWhite;             // made from the colour quad (255, 255, 255)
extern const OWL::TColor DefaultColour;         // a default colour (0)

extern const CArrayCtorInit<OWL::TColor> ColourArray1;
extern const CArrayCtorInit<OWL::TColor> ColourArray2;
extern const CArrayCtor<RadioButtonGroupBase::RadioButtonEntry> RadioButtonEntries;

// The default GUI font's face and height at weight 400, and a copy of the font itself.
extern const OWL::TFont GuiFontNormal;
extern const OWL::TFont GuiFontCopy;

// Size constants; their meaning lies with their users.
constexpr SIZE PopupOffset{-3, 19};
constexpr SIZE Size7By7{7, 7};
constexpr SIZE Size750By400{750, 400};
constexpr SIZE Size55By21{55, 21};

// The larger of 1e-35 and the smallest normal double over 2.220446049250313e-11: 1e-35.
extern const std::array<double, 2> LowerLimits;

// Thirty-two records of three words, (8, 0, 0) at start; their role lies with their users.
extern const std::array<std::array<std::int32_t, 3>, 32> StartRecords;

}  // namespace Tavrin::Globals
