/*
 * Builds the module's shared constants while the library loads and destroys them when it unloads.
 * Objects that need code to run are built from top to bottom, so the start-up work comes first and
 * the texts, colours and fonts follow. The language fixes no such order between source files, so
 * start-up code elsewhere can't count on finding them built. The header's extern declarations give
 * the constants external linkage, which a const at namespace scope would otherwise lack.
 */
#include "host/module_globals.h"

#include <cfloat>

#include "foundation/module_instance.h"
#include "foundation/system_color_cache.h"
#include "foundation/time_epochs.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/messages.h"

namespace Tavrin::Globals {
namespace {

// Runs during loading, so ModuleInstance() has to answer before any entry point has been called.
VSK::String ModuleText(UINT id)
{
    return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true);
}

std::array<VSK::String, 18> LoadHostStrings()
{
    std::array<VSK::String, 18> texts;
    // With i from 0 to 17 the ids run from 18212 to 18229; the array's size sets the last id asked
    // for.
    for (UINT i = 0; i < texts.size(); ++i)
        texts[i].LoadResource(nullptr, FirstHostString + i, true);
    return texts;
}

LOGFONTW GuiFontAt400()
{
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    LOGFONTW normal{};
    // Only height and face are carried over; italics, character set and the other fields stay
    // zero, so a bold or italic GUI font still gives a plain one here.
    normal.lfHeight = font.lfHeight;
    normal.lfWeight = FW_NORMAL;
    std::copy(std::begin(font.lfFaceName), std::end(font.lfFaceName), normal.lfFaceName);
    return normal;
}

LOGFONTW GuiFont()
{
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

// The start-up work that leaves nothing behind but its caches.
[[maybe_unused]] const bool started = [] {
    // Stands above the constants so that both calls run before the objects below that are built by
    // code.
    VSK::RefreshSysColors();
    VSK::TimeEpochs::Init();
    return true;
}();

}  // namespace

const VSK::String ChannelCalculationName = ModuleText(104);
const VSK::String ChannelCalculationDescription = ModuleText(185);
const std::array<VSK::String, 18> HostStrings = LoadHostStrings();

const std::array<const wchar_t*, 5> SettingsSections{L"Dose Response", L"Preset Comments",
                                                     L"Macros", L"Menus", L"Event Manager"};
const wchar_t* const HotKeyManagerPath = L"vsk\\hotkey_manager\\";
const wchar_t* const HotKeysPath = L"vsk\\hotkey_manager\\hotkeys%1";
const wchar_t* const ApplicationVisiblePath = L"vsk\\application\\visible";
const wchar_t* const ApplicationNotifyIconPath = L"vsk\\application\\notifyicon";
const wchar_t* const ApplicationNoMonitorModePath = L"vsk\\application\\nomonitormode";
const wchar_t* const ToolbarThemeClass = L"TOOLBAR";
const wchar_t* const ButtonThemeClass = L"BUTTON";
const wchar_t* const UnitTestsSupportFolder = L"UnitTestsSupport\\";
const wchar_t* const UpTwoFolders = L"..\\..\\";

// The square brackets are part of the token text. U+2022 is the bullet and U+0394 the capital
// delta.
const std::array<SymbolToken, 3> SymbolTokens{SymbolToken{L"[BULLET]", L"\u2022"},
                                              SymbolToken{L"[DELTA]", L"\u0394"},
                                              SymbolToken{L"[LESSTHANEQ]", L"<"}};

const std::array<VSK::String, 2> UnitLabels{VSK::String(L"Units"), VSK::String(L"Units")};
const VSK::String OneBlank(L" ");
const VSK::String TwoBlanks(L"  ");

// Windows gives the same number to every program that registers this text in a session, so the
// spelling is what both sides must share; 0 means the registration failed.
const UINT GetWindowContextMessage = RegisterWindowMessageW(L"MOXGetWindowContext");

ATL::CComModule ComModule;

// A COLORREF keeps red in its lowest byte: RGB(255, 128, 0) is 0x000080FF. A list shorter than the
// array's size still compiles and leaves the remaining entries 0, which is black.
const std::array<COLORREF, 21> Palette1{
    RGB(255, 0, 0),  RGB(0, 0, 255),   RGB(0, 128, 0),   RGB(255, 0, 255), RGB(0, 0, 128),
    RGB(128, 0, 0),  RGB(128, 128, 0), RGB(128, 0, 128), RGB(0, 128, 128), RGB(0, 0, 0),
    RGB(0, 255, 0),  RGB(0, 255, 255), RGB(255, 128, 0), RGB(255, 0, 128), RGB(128, 0, 255),
    RGB(128, 64, 0), RGB(0, 128, 192), RGB(224, 160, 0), RGB(0, 128, 255), RGB(128, 128, 192),
    RGB(255, 255, 0)};

const std::array<COLORREF, 37> Palette2{
    RGB(213, 0, 0),     RGB(234, 88, 0),    RGB(170, 128, 0),   RGB(168, 191, 0),
    RGB(85, 170, 0),    RGB(14, 106, 0),    RGB(0, 128, 32),    RGB(0, 170, 106),
    RGB(0, 170, 170),   RGB(0, 147, 234),   RGB(0, 64, 255),    RGB(19, 0, 149),
    RGB(106, 0, 213),   RGB(168, 0, 191),   RGB(213, 0, 159),   RGB(234, 0, 88),
    RGB(106, 106, 106), RGB(0, 0, 0),       RGB(234, 85, 255),  RGB(255, 106, 218),
    RGB(255, 128, 175), RGB(255, 106, 106), RGB(255, 163, 106), RGB(255, 213, 85),
    RGB(237, 255, 106), RGB(170, 255, 85),  RGB(69, 255, 43),   RGB(64, 255, 112),
    RGB(85, 255, 191),  RGB(64, 255, 255),  RGB(106, 200, 255), RGB(106, 143, 255),
    RGB(125, 106, 255), RGB(181, 106, 255), RGB(181, 181, 181), RGB(138, 138, 138),
    RGB(85, 85, 85)};

// Differs from Palette2 in two entries, counted from 0: entry 17 is (52, 52, 52) instead of black,
// and entry 34 is (191, 191, 191) instead of (181, 181, 181).
const std::array<COLORREF, 37> Palette3{
    RGB(213, 0, 0),     RGB(234, 88, 0),    RGB(170, 128, 0),   RGB(168, 191, 0),
    RGB(85, 170, 0),    RGB(14, 106, 0),    RGB(0, 128, 32),    RGB(0, 170, 106),
    RGB(0, 170, 170),   RGB(0, 147, 234),   RGB(0, 64, 255),    RGB(19, 0, 149),
    RGB(106, 0, 213),   RGB(168, 0, 191),   RGB(213, 0, 159),   RGB(234, 0, 88),
    RGB(106, 106, 106), RGB(52, 52, 52),    RGB(234, 85, 255),  RGB(255, 106, 218),
    RGB(255, 128, 175), RGB(255, 106, 106), RGB(255, 163, 106), RGB(255, 213, 85),
    RGB(237, 255, 106), RGB(170, 255, 85),  RGB(69, 255, 43),   RGB(64, 255, 112),
    RGB(85, 255, 191),  RGB(64, 255, 255),  RGB(106, 200, 255), RGB(106, 143, 255),
    RGB(125, 106, 255), RGB(181, 106, 255), RGB(191, 191, 191), RGB(138, 138, 138),
    RGB(85, 85, 85)};

// Entries 0 to 17 and entry 24 differ from Palette2 and the rest are equal; entry 17 is white
// where Palette2 has black.
const std::array<COLORREF, 37> Palette4{
    RGB(255, 53, 53),   RGB(243, 105, 39),  RGB(255, 181, 0),   RGB(251, 244, 0),
    RGB(255, 251, 94),  RGB(166, 228, 20),  RGB(27, 215, 0),    RGB(37, 255, 109),
    RGB(1, 235, 188),   RGB(43, 207, 225),  RGB(1, 151, 241),   RGB(42, 106, 255),
    RGB(162, 143, 255), RGB(183, 15, 206),  RGB(220, 7, 166),   RGB(245, 7, 186),
    RGB(149, 149, 149), RGB(255, 255, 255), RGB(234, 85, 255),  RGB(255, 106, 218),
    RGB(255, 128, 175), RGB(255, 106, 106), RGB(255, 163, 106), RGB(255, 213, 85),
    RGB(227, 245, 96),  RGB(170, 255, 85),  RGB(69, 255, 43),   RGB(64, 255, 112),
    RGB(85, 255, 191),  RGB(64, 255, 255),  RGB(106, 200, 255), RGB(106, 143, 255),
    RGB(125, 106, 255), RGB(181, 106, 255), RGB(181, 181, 181), RGB(138, 138, 138),
    RGB(85, 85, 85)};

const OWL::TColor InfoCream(255, 255, 225);
const std::array<OWL::TColor, 2> Linen{OWL::TColor(245, 242, 230), OWL::TColor(245, 242, 230)};
const std::array<OWL::TColor, 2> Beige{OWL::TColor(235, 235, 220), OWL::TColor(235, 235, 220)};
const OWL::TColor Peach(255, 239, 210);
const OWL::TColor NearBlack(16, 16, 16);
const OWL::TColor MidGrey(137, 137, 137);
const std::array<OWL::TColor, 2> Blush{OWL::TColor(254, 194, 194), OWL::TColor(254, 194, 194)};
const OWL::TColor Mint(177, 254, 197);
const OWL::TColor FaceColour = OWL::TColor::Sys3dFace;
const OWL::TColor QuadWhite = [] {
    // RGBQUAD lists blue first, then green and red, so {255, 0, 0, 0} would come out blue; with
    // white the order does not show.
    const RGBQUAD quad{255, 255, 255, 0};
    return OWL::TColor(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}();
const OWL::TColor DefaultColour;

const CArrayCtorInit<OWL::TColor> ColourArray1(1);
const CArrayCtorInit<OWL::TColor> ColourArray2(1);
const CArrayCtor<RadioButtonGroupBase::RadioButtonEntry> RadioButtonEntries(1);

const OWL::TFont GuiFontNormal(GuiFontAt400());
// Keeps the GUI font's own weight, italics and character set, which GuiFontNormal drops.
const OWL::TFont GuiFontCopy(GuiFont());

// The quotient is about 1e-297, far below 1e-35, so the first argument wins in both entries.
const std::array<double, 2> LowerLimits{std::max(1e-35, DBL_MIN / 2.220446049250313e-11),
                                        std::max(1e-35, DBL_MIN / 2.220446049250313e-11)};

// The local array starts uninitialised; fill writes all 32 records before it is returned.
const std::array<std::array<std::int32_t, 3>, 32> StartRecords = [] {
    std::array<std::array<std::int32_t, 3>, 32> records;
    records.fill({8, 0, 0});
    return records;
}();

}  // namespace Tavrin::Globals
