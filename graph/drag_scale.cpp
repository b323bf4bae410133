/*
 * Makes a strip control through the graph services, adopts its window and passes its notifications
 * on as graph messages. GraphDragScaleWindow::Create runs CDragScale::Create first and then
 * registers itself as the control's observer, which its destructor takes back. GraphDragScale
 * sends only the drag messages by itself; the scaling and auto-scale messages come from the window
 * class.
 */
#include "graph/drag_scale.h"

#include <cfloat>

#include "graph/graph_messages.h"
#include "graph/graph_services.h"
#include "platform/com/ole_window.h"

namespace MGraph1 {

CDragScale::CDragScale(OWL::TWindow* parent, LONG a, LONG b, LONG c, LONG d, OWL::TModule* module)
    : OWL::TWindow(parent, nullptr, module), m_a(a), m_b(b), m_c(c), m_d(d)
{
    Attr.Id = b;
}

CDragScale::~CDragScale() = default;

bool CDragScale::Create()
{
    // Dropped first, so a repeated call does not keep the earlier control if it fails early.
    m_control.Reset();
    const ComPtr<IGraphServices> services(GetGraphServices());
    const HWND parent = GetParent() != nullptr ? GetParent()->GetHandle() : nullptr;
    // The parent's window must already exist, since the control is made under its handle. The last
    // test catches a call that succeeds but hands back no control.
    if (!services || parent == nullptr ||
        FAILED(services->CreateDragScale(parent, m_c, m_d, m_a, m_b,
                                         m_control.ReleaseAndGetAddressOf())) ||
        !m_control) {
        m_control.Reset();
        return false;
    }
    ComPtr<IOleWindow> ole;
    HWND window = nullptr;
    if (FAILED(m_control->QueryInterface(IID_IOleWindow,
                                         reinterpret_cast<void**>(ole.ReleaseAndGetAddressOf()))) ||
        FAILED(ole->GetWindow(&window)) || !AdoptControlWindow(window)) {
        // Released when its window cannot be had or adopted, so GetControl() is null after a
        // failed CDragScale::Create.
        m_control.Reset();
        return false;
    }
    return true;
}

HRESULT CDragScale::SetValue(LONG value)
{
    return m_control ? m_control->SetValue(0, value) : E_FAIL;
}

HRESULT GraphDragScale::OnBeginDrag(LONG id, LONG)
{
    MsgBeginDrag message(id);
    Send(message);
    return S_OK;
}

HRESULT GraphDragScale::OnEndDrag(LONG id, LONG)
{
    MsgEndDrag message(id);
    Send(message);
    return S_OK;
}

HRESULT GraphDragScale::OnScalingChanged(LONG, LONG, LONG) { return S_OK; }

HRESULT GraphDragScale::OnAutoScale(LONG, LONG) { return S_OK; }

ComPtr<IGraphAxis> GraphDragScale::GetAxis() const { return nullptr; }

bool GraphDragScale::GetScaleRange(double& min, double& max) const
{
    min = 0.0;
    max = 1.0;
    return true;
}

GraphDragScaleWindow::GraphDragScaleWindow(OWL::TWindow* parent, LONG a, LONG b, LONG c, LONG d,
                                           OWL::TModule* module)
    : CDragScale(parent, a, b, c, d, module)
{
    Attr.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

GraphDragScaleWindow::~GraphDragScaleWindow()
{
    // The control is told to forget this observer while the object is still whole; AddRef and
    // Release count nothing, so a reference held by the control would not keep it alive.
    if (m_registered && GetControl() != nullptr) GetControl()->Unadvise(this);
    Destroy();
}

bool GraphDragScaleWindow::Create()
{
    if (!CDragScale::Create()) return false;
    // The window comes from the control, so the styles are also set on it directly once it is
    // adopted.
    ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    // A refused Advise does not fail Create: the strip stands but is not registered for
    // notifications, and the destructor skips Unadvise.
    m_registered = SUCCEEDED(GetControl()->Advise(this));
    return true;
}

HRESULT GraphDragScaleWindow::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDragScaleObserver) {
        *object = static_cast<IDragScaleObserver*>(this);
        // No reference is added, as the object's lifetime does not depend on a count.
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT GraphDragScaleWindow::OnBeginDrag(LONG id, LONG value)
{
    // One override serves both the sender base and the observer interface; the qualified name
    // keeps it from calling itself.
    return GraphDragScale::OnBeginDrag(id, value);
}

HRESULT GraphDragScaleWindow::OnEndDrag(LONG id, LONG value)
{
    return GraphDragScale::OnEndDrag(id, value);
}

HRESULT GraphDragScaleWindow::OnScalingChanged(LONG id, LONG, LONG extra)
{
    // Scale 1 and offset 0 stand when there is no control to ask. The message is given the address
    // of this local, so a receiver that keeps the scaling must copy it.
    Transform scaling{1.0, 0.0};
    if (GetControl() != nullptr) GetControl()->GetScaling(&scaling, 0);
    MsgScalingChanged message(extra, &scaling, id);
    Send(message);
    return S_OK;
}

HRESULT GraphDragScaleWindow::OnAutoScale(LONG id, LONG)
{
    MsgAutoScale message(id);
    Send(message);
    return S_OK;
}

ComPtr<IGraphAxis> GraphDragScaleWindow::GetAxis() const
{
    ComPtr<IGraphAxis> axis;
    if (GetControl() != nullptr)
        GetControl()->QueryInterface(IID_IGraphAxis,
                                     reinterpret_cast<void**>(axis.ReleaseAndGetAddressOf()));
    return axis;
}

bool GraphDragScaleWindow::GetScaleRange(double& min, double& max) const
{
    double range[2] = {DBL_MAX, -DBL_MAX};
    if (GetControl() != nullptr) GetControl()->GetRange(range);
    // The control's range is read with the maximum first. Without a control the result is false,
    // with the widest range, -DBL_MAX to DBL_MAX.
    min = range[1];
    max = range[0];
    return GetControl() != nullptr;
}

}  // namespace MGraph1
