/*
 * Hands out the plain values the window has set, each getter reading the field at the time of the
 * call, so a changed field shows in the next answer. Nothing is written through the pointers
 * unless the call returns S_OK.
 */
#include "settings/vazordraw/drawing_settings.h"

#include "platform/com/variant.h"

namespace VazorDraw {
namespace {

SHORT Switch(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

HRESULT VazorDrawingSettings::GetGridSwitches(SHORT* grid, SHORT* triggerLine)
{
    // Both pointers are required; with one missing the other is not filled either.
    if (grid == nullptr || triggerLine == nullptr) return E_POINTER;
    *grid = Switch(showGrid);
    *triggerLine = Switch(showTriggerLine);
    return S_OK;
}

HRESULT VazorDrawingSettings::GetGridColour(COLORREF* colour)
{
    if (colour == nullptr) return E_POINTER;
    *colour = gridColour;
    return S_OK;
}

HRESULT VazorDrawingSettings::GetGridMode(ULONG* mode)
{
    if (mode == nullptr) return E_POINTER;
    *mode = gridMode;
    return S_OK;
}

HRESULT VazorDrawingSettings::GetPenWidth(LONG* width)
{
    if (width == nullptr) return E_POINTER;
    *width = penWidth;
    return S_OK;
}

HRESULT VazorDrawingSettings::GetDisplayMode(ULONG item, USHORT* mode)
{
    if (mode == nullptr) return E_POINTER;
    if (item != DisplayModeItem) return E_INVALIDARG;
    *mode = displayMode;
    return S_OK;
}

HRESULT VazorDrawingSettings::GetColour(ULONG item, COLORREF* colour)
{
    if (colour == nullptr) return E_POINTER;
    if (item != TraceColourItem) return E_INVALIDARG;
    // The caller's colour stays untouched here, so a trace can pass in its palette colour and keep
    // it on S_FALSE.
    if (traceColour == NoColour) return S_FALSE;
    *colour = traceColour;
    return S_OK;
}

}  // namespace VazorDraw
