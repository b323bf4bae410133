/*
 * Gives templates written over a view window class its constants at compile time, with no run-time
 * lookup or registration. One macro row writes one full specialisation, and code reads its members
 * through ViewClassTraits with the window class as argument. The macro is undefined at the end, so
 * new rows belong inside this header.
 */
#pragma once

// What the view class of each module view window class says of it: its name (string id), its
// fixed English class name, its view-type index under TavrinDocumentGUID and whether the
// window class builds commands of its own.

#include "host/tavrin_message_indices.h"
#include "host/tavrin_views.h"

// Declared but not defined, so using a window class that has no row below stops the compilation
// instead of falling back to default values.
template <class V>
struct ViewClassTraits;

// The members are constexpr, so BuildsCommands can select a branch with if constexpr and the
// numbers can serve as template arguments. The arguments go by position: two are plain integers,
// and swapping nameId and index could compile unnoticed.
#define TAVRIN_VIEW_CLASS_TRAITS(View, nameId, displayName, index, buildsCommands) \
    template <>                                                                    \
    struct ViewClassTraits<View> {                                                 \
        static constexpr unsigned NameId = nameId;                                 \
        static constexpr const wchar_t* DisplayName = displayName;                 \
        static constexpr unsigned ViewTypeIndex = index;                           \
        static constexpr bool BuildsCommands = buildsCommands;                     \
    };

namespace Index = Tavrin::MessageIndex;

// From this row, NameId of the hemodynamics table view is 109 and its BuildsCommands is false. The
// workflow view is the other row with false; the graph, PVA and cuvette views have true.
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrinHemodynamicsTableView, 109,
                         L"Tavrin Hemodynamics TableView", Index::HemodynamicsTableView, false)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrinAnalysisGraphView, 106, L"Loop View", Index::LoopView,
                         true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrinPRSWGraphView, 107, L"Tavrin PRSW GraphView",
                         Index::PRSWPlotView, true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrindPdTMaxEDVGraphView, 135,
                         L"Tavrin dP/dt Max versus EDV GraphView", Index::DpDtMaxEDVPlotView, true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrinSalineCalGraphView, 139,
                         L"Tavrin Saline Calibration GraphView", Index::SalineCalibrationView,
                         true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrinPVAEDVView, 1087, L"Tavrin PVA EDV View",
                         Index::PVAEDVPlotView, true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::TavrinPVAESPView, 1088, L"Tavrin PVA ESP View",
                         Index::PVAESPPlotView, true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::CuvetteView, 141, L"Tavrin Cuvette Calibration View",
                         Index::CuvetteCalibrationView, true)
TAVRIN_VIEW_CLASS_TRAITS(Tavrin::WorkflowView, 191, L"Tavrin Workflow", Index::WorkflowView,
                         false)

#undef TAVRIN_VIEW_CLASS_TRAITS
