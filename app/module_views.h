#pragma once

// The module's view types as the commands name them: by the type name `kymora modules` lists
// ("dP/dt Max vs EDV Plot", in any case) or by a short name ("dpdt").

#include "host/tavrin_message_indices.h"
#include "host/view_interfaces.h"
#include "platform/com/com_ptr.h"

#include <string>
#include <string_view>

namespace app {

struct ViewShortName {
    std::string_view name;
    unsigned index;  // the view type's index under the module's document GUID
};

inline constexpr ViewShortName view_short_names[] = {
    {"cuvette", Tavrin::MessageIndex::CuvetteCalibrationView},
    {"dpdt", Tavrin::MessageIndex::DpDtMaxEDVPlotView},
    {"loop", Tavrin::MessageIndex::LoopView},
    {"workflow", Tavrin::MessageIndex::WorkflowView},
};

// The view types whose views the module registers but has not built yet: their windows draw
// nothing. A view's issue takes its type off this list when it builds the view.
inline constexpr unsigned views_not_built[] = {
    Tavrin::MessageIndex::HemodynamicsTableView,  Tavrin::MessageIndex::PRSWPlotView,
    Tavrin::MessageIndex::SalineCalibrationView,  Tavrin::MessageIndex::PVAEDVPlotView,
    Tavrin::MessageIndex::PVAESPPlotView,
};

// The short names, "dpdt, loop".
std::string view_short_name_list();

// The class the module registered for the view type; the module must be loaded. UsageError,
// listing the short names, for a name that is no view type of it.
ComPtr<IDocViewClass> find_view_class(const std::string& name);

// std::runtime_error "the NAME view is not built yet" (NAME as the module registered it) when
// the view type of `view` is one of views_not_built.
void check_view_built(IDocViewClass& view);

// Whether the name is that of the view type of `index` (by its type name or its short name).
bool names_view(const std::string& name, unsigned index);

}  // namespace app
