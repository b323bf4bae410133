#pragma once

// What record drawers and channel panes ask of the data pane they draw in (IDrawerDataPane),
// and what the lanes learn of their channels. The record a value read fills is the host's
// (host/vazor_drawing_data.h).

#include "foundation/wide_string.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"
#include "settings/vazordraw/record_drawer.h"

// {01959D7F-060B-4884-A857-24FF350948BB}
inline constexpr IID IID_IDrawerDataPane = {0x01959D7F, 0x060B, 0x4884,
                                            {0xA8, 0x57, 0x24, 0xFF, 0x35, 0x09, 0x48, 0xBB}};
// {6A2F9C04-3B71-4E58-9D13-C8E05B7A2F41}
inline constexpr IID IID_IVazorPaneDrawing = {0x6A2F9C04, 0x3B71, 0x4E58,
                                              {0x9D, 0x13, 0xC8, 0xE0, 0x5B, 0x7A, 0x2F, 0x41}};

namespace VazorDraw {

// What the drawers of a lane tell of its channel over records.
struct VazorChannelInformation {
    ULONG requestFlags = 0;
    double minimum = 0;
    double maximum = 0;
    bool hasRange = false;
    VSK::String unit;
    VazorValueTransform transform;
};

// The pixels per millimetre the panes draw at (96 per inch).
inline constexpr double PixelsPerMillimetre = 3.7795276158179276;

}  // namespace VazorDraw

struct IDrawerDataPane : IUnknown {
    // 1: the context given by BeginPrint; null outside printing.
    virtual HRESULT GetPrintContext(HDC* dc) = 0;
    virtual HRESULT GetPixelsPerMmX(double* pixels) = 0;
    virtual HRESULT GetPixelsPerMmY(double* pixels) = 0;
    // 4: the pane's size in millimetres; 1.0 each while no size is known.
    virtual HRESULT GetPaneSizeMm(double* width, double* height) = 0;
    // 5: whether the pane draws for print: through `printing` (-1 or 0) when given, else as
    // S_OK or S_FALSE.
    virtual HRESULT IsPrinting(SHORT* printing) = 0;
    // 6 and 7: a layer (id / 256, 0 to 7) of a channel pane; other ids are ignored.
    virtual HRESULT SetLayerRect(LONG channel, ULONG layerId, const RECT* rect) = 0;
    virtual HRESULT SetLayerColour(LONG channel, ULONG layerId, COLORREF colour) = 0;
    // 8: a channel's data area, or (-1) the area down to the last lane taller than 12 pixels
    // (E_FAIL when there is none).
    virtual HRESULT GetDataArea(LONG channel, RECT* rect) = 0;
    // 9: a channel's drawing to be done again; for -1 the controls and the layout.
    virtual HRESULT InvalidateChannel(LONG channel, ULONG what) = 0;
    // 10 and 11: S_OK or S_FALSE.
    virtual HRESULT IsOnline() = 0;
    virtual HRESULT IsFollowing() = 0;
    // 12: while printing black is reported as white.
    virtual HRESULT GetBackgroundColour(COLORREF* colour) = 0;
    // 13: a colour as it shows on the background.
    virtual HRESULT AdjustColour(COLORREF colour, COLORREF* adjusted) = 0;
    // 14 to 17: E_INVALIDARG for an index that is no channel pane.
    virtual HRESULT GetChannelSource(LONG channel, LONG* source, ULONG* requestFlags) = 0;
    virtual HRESULT GetChannelScaleStrip(LONG channel, LONG kind, IUnknown** strip) = 0;
    virtual HRESULT GetChannelInformation(LONG channel, LONG firstRecord, LONG lastRecord,
                                          VazorDraw::VazorChannelInformation* information) = 0;
    virtual HRESULT GetChannelIdentifier(LONG channel, LONG* identifier) = 0;
    // 18: the secondary and the main flags words.
    virtual HRESULT GetFlags(ULONG* secondary, ULONG* main) = 0;

protected:
    ~IDrawerDataPane() = default;
};

// What the grid and trace drawers ask of the data pane beyond IDrawerDataPane.
struct IVazorPaneDrawing : IUnknown {
    // A value the grid gives the time scale by code; code 0 drops those given before.
    virtual HRESULT SetTimeGridValue(ULONG code, LONG value) = 0;
    // Where a record's times lie: column = (offset + t) x scale, t seconds from the record's
    // start and columns counted from it. E_INVALIDARG for a record the pane has not.
    virtual HRESULT GetTimeTransform(LONG record, VazorDraw::VazorValueTransform* transform) = 0;
    // The drawing's pixel scale (the resolution / 96); S_FALSE, with 1, when the pane knows none.
    virtual HRESULT GetPixelScale(double* scale) = 0;

protected:
    ~IVazorPaneDrawing() = default;
};
