/*
 * Holds the state that record drawers share and answers the pane's questions from it. SetPane
 * derives the data source that GetRecords and StartHighlight use, so both do less or nothing until
 * a pane with a source is set. Out pointers are checked before they are written, and a null one
 * mostly gives E_POINTER. Clone relies on MakeCopy for the concrete type and adds the caller's
 * reference itself.
 */
#include "settings/vazordraw/drawer_base.h"

#include <limits>

namespace VazorDraw {

DrawerBase::DrawerBase(ULONG kindWord, ULONG drawFlags, VazorChannel primary,
                       VazorChannel secondary)
{
    KindWord = kindWord;
    DrawFlags = drawFlags;
    Primary = primary;
    Secondary = secondary;
}

// Pane, data source and time axis keep their empty defaults, so a copy needs SetPane and
// SetTimeAxis before it can use them.
DrawerBase::DrawerBase(const DrawerBase& other) : SimpleUnknownImp1(other)
{
    Bounds = other.Bounds;
    KindWord = other.KindWord;
    DrawFlags = other.DrawFlags;
    PaneFlags = other.PaneFlags;
    Layer = other.Layer;
    Primary = other.Primary;
    Secondary = other.Secondary;
    UserValue = other.UserValue;
}

HRESULT DrawerBase::SetPane(IUnknown* pane)
{
    Pane = ComPtr<IUnknown>(pane);
    HighlightOn = false;
    // The old source goes first: a null pane, or one without IVazorDrawerPane, then leaves the
    // drawer without a source and still gives S_OK.
    DataSource.Reset();
    if (pane == nullptr) return S_OK;
    IVazorDrawerPane* drawerPane = nullptr;
    if (FAILED(pane->QueryInterface(IID_IVazorDrawerPane, reinterpret_cast<void**>(&drawerPane))))
        return S_OK;
    ComPtr<IUnknown> source;
    if (SUCCEEDED(drawerPane->GetDataSource(source.ReleaseAndGetAddressOf())) && source)
        source->QueryInterface(IID_IHostTestObject,
                               reinterpret_cast<void**>(DataSource.ReleaseAndGetAddressOf()));
    drawerPane->Release();
    return S_OK;
}

HRESULT DrawerBase::SetBounds(ULONG paneFlags, const RECT* rect)
{
    if (rect == nullptr) return E_POINTER;
    PaneFlags = paneFlags;
    Bounds = *rect;
    return S_OK;
}

HRESULT DrawerBase::GetKindWord(ULONG* kindWord)
{
    if (kindWord == nullptr) return E_POINTER;
    *kindWord = KindWord;
    return S_OK;
}

HRESULT DrawerBase::GetChannel(VazorChannel* channel)
{
    if (channel == nullptr) return E_POINTER;
    *channel = Primary;
    return S_OK;
}

HRESULT DrawerBase::HitTest(ULONG, LONGLONG, double* value, ULONG*)
{
    // NaN says that no value was hit; drawers that can be hit override this.
    if (value != nullptr) *value = std::numeric_limits<double>::quiet_NaN();
    return S_FALSE;
}

HRESULT DrawerBase::GetRecords(ULONG argument, IUnknown** records)
{
    if (records == nullptr) return E_POINTER;
    *records = nullptr;
    if (Primary.index < 0 || !DataSource) return S_FALSE;
    // The low byte is replaced and stored: flags 0x3001 with kind 0x12 become 0x3012, for later
    // calls too.
    DrawFlags = (DrawFlags & ~0xFFu) | (Primary.kind & 0xFFu);
    return DataSource->GetRecords(Primary.index, DrawFlags, argument, records);
}

HRESULT DrawerBase::StartHighlight(ULONG value, USHORT on)
{
    HighlightValue = value;
    HighlightOn = on != 0;
    // Set before Invalidate, because an override may act only while highlighting is active, as the
    // grid drawer's does.
    HighlightActive = true;
    if (DataSource) DataSource->NotifyHighlight(&HighlightCookie);
    Invalidate(0xFF000000);
    return S_OK;
}

HRESULT DrawerBase::StopHighlight(LONG, LONGLONG)
{
    HighlightActive = false;
    return S_OK;
}

HRESULT DrawerBase::GetSecondaryChannel(VazorChannel* channel)
{
    if (channel == nullptr) return E_POINTER;
    *channel = Secondary.index == UnsetChannelIndex ? Primary : Secondary;
    return S_OK;
}

HRESULT DrawerBase::SetLayer(LONG, LONG layer)
{
    Layer = layer;
    return S_OK;
}

HRESULT DrawerBase::HitTestRect(ULONG setId, LONGLONG position, double* value, ULONG* kind,
                                const RECT*)
{
    return HitTest(setId, position, value, kind);
}

HRESULT DrawerBase::SetTimeAxis(IVazorTimeAxis* axis)
{
    TimeAxis = axis;
    return S_OK;
}

HRESULT DrawerBase::Clone(ULONG flags, IVazorRecordDrawer** copy)
{
    if (copy == nullptr) return S_OK;
    *copy = nullptr;
    DrawerBase* made = MakeCopy(flags);
    if (made == nullptr) return E_OUTOFMEMORY;
    // The copy starts with no reference; two AddRefs less one Release leave exactly one, which
    // belongs to the caller.
    made->AddRef();
    made->AddRef();
    made->Release();
    *copy = made;
    return S_OK;
}

HRESULT DrawerBase::SetUserValue(ULONG value)
{
    UserValue = value;
    return S_OK;
}

HRESULT DrawerBase::GetExtraInterface(void** extra)
{
    if (extra == nullptr) return E_POINTER;
    *extra = nullptr;
    return S_OK;
}

}  // namespace VazorDraw
