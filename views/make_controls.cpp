/*
 * Factories that pass parent and id straight to the control's constructor and return sole
 * ownership; buttons and check boxes first load their caption through one shared helper, while
 * statics and edits start with empty text.
 */
#include "views/make_controls.h"

#include "foundation/module_instance.h"
#include "foundation/wide_string.h"
#include "platform/owl/button.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"

namespace Tavrin {
namespace {

VSK::String Caption(UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); }

}  // namespace

std::unique_ptr<OWL::TStatic> MakeStatic(OWL::TWindow* parent, int id)
{
    return std::make_unique<OWL::TStatic>(parent, id, L"", 0, 0, 0, 0);
}

std::unique_ptr<OWL::TButton> MakeButton(OWL::TWindow* parent, int id, UINT captionId)
{
    // The temporary string lasts until this whole expression ends, so the CStr() pointer is valid
    // during the constructor but not afterwards.
    return std::make_unique<OWL::TButton>(parent, id, Caption(captionId).CStr(), 0, 0, 0, 0);
}

std::unique_ptr<OWL::TCheckBox> MakeCheckBox(OWL::TWindow* parent, int id, UINT captionId)
{
    return std::make_unique<OWL::TCheckBox>(parent, id, Caption(captionId).CStr(), 0, 0, 0, 0);
}

std::unique_ptr<OWL::TEdit> MakeEdit(OWL::TWindow* parent, int id)
{
    return std::make_unique<OWL::TEdit>(parent, id, L"", 0, 0, 0, 0);
}

}  // namespace Tavrin
