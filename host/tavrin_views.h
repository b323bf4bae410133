#pragma once

// The module's nine view windows as far as the binding needs them: the views built in views/,
// workflow/ and calibration/, and for the others a window with the view class's name as its
// title, joined to the host through its event-handler part, from which the analysis views
// grow.

#include "foundation/wide_string.h"
#include "host/event_handler_base.h"
#include "host/event_table.h"
#include "host/proxy_event_handler.h"
#include "host/view_interfaces.h"
#include "calibration/cuvette_view.h"
#include "platform/owl/window.h"
#include "views/dpdt_max_edv_graph_view.h"
#include "views/loop_view.h"
#include "workflow/workflow_view.h"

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

TAVRIN_VIEW_WINDOW(TavrinHemodynamicsTableView)
TAVRIN_VIEW_WINDOW(TavrinPRSWGraphView)
TAVRIN_VIEW_WINDOW(TavrinSalineCalGraphView)
TAVRIN_VIEW_WINDOW(TavrinPVAEDVView)
TAVRIN_VIEW_WINDOW(TavrinPVAESPView)

#undef TAVRIN_VIEW_WINDOW

}  // namespace Tavrin
