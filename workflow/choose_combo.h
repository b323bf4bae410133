#pragma once

// A drop-down list of a step pane that says "Choose ..." while nothing is chosen: after the
// combo box has painted itself, the text is drawn over its face, grey while the box is disabled.

#include "platform/atl/window_impl.h"

namespace Tavrin {

class ChooseCombo : public ATL::CWindowImpl<ChooseCombo> {
public:
    BEGIN_MSG_MAP(ChooseCombo)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
};

}  // namespace Tavrin
