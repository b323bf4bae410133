/*
 * Keeps what SelectObject returns and selects it back on destruction, unless null or HGDI_ERROR
 * showed that the first selection failed.
 */
#include "settings/vazordraw/dc_font_selector.h"

namespace VSK {

DCFontSelector::DCFontSelector(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object))
{
}

DCFontSelector::~DCFontSelector()
{
    if (m_previous != nullptr && m_previous != HGDI_ERROR) SelectObject(m_dc, m_previous);
}

}  // namespace VSK
