/*
 * Sets a numeric cell's value and rebuilds its display text with it, so the two agree.
 */
#include "tableview/cell_data.h"

#include <string>

namespace TVF_Grid {

void TVF_CellUint32Data::SetValue(std::uint32_t value)
{
    m_value = value;
    m_text = VSK::String(std::to_wstring(static_cast<std::int32_t>(value)));
}

}  // namespace TVF_Grid
