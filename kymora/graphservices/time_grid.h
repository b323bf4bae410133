#pragma once

// The host's time-grid generator of the settings preview's grid: minor lines a 1-2-5 step of
// time apart (NiceStep), at least the spacing its grid style asked for (10 pixels unless set),
// grown with the resolution of the context it draws into; a major line every 5 minor steps, or
// every 2 when the step is 5 x 10^k. It has no ticks or limits of an axis (E_NOTIMPL).

#include <atomic>

#include "graph/graph_services_interfaces.h"

namespace kymora::graphservices {

class TimeGrid final : public IGraphTimeGrid, public IGraphAxisGeometry {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;

    HRESULT Operation4() override { return E_NOTIMPL; }
    HRESULT Operation5() override { return E_NOTIMPL; }
    HRESULT Operation6() override { return E_NOTIMPL; }
    HRESULT Operation7() override { return E_NOTIMPL; }
    HRESULT Operation8() override { return E_NOTIMPL; }
    HRESULT Operation9() override { return E_NOTIMPL; }
    HRESULT Operation10() override { return E_NOTIMPL; }
    HRESULT Operation11() override { return E_NOTIMPL; }
    // Keeps the spacing (a spacing below 1 keeps the one before); leaves the style alone.
    HRESULT SetGridStyle(LONG spacing, LONG reserved, LONG channel, LONG* style) override;
    HRESULT SetOutputContext(HDC dc, HDC attributes, ULONG flags) override;

    HRESULT GetRect(RECT*) override { return E_NOTIMPL; }
    HRESULT GetTickCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetTicks(LONG, GraphAxisTick*) override { return E_NOTIMPL; }
    HRESULT GetFirstLimit(double*) override { return E_NOTIMPL; }
    HRESULT GetSecondLimit(double*) override { return E_NOTIMPL; }
    // E_INVALIDARG for a width below 1 or a ratio that is not finite and above 0.
    HRESULT GetTimeStep(LONG width, double* step, double* ratio, double* offset,
                        LONG* minorCount) override;

private:
    ~TimeGrid() = default;

    std::atomic<ULONG> m_references{0};
    LONG m_spacing = 10;
    double m_resolutionScale = 1.0;
};

}  // namespace kymora::graphservices
