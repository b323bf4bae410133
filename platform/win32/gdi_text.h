#pragma once

// Fonts and text on a device context (see gdi.h for the font rules).

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

#include <functional>
#include <string>

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

PLATFORM_API HFONT CreateFontIndirectW(const LOGFONTW* font);
PLATFORM_API HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                               DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                               DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                               DWORD pitchAndFamily, LPCWSTR face);
PLATFORM_API BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// cx: the sum of the characters' advances; cy: tmHeight.
PLATFORM_API BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
PLATFORM_API int GetTextFaceW(HDC dc, int count, LPWSTR face);
PLATFORM_API BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// `advances`, when given, places each character that far after the one before.
PLATFORM_API BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                              UINT count, const INT* advances);
// DT_SINGLELINE or lines broken at line feeds (and at words with DT_WORDBREAK); '&' marks the
// next character unless DT_NOPREFIX ("&&" is one '&'). A single line too wide for the box ends
// in "..." with DT_END_ELLIPSIS, and with DT_WORD_ELLIPSIS at its last whole word that fits,
// followed by "…", so that no word (and no number) is cut inside. Word-broken text with
// DT_WORD_ELLIPSIS (not measuring) keeps the lines the box shows whole, at least one: the last
// ends in "…" that way when text was left out, as does a line with a word too wide for the box.
// Answers the height of the text.
PLATFORM_API int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

namespace standin {

// A text a text-out call, or a line of DrawTextW, drew, for tests that check where texts lie:
// the text, its box in the device's pixels before any turn, and its font's escapement in tenths
// of a degree.
struct DrawnText {
    std::wstring text;
    RECT box;
    LONG escapement;
};
// Called with each text drawn from now on; an empty function stops the calls.
STANDIN_API void set_text_watcher(std::function<void(const DrawnText&)> watcher);

}  // namespace standin
