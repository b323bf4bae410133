#pragma once

// The host's axis object: the ticks, labels and title of one axis of a graph, drawn into the
// strip beside the plot rectangle that the graph gives it, and the transform that maps the
// graph's data values onto that strip (docs/graph-axes.md).

#include <atomic>
#include <string>

#include "graph/graph_services_interfaces.h"
#include "kymora/graphservices/axis_ticks.h"

namespace kymora::graphservices {

struct AxisState {
    bool horizontal = true;
    bool hasRect = false;
    RECT rect{};
    double viewMin = 0.0;
    double viewMax = 1.0;
    MGraph1::Transform units;  // {factor, offset}: v shows as (v + offset) × factor
    std::wstring unitText;
    std::wstring title;
    bool labelsShown = true;
    // Limits only once they are set.
    bool hasLimits = false;
    double limitsMin = 0.0;
    double limitsMax = 1.0;
    double extentMin = -1.0;
    double extentMax = 1.0;
    double minimumSpan = 0.0;
    ULONG options = 0;
    LONG labelPoints = 10;
    // The dots per inch the ticks and labels are laid out for; 0 for the screen's.
    LONG resolution = 0;
    MGraph1::Transform transform;  // the last transform the view and the strip gave
};

class Axis : public IGraphAxis,
             public IGraphAxisOptions,
             public IGraphAxisGeometry,
             public IGraphAxisSpan,
             public IGraphAxisFont {
public:
    // A new axis without a reference.
    static Axis* Make(bool horizontal);
    // The state of a new axis: its labels sized for the host's language.
    static AxisState NewState(bool horizontal);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IGraphAxis
    HRESULT SetUnits(const MGraph1::Transform* scale, const wchar_t* text) override;
    HRESULT GetUnits(MGraph1::Transform* scale, BSTR* text) override;
    HRESULT SetView(double max, double min) override;
    HRESULT SetRect(const RECT* rect) override;
    HRESULT GetTransform(MGraph1::Transform* transform) override;
    HRESULT SetProperty(LONG id, LONG* value) override;
    HRESULT SetTitle(const wchar_t* title) override;
    HRESULT SetSwitch(SHORT on) override;
    HRESULT Draw(HDC dc, HDC second, SHORT buffered) override;
    HRESULT GetRegularTicks(double* first, double* offset, double* step) override;
    // IGraphAxisOptions
    HRESULT SetLimits(double max, double min) override;
    HRESULT SetExtent(double max, double min) override;
    HRESULT SetMinimumSpan(double span, double reserved) override;
    HRESULT GetOptions(ULONG* options) override;
    HRESULT SetOptions(ULONG options) override;
    HRESULT Clone(IGraphAxis** axis) override;
    // IGraphAxisGeometry
    HRESULT GetRect(RECT* rect) override;
    HRESULT GetTickCount(LONG* count) override;
    HRESULT GetTicks(LONG count, GraphAxisTick* ticks) override;
    // The limits: the larger, then the smaller; E_FAIL while none are set.
    HRESULT GetFirstLimit(double* value) override;
    HRESULT GetSecondLimit(double* value) override;
    HRESULT GetTimeStep(LONG, double*, double*, double*, LONG*) override { return E_NOTIMPL; }
    // IGraphAxisSpan
    HRESULT SetSpan(double width, double start) override;
    // IGraphAxisFont
    HRESULT FontSize(LONG* points) override;

    const AxisState& State() const { return m_state; }
    // The ticks of the current view on the current strip, or on a strip `length` pixels long.
    TickLayout Ticks() const;
    TickLayout Ticks(int length) const;

protected:
    explicit Axis(const AxisState& state);
    virtual ~Axis() = default;

    // The interface of this object for `iid`, null when it has none.
    virtual IUnknown* Find(REFIID iid);
    // After anything the strip shows has changed; `viewSet` when it was the view.
    virtual void OnChanged(bool viewSet);
    // The view as a drag leaves it: only when its ends are finite and apart by at least the
    // minimum span; false, changing nothing, otherwise.
    bool MoveView(double min, double max);
    // The length of the strip along the axis, in pixels.
    int Length() const;

    AxisState m_state;

private:
    void UpdateTransform();

    std::atomic<ULONG> m_references{0};
};

// Whether an axis kind or a strip's direction value is the horizontal (x) one.
bool IsHorizontalKind(LONG kind);

}  // namespace kymora::graphservices
