#pragma once

// The data pane's time axis as the record drawers reach it (SetTimeAxis): the scale of the
// drawing, options, colours, which records hold data and the state of each layer. Operations
// are numbered as the drawers count them, IUnknown's three first ("operation 7" is the seventh
// entry); an operation no drawer names is a placeholder (OperationN). Those named without a
// number follow the numbered ones. The data pane implements it.

#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

// {8F410081-D07B-488B-90A4-B3A485160D32}
inline constexpr IID IID_IVazorTimeAxis = {0x8F410081, 0xD07B, 0x488B,
                                           {0x90, 0xA4, 0xB3, 0xA4, 0x85, 0x16, 0x0D, 0x32}};

struct IVazorTimeAxis : IUnknown {
    virtual HRESULT Operation4() = 0;
    virtual HRESULT Operation5() = 0;
    virtual HRESULT Operation6() = 0;
    // 7: the drawing's scale factor (the owner's pixel scale), by which widths grow.
    virtual HRESULT GetScale(double* scale) = 0;
    // 8: an option of the drawing (pen widths on, scaled drawing), non-zero when on.
    virtual HRESULT GetOption(ULONG option, LONG* on) = 0;
    virtual HRESULT Operation9() = 0;
    virtual HRESULT Operation10() = 0;
    virtual HRESULT Operation11() = 0;
    virtual HRESULT Operation12() = 0;
    virtual HRESULT Operation13() = 0;
    virtual HRESULT Operation14() = 0;
    // 15: the background of the records' areas.
    virtual HRESULT GetBackgroundColour(COLORREF* colour) = 0;
    // 16: a colour as the drawing shows it (printing, highlighting).
    virtual HRESULT MapColour(COLORREF colour, COLORREF* mapped) = 0;
    // 17: S_OK when the record holds data, S_FALSE when not.
    virtual HRESULT RecordHasData(LONG record) = 0;
    virtual HRESULT Operation18() = 0;
    virtual HRESULT Operation19() = 0;
    // 20: the axis state a drawer of `layer` keeps (in its UserValue).
    virtual HRESULT GetAxisState(LONG layer, ULONG* state) = 0;

    // Named without a number.
    // The colour of the grid lines about to be drawn.
    virtual HRESULT SetLineColour(COLORREF colour) = 0;
    // The first record position that holds valid data.
    virtual HRESULT GetFirstValidPosition(LONG record, LONGLONG* position) = 0;
    // A record boundary in the pixel span [x0, x1): its column and flags (bit 30: hidden).
    virtual HRESULT FindRecordBoundary(LONGLONG x0, LONGLONG x1, LONGLONG* x, ULONG* flags) = 0;
    // The pixel of a place in a record, in ticks from its start (an event's tick and fraction):
    // the floor of the answer is the pixel column of that tick.
    virtual HRESULT TimeToPixel(LONG record, double ticks, double* x) = 0;

protected:
    ~IVazorTimeAxis() = default;
};
