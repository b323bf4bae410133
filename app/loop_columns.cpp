#include "app/loop_columns.h"

#include "analysis/loop_parameter_columns.h"
#include "app/text_output.h"
#include "platform/win32/module.h"
#include "platform/win32/resource.h"

#include <stdexcept>

namespace app {

std::vector<LoopColumn> loop_columns(const ModuleCalculations& module, const ChannelUnits* units)
{
    const HMODULE instance = GetModuleHandleW(module.path().wstring().c_str());
    std::vector<LoopColumn> columns;
    for (const Tavrin::LoopParameterColumn& column : Tavrin::LoopRecordColumns()) {
        wchar_t name[128];
        if (instance == nullptr || LoadStringW(instance, column.shortNameId, name, 128) <= 0)
            throw std::runtime_error("the module has no name for loop parameter " + std::to_string(column.id));
        std::string heading = utf8(name);
        if (units != nullptr) {
            const std::wstring unit = Tavrin::LoopParameterUnitText(column.id, units->pressure, units->volume);
            if (!unit.empty())
                heading += " (" + utf8(unit) + ")";
        }
        columns.push_back({column.id, heading});
    }
    return columns;
}

}  // namespace app
