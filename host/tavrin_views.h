#pragma once

// The module's nine view windows as far as the binding needs them: the views built in views/ and
// workflow/, and for the cuvette calibration a window with the view class's name as its title,
// joined to the host through its event-handler part, from which it grows.

#include "foundation/wide_string.h"
#include "host/event_handler_base.h"
#include "host/event_table.h"
#include "host/proxy_event_handler.h"
#include "host/view_interfaces.h"
#include "platform/owl/window.h"
#include "views/dpdt_max_edv_graph_view.h"
#include "views/hemodynamics_table_view.h"
#include "views/loop_view.h"
#include "workflow/workflow_view.h"
#include "views/prsw_graph_view.h"
#include "views/pva_graph_views.h"
#include "views/saline_cal_graph_view.h"

namespace Tavrin {

class TavrinViewWindow : public OWL::TWindow, public MOXCppEventHandler {
public:
    // (parent window, view class, doc view, host object, module, doc view).
    TavrinViewWindow(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                     IUnknown* host, OWL::TModule* module, IDocView2*);

    IDocView2* DocView() const { return m_docView; }
    IUnknown* Host() const { return m_host; }

    // The graph views' command builder (their view classes build commands; the table and
    // Workflow views' do not).
    static void BuildCommands(IUnknown* binding) { TavrinGraphViewBase::BuildCommands(binding); }

private:
    IDocView2* m_docView;
    IUnknown* m_host;
};

#define TAVRIN_VIEW_WINDOW(View)                                            \
    class View final : public MOX::MOXEventTableOwner<View, TavrinViewWindow> { \
    public:                                                                 \
        using MOXEventTableOwner::MOXEventTableOwner;                       \
        static MOX::MOXEventTable& GetEventTable()                          \
        {                                                                   \
            static MOX::MOXEventTable table{};                              \
            return table;                                                   \
        }                                                                   \
    };


// The cuvette calibration view, of which the saline view asks whether the volume channel may
// take a calibration: it may, until the view is built (as its check answers for a channel of
// one unit without a channel calculation).
class CuvetteView final : public MOX::MOXEventTableOwner<CuvetteView, TavrinViewWindow> {
public:
    using MOXEventTableOwner::MOXEventTableOwner;
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{};
        return table;
    }
    static bool CheckChannelReady(TavrinViewBase&) { return true; }
};

#undef TAVRIN_VIEW_WINDOW

}  // namespace Tavrin
