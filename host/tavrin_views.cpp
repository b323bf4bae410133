#include "host/tavrin_views.h"

#include "platform/com/bstr.h"

namespace Tavrin {
namespace {

VSK::String ViewName(IDocViewClass* viewClass)
{
    VSK::String name;
    if (viewClass != nullptr) viewClass->GetTypeName(name.OutParam());
    return name;
}

}  // namespace

TavrinViewWindow::TavrinViewWindow(OWL::TWindow* parent, IDocViewClass* viewClass,
                                   IDocView2* docView, IUnknown* host, OWL::TModule* module,
                                   IDocView2*)
    : OWL::TWindow(parent, ViewName(viewClass).CStr(), module), m_docView(docView), m_host(host)
{
}

}  // namespace Tavrin
