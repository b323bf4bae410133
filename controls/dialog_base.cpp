#include "controls/dialog_base.h"

#include "foundation/application_queries.h"
#include "foundation/module_instance.h"

namespace VSK {
namespace {

// No window has an application object of the class library's: the host's language is taken.
const DLGTEMPLATE* TemplateOf(OWL::TResId resourceId, OWL::TModule* module)
{
    const HINSTANCE instance = module != nullptr ? module->GetInstance() : ModuleInstance();
    return OWL::TDialogRes(instance, resourceId, ApplicationLanguage()).GetTemplate();
}

}  // namespace

DialogBase::DialogBase(OWL::TWindow* parent, OWL::TResId resourceId, OWL::TModule* module)
    : OWL::TDialog(parent, TemplateOf(resourceId, module), module)
{
}

}  // namespace VSK
