#pragma once

// Selects a pen, brush or font into a DC for one scope and puts back what was selected before
// when the scope ends, also when drawing leaves it early.

#include "platform/win32/gdi.h"

namespace VSK {

class DCFontSelector {
public:
    DCFontSelector(HDC dc, HGDIOBJ object);
    ~DCFontSelector();
    DCFontSelector(const DCFontSelector&) = delete;
    DCFontSelector& operator=(const DCFontSelector&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

}  // namespace VSK
