#pragma once

// A warning balloon at a control of a step pane: a warning icon, a title and a text, its stem
// pointing at the control's centre, or just inside the top-left corner of a check box.

#include "document/models/id_string_pair.h"
#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

void ShowBalloon(HWND control, const VSK::String& title, const VSK::String& text);
// The title and text of a check's status.
void ShowBalloon(HWND control, const IdStringPair& status);
// The module's texts of the two string ids.
void ShowWarningBalloonRes(HWND control, UINT titleId, UINT textId);

}  // namespace Tavrin
