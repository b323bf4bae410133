#include "platform/owl/module.h"

namespace OWL {

TModule::TModule(const wchar_t*, HINSTANCE instance, bool library)
    : m_instance(instance), m_library(library)
{
}

}  // namespace OWL
