#pragma once

// The drawing settings the preview window hands its record drawers (ApplySettings): whether the
// grid and the trigger line show, the grid's colour and mode, a trace's pen width, display
// mode and colour. Operations are numbered as the drawers count them, IUnknown's three first;
// 8 to 12 are placeholders. The window fills a VazorDrawingSettings.

#include "host/simple_unknown.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

// {B43836B3-BDA6-4F14-8DB2-754731A027BE}
inline constexpr IID IID_IVazorDrawingSettings = {0xB43836B3, 0xBDA6, 0x4F14,
                                                  {0x8D, 0xB2, 0x75, 0x47, 0x31, 0xA0, 0x27, 0xBE}};

namespace VazorDraw {

// What GetDisplayMode and GetColour are asked for.
inline constexpr ULONG DisplayModeItem = 2;
inline constexpr ULONG TraceColourItem = 0x80000000;
// No colour of its own: a trace keeps its palette colour.
inline constexpr COLORREF NoColour = 0xFFFFFFFF;

}  // namespace VazorDraw

struct IVazorDrawingSettings : IUnknown {
    // 4: whether the grid shows, and (the second answer) whether the trigger line does; each
    // VARIANT_TRUE or VARIANT_FALSE.
    virtual HRESULT GetGridSwitches(SHORT* showGrid, SHORT* showTriggerLine) = 0;
    virtual HRESULT GetGridColour(COLORREF* colour) = 0;
    // 6: 0 normal; 1 no horizontal lines and darker vertical ones.
    virtual HRESULT GetGridMode(ULONG* mode) = 0;
    // 7: a trace's pen width in pixels.
    virtual HRESULT GetPenWidth(LONG* width) = 0;
    virtual HRESULT Operation8() = 0;
    virtual HRESULT Operation9() = 0;
    virtual HRESULT Operation10() = 0;
    virtual HRESULT Operation11() = 0;
    virtual HRESULT Operation12() = 0;
    // 13: a display mode (DisplayModeItem: the trace's); E_INVALIDARG for another item.
    virtual HRESULT GetDisplayMode(ULONG item, USHORT* mode) = 0;
    // 14: a colour (TraceColourItem: the trace's); S_FALSE without one of its own,
    // E_INVALIDARG for another item.
    virtual HRESULT GetColour(ULONG item, COLORREF* colour) = 0;

protected:
    ~IVazorDrawingSettings() = default;
};

template <>
struct InterfaceId<IVazorDrawingSettings> {
    static constexpr const IID& iid = IID_IVazorDrawingSettings;
};

namespace VazorDraw {

// The settings as plain values the window sets. Made with no reference.
class VazorDrawingSettings final : public SimpleUnknownImp1<IVazorDrawingSettings, 0> {
public:
    HRESULT GetGridSwitches(SHORT* showGrid, SHORT* showTriggerLine) override;
    HRESULT GetGridColour(COLORREF* colour) override;
    HRESULT GetGridMode(ULONG* mode) override;
    HRESULT GetPenWidth(LONG* width) override;
    HRESULT Operation8() override { return E_NOTIMPL; }
    HRESULT Operation9() override { return E_NOTIMPL; }
    HRESULT Operation10() override { return E_NOTIMPL; }
    HRESULT Operation11() override { return E_NOTIMPL; }
    HRESULT Operation12() override { return E_NOTIMPL; }
    HRESULT GetDisplayMode(ULONG item, USHORT* mode) override;
    HRESULT GetColour(ULONG item, COLORREF* colour) override;

    bool showGrid = true;
    bool showTriggerLine = false;
    COLORREF gridColour = RGB(160, 160, 160);
    ULONG gridMode = 0;
    LONG penWidth = 1;
    USHORT displayMode = 0;
    COLORREF traceColour = NoColour;
};

}  // namespace VazorDraw
