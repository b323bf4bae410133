#pragma once

// The drag-to-rescale strip beside each axis of a graph window. The strip control comes from
// the host's graph services; CDragScale makes it and adopts its window, GraphDragScaleWindow
// watches it and turns what it tells into graph messages for its receivers, normally the
// graph's drawer. A strip is also the axis it shows, and follows its own view: setting the
// view makes it report the new scaling at once.

#include "graph/graph_services_interfaces.h"
#include "graph/message_system.h"
#include "platform/com/com_ptr.h"
#include "platform/owl/window.h"

namespace MGraph1 {

class CDragScale : public OWL::TWindow {
public:
    // `a` the strip's direction (110035 for an x axis, 110032 for a y axis), `b` its id;
    // `c` and `d` are reserved (0, -1).
    CDragScale(OWL::TWindow* parent, LONG a, LONG b, LONG c, LONG d,
               OWL::TModule* module = nullptr);
    ~CDragScale() override;

    // Makes the control under the parent's window and adopts its window; false, with no
    // window, without graph services or when the control cannot be made.
    bool Create() override;
    // The value the strip's notifications carry.
    virtual HRESULT SetValue(LONG value);
    IDragScale* GetControl() const { return m_control.Get(); }

private:
    ComPtr<IDragScale> m_control;
    LONG m_a;
    LONG m_b;
    LONG m_c;
    LONG m_d;
};

// A sender of the strip's notifications as graph messages.
class GraphDragScale : public MessSys::MessageSender {
public:
    virtual HRESULT OnBeginDrag(LONG id, LONG value);
    virtual HRESULT OnEndDrag(LONG id, LONG value);
    virtual HRESULT OnScalingChanged(LONG id, LONG value, LONG extra);
    virtual HRESULT OnAutoScale(LONG id, LONG value);
    // The axis the strip shows; none here.
    virtual ComPtr<IGraphAxis> GetAxis() const;
    // The strip's view (min, max); (0, 1) here. False when there is no control to ask.
    virtual bool GetScaleRange(double& min, double& max) const;
    // Whether the axis reports changes of its view back through the strip.
    virtual bool FollowsOwnView() const { return true; }
    // The strip control; none here.
    virtual IDragScale* GetControl() const { return nullptr; }
};

class GraphDragScaleWindow final : public GraphDragScale,
                                   public CDragScale,
                                   public IDragScaleObserver {
public:
    GraphDragScaleWindow(OWL::TWindow* parent, LONG a, LONG b, LONG c, LONG d,
                         OWL::TModule* module = nullptr);
    ~GraphDragScaleWindow() override;

    // The control made and watched.
    bool Create() override;

    // IDragScaleObserver, counting no references.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnBeginDrag(LONG id, LONG value) override;
    HRESULT OnEndDrag(LONG id, LONG value) override;
    HRESULT OnScalingChanged(LONG id, LONG value, LONG extra) override;
    HRESULT OnAutoScale(LONG id, LONG value) override;
    HRESULT Reserved() override { return S_OK; }

    // The control is the axis.
    ComPtr<IGraphAxis> GetAxis() const override;
    bool GetScaleRange(double& min, double& max) const override;
    IDragScale* GetControl() const override { return CDragScale::GetControl(); }

private:
    bool m_registered = false;
};

}  // namespace MGraph1
