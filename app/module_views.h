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
    {"table", Tavrin::MessageIndex::HemodynamicsTableView},
    {"prsw", Tavrin::MessageIndex::PRSWPlotView},
    {"pva-edv", Tavrin::MessageIndex::PVAEDVPlotView},
    {"pva-esp", Tavrin::MessageIndex::PVAESPPlotView},
    {"saline", Tavrin::MessageIndex::SalineCalibrationView},
};

// The short names, "dpdt, loop, table, ...".
std::string view_short_name_list();

// The class the module registered for the view type; the module must be loaded. UsageError,
// listing the short names, for a name that is no view type of it.
ComPtr<IDocViewClass> find_view_class(const std::string& name);

// Whether the name is that of the view type of `index` (by its type name or its short name).
bool names_view(const std::string& name, unsigned index);

// Whether the name is the short name of the view type of `index` ("cuvette"): known before the
// host's framework is loaded.
bool is_short_name_of(const std::string& name, unsigned index);

}  // namespace app
