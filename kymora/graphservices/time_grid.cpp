/*
 * Answers the graph host's questions about the spacing of time grid lines; it draws nothing
 * itself. SetGridStyle and SetOutputContext only store a pixel spacing and a resolution scale, and
 * GetTimeStep combines them with the caller's width and time per pixel. Either setter may be
 * skipped, since both fields have defaults.
 */
#include "kymora/graphservices/time_grid.h"

#include <cmath>

#include "kymora/graphservices/axis_ticks.h"
#include "platform/win32/gdi.h"

namespace kymora::graphservices {

HRESULT TimeGrid::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IGraphTimeGrid)
        *object = static_cast<IGraphTimeGrid*>(this);
    else if (iid == IID_IGraphAxisGeometry)
        *object = static_cast<IGraphAxisGeometry*>(this);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TimeGrid::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT TimeGrid::SetGridStyle(LONG spacing, LONG, LONG, LONG* style)
{
    if (style == nullptr) return E_POINTER;
    if (spacing >= 1) m_spacing = spacing;
    return S_OK;
}

HRESULT TimeGrid::SetOutputContext(HDC dc, HDC attributes, ULONG)
{
    // The attribute context wins over the drawing one; with neither, the scale falls back to 1.0.
    // At 144 dpi it is 1.5, so a spacing of 10 becomes 15 pixels.
    const HDC device = attributes != nullptr ? attributes : dc;
    const int dpi = device == nullptr ? 0 : GetDeviceCaps(device, LOGPIXELSX);
    m_resolutionScale = dpi > 0 ? dpi / 96.0 : 1.0;
    return S_OK;
}

HRESULT TimeGrid::GetTimeStep(LONG width, double* step, double* ratio, double* offset,
                              LONG* minorCount)
{
    if (step == nullptr || ratio == nullptr || offset == nullptr || minorCount == nullptr)
        return E_POINTER;
    if (width < 1 || !std::isfinite(*ratio) || !(*ratio > 0.0) || !std::isfinite(*offset))
        return E_INVALIDARG;
    const int spacing = static_cast<int>(std::ceil(m_spacing * m_resolutionScale));
    *step = NiceStep(*ratio * width, width, spacing);
    // Reduces the step to its leading digit: 0.5 / 0.1 gives 5 and so 2 minor steps, 20 / 10 gives
    // 2 and so 5. The small addend guards powers of ten whose logarithm rounds low.
    const double multiple = *step / std::pow(10.0, std::floor(std::log10(*step) + 1e-9));
    *minorCount = std::lround(multiple) == 5 ? 2 : 5;
    *offset /= *ratio;
    return S_OK;
}

}  // namespace kymora::graphservices
