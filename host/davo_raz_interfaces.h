#pragma once

// The host's Davo Raz: a sheet of text cells that rows of a table can be added to. The grids
// use its cell read (31st slot) and cell write (32nd); both take sheet and block 0.

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {4021A444-7899-11D4-8110-00A0C9E26433}
inline constexpr IID IID_IDavoRazSheet = {0x4021A444, 0x7899, 0x11D4,
                                          {0x81, 0x10, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};

struct IDavoRazSheet : IUnknown {
    virtual HRESULT Reserved4() { return E_NOTIMPL; }
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    virtual HRESULT Reserved7() { return E_NOTIMPL; }
    virtual HRESULT Reserved8() { return E_NOTIMPL; }
    virtual HRESULT Reserved9() { return E_NOTIMPL; }
    virtual HRESULT Reserved10() { return E_NOTIMPL; }
    virtual HRESULT Reserved11() { return E_NOTIMPL; }
    virtual HRESULT Reserved12() { return E_NOTIMPL; }
    virtual HRESULT Reserved13() { return E_NOTIMPL; }
    virtual HRESULT Reserved14() { return E_NOTIMPL; }
    virtual HRESULT Reserved15() { return E_NOTIMPL; }
    virtual HRESULT Reserved16() { return E_NOTIMPL; }
    virtual HRESULT Reserved17() { return E_NOTIMPL; }
    virtual HRESULT Reserved18() { return E_NOTIMPL; }
    virtual HRESULT Reserved19() { return E_NOTIMPL; }
    virtual HRESULT Reserved20() { return E_NOTIMPL; }
    virtual HRESULT Reserved21() { return E_NOTIMPL; }
    virtual HRESULT Reserved22() { return E_NOTIMPL; }
    virtual HRESULT Reserved23() { return E_NOTIMPL; }
    virtual HRESULT Reserved24() { return E_NOTIMPL; }
    virtual HRESULT Reserved25() { return E_NOTIMPL; }
    virtual HRESULT Reserved26() { return E_NOTIMPL; }
    virtual HRESULT Reserved27() { return E_NOTIMPL; }
    virtual HRESULT Reserved28() { return E_NOTIMPL; }
    virtual HRESULT Reserved29() { return E_NOTIMPL; }
    virtual HRESULT Reserved30() { return E_NOTIMPL; }
    // *text: a new BSTR of the cell, null for an empty one.
    virtual HRESULT GetCellText(LONG sheet, LONG block, LONG row, LONG column, BSTR* text) = 0;
    virtual HRESULT SetCellText(LONG sheet, LONG block, LONG row, LONG column, BSTR text,
                                VARIANT_BOOL redraw) = 0;

protected:
    ~IDavoRazSheet() = default;
};
