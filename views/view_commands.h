#pragma once

// What the module's views share with the host: the commands and the size query the host sends
// every view, and the texts and glyph of the views' Copy, Print and help buttons.

#include "platform/win32/windows_types.h"

namespace Tavrin {

inline constexpr ULONG MinimumSizeQuery = 0x80080002;
inline constexpr ULONG CopyCommand = 0x80010008;
inline constexpr ULONG PrintCommand = 0x8001000B;
inline constexpr ULONG DirectPrintCommand = 0x8001000C;

inline constexpr UINT CopyTextId = 211;
inline constexpr UINT PrintTextId = 210;
inline constexpr int HelpGlyph = 1002;

}  // namespace Tavrin
