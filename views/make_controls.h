#pragma once

// Child controls made for a layout that places them later: each starts at (0, 0) with no size,
// a button's and a check box's caption taken from the module's string table. The caller owns
// the control.

#include <memory>

#include "platform/win32/windows_types.h"

namespace OWL {
class TButton;
class TCheckBox;
class TEdit;
class TStatic;
class TWindow;
}  // namespace OWL

namespace Tavrin {

std::unique_ptr<OWL::TStatic> MakeStatic(OWL::TWindow* parent, int id);
std::unique_ptr<OWL::TButton> MakeButton(OWL::TWindow* parent, int id, UINT captionId);
std::unique_ptr<OWL::TCheckBox> MakeCheckBox(OWL::TWindow* parent, int id, UINT captionId);
std::unique_ptr<OWL::TEdit> MakeEdit(OWL::TWindow* parent, int id);

}  // namespace Tavrin
