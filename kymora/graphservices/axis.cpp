/*
 * Holds the state of one graph axis behind five COM interfaces and keeps the transform from data
 * values to strip pixels in step with it. The setters for units, view and strip store their
 * values, recompute the transform and then call the OnChanged hook, so an override sees the new
 * transform. Ticks are not stored: each question about them lays them out again from the current
 * state. An axis starts with no references, and the Release that brings the count back to zero
 * deletes it.
 */
#include "kymora/graphservices/axis.h"

#include <cmath>

#include "kymora/hostobjects/application_object.h"

namespace kymora::graphservices {
namespace {

// Chinese and Japanese texts need 12 points to be read; others take 10.
LONG HostLabelPoints()
{
    // The low ten bits of a language identifier are its primary language: 0x0411 gives 0x11 and so
    // 12 points, 0x0409 gives 0x09 and so 10. When the language cannot be had, 10 is used.
    WORD language = 0;
    if (FAILED(hostobjects::application_object()->GetLanguage(&language))) return 10;
    const WORD primary = language & 0x3FF;
    return primary == 0x04 || primary == 0x11 ? 12 : 10;
}

}  // namespace

// Both low bits have to be set: 3 and 7 are horizontal, 1 and 2 are not.
bool IsHorizontalKind(LONG kind) { return (kind & 3) == 3; }

AxisState Axis::NewState(bool horizontal)
{
    AxisState state;
    state.horizontal = horizontal;
    state.labelPoints = HostLabelPoints();
    return state;
}

// The caller has to take the first reference, as Clone does for its copy.
Axis* Axis::Make(bool horizontal) { return new Axis(NewState(horizontal)); }

Axis::Axis(const AxisState& state) : m_state(state) {}

IUnknown* Axis::Find(REFIID iid)
{
    // IUnknown is always reached through IGraphAxis. With five bases that each hold an IUnknown,
    // this gives the object the single identity COM asks for.
    if (iid == IID_IUnknown || iid == IID_IGraphAxis) return static_cast<IGraphAxis*>(this);
    if (iid == IID_IGraphAxisOptions) return static_cast<IGraphAxisOptions*>(this);
    if (iid == IID_IGraphAxisGeometry) return static_cast<IGraphAxisGeometry*>(this);
    if (iid == IID_IGraphAxisSpan) return static_cast<IGraphAxisSpan*>(this);
    if (iid == IID_IGraphAxisFont) return static_cast<IGraphAxisFont*>(this);
    return nullptr;
}

HRESULT Axis::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    IUnknown* found = Find(iid);
    *object = found;
    if (found == nullptr) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
}

ULONG Axis::AddRef() { return ++m_references; }

ULONG Axis::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

void Axis::OnChanged(bool) {}

int Axis::Length() const
{
    // A strip without a rectangle has length 0; a rectangle with its edges swapped gives a
    // negative one, which UpdateTransform turns away.
    if (!m_state.hasRect) return 0;
    const RECT& r = m_state.rect;
    return m_state.horizontal ? r.right - r.left : r.bottom - r.top;
}

void Axis::UpdateTransform()
{
    const double factor = m_state.units.scale;
    const double span = m_state.viewMax - m_state.viewMin;
    const int length = Length();
    // When the view, the factor or the strip allows no transform, the last one stays in force. A
    // view with max below min is not refused here, only one with no span.
    if (!std::isfinite(m_state.viewMin) || !std::isfinite(m_state.viewMax) || span == 0.0 ||
        !std::isfinite(span) || !std::isfinite(factor) || factor == 0.0 || length <= 0)
        return;
    // A value v shows as s = (v + o) × f and lies (s - min) / span of the way along the strip,
    // from the left for x and from the top, downwards from max, for y.
    if (m_state.horizontal)
        m_state.transform = {factor * length / span,
                             m_state.units.offset - m_state.viewMin / factor};
    else
        m_state.transform = {-factor * length / span,
                             m_state.units.offset - m_state.viewMax / factor};
}

HRESULT Axis::SetUnits(const MGraph1::Transform* scale, const wchar_t* text)
{
    // A null argument leaves that part of the units as it was.
    if (scale != nullptr) m_state.units = *scale;
    if (text != nullptr) m_state.unitText = text;
    UpdateTransform();
    OnChanged(false);
    return S_OK;
}

HRESULT Axis::GetUnits(MGraph1::Transform* scale, BSTR* text)
{
    if (scale != nullptr) *scale = m_state.units;
    // An empty unit text comes back as a null string; otherwise the caller owns the BSTR and frees
    // it.
    if (text != nullptr)
        *text = m_state.unitText.empty() ? nullptr : SysAllocString(m_state.unitText.c_str());
    return S_OK;
}

HRESULT Axis::SetView(double max, double min)
{
    // The view is stored unchecked, unlike in MoveView, and without regard to the minimum span or
    // the limits.
    m_state.viewMin = min;
    m_state.viewMax = max;
    UpdateTransform();
    OnChanged(true);
    return S_OK;
}

bool Axis::MoveView(double min, double max)
{
    // A span equal to the minimum is still accepted. OnChanged is not called here, so telling of
    // the move is left to the caller.
    const double span = max - min;
    if (!std::isfinite(min) || !std::isfinite(max) || !(span > 0.0) ||
        span < m_state.minimumSpan)
        return false;
    m_state.viewMin = min;
    m_state.viewMax = max;
    UpdateTransform();
    return true;
}

HRESULT Axis::SetRect(const RECT* rect)
{
    if (rect == nullptr) return E_POINTER;
    m_state.rect = *rect;
    m_state.hasRect = true;
    UpdateTransform();
    OnChanged(false);
    return S_OK;
}

HRESULT Axis::GetTransform(MGraph1::Transform* transform)
{
    if (transform == nullptr) return E_POINTER;
    *transform = m_state.transform;
    return S_OK;
}

HRESULT Axis::SetTitle(const wchar_t* title)
{
    m_state.title = title != nullptr ? title : L"";
    OnChanged(false);
    return S_OK;
}

HRESULT Axis::SetSwitch(SHORT on)
{
    m_state.labelsShown = on != 0;
    OnChanged(false);
    return S_OK;
}

HRESULT Axis::GetRegularTicks(double* first, double* offset, double* step)
{
    if (first == nullptr || offset == nullptr || step == nullptr) return E_POINTER;
    const TickLayout layout = Ticks();
    // A step needs two ticks; with fewer, all three values are zero and S_FALSE says there is no
    // regular grid.
    if (layout.ticks.size() < 2) {
        *first = *offset = *step = 0.0;
        return S_FALSE;
    }
    // The grid walks back from the line farthest from the plot's edge: the last tick of x,
    // the first (lowest value, nearest the bottom) of y.
    const Tick& farthest = m_state.horizontal ? layout.ticks.back() : layout.ticks.front();
    *first = farthest.value;
    *offset = farthest.offset;
    *step = -layout.step / (m_state.viewMax - m_state.viewMin) * Length();
    return S_OK;
}

HRESULT Axis::SetLimits(double max, double min)
{
    m_state.hasLimits = true;
    m_state.limitsMin = min;
    m_state.limitsMax = max;
    return S_OK;
}

HRESULT Axis::SetExtent(double max, double min)
{
    m_state.extentMin = min;
    m_state.extentMax = max;
    return S_OK;
}

HRESULT Axis::SetMinimumSpan(double span, double)
{
    m_state.minimumSpan = span;
    return S_OK;
}

HRESULT Axis::GetOptions(ULONG* options)
{
    if (options == nullptr) return E_POINTER;
    *options = m_state.options;
    return S_OK;
}

HRESULT Axis::SetOptions(ULONG options)
{
    m_state.options = options;
    return S_OK;
}

HRESULT Axis::Clone(IGraphAxis** axis)
{
    if (axis == nullptr) return E_POINTER;
    // The copy takes the whole state but counts its own references, and is a plain Axis even when
    // this object is of a derived class.
    Axis* copy = new Axis(m_state);
    copy->AddRef();
    *axis = copy;
    return S_OK;
}

HRESULT Axis::GetRect(RECT* rect)
{
    if (rect == nullptr) return E_POINTER;
    if (!m_state.hasRect) return E_FAIL;
    *rect = m_state.rect;
    return S_OK;
}

HRESULT Axis::GetTickCount(LONG* count)
{
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(Ticks().ticks.size());
    return S_OK;
}

HRESULT Axis::GetTicks(LONG count, GraphAxisTick* ticks)
{
    if (count < 0) return E_INVALIDARG;
    if (ticks == nullptr && count > 0) return E_POINTER;
    // The layout is made afresh, so a count from GetTickCount holds only while the state is
    // unchanged. Asking for fewer ticks than there are is allowed, for more is not.
    const TickLayout layout = Ticks();
    if (static_cast<std::size_t>(count) > layout.ticks.size()) return E_INVALIDARG;
    for (LONG i = 0; i < count; ++i)
        ticks[i] = {layout.ticks[static_cast<std::size_t>(i)].offset, m_state.labelsShown ? 1 : 0};
    return S_OK;
}

HRESULT Axis::GetFirstLimit(double* value)
{
    if (value == nullptr) return E_POINTER;
    *value = m_state.limitsMax;
    return m_state.hasLimits ? S_OK : E_FAIL;
}

HRESULT Axis::GetSecondLimit(double* value)
{
    if (value == nullptr) return E_POINTER;
    *value = m_state.limitsMin;
    return m_state.hasLimits ? S_OK : E_FAIL;
}

// SetView takes the larger end first: width 5 from start 10 becomes SetView(15, 10).
HRESULT Axis::SetSpan(double width, double start) { return SetView(start + width, start); }

HRESULT Axis::FontSize(LONG* points)
{
    if (points == nullptr) return E_POINTER;
    *points = m_state.labelPoints;
    return S_OK;
}

}  // namespace kymora::graphservices
